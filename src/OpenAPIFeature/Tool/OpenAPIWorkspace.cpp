/*
 * Shows one operation: a header, a row of tabs and a scrolling body that is rebuilt when another
 * tab or operation is shown. What the user enters lives in the shared state as a draft under
 * m_draftKey, so it outlasts the fields and the pane itself. An edit takes the current draft,
 * changes one part and stores it back; the state's draftsChanged then has the request checked
 * again. The choice of tab takes the same way through the state, and updateTab() acts on the
 * signal. The pane can be given another operation through showEndpoint() without being built anew.
 */
#include "OpenAPIFeature/Tool/OpenAPIWorkspace.h"

#include "OpenAPIFeature/Explorer/OpenAPIToolState.h"
#include "OpenAPIFeature/Tool/OpenAPIDocumentation.h"
#include "OpenAPIFeature/Tool/OpenAPIMethodBadge.h"
#include "OpenAPIFeature/Tool/OpenAPIPanel.h"
#include "OpenAPIFeature/Tool/OpenAPIWorkspaceParts.h"

#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/FlatScrollBar.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/LibraryIconView.h"
#include "DesignSystem/LibraryLabel.h"
#include "DesignSystem/ToolSegmented.h"
#include "HostPlatform/ParallelPieces.h"
#include "NativeEditor/CodeEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace OpenAPIFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

// Builds the parts that stay for the life of the pane. Texts that depend on the operation start
// empty and are filled by updateHeader(), the way showEndpoint() refills them later.
OpenAPIWorkspace::OpenAPIWorkspace(OpenAPIToolState &state, AppContracts::ClipboardService &clipboard,
                                   const OpenAPISpec &spec, const OpenAPISpec::Endpoint &endpoint,
                                   const QString &draftKey, TryRequest onTryRequest,
                                   DesignSystem::CraftelDynamicColor accent, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_clipboard(clipboard)
    , m_spec(spec)
    , m_endpoint(endpoint)
    , m_draftKey(draftKey)
    , m_onTryRequest(std::move(onTryRequest))
    , m_accent(accent)
{
    auto *layout = new QVBoxLayout(this);
    // Keeps the children off the hairline at the edge, so the painted panel stays visible around
    // them.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 16, 16, 16);
    headerLayout->setSpacing(8);
    auto *first = new QHBoxLayout;
    first->setSpacing(10);
    m_method = new OpenAPIMethodBadge(endpoint.method, false, header);
    first->addWidget(m_method, 0, Qt::AlignVCenter);
    m_path = new OpenAPISelectableLabel(QString(), CraftelFont::monospaced(15, QFont::DemiBold), CraftelColor::primaryText, header);
    first->addWidget(m_path, 1);
    // Reads m_endpoint at the moment of the click, so after showEndpoint() the button copies the
    // new path.
    auto *copyPath = new DesignSystem::LibraryButton(QString(), u"doc.on.doc"_qs, [this] {
        m_clipboard.writeString(m_endpoint.path);
    }, header);
    copyPath->setToolTip(tr("Copy path"));
    copyPath->setAccessibleName(tr("Copy path"));
    m_copyPath = copyPath;
    first->addWidget(copyPath, 0, Qt::AlignVCenter);
    first->addStretch(0);
    // Without a callback from the host there is no such button, which is why updateReadiness()
    // tests m_try.
    if (m_onTryRequest) {
        m_try = new DesignSystem::LibraryButton(tr("Try in cURL"), u"arrow.up.right"_qs, [this] {
            // The request is put together again on the click, from the draft as it is then, and
            // one with an issue isn't handed over.
            const OpenAPIRequestPreview request = preview();
            if (!request.issue)
                m_onTryRequest(request.curlCommand());
        }, header);
        m_try->setFont(CraftelFont::system(11, QFont::DemiBold));
        first->addWidget(m_try, 0, Qt::AlignVCenter);
    }
    headerLayout->addLayout(first);
    m_labels = new QWidget(header);
    auto *second = new QHBoxLayout(m_labels);
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(8);
    m_tags = openAPILabel(QString(), CraftelFont::system(11, QFont::Medium), m_accent, m_labels);
    second->addWidget(m_tags);
    m_deprecated = openAPILabel(tr("Deprecated"), CraftelFont::system(10, QFont::DemiBold), CraftelColor::danger, m_labels);
    second->addWidget(m_deprecated);
    second->addStretch(1);
    headerLayout->addWidget(m_labels);
    m_summary = new OpenAPISelectableLabel(QString(), CraftelFont::system(12), CraftelColor::tertiaryText, header);
    headerLayout->addWidget(m_summary);
    layout->addWidget(header);

    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(16, 0, 16, 12);
    // The first text of each option is the fixed key that the state stores and updateTab()
    // compares; only the second is translated.
    const QList<DesignSystem::ToolSegmented::Option> tabs{
        {u"Request"_qs, tr("Request")}, {u"Responses"_qs, tr("Responses")}, {u"Docs"_qs, tr("Docs")}, {u"Code"_qs, tr("Code")}};
    m_tabs = new DesignSystem::ToolSegmented(tr("Endpoint details"), m_state.detailTab(), tabs, QString(), this);
    // The body isn't switched here: the state takes the key, and its detailTabChanged signal calls
    // updateTab().
    connect(m_tabs, &DesignSystem::ToolSegmented::selectionChanged, this,
            [this](const QVariant &tab) { m_state.setDetailTab(tab.toString()); });
    tabRow->addWidget(m_tabs);
    tabRow->addStretch(1);
    layout->addLayout(tabRow);
    layout->addWidget(new OpenAPIDivider(this));

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The body takes the viewport's width, so long texts wrap and no sideways scrolling is needed.
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBar(new DesignSystem::FlatScrollBar(Qt::Vertical));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);

    connect(&m_state, &OpenAPIToolState::detailTabChanged, this, &OpenAPIWorkspace::updateTab);
    // Only the readiness follows a draft change. The fields are left alone, so the one being typed
    // in keeps its cursor.
    connect(&m_state, &OpenAPIToolState::draftsChanged, this, &OpenAPIWorkspace::updateReadiness);
    updateHeader();
    updateTab();
    updateReadiness();
}

// The pane may hold the last copy of a document of thousands of operations, which takes longer
// than a frame to free.
OpenAPIWorkspace::~OpenAPIWorkspace()
{
    HostPlatform::releaseInBackground(std::move(m_spec));
}

// The document, the endpoint and the draft key change together and before the updates below, which
// read all three. The test compares the lists' storage, not their contents: operations of one
// loaded document share it, and the held copy is then kept.
void OpenAPIWorkspace::showEndpoint(const OpenAPISpec &spec, const OpenAPISpec::Endpoint &endpoint, const QString &draftKey)
{
    // Another file's document may be the last copy of thousands of operations.
    if (spec.endpoints.constData() != m_spec.endpoints.constData())
        HostPlatform::releaseInBackground(std::exchange(m_spec, spec));
    m_endpoint = endpoint;
    m_draftKey = draftKey;
    updateHeader();
    // Without this, going from one operation to another on the same tab would look like no change
    // to updateTab(), and the old operation's fields would stay.
    m_shownTab.clear();
    updateTab();
}

void OpenAPIWorkspace::updateHeader()
{
    m_method->setMethod(m_endpoint.method);
    m_path->setText(m_endpoint.path);
    // Tags "pets" and "store" read "pets · store".
    m_tags->setText(m_endpoint.tags.join(u" · "_qs));
    m_tags->setVisible(!m_endpoint.tags.isEmpty());
    m_deprecated->setVisible(m_endpoint.deprecated);
    // The whole row is hidden when it would be empty, so the header's layout leaves no gap for it.
    m_labels->setVisible(!m_endpoint.tags.isEmpty() || m_endpoint.deprecated);
    m_summary->setText(m_endpoint.summary);
    m_summary->setVisible(!m_endpoint.summary.isEmpty());
}

// Returns a copy of the stored draft, or a new one made from the specification if there is none.
// The new one isn't stored here: an operation that is merely looked at leaves no draft in the
// state. A change to the copy has no effect until setDraft().
OpenAPIRequestDraft OpenAPIWorkspace::draft() const
{
    const auto found = m_state.drafts().constFind(m_draftKey);
    return found != m_state.drafts().cend() ? *found : OpenAPIRequestDraft(m_spec, m_endpoint);
}

void OpenAPIWorkspace::setDraft(const OpenAPIRequestDraft &draft)
{
    m_state.setDraft(m_draftKey, draft);
}

// Counts line breaks, not wrapped lines. An empty text has one line, 19 + 28 = 47, and gets the
// least height of 180; 10 lines give 218, and from 21 lines on (427) the height stays at 420.
int OpenAPIWorkspace::editorHeight(const QString &text)
{
    const qsizetype lines = text.count(u'\n') + 1;
    return int(std::clamp<qsizetype>(lines * 19 + 28, 180, 420));
}

QString OpenAPIWorkspace::sectionTitle(const QString &location)
{
    if (location == u"path")
        return tr("Path parameters");
    if (location == u"query")
        return tr("Query parameters");
    if (location == u"header")
        return tr("Headers");
    // Takes whatever is none of the three above; makeRequestTab() asks for "cookie" besides them.
    return tr("Cookies");
}

// "Auto" counts as the editor; another stored value passes through unchanged.
QString OpenAPIWorkspace::effectiveBodyTab() const
{
    return m_state.bodyTab() == u"Auto" ? u"Edit"_qs : m_state.bodyTab();
}

void OpenAPIWorkspace::updateTab()
{
    QString tab = m_state.detailTab();
    // An unknown or empty key falls back to the request tab, so there is a body for whatever the
    // state holds.
    if (tab != u"Responses" && tab != u"Docs" && tab != u"Code")
        tab = u"Request"_qs;
    m_tabs->setSelection(m_state.detailTab());
    // Setting the same tab again keeps the body and with it the scroll position and focus. The
    // body is tested too, as there is none on the first call.
    if (tab == m_shownTab && m_tabBody)
        return;
    m_shownTab = tab;
    // The fields listed here are children of the old body and go with it when setWidget() replaces
    // it below.
    m_parameterFields.clear();
    QWidget *body = nullptr;
    if (tab == u"Responses")
        body = new OpenAPIResponsesTab(m_state, m_endpoint, m_accent);
    else if (tab == u"Docs")
        body = new OpenAPIDocsTab(m_spec, m_endpoint);
    else if (tab == u"Code")
        body = new OpenAPICodeTab(m_state, m_clipboard, [this] { return preview(); }, m_accent);
    else
        body = makeRequestTab();
    m_tabBody = body;
    // The scroll area takes ownership of the body and deletes the one it held before. Code reached
    // from a signal of a widget inside the body must therefore not get here directly;
    // makeBodySection() queues its call.
    m_scroll->setWidget(body);
    body->setAutoFillBackground(false); // setWidget() turns it on; the pane draws the panel itself
    // A new request tab comes with an empty readiness label, which is filled or hidden here.
    updateReadiness();
}

// The widget has no parent yet; the scroll area takes it over in updateTab().
QWidget *OpenAPIWorkspace::makeRequestTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    // This copy only fills the fields. The edit handlers ask draft() again, because writing back
    // this early copy would undo what was typed in other fields since.
    const OpenAPIRequestDraft current = draft();

    if (!m_endpoint.description.isEmpty())
        layout->addWidget(new OpenAPIMarkdown(m_endpoint.description, tab));

    auto *serverRow = new OpenAPIFill(CraftelColor::surfaceSubtle, 8, tab);
    serverRow->setToolTip(tr("Base URL for this request"));
    auto *serverLayout = new QHBoxLayout(serverRow);
    serverLayout->setContentsMargins(11, 11, 11, 11);
    serverLayout->setSpacing(10);
    auto *network = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(u"network"_qs), serverRow);
    network->setForeground(CraftelColor::mutedText);
    serverLayout->addWidget(network);
    m_server = new QLineEdit(current.server, serverRow);
    m_server->setObjectName(u"openapi.server"_qs);
    m_server->setFrame(false);
    m_server->setPlaceholderText(tr("Server URL"));
    m_server->setFont(CraftelFont::monospaced(12));
    m_server->setStyleSheet(u"QLineEdit { background: transparent; }"_qs);
    // textEdited stays silent when code sets the text, so filling the field doesn't store a draft.
    connect(m_server, &QLineEdit::textEdited, this, [this](const QString &text) {
        OpenAPIRequestDraft edited = draft();
        edited.server = text;
        setDraft(edited);
    });
    serverLayout->addWidget(m_server, 1);
    layout->addWidget(serverRow);

    // The groups come in this fixed order, whatever the order in the specification; within a group
    // the parameters keep the specification's order.
    for (const QString &location : {u"path"_qs, u"query"_qs, u"header"_qs, u"cookie"_qs}) {
        QList<OpenAPISpec::Parameter> parameters;
        for (const OpenAPISpec::Parameter &parameter : m_endpoint.parameters)
            if (parameter.location == location)
                parameters.append(parameter);
        // A group without parameters gets no card.
        if (parameters.isEmpty())
            continue;
        auto *card = new WorkspaceSection(sectionTitle(location),
                                          location == u"header" ? u"list.bullet.rectangle"_qs : u"slider.horizontal.3"_qs, tab);
        for (const OpenAPISpec::Parameter &parameter : parameters) {
            auto *row = new WorkspaceRow(card);
            auto *rowLayout = new QVBoxLayout(row);
            rowLayout->setContentsMargins(12, 9, 12, 9);
            rowLayout->setSpacing(5);
            auto *line = new QHBoxLayout;
            line->setSpacing(10);
            auto *nameColumn = new QWidget(row);
            // A fixed width for the name lines the input fields up under each other across the
            // rows.
            nameColumn->setFixedWidth(140);
            auto *nameLayout = new QHBoxLayout(nameColumn);
            nameLayout->setContentsMargins(0, 0, 0, 0);
            nameLayout->setSpacing(3);
            nameLayout->addWidget(openAPILabel(parameter.name, CraftelFont::monospaced(12, QFont::Medium),
                                                      CraftelColor::primaryText, nameColumn));
            if (parameter.required) {
                QLabel *mark = openAPILabel(u"*"_qs, CraftelFont::system(12, QFont::DemiBold), CraftelColor::primaryText, nameColumn);
                mark->setObjectName(u"openapi.required"_qs);
                QPalette palette = mark->palette();
                palette.setColor(QPalette::WindowText, QColor(224, 69, 58));
                mark->setPalette(palette);
                nameLayout->addWidget(mark);
            }
            nameLayout->addStretch(1);
            line->addWidget(nameColumn);
            auto *field = new QLineEdit(current.value(parameter), row);
            field->setObjectName(u"openapi.parameter."_qs + OpenAPIRequestDraft::valueKey(parameter));
            // The hint names the expected type when the specification gives one.
            field->setPlaceholderText(parameter.type.isEmpty() ? tr("Value") : parameter.type);
            field->setFont(CraftelFont::monospaced(12));
            // The handler captures this key by value: the list that `parameter` refers into is
            // gone after this pass of the outer loop, while the field lives on.
            const QString key = OpenAPIRequestDraft::valueKey(parameter);
            connect(field, &QLineEdit::textEdited, this, [this, key](const QString &text) {
                OpenAPIRequestDraft edited = draft();
                edited.values.insert(key, text);
                setDraft(edited);
            });
            // Kept so the fields can be reached in the order shown; updateTab() empties the list
            // before each new body.
            m_parameterFields.append(field);
            line->addWidget(field, 1);
            if (!parameter.type.isEmpty()) {
                QLabel *type = openAPILabel(parameter.type, CraftelFont::monospaced(10), CraftelColor::mutedText, row);
                type->setFixedWidth(55);
                type->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                line->addWidget(type);
            }
            rowLayout->addLayout(line);
            if (!parameter.description.isEmpty())
                rowLayout->addWidget(new OpenAPIMarkdown(parameter.description, row));
            card->addRow(row);
        }
        layout->addWidget(card);
    }

    if (m_endpoint.requestBody)
        layout->addWidget(makeBodySection(tab));

    // Starts without text; updateTab() calls updateReadiness() as soon as the body is in place.
    m_readiness = new DesignSystem::LibraryLabel(QString(), u"info.circle"_qs, tab);
    m_readiness->setFont(CraftelFont::system(11));
    m_readiness->setForeground(CraftelColor::tertiaryText);
    m_readiness->setWordWrap(true);
    m_readiness->setObjectName(u"openapi.readiness"_qs);
    layout->addWidget(m_readiness);

    // The server row is there even for such an operation, so this line says that nothing else is
    // to be filled in.
    if (m_endpoint.parameters.isEmpty() && !m_endpoint.requestBody) {
        auto *none = new DesignSystem::LibraryLabel(tr("No parameters or body"), u"checkmark.circle"_qs, tab);
        none->setFont(CraftelFont::system(12));
        none->setForeground(CraftelColor::mutedText);
        none->setContentsMargins(0, 8, 0, 8);
        layout->addWidget(none);
    }
    // Takes up the spare height, so a short form stays at the top of a tall pane.
    layout->addStretch(1);
    return tab;
}

// Needs m_endpoint.requestBody to hold a value, which makeRequestTab() tests before the call; it
// is read here without a further test.
QWidget *OpenAPIWorkspace::makeBodySection(QWidget *parent)
{
    auto *section = new WorkspaceOutline(parent);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto *bar = new OpenAPIFill(CraftelColor::surfaceSubtle, 0, section);
    bar->setFixedHeight(40);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 0, 12, 0);
    barLayout->setSpacing(12);
    barLayout->addWidget(openAPILabel(tr("Request body"), CraftelFont::system(12, QFont::DemiBold), CraftelColor::primaryText, bar));
    if (m_endpoint.bodyRequired)
        barLayout->addWidget(openAPILabel(tr("required"), CraftelFont::system(10), CraftelColor::danger, bar));
    barLayout->addWidget(openAPILabel(*m_endpoint.requestBody, CraftelFont::monospaced(10), CraftelColor::mutedText, bar));
    barLayout->addStretch(1);
    const QString schema = m_endpoint.bodySchema();
    const QString example = m_endpoint.bodyExample();
    // The view chosen is kept in the state and carries over to other operations. One without a
    // schema shows the editor, even if "Schema" was chosen before.
    const bool showsSchema = effectiveBodyTab() == u"Schema" && !schema.isEmpty();
    if (!schema.isEmpty()) {
        auto *view = new DesignSystem::ToolSegmented(tr("Request body view"), showsSchema ? u"Schema"_qs : u"Edit"_qs,
                                                     {{u"Edit"_qs, tr("Example Value")}, {u"Schema"_qs, tr("Schema")}},
                                                     QString(), bar);
        connect(view, &DesignSystem::ToolSegmented::selectionChanged, this, [this](const QVariant &value) {
            m_state.setBodyTab(value.toString());
            // Makes updateTab() rebuild the body although the tab itself is still the request tab.
            m_shownTab.clear();
            // The rebuild deletes the control that is sending this signal, so it has to wait until
            // the signal has been delivered.
            QMetaObject::invokeMethod(this, &OpenAPIWorkspace::updateTab, Qt::QueuedConnection);
        });
        barLayout->addWidget(view);
    }
    // Without an example there is nothing to go back to, and the button is left out.
    if (!example.isEmpty()) {
        m_reset = new DesignSystem::LibraryButton(QString(), u"arrow.counterclockwise"_qs, [this, example] {
            // Only the body goes back to the example; the server and the parameter values in the
            // draft stay.
            OpenAPIRequestDraft edited = draft();
            edited.body = example;
            setDraft(edited);
            // The editor has to be refilled by hand, as a draft change refreshes only the
            // readiness. In the schema view there may be no editor to refill, but the draft is
            // still reset.
            if (m_bodyEditor) {
                m_bodyEditor->setText(example);
                m_bodyEditor->setFixedHeight(editorHeight(example));
            }
        }, bar);
        m_reset->setToolTip(tr("Reset example"));
        m_reset->setAccessibleName(tr("Reset example"));
        barLayout->addWidget(m_reset);
    }
    layout->addWidget(bar);

    NativeEditor::EditorConfiguration configuration;
    configuration.wrapsLines = true;
    configuration.showsLineNumbers = true;
    // This editor shows the schema and nothing is connected to it, so looking at the schema leaves
    // the draft's body as it is. It isn't stored in m_bodyEditor either, which stands for the
    // editable one.
    if (showsSchema) {
        configuration.isReadOnly = true;
        configuration.fontSize = 11;
        configuration.language = NativeEditor::EditorLanguage::json;
        auto *editor = new NativeEditor::CodeEditor(schema, configuration, section);
        editor->setFixedHeight(editorHeight(schema));
        layout->addWidget(editor);
        return section;
    }
    configuration.fontSize = 12;
    // The test looks for "json" anywhere in the text, so "application/json" and
    // "application/problem+json" both get JSON highlighting.
    configuration.language = m_endpoint.requestBody->contains(u"json") ? NativeEditor::EditorLanguage::json
                                                                      : NativeEditor::EditorLanguage::plainText;
    const QString body = draft().body;
    m_bodyEditor = new NativeEditor::CodeEditor(body, configuration, section);
    m_bodyEditor->setObjectName(u"openapi.body"_qs);
    m_bodyEditor->setFixedHeight(editorHeight(body));
    // Connected after the editor has its first text, so opening the tab doesn't by itself store a
    // draft.
    connect(m_bodyEditor, &NativeEditor::CodeEditor::textChanged, this, [this](const QString &text) {
        OpenAPIRequestDraft edited = draft();
        edited.body = text;
        setDraft(edited);
        // The editor grows and shrinks with the number of lines, between the limits of
        // editorHeight().
        m_bodyEditor->setFixedHeight(editorHeight(text));
    });
    layout->addWidget(m_bodyEditor);
    return section;
}

// Puts the request together from the current draft and shows what keeps it from being sent. An
// empty issue means it is ready: the button is enabled and the label hidden. Otherwise the issue's
// text becomes both the button's tooltip and the label's title.
void OpenAPIWorkspace::updateReadiness()
{
    const OpenAPIRequestPreview request = preview();
    if (m_try) {
        m_try->setEnabled(!request.issue);
        m_try->setToolTip(request.issue.value_or(tr("Open in curl Converter")));
    }
    // The label belongs to the request tab, while the button in the header needs its update on the
    // other tabs as well.
    if (m_readiness) {
        m_readiness->setTitle(request.issue.value_or(QString()));
        m_readiness->setVisible(request.issue.has_value());
    }
}

void OpenAPIWorkspace::paintEvent(QPaintEvent *)
{
    // Painted under the children; the scroll area's viewport and body have their own background
    // turned off, so this surface shows through them.
    QPainter painter(this);
    paintOpenAPIPanel(painter, rect());
}

} // namespace OpenAPIFeature
