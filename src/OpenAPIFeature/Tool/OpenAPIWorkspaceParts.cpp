/*
 * Builds the card widgets and the three tab pages that present one API operation: its documented
 * responses, its reference text and its request as code. The Responses and Code pages write each
 * user choice into the shared OpenAPIToolState and redraw from that state's change signals, so the
 * widgets hold no choice of their own. The Responses page throws its widgets away and builds new
 * ones on a change, while the Code page keeps its widgets and replaces the text. The reference
 * page is built once from the spec and the endpoint. Read-only text on these pages goes through
 * workspaceCodeView, which takes its height from OpenAPIWorkspace::editorHeight.
 */
#include "OpenAPIFeature/Tool/OpenAPIWorkspaceParts.h"

#include "OpenAPIFeature/Explorer/OpenAPIToolState.h"
#include "OpenAPIFeature/Tool/OpenAPIDisclosure.h"
#include "OpenAPIFeature/Tool/OpenAPIDocumentation.h"
#include "OpenAPIFeature/Tool/OpenAPIPanel.h"
#include "OpenAPIFeature/Tool/OpenAPIWorkspace.h"

#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/LibraryLabel.h"
#include "DesignSystem/ToolSegmented.h"
#include "NativeEditor/CodeEditor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace OpenAPIFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelDynamicColor;
using DesignSystem::CraftelFont;

NativeEditor::CodeEditor *workspaceCodeView(const QString &text, qreal fontSize, bool json, QWidget *parent)
{
    NativeEditor::EditorConfiguration configuration;
    configuration.isReadOnly = true;
    configuration.wrapsLines = true;
    configuration.showsLineNumbers = true;
    configuration.fontSize = fontSize;
    configuration.language = json ? NativeEditor::EditorLanguage::json : NativeEditor::EditorLanguage::plainText;
    auto *editor = new NativeEditor::CodeEditor(text, configuration, parent);
    // The height follows the text within the limits of editorHeight: 3 lines give 3 × 19 + 28 =
    // 85, raised to 180; 10 lines give 218; 30 lines give 598, cut to 420. It is set once here, so
    // a caller that changes the text later has to set it again.
    editor->setFixedHeight(OpenAPIWorkspace::editorHeight(text));
    return editor;
}

WorkspaceCodeCard::WorkspaceCodeCard(NativeEditor::CodeEditor *editor, QWidget *parent)
    : OpenAPIPanel(parent)
    , m_editor(editor)
{
    auto *layout = new QVBoxLayout(this);
    // The one-pixel margin leaves room for the card's hairline, which the editor would otherwise
    // cover.
    layout->setContentsMargins(1, 1, 1, 1);
    // The editor arrives with the parent its maker gave it. From here on it belongs to the card
    // and is deleted with it.
    editor->setParent(this);
    layout->addWidget(editor);
}

// The layout has placed the editor by now.
void WorkspaceCodeCard::resizeEvent(QResizeEvent *event)
{
    OpenAPIPanel::resizeEvent(event);
    QPainterPath shape;
    // A widget's mask is in its own coordinates, hence the editor's rect() and not its position in
    // the card. The mask has a fixed shape, so it must be cut again for each new size or it would
    // hide part of a larger editor.
    shape.addRoundedRect(QRectF(m_editor->rect()), 10, 10);
    m_editor->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

WorkspaceOutline::WorkspaceOutline(QWidget *parent)
    : QWidget(parent)
{
}

void WorkspaceOutline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintOpenAPICard(painter, rect());
}

void WorkspaceOutline::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The clip depends on the current size, so it is renewed with each resize, after the base
    // class has handled the event.
    clipOpenAPICard(*this);
}

WorkspaceRow::WorkspaceRow(QWidget *parent)
    : QWidget(parent)
{
}

void WorkspaceRow::paintEvent(QPaintEvent *)
{
    // Fills the last pixel row only: in a row 40 high that is y = 39. Children are painted over
    // their parent, so one that reaches the bottom edge covers the line.
    QPainter(this).fillRect(QRect(0, height() - 1, width(), 1), QColor(CraftelColor::hairline));
}

WorkspaceSection::WorkspaceSection(const QString &title, const QString &symbol, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_symbol(symbol)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(1, 1, 1, 1);
    // Without spacing the rows sit directly under the title strip and against each other; a row
    // brings its own padding.
    m_layout->setSpacing(0);
    auto *strip = new OpenAPIFill(CraftelColor::surfaceSubtle, 0, this);
    strip->setFixedHeight(36);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(12, 0, 12, 0);
    auto *label = new DesignSystem::LibraryLabel(title, symbol, strip);
    label->setFont(CraftelFont::system(12, QFont::DemiBold));
    stripLayout->addWidget(label);
    stripLayout->addStretch(1);
    m_layout->addWidget(strip);
}

void WorkspaceSection::addRow(QWidget *row)
{
    // Rows appear in the order of the calls, below the strip added by the constructor. The layout
    // makes the section the row's parent, so the section deletes it.
    m_layout->addWidget(row);
}

void WorkspaceSection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintOpenAPICard(painter, rect());
}

void WorkspaceSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    clipOpenAPICard(*this);
}

OpenAPIResponsesTab::OpenAPIResponsesTab(OpenAPIToolState &state, const OpenAPISpec::Endpoint &endpoint,
                                         CraftelDynamicColor accent, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_endpoint(endpoint)
    , m_accent(accent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(12);
    // Queued, because rebuild() deletes the picker and the content switch, and the change usually
    // starts in a signal of one of them. A direct call would delete the sender while its signal is
    // still running.
    connect(&m_state, &OpenAPIToolState::responseStatusChanged, this, &OpenAPIResponsesTab::rebuild, Qt::QueuedConnection);
    connect(&m_state, &OpenAPIToolState::responseTabChanged, this, &OpenAPIResponsesTab::rebuild, Qt::QueuedConnection);
    rebuild();
}

// With statuses 200 and 404, a stored "404" gives 1 and a stored "500" gives 0. The fallback is
// not written to the state, so the stored status can match again for another operation.
qsizetype OpenAPIResponsesTab::shownResponse(const OpenAPISpec::Endpoint &endpoint, const QString &status)
{
    for (qsizetype i = 0; i < endpoint.responses.size(); ++i)
        if (endpoint.responses.at(i).status == status)
            return i;
    return endpoint.responses.isEmpty() ? -1 : 0;
}

void OpenAPIResponsesTab::rebuild()
{
    // Deleting a top-level widget takes its children along, and the QPointer members that pointed
    // at them become null. For a stretch item widget() is null, and deleting null does nothing.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const qsizetype shown = shownResponse(m_endpoint, m_state.responseStatus());
    if (shown < 0) {
        m_layout->addWidget(openAPILabel(tr("No documented responses"), CraftelFont::system(12), CraftelColor::mutedText, this));
        m_layout->addStretch(1);
        return;
    }
    const OpenAPISpec::Response &response = m_endpoint.responses.at(shown);
    auto *card = new WorkspaceSection(tr("Responses"), u"arrow.down.left.circle"_qs, this);
    auto *body = new QWidget(card);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(12, 12, 12, 12);
    bodyLayout->setSpacing(12);
    auto *line = new QHBoxLayout;
    m_status = new QComboBox(body);
    m_status->setAccessibleName(tr("Status"));
    m_status->setFixedWidth(150);
    // Items are added in the order of the responses, so a picker index is also an index into
    // m_endpoint.responses; the handler below relies on that. Sorting or filtering the items would
    // break it.
    for (const OpenAPISpec::Response &each : std::as_const(m_endpoint.responses))
        m_status->addItem(each.status);
    m_status->setCurrentIndex(int(shown));
    // activated fires for a user's choice only, so the setCurrentIndex call above does not write
    // back to the state.
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        m_state.setResponseStatus(m_endpoint.responses.at(index).status);
    });
    line->addWidget(m_status);
    line->addStretch(1);
    line->addWidget(openAPILabel(response.contentType, CraftelFont::monospaced(11), m_accent, body));
    bodyLayout->addLayout(line);
    bodyLayout->addWidget(new OpenAPIMarkdown(response.description, body));
    card->addRow(body);
    m_layout->addWidget(card);

    // The first string of each pair is the value kept in the state and compared below, so it stays
    // untranslated; the second is the visible label.
    m_content = new DesignSystem::ToolSegmented(tr("Response content"), m_state.responseTab(),
                                                {{u"Example"_qs, tr("Example Value")}, {u"Schema"_qs, tr("Schema")}},
                                                QString(), this);
    connect(m_content, &DesignSystem::ToolSegmented::selectionChanged, this,
            [this](const QVariant &value) { m_state.setResponseTab(value.toString()); });
    m_layout->addWidget(m_content, 0, Qt::AlignLeft);

    // A stored value other than "Schema" selects the example.
    const bool schema = m_state.responseTab() == u"Schema";
    const QString text = schema ? response.schema() : response.example();
    // Just one of m_empty and m_view is set in a pass; the other is null, since its widget went
    // with the previous build.
    if (text.isEmpty()) {
        m_empty = openAPILabel(tr("No %1").arg(m_state.responseTab().toLower()), CraftelFont::system(12),
                                      CraftelColor::mutedText, this);
        m_empty->setContentsMargins(12, 12, 12, 12);
        m_layout->addWidget(m_empty);
    } else {
        m_view = workspaceCodeView(text, 11, true, this);
        m_layout->addWidget(new WorkspaceCodeCard(m_view, this));
    }
    m_layout->addStretch(1);
}

OpenAPIDocsTab::OpenAPIDocsTab(const OpenAPISpec &spec, const OpenAPISpec::Endpoint &endpoint, QWidget *parent)
    : QWidget(parent)
    , m_endpoint(endpoint)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    // Walks the document's tags, not the operation's, so the sections follow the document's order
    // and a tag the document does not declare gets no section.
    for (const OpenAPISpec::Tag &tag : spec.tags) {
        if (!endpoint.tags.contains(tag.name))
            continue;
        layout->addWidget(openAPILabel(tag.name, CraftelFont::system(16, QFont::DemiBold), CraftelColor::primaryText, this));
        if (!tag.description.isEmpty())
            layout->addWidget(new OpenAPIMarkdown(tag.description, this));
    }
    // Without a summary the title is method and path, for instance "GET /pets".
    m_title = endpoint.summary.isEmpty() ? endpoint.method + u' ' + endpoint.path : endpoint.summary;
    QLabel *title = openAPILabel(m_title, CraftelFont::system(18, QFont::DemiBold), CraftelColor::primaryText, this);
    title->setWordWrap(true);
    layout->addWidget(title);
    if (!endpoint.operationID.isEmpty())
        layout->addWidget(openAPILabel(endpoint.operationID, CraftelFont::monospaced(11), CraftelColor::mutedText, this));
    if (!endpoint.description.isEmpty())
        layout->addWidget(new OpenAPIMarkdown(endpoint.description, this));
    const QString security = endpoint.securityText.value();
    if (!security.isEmpty()) {
        // The text is captured by value because the builder can outlive this constructor's local
        // variable. Without security text there is no group and m_security stays null.
        m_security = new OpenAPIDisclosure(tr("Security"), [security](QWidget *parent) {
            return workspaceCodeView(security, 11, true, parent);
        }, this);
        layout->addWidget(m_security);
    }
    // Reads the member copy of the endpoint, not the constructor's reference, which may be gone by
    // the time the builder runs.
    m_definition = new OpenAPIDisclosure(tr("Operation details"), [this](QWidget *parent) {
        NativeEditor::CodeEditor *view = workspaceCodeView(m_endpoint.documentText.value(), 11, true, parent);
        // Replaces the height derived from the text, so a short definition gets 420 as well.
        view->setFixedHeight(420);
        return view;
    }, this);
    layout->addWidget(m_definition);
    layout->addStretch(1);
}

OpenAPICodeTab::OpenAPICodeTab(OpenAPIToolState &state, AppContracts::ClipboardService &clipboard, Preview preview,
                               CraftelDynamicColor accent, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_clipboard(clipboard)
    , m_preview(std::move(preview))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto *toolbar = new QHBoxLayout;
    m_language = new QComboBox(this);
    m_language->setAccessibleName(tr("Language"));
    m_language->setFixedWidth(180);
    m_language->addItem(u"cURL"_qs, u"cURL"_qs);
    m_language->addItem(u"JavaScript"_qs, u"JavaScript"_qs);
    connect(m_language, &QComboBox::activated, this,
            [this](int index) { m_state.setLanguage(m_language->itemData(index).toString()); });
    toolbar->addWidget(m_language);
    toolbar->addStretch(1);
    // The text is computed at the click, from the draft and language of that moment.
    auto *copy = new DesignSystem::LibraryButton(tr("Copy"), u"doc.on.doc"_qs, [this] { m_clipboard.writeString(codeText()); }, this);
    copy->setFont(CraftelFont::system(11));
    QPalette palette = copy->palette();
    palette.setColor(QPalette::ButtonText, accent);
    copy->setPalette(palette);
    m_copy = copy;
    toolbar->addWidget(copy);
    layout->addLayout(toolbar);

    // Starts empty; the refresh() at the end fills it and sets its height. That call needs both
    // the picker and this view to exist.
    m_view = workspaceCodeView(QString(), 11, false, this);
    layout->addWidget(new WorkspaceCodeCard(m_view, this));
    layout->addStretch(1);
    // No queued connection is needed here, as refresh() only updates widgets that live as long as
    // the tab.
    connect(&m_state, &OpenAPIToolState::languageChanged, this, &OpenAPICodeTab::refresh);
    connect(&m_state, &OpenAPIToolState::draftsChanged, this, &OpenAPICodeTab::refresh);
    refresh();
}

QString OpenAPICodeTab::codeText() const
{
    // The preview is requested anew on each call, so edits to the draft are included.
    const OpenAPIRequestPreview request = m_preview();
    return m_state.language() == u"cURL" ? request.curlCommand() : request.fetchCode();
}

void OpenAPICodeTab::refresh()
{
    // Indexes 0 and 1 match the order in which the constructor adds the items. Setting the index
    // does not emit activated, so this cannot loop back into setLanguage.
    m_language->setCurrentIndex(m_state.language() == u"cURL" ? 0 : 1);
    const QString text = codeText();
    m_view->setText(text);
    m_view->setFixedHeight(OpenAPIWorkspace::editorHeight(text));
}

} // namespace OpenAPIFeature
