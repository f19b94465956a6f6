/*
 * Shows one content at a time, chosen from the model's parse result and tab, and replaces the
 * whole widget when something it depends on changes. refresh() gathers those inputs into a key,
 * stops if the key equals the last one built, and otherwise has build() make the new content.
 * Static row makers turn model rows into TableRow values and decide what is secret; table() then
 * masks and draws them. The surrounding pane, found when the view is shown, supplies the find text
 * and receives the text to copy through record().
 */
#include "DesktopWorkspace/Tools/Curl/QelCurlInspectionView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIconView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelTextColor.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlAuthView.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlBodyCodeTabs.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using Tab = QelCurlModel::InspectionTab;
using Content = QelCurlInspectionView::Content;

QelNetSmall *message(const QString &text)
{
    auto *small = new QelNetSmall(text);
    small->setObjectName(u"curl.message"_s);
    return small;
}

// The frame of the list tabs: a scroll of sections padded 16 across and 14 down.
struct ListFrame
{
    // The column has no parent until finish() hands it to the scroll area, so each frame that is
    // begun must also be finished.
    QWidget *column = new QWidget;
    QVBoxLayout *layout = new QVBoxLayout(column);

    ListFrame()
    {
        layout->setContentsMargins(16, 14, 16, 14);
        layout->setSpacing(10);
    }
    void section(const QString &title, QWidget *trailing = nullptr) { layout->addWidget(new QelNetSection(title, trailing)); }
    void add(QWidget *widget) { layout->addWidget(widget); }
    // A section's bordered table, or its message when no row is left.
    void tableOr(const QList<QelCurlInspectionView::TableRow> &rows, const QStringList &titles, const QString &empty)
    {
        add(rows.isEmpty() ? static_cast<QWidget *>(message(empty)) : QelCurlInspectionView::table(rows, titles));
    }
    // The stretch has to come last, after all sections, so that they stay at the top when the
    // content is shorter than the view.
    QWidget *finish()
    {
        layout->addStretch(1);
        return qelVerticalScroll(column);
    }
};

Content contentOfTab(Tab tab)
{
    switch (tab) {
    case Tab::params: return Content::params;
    case Tab::auth: return Content::auth;
    case Tab::headers: return Content::headers;
    case Tab::body: return Content::body;
    case Tab::options: return Content::options;
    case Tab::code: return Content::code;
    }
    // Reached only by a value outside the enumerators, which then shows the headers.
    return Content::headers;
}

} // namespace

Content QelCurlInspectionView::content(const QelCurlModel &model)
{
    // The error has three states: unset means the command was parsed and the tab decides, an empty
    // text means there is no command to show, and any other text is a message for the error view.
    const std::optional<QString> &error = model.parsed().error;
    if (error)
        return error->isEmpty() ? Content::empty : Content::error;
    return contentOfTab(model.effectiveTab());
}

QString QelCurlInspectionView::findQuery(const QelPaneState *pane)
{
    // The pane's text counts only while its find bar is open, so closing the bar brings all rows
    // back.
    return pane && pane->searching() ? pane->findQuery() : QString();
}

bool QelCurlInspectionView::passes(const QString &searchText, const QString &query)
{
    // An empty query passes each row, which is how an inactive search leaves tables whole.
    return query.isEmpty() || searchText.contains(query, Qt::CaseInsensitive);
}

// Compares whole names without regard to case, then two endings. "refresh_token" is caught by its
// ending, while "monkey" is not caught by "key".
bool QelCurlInspectionView::isSensitiveQueryName(const QString &name)
{
    static const QStringList names{u"token"_s,         u"access_token"_s, u"id_token"_s, u"api_key"_s, u"apikey"_s,
                                   u"key"_s,           u"secret"_s,       u"client_secret"_s, u"password"_s, u"sig"_s,
                                   u"signature"_s,     u"auth"_s,         u"code"_s};
    const QString lower = name.toLower();
    return names.contains(lower) || lower.endsWith(u"_token") || lower.endsWith(u"_secret");
}

// Matches whole names only, in any case; there is no rule for endings as there is for query names.
bool QelCurlInspectionView::isSensitiveHeaderName(const QString &name)
{
    static const QStringList names{u"authorization"_s, u"proxy-authorization"_s, u"cookie"_s,
                                   u"x-api-key"_s,     u"api-key"_s,             u"x-auth-token"_s,
                                   u"x-csrf-token"_s,  u"x-access-token"_s,      u"private-token"_s};
    return names.contains(name.toLower());
}

// A value recognised as a JWT is secret whatever its name, and its expiry fills the description.
// Otherwise the name alone decides.
QelCurlInspectionView::TableRow QelCurlInspectionView::queryRow(const QelCurlModel::Row &row)
{
    TableRow table{row.id, row.key, row.value};
    if (row.token) {
        table.description = u"JWT \u00b7 "_s + row.token->expiry;
        table.secret = true;
    } else {
        table.secret = isSensitiveQueryName(row.key);
    }
    return table;
}

QelCurlInspectionView::TableRow QelCurlInspectionView::headerRow(const QelCurlModel::Row &row, qsizetype cookieCount)
{
    TableRow table{row.id, row.key, row.value};
    // Only the cookie row gets a description: a count of 1 reads "1 cookie", 0 reads "0 cookies"
    // and 3 reads "3 cookies".
    if (row.key.toLower() == u"cookie")
        table.description = QString::number(cookieCount) + u" cookie"_s + (cookieCount == 1 ? QString() : u"s"_s);
    // Either reason is enough: a token in the value, or a name known to carry credentials.
    table.secret = row.token.has_value() || isSensitiveHeaderName(row.key);
    return table;
}

QelCurlInspectionView::TableRow QelCurlInspectionView::autoHeaderRow(const QelCurlModel::AutoHeader &header)
{
    TableRow table{header.id, header.name, header.value, header.note};
    // The flag makes table() draw the name and value in the weaker text colour, apart from headers
    // the user wrote.
    table.autoHeader = true;
    return table;
}

QelCurlInspectionView::TableRow QelCurlInspectionView::optionRow(const QelCurlModel::OptionRow &option)
{
    TableRow table{option.id, option.flag, option.value, option.meaning};
    // The tint marks the whole row, and its presence also makes table() switch the meaning column
    // to the warning colour.
    if (option.notNeeded)
        table.tint = DesignSystem::craftelDynamic(0xFFF0D4, 0x403012, 0.5f, 0.5f);
    return table;
}

QelCurlInspectionView::TableRow QelCurlInspectionView::formRow(const QelCurlModel::Row &row, bool multipart)
{
    TableRow table{row.id, row.key, row.value};
    table.secret = row.token.has_value();
    // For "@/tmp/photo.png;type=image/png" the value becomes photo.png and the description
    // image/png. In a form that is not multipart a leading @ is left as ordinary text.
    if (multipart && row.value.startsWith(u'@')) {
        const QStringView path = QStringView(row.value).mid(1).split(u';').first();
        // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name.
        table.value = path.mid(path.lastIndexOf(u'/') + 1).toString();
        for (const QStringView part : QStringView(row.value).split(u';')) {
            // "type=" is five characters long, hence mid(5). The first such part wins.
            if (part.startsWith(u"type=")) {
                table.description = part.mid(5).toString();
                break;
            }
        }
        table.file = true;
    }
    return table;
}

// The tests run in order and the first that holds decides, so moving one changes the result for
// bodies that satisfy several.
QelCurlInspectionView::BodyKind QelCurlInspectionView::bodyKind(const QelCurlModel::Parsed &parsed)
{
    const QStringList &data = parsed.request.data;
    // all_of is true for an empty list, so both no data and one empty piece count as no body. Two
    // empty pieces pass this test and are classified further down.
    if (std::all_of(data.begin(), data.end(), [](const QString &piece) { return piece.isEmpty(); }) && data.size() <= 1)
        return noBody;
    // Tested ahead of the @ check, so a multipart request is form data whatever its pieces start
    // with.
    if (parsed.request.isMultipart)
        return formData;
    // One piece starting with @ is enough, even among literal pieces.
    if (std::any_of(data.begin(), data.end(), [](const QString &piece) { return piece.startsWith(u'@'); }))
        return binary;
    // A JSON preview takes precedence over parsed form fields, so a body with both is shown as
    // text.
    if (parsed.bodyPreviewJSON)
        return raw;
    if (!parsed.form.isEmpty())
        return urlencoded;
    return raw;
}

QString QelCurlInspectionView::maskedCell(const QString &value)
{
    // 7 is the length of "Bearer " with its space; other values pass 0. The test is
    // case-sensitive, so "bearer " counts as an ordinary value.
    return QelMaskedValue::maskedText(value, value.startsWith(u"Bearer ") ? 7 : 0);
}

// Splits each row in two: the table gets its id and three texts, while the flags and tint stay in
// a side map that the callbacks consult.
QWidget *QelCurlInspectionView::table(const QList<TableRow> &rows, const QStringList &titles)
{
    auto *table = new QelDataTable(QelTableColumn::columns(u"170px 1fr 150px"_s, titles, {0, 1}), 34, false);
    table->setObjectName(u"curl.table"_s);
    // Shared by both callbacks below, which keep the map alive after this function returns. Ids
    // must be unique within one table: a repeated id would take the tint and colours of the last
    // row added.
    auto byId = std::make_shared<QHash<int, TableRow>>();
    QList<QelTableRow> cells;
    cells.reserve(rows.size());
    for (const TableRow &row : rows) {
        byId->insert(row.id, row);
        // A secret never reaches the table's text in the clear: not drawn, read out or searched.
        cells.append({row.id, {row.key, row.secret ? maskedCell(row.value) : row.value, row.description}});
    }
    table->setRows(cells);
    table->setRowTint([byId](const QelTableRow &row) { return byId->value(row.id).tint; });
    table->setCellBuilder([byId](const QelTableRow &cell, int column, bool) {
        const TableRow row = byId->value(cell.id);
        QelTableText text{cell.cells.value(column)};
        // Key and value are set in a fixed-width font, the description in the system font.
        text.font = column < 2 ? DesignSystem::CraftelFont::monospaced(12) : DesignSystem::CraftelFont::system(12);
        if (column == 2)
            text.color = row.tint ? CraftelColor::warningText : Qel::mutedText;
        else if (row.autoHeader)
            text.color = CraftelColor::tertiaryText;
        else
            text.color = CraftelColor::primaryText;
        return text;
    });
    return new QelNetBordered(table);
}

QelCurlInspectionView::QelCurlInspectionView(QelCurlModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(u"curl.inspection"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(&m_model, &QelModel::changed, this, &QelCurlInspectionView::refresh);
    // Builds content right away, before any pane is known, so the first build has no find text.
    refresh();
}

// The order matters: the pane is attached first because refresh() reads its find text and record()
// writes to it. The separate record() is needed because refresh() returns early when nothing
// changed, and because nothing is recorded while the view is hidden.
void QelCurlInspectionView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    attachPane();
    refresh();
    record();
}

void QelCurlInspectionView::attachPane()
{
    // On false the existing connections are left as they are, so showing the view again does not
    // connect the signals a second time.
    if (!qelFollowPane(this, m_pane))
        return;
    // The pane may be null here, for a view that is not inside one.
    if (m_pane) {
        connect(m_pane, &QelPaneState::searchingChanged, this, &QelCurlInspectionView::refresh);
        connect(m_pane, &QelPaneState::findQueryChanged, this, &QelCurlInspectionView::refresh);
    }
}

// Runs on each model change, find change and show, and is cheap when the key is unchanged. An
// input that affects the drawn content must be part of the key, or its change will not appear.
void QelCurlInspectionView::refresh()
{
    const Content next = content(m_model);
    Key key{m_model.viewRevision(), next, m_model.hideAutoHeaders(), m_model.showsRawBody(), m_model.envSecrets(),
            m_model.codeTarget(), findQuery(m_pane)};
    // The find bar narrows tables only: the error, empty, auth and code views ignore it.
    if (next == Content::empty || next == Content::error || next == Content::auth || next == Content::code)
        key.query.clear();
    if (m_built == key)
        return;
    // Leaves out the find text and the auto-header switch: they change which rows are drawn but
    // not which rows recordedText() lists, so they rebuild without recording again.
    const bool textChanged = !m_built || m_built->revision != key.revision || m_built->content != key.content
        || m_built->showsRawBody != key.showsRawBody || m_built->envSecrets != key.envSecrets
        || m_built->codeTarget != key.codeTarget;
    // Stored before the build, so a nested call with the same key returns at the comparison above.
    m_built = key;
    m_content = next;
    QWidget *widget = build(next, key.query);
    // The old content may hold the control whose click caused this rebuild (the quote fix,
    // a checkbox, a target button): it leaves the view now and is deleted once that returns.
    if (m_widget) {
        m_widget->hide();
        m_widget->setParent(nullptr);
        m_widget->deleteLater();
    }
    m_widget = widget;
    m_layout->addWidget(widget, 1);
    if (textChanged)
        record();
}

// Gives the model's own copy text on an error, in a format other than the parsed one, or on a tab
// that is not params, headers or auth. Otherwise it writes one "key: value" line per row.
QString QelCurlInspectionView::recordedText(const QelCurlModel &model)
{
    const Tab tab = model.effectiveTab();
    if (model.parsed().error || model.format() != parsedFormat || (tab != Tab::params && tab != Tab::headers && tab != Tab::auth))
        return model.copyText();
    // The card's copy and Ask AI take what the table shows: a masked value stays masked.
    QStringList lines;
    // Goes through all rows of the tab, not just those the find bar leaves.
    for (const QelCurlModel::Row &row : model.rows(tab)) {
        // On the auth tab each value is masked. The other two reuse the row makers, so copy and
        // table agree on what is secret; the 0 cookie count is harmless, as only the secret flag
        // is read.
        const bool secret = tab == Tab::auth || (tab == Tab::params ? queryRow(row).secret : headerRow(row, 0).secret);
        lines.append(row.key + u": "_s + (secret ? maskedCell(row.value) : row.value));
    }
    return lines.join(u'\n');
}

void QelCurlInspectionView::record()
{
    // A hidden view writes nothing; showEvent() catches up when it appears.
    if (m_pane && isVisible())
        m_pane->setValue(recordedText(m_model));
}

// Returns a widget without a parent, which refresh() then places in the layout. The query reaches
// only the contents that have a table to narrow.
QWidget *QelCurlInspectionView::build(Content content, const QString &query)
{
    switch (content) {
    case Content::empty:
        return new QelEmptyState(u"curl"_s, u"Paste a cURL"_s,
                                 u"From the clipboard, or a browser\u2019s Copy as cURL. Nothing is sent."_s);
    case Content::error: return errorView();
    case Content::params: return paramsTab(query);
    case Content::auth: return new QelCurlAuthView(m_model);
    case Content::headers: return headersTab(query);
    case Content::body: return QelCurlBodyCodeTabs::bodyTab(m_model, query);
    case Content::options: return optionsTab(query);
    case Content::code: return QelCurlBodyCodeTabs::codeTab(m_model);
    }
    // Keeps the result non-null for a value outside the enumerators, as refresh() uses it
    // unchecked.
    return new QWidget;
}

// Centres the message between two stretches, one above and one below.
QWidget *QelCurlInspectionView::errorView()
{
    const QelCurlModel::Parsed &parsed = m_model.parsed();
    auto *view = new QWidget;
    view->setObjectName(u"curl.error"_s);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);
    layout->addStretch(1);
    auto *glyph = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(u"error"_s, 44, Qel::danger, 0.7));
    glyph->setForeground(Qel::danger);
    layout->addWidget(glyph, 0, Qt::AlignHCenter);
    auto *title = qelNetLabel(u"Can\u2019t read this cURL"_s, DesignSystem::CraftelFont::system(15, QFont::DemiBold),
                              CraftelColor::dangerText);
    title->setObjectName(u"empty.errorTitle"_s);
    title->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto *detail = qelNetLabel(parsed.error.value_or(QString()), DesignSystem::CraftelFont::system(12.5), Qel::mutedText);
    detail->setObjectName(u"curl.errorMessage"_s);
    detail->setAlignment(Qt::AlignHCenter);
    detail->setWordWrap(true);
    detail->setMaximumWidth(360);
    layout->addWidget(detail, 0, Qt::AlignHCenter);
    // The button is offered only when the parser names a missing quote as the cause; other
    // failures show the message alone.
    if (parsed.failure && parsed.failure->missingQuote) {
        auto *fix = new QelPushButton(u"Fix Quote"_s, true, false, [this] { m_model.fixMissingQuote(); });
        fix->setObjectName(u"curl.fixQuote"_s);
        layout->addSpacing(10);
        layout->addWidget(fix, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
    return view;
}

// Collects the rows first, since the outcome decides between a table and a message.
QWidget *QelCurlInspectionView::paramsTab(const QString &query)
{
    const QList<QelCurlModel::Row> &rows = m_model.parsed().query;
    QList<TableRow> shown;
    for (const QelCurlModel::Row &row : rows) {
        if (passes(row.key + u' ' + row.value, query))
            shown.append(queryRow(row));
    }
    ListFrame frame;
    frame.section(u"Query Params"_s);
    frame.tableOr(shown, {u"Key"_s, u"Value"_s, u"Description"_s},
                  rows.isEmpty() ? u"This URL has no query parameters."_s : u"No match."_s);
    return frame.finish();
}

QWidget *QelCurlInspectionView::headersTab(const QString &query)
{
    const QelCurlModel::Parsed &parsed = m_model.parsed();
    QList<TableRow> shown;
    for (const QelCurlModel::Row &row : m_model.rows(Tab::headers)) {
        // A masked value is never matched, so a search cannot find out what it hides.
        const QString value = isSensitiveHeaderName(row.key) ? QString() : row.value;
        if (passes(row.key + u' ' + value, query))
            shown.append(headerRow(row, parsed.cookies.size()));
    }
    ListFrame frame;
    auto *hide = new QCheckBox(u"Hide auto headers"_s);
    hide->setObjectName(u"curl.hideAutoHeaders"_s);
    hide->setFont(DesignSystem::CraftelFont::system(12));
    // Set before connecting, so building the tab does not write the setting back to the model.
    hide->setChecked(m_model.hideAutoHeaders());
    connect(hide, &QCheckBox::toggled, this, [this](bool on) { m_model.setHideAutoHeaders(on); });
    frame.section(u"Headers"_s, hide);
    frame.tableOr(shown, {u"Key"_s, u"Value"_s, u"Description"_s}, u"No headers set with -H, -b or -A."_s);
    // Looks at the parsed headers and not the filtered rows, so the note stays while a search
    // hides them. Names are compared in lower case because header names ignore case.
    const bool authorization = std::any_of(parsed.headers.begin(), parsed.headers.end(), [](const QelCurlModel::Row &row) {
        const QString lower = row.key.toLower();
        return lower == u"authorization" || lower == u"proxy-authorization";
    });
    if (authorization) {
        auto *note = new QelNetNote(DesignSystem::CraftelStatusGlyph::Kind::info, u"Authorization is under its own tab"_s,
                                    u"privacy"_s);
        note->setObjectName(u"curl.authorizationNote"_s);
        frame.add(note);
    }
    // Skips the whole section when the switch is on. When a search leaves no auto header, the
    // title goes too, where the first table would show a message.
    if (!m_model.hideAutoHeaders()) {
        QList<TableRow> added;
        for (const QelCurlModel::AutoHeader &header : m_model.autoHeaders()) {
            if (passes(header.name + u' ' + header.value, query))
                added.append(autoHeaderRow(header));
        }
        if (!added.isEmpty()) {
            frame.section(u"Auto headers"_s);
            QWidget *autoTable = table(added, {u"Key"_s, u"Value"_s, u"Description"_s});
            // The name goes on the bordered wrapper that table() returns; the table inside keeps
            // its own name.
            autoTable->setObjectName(u"curl.autoHeaders"_s);
            frame.add(autoTable);
        }
    }
    return frame.finish();
}

QWidget *QelCurlInspectionView::optionsTab(const QString &query)
{
    QList<TableRow> shown;
    for (const QelCurlModel::OptionRow &option : m_model.optionRows()) {
        // The meaning is searched as well, so a flag can be found by what it does.
        if (passes(option.flag + u' ' + option.value + u' ' + option.meaning, query))
            shown.append(optionRow(option));
    }
    ListFrame frame;
    frame.section(u"Flags"_s);
    frame.tableOr(shown, {u"Flag"_s, u"Value"_s, u"Meaning"_s}, u"No options besides the request itself."_s);
    frame.section(u"Defaults"_s);
    // The defaults are not narrowed by the find text; they are listed in full.
    QList<QelKV> defaults;
    for (const QelCurlDefaultRow &row : m_model.defaultRows()) {
        std::optional<DesignSystem::CraftelDynamicColor> color;
        // The state is optional: true is drawn in the success colour, false in the warning colour,
        // and unset keeps the list's normal colour.
        if (row.state)
            color = *row.state ? CraftelColor::successText : CraftelColor::warningText;
        defaults.append(QelKV::row(row.label, row.value, false, color, false));
    }
    auto *list = new QelKVList(defaults, 140, false);
    list->setObjectName(u"curl.defaults"_s);
    frame.add(list);
    return frame.finish();
}

} // namespace DesktopWorkspace
