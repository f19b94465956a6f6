/*
 * Shows a searchable table of HTTP status codes with a detail column for the selected one. The
 * draft holds all the state: `text` is the query, `extra` the category and `secondary` the clicked
 * code. `derive` turns it into results and a selection without touching a widget. The controls
 * only write to the model; `draftChanged` then brings every widget, the status line and the
 * reported output in line with the derived state.
 */
#include "DesktopWorkspace/Tools/Network/QelHTTPStatusView.h"

#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

constexpr ToolKind tool = ToolKind::httpStatus;
namespace Reference = QelHTTPStatusReference;

// Surrounding spaces and line breaks don't matter: " 404 " gives 404. Text that isn't a decimal
// integer gives none.
std::optional<qint64> integerValue(QStringView text)
{
    return HostPlatform::Text::readDecimalInteger(HostPlatform::Text::trimmedWhitespaceAndNewlines(text));
}

const DesignSystem::CraftelDynamicColor &badgeColor(QelBadge::Kind kind)
{
    // Indexed by the number of the enum value, so the entries must stay in the order of
    // `QelBadge::Kind`, with one for each kind.
    static const DesignSystem::CraftelDynamicColor colors[] = {
        QelNetColors::statusGreen, QelNetColors::statusRed, Qel::warning, Qel::accentValue, Qel::mutedText};
    return colors[int(kind)];
}

// The detail column's hairline along its leading edge.
class DetailPane : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // A scroll area's paint events are for its viewport, so the painter opens on that and not
        // on the widget itself.
        QScrollArea::paintEvent(event);
        QPainter painter(viewport());
        painter.setPen(QPen(QColor(Qel::hairline), 0.5));
        // A pen 0.5 wide centred on x = 0.25 covers 0 to 0.5, so no part of the line is cut off at
        // the edge.
        painter.drawLine(QPointF(0.25, 0), QPointF(0.25, viewport()->height()));
    }
};

} // namespace

// The first case that fits wins: the selected code, such as "404 Not Found", then no results, then
// the count of a filtered list, then the size of the full list.
QString QelHTTPStatusView::Derived::statusText() const
{
    if (selected)
        return QString::number(selected->code) + u' ' + selected->name;
    if (results.isEmpty())
        return u"0 results"_s;
    if (!query.isEmpty() || category != 0)
        return QString::number(results.size()) + (results.size() == 1 ? u" result"_s : u" results"_s);
    return QString::number(Reference::codes().size()) + u" codes"_s;
}

QStringList QelHTTPStatusView::Derived::statusFacts() const
{
    if (selected)
        return {Reference::classLabel(selected->code)};
    // The note about common codes belongs to the unfiltered list only; a search or category gives
    // no facts.
    if (results.isEmpty() || !query.isEmpty() || category != 0)
        return {};
    return {u"Showing common codes"_s};
}

QString QelHTTPStatusView::Derived::emptyTitle() const
{
    // A number is named as a code, "No status code 299", while other text is quoted as a search.
    if (HostPlatform::Text::readDecimalInteger(query))
        return u"No status code "_s + query;
    return u"No match for "_s + qelNetQuotedQuery(query);
}

QelHTTPStatusView::Derived QelHTTPStatusView::derive(const QelWorkbenchDraft &draft)
{
    Derived derived;
    derived.query = HostPlatform::Text::trimmedWhitespaceAndNewlines(draft.text).toString();
    const std::optional<Reference::ExactMatch> exact = Reference::exactMatch(draft.text);
    derived.exact = exact.has_value();
    // An exact match brings its own category and overrides the stored one, which stays in the
    // draft. An empty or unreadable `extra` counts as 0, which is "All".
    derived.category = exact ? exact->category : integerValue(draft.extra).value_or(0);
    derived.results = exact ? exact->codes : Reference::search(draft.text, derived.category);
    // Searches only the current results, so a code that the query or category leaves out can't be
    // selected. The draft still keeps it, and it is selected again once the results include it.
    auto find = [&](std::optional<qint64> code) -> std::optional<Reference::Code> {
        if (!code)
            return std::nullopt;
        for (const Reference::Code &entry : std::as_const(derived.results)) {
            if (entry.code == *code)
                return entry;
        }
        return std::nullopt;
    };
    // An exact match comes first, then a number typed as the query, and last the code clicked
    // earlier. A typed code therefore wins over an older click.
    if (exact)
        derived.selected = exact->code;
    else if (const auto typed = find(integerValue(draft.text)))
        derived.selected = typed;
    else
        derived.selected = find(integerValue(draft.secondary));
    return derived;
}

QelWorkbenchDraft QelHTTPStatusView::choosingCategory(QelWorkbenchDraft draft, int index)
{
    // An exact match would override the category just chosen, so its text is cleared. Any other
    // search text stays and is combined with the category.
    if (Reference::exactMatch(draft.text))
        draft.text.clear();
    // The stored value is the segment's index and not the first digit of the codes: "2xx" is
    // stored as 1 and "5xx" as 4.
    draft.extra = index == 0 ? QString() : QString::number(index);
    return draft;
}

QelWorkbenchDraft QelHTTPStatusView::selectingCode(QelWorkbenchDraft draft, std::optional<qint64> code)
{
    // No code is stored as an empty string, which `derive` reads as no earlier click.
    draft.secondary = code ? QString::number(*code) : QString();
    return draft;
}

QelHTTPStatusView::QelHTTPStatusView(QelWorkbenchModel &model, QWidget *parent)
    : QelToolScreen(u"httpStatus.page"_s, {1.0}, parent, false)
    , m_model(model)
    , m_refresh(new QelNetRefresh(model, tool, this))
    , m_shownOutput(new QelShownOutput(model, tool, this))
{

    auto *content = new QelQueryBarPage(true);
    m_query = new QelQueryField(u"Search codes or names"_s, u"search"_s, 28);
    m_query->setObjectName(u"httpStatus.input"_s);
    connect(m_query, &QelQueryField::textEdited, this,
            [this](const QString &text) { m_model.setField(tool, &QelWorkbenchDraft::text, text); });
    content->bar()->addControl(m_query, 1);
    // Text and category may change together, so the draft is written once as a whole; the page
    // never sees one without the other.
    m_picker = qelSegT({u"All"_s, u"2xx"_s, u"3xx"_s, u"4xx"_s, u"5xx"_s}, 0,
                       [this](int index) { m_model.setDraft(choosingCategory(m_model.draft(tool), index), tool); },
                       {u"select_all"_s, u"check_circle"_s, u"alt_route"_s, u"warning"_s, u"error"_s});
    content->bar()->addControl(m_picker);
    // A table and a detail whose long texts already wrap: a word-wrap toggle would change nothing.
    content->bar()->addControl(new QelNetBarTrailing(false));

    m_body = new QWidget;
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_table = new QelDataTable(QelTableColumn::columns(u"64px 200px 1fr"_s, {u"Code"_s, u"Name"_s, u"Meaning"_s}), 30, true);
    m_table->setObjectName(u"httpStatus.table"_s);
    m_table->setSelectable(true);
    m_table->setSelectionTint(QelNetColors::accentWash);
    m_table->setCellBuilder([](const QelTableRow &row, int column, bool) {
        switch (column) {
        // The row id is the status code itself, so the colour comes from it without reading the
        // cell's text.
        case 0: return QelTableText{row.cells[0], true, badgeColor(httpStatusTint(row.id))};
        case 1: return QelTableText{row.cells[1], false, std::nullopt};
        default: return QelTableText{row.cells[2], false, QelNetColors::secondaryText};
        }
    });
    connect(m_table, &QelDataTable::rowSelected, this, [this](int id) {
        const QelWorkbenchDraft draft = m_model.draft(tool);
        // While the text is an exact match `derive` ignores `secondary`, so a click would have no
        // visible effect and isn't stored.
        if (!Reference::exactMatch(draft.text))
            m_model.setDraft(selectingCode(draft, id), tool);
    });
    row->addWidget(m_table, 1);
    m_detailHost = new DetailPane;
    auto *detailScroll = static_cast<QScrollArea *>(m_detailHost);
    detailScroll->setFixedWidth(300);
    // With a fixed width and no horizontal bar, the column is fitted to the viewport, and its
    // word-wrapped labels grow downwards.
    detailScroll->setWidgetResizable(true);
    detailScroll->setFrameShape(QFrame::NoFrame);
    detailScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(m_detailHost);
    // This wrapper lets the empty state stand in for `m_body`: `draftChanged` hides the body and
    // adds the empty state to the same layout.
    auto *stack = new QWidget;
    auto *stackLayout = new QVBoxLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->addWidget(m_body, 1);
    content->setContent(stack);
    // One card of its own: a query bar over the table and detail, no input card.
    setPageContent(content);
    // The first `draftChanged` fills the page from the existing draft, so it runs only after all
    // the widgets it updates have been made.
    connect(&m_model, &QelModel::changed, this, &QelHTTPStatusView::draftChanged);
    draftChanged();
}

void QelHTTPStatusView::draftChanged()
{
    if (!m_refresh->follow())
        return;
    const QelWorkbenchDraft &draft = m_refresh->draft();
    const Derived derived = derive(draft);

    // The field is compared with the raw text and not the trimmed query, so a space typed at the
    // end isn't taken away.
    if (m_query->text() != draft.text)
        m_query->setText(draft.text);
    m_query->setMono(Reference::isNumeric(derived.query));
    // The picker has five segments, while the draft may hold any integer: a stored 9 selects the
    // last one.
    m_picker->setSelected({int(std::clamp<qint64>(derived.category, 0, 4))});
    status()->setStatus(derived.statusText(), QelNetColors::secondaryText, derived.statusFacts(), QelStatusTone::info);

    auto *stackLayout = m_body->parentWidget()->layout();
    // The empty state is made again on each pass because its title contains the query. Deleting
    // the null pointer of a page without one does nothing.
    delete m_empty;
    m_empty = nullptr;
    if (derived.results.isEmpty()) {
        m_body->hide();
        m_empty = new QelEmptyState(u"search"_s, derived.emptyTitle(), u"Codes run from 100 to 599."_s, {}, false, new QWidget);
        m_empty->setObjectName(u"httpStatus.empty"_s);
        stackLayout->addWidget(m_empty);
        // Nothing is shown, so an empty output replaces the earlier one. The hidden detail and
        // `m_detailCode` stay as they were and still belong together.
        m_shownOutput->report(QString());
        return;
    }
    m_body->show();
    QList<QelTableRow> rows;
    for (const Reference::Code &code : std::as_const(derived.results))
        rows.append({int(code.code), {QString::number(code.code), code.name, code.meaning}});
    m_table->setRows(rows);
    m_table->setSelectedId(derived.selected ? std::optional<int>(int(derived.selected->code)) : std::nullopt);
    m_detailHost->setVisible(derived.selected.has_value());
    // The column is built again only for another code, so other draft changes don't disturb the
    // one on show.
    if (derived.selected && m_detailCode != derived.selected->code)
        rebuildDetail(*derived.selected);
    // With no selection this is reset, and the next selected code is built afresh even if it is
    // the same one.
    m_detailCode = derived.selected ? std::optional<qint64>(derived.selected->code) : std::nullopt;
    // The output follows the screen's focus: the selected code's details, or the whole filtered
    // table when nothing is selected.
    m_shownOutput->report(derived.selected ? detailText(*derived.selected) : tableText(rows));
}

QString QelHTTPStatusView::detailText(const QelHTTPStatusReference::Code &code)
{
    const Reference::Detail detail = Reference::detail(code.code);
    QStringList lines{QString::number(code.code) + u' ' + code.name, detail.description};
    // Puts the hints and the retry advice, which the column shows as separate sections, on
    // labelled lines of their own; a code without retry advice has no such line.
    for (const auto &[part, hint] : detail.lookFor)
        lines.append(u"Look for "_s + part + u": "_s + hint);
    if (detail.retry)
        lines.append(u"Retry? "_s + detail.retry->text);
    lines.append(u"Spec: "_s + detail.spec);
    return lines.join(u'\n');
}

// Columns are separated by tabs and rows by line feeds, with the column names as the first line.
QString QelHTTPStatusView::tableText(const QList<QelTableRow> &rows)
{
    QStringList lines{u"Code\tName\tMeaning"_s};
    for (const QelTableRow &row : rows)
        lines.append(row.cells.join(u'\t'));
    return lines.join(u'\n');
}

// Builds the complete column first and swaps it in at the end. The look-for and retry sections,
// headings included, are left out when the code has none.
void QelHTTPStatusView::rebuildDetail(const QelHTTPStatusReference::Code &code)
{
    const Reference::Detail detail = Reference::detail(code.code);
    auto *column = new QWidget;
    column->setObjectName(u"httpStatus.detail"_s);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new QelBadge(QString::number(code.code), httpStatusTint(code.code)));
    // A long name ("Network Authentication Required") takes a second line rather than being cut.
    auto *name = qelNetLabel(code.name, DesignSystem::CraftelFont::system(15, QFont::Bold), Qel::primaryText);
    name->setObjectName(u"httpStatus.detail.name"_s);
    name->setWordWrap(true);
    head->addWidget(name, 1);
    layout->addLayout(head);
    auto *description = qelNetLabel(detail.description, DesignSystem::CraftelFont::system(13), Qel::primaryText);
    description->setWordWrap(true);
    layout->addWidget(description);
    if (!detail.lookFor.isEmpty()) {
        layout->addWidget(new QelNetSection(u"Look for"_s));
        QList<QelKV> items;
        for (const auto &[part, hint] : detail.lookFor)
            items.append(QelKV::row(part, hint, true));
        layout->addWidget(new QelKVList(items, 120, false));
    }
    if (detail.retry) {
        layout->addWidget(new QelNetSection(u"Retry?"_s));
        layout->addWidget(new QelNetNote(detail.retry->ok ? DesignSystem::CraftelStatusGlyph::Kind::ok
                                                          : DesignSystem::CraftelStatusGlyph::Kind::warning,
                                         detail.retry->text));
    }
    layout->addWidget(new QelNetSection(u"Spec"_s));
    auto *spec = qelNetLabel(detail.spec, DesignSystem::CraftelFont::system(12.5), Qel::accentValue);
    spec->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(spec);
    layout->addStretch(1);
    auto *scroll = static_cast<QScrollArea *>(m_detailHost);
    // `takeWidget` hands the old column back to the caller, so it has to be deleted here; the
    // first time it returns null. `setWidget` then gives the scroll area ownership of the new one,
    // whose layout is already in place.
    delete scroll->takeWidget();
    scroll->setWidget(column);
    m_detail = column;
}

} // namespace DesktopWorkspace
