/*
 * Shows a log's entries as a scrolling table whose lines differ in height and can open in place.
 * LogTable narrows its entries to m_filtered and then m_shown, both lists of places in m_rows: a
 * line number counts within m_shown, an index within m_rows. LogLinesView reads these through its
 * reference to the table and keeps the lines' running tops for painting, scrolling and hit tests.
 * New rows, a new filter or a new cap end in reshow, which measures the list and then fits the
 * view's height. The open entry's detail is a real widget laid over its painted line, so scrolling
 * must move it too.
 */
#include "WorkspaceFeature/Paste/LogTable.h"

#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"
#include "WorkspaceFeature/Paste/PasteRowSelection.h"
#include "WorkspaceFeature/Paste/Session/PasteRelease.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/FlatScrollBar.h"
#include "DesignSystem/LibraryButton.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

// Also the height relayout measures at once. A line is at least 7 + 18 + 7 = 32 pixels tall, so 17
// lines reach it and fitHeight gets its final answer while the rest is still unmeasured.
constexpr int maxViewHeight = 520;
// Lines are measured between events for as long as this, a few hundred at a time: a
// line's height reads its entry, which a long log's table seldom finds in the cache.
constexpr qint64 measureNanoseconds = 2'000'000;
// The clock is read only after a batch of this size, so a call makes progress however slow the
// lines are.
constexpr int measureStep = 256;

QFont headerFont()
{
    QFont font = CraftelFont::monospaced(9.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

QFont emptyFont()
{
    return CraftelFont::system(12);
}

QFont showAllFont()
{
    return CraftelFont::system(12, QFont::Medium);
}

} // namespace

LogTableHeader::LogTableHeader(const PasteLogPalette &palette, QWidget *parent)
    : QWidget(parent), m_palette(palette)
{
    setObjectName(u"logs.header"_s);
    setFixedHeight(30);
}

void LogTableHeader::setColumns(const LogTableColumns &columns)
{
    m_columns = columns;
    update();
}

// Names the titles in the order paintEvent draws them. The two lists are separate, so a new column
// has to be added to both.
QStringList LogTableHeader::titles() const
{
    QStringList titles;
    if (m_columns.time)
        titles.append(u"TIME"_s);
    if (m_columns.level)
        titles.append(u"LEVEL"_s);
    if (m_columns.method)
        titles.append(u"METHOD"_s);
    titles.append(u"MESSAGE"_s);
    if (m_columns.status)
        titles.append(u"STATUS"_s);
    if (m_columns.duration)
        titles.append(u"DURATION"_s);
    return titles;
}

// Leading columns run from the left edge and trailing ones are reckoned back from the right, which
// leaves the message whatever lies between. LogTableLine::paint takes the same steps, and the
// titles stand over their cells only while both agree.
void LogTableHeader::paintEvent(QPaintEvent *)
{
    using namespace LogTableLine;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const QRectF bounds = rect();
    // The shape reaches 10 pixels below the widget and is clipped to it, so only the top corners
    // look round.
    shape.addRoundedRect(bounds.adjusted(0, 0, 0, 10), 10, 10);
    painter.setClipRect(bounds);
    painter.fillPath(shape, m_palette.header.resolve());
    painter.setFont(headerFont());
    painter.setPen(m_palette.muted.resolve());
    int x = 10;
    const int right = width() - 10;
    const auto title = [&](bool shown, int cellWidth, const QString &text) {
        if (!shown)
            return;
        painter.drawText(QRect(x, 0, cellWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += cellWidth + gap;
    };
    title(m_columns.time, timeWidth, u"TIME"_s);
    title(m_columns.level, levelWidth, u"LEVEL"_s);
    title(m_columns.method, methodWidth, u"METHOD"_s);
    // Room is kept for the copy button and the chevron, which have no title.
    int trailing = right - chevronWidth - gap - copySide - gap;
    if (m_columns.duration)
        trailing -= durationWidth + gap;
    if (m_columns.status)
        trailing -= statusWidth + gap;
    painter.drawText(QRect(x, 0, std::max(0, trailing - x), height()), Qt::AlignLeft | Qt::AlignVCenter, u"MESSAGE"_s);
    x = trailing + gap;
    title(m_columns.status, statusWidth, u"STATUS"_s);
    title(m_columns.duration, durationWidth, u"DURATION"_s);
}

LogLinesView::LogLinesView(LogTable &table)
    : QAbstractScrollArea(&table), m_table(table)
{
    setObjectName(u"logs.lines"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new DesignSystem::FlatScrollBar(Qt::Vertical));
    // Without tracking, move events come only while a button is held and hovering would go
    // unnoticed.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    verticalScrollBar()->setSingleStep(20);
}

// An open line is its main line plus the detail at the width placeDetail gives it, with 10 pixels
// above and below. It is answered before the cache is reached, so m_collapsedHeights holds
// collapsed heights only.
int LogLinesView::lineHeight(int line) const
{
    const qsizetype index = m_table.shownIndices()[line];
    const LogFeature::LogSummaryRow &row = m_table.rows()[index];
    const int width = viewport()->width();
    if (m_table.expandedIndex() == index) {
        QWidget *detail = m_table.expandedDetail();
        const int detailHeight = detail ? detail->heightForWidth(width - 20) : 0;
        return LogTableLine::mainLineHeight(row, true) + std::max(0, detailHeight) + 20;
    }
    // The cache is valid for m_width alone. If the viewport has another width before relayout has
    // run, the height is worked out without being stored.
    if (width != m_width)
        return LogTableLine::collapsedHeight(row, m_table.columns(), width);
    int &height = m_collapsedHeights[index];
    // No real height is 0, so 0 can mark an entry that is not measured yet.
    if (height == 0)
        height = LogTableLine::collapsedHeight(row, m_table.columns(), width);
    return height;
}

// An emptied cache differs in size from a non-empty list of rows, which makes relayout build it
// again. Without this, new rows of the same number would keep the old rows' heights.
void LogLinesView::forgetHeights()
{
    m_collapsedHeights.clear();
}

// Starts over with the single top 0, which already counts as fully measured when no line is shown.
// The cache is checked against the old width before m_width changes, and m_width is set before
// measuring so that lineHeight may use the cache.
void LogLinesView::relayout()
{
    m_tops = {0};
    if (viewport()->width() != m_width || m_collapsedHeights.size() != m_table.rows().size())
        m_collapsedHeights = QList<int>(m_table.rows().size(), 0);
    m_width = viewport()->width();
    // The line number may now belong to another entry.
    m_hovered = -1;
    // A view's worth of lines now, however often the lines change within one event.
    measureMore(measureStep, maxViewHeight);
}

// There is one more top than there are lines: 3 measured lines give 4 values, the last being the
// bottom.
bool LogLinesView::isMeasured() const
{
    return m_tops.size() == m_table.shownIndices().size() + 1;
}

// Continues from the last measured line, so calls can follow one another until the list is done.
// Batches alternate with looks at the clock, and what is left over goes to a timer.
void LogLinesView::measureMore(int lines, int height)
{
    const qsizetype shown = m_table.shownIndices().size();
    // Added as qsizetype, because the default `lines` is the largest int and the sum would
    // overflow one.
    const int last = int(std::min<qsizetype>(shown, m_tops.size() - 1 + qsizetype(lines)));
    m_tops.reserve(shown + 1);
    const int first = int(m_tops.size()) - 1;
    QElapsedTimer spent;
    spent.start();
    for (int line = first; line < last && m_tops.last() < height;) {
        for (const int end = std::min(last, line + measureStep); line < end && m_tops.last() < height; ++line)
            m_tops.append(m_tops.last() + lineHeight(line));
        if (spent.nsecsElapsed() >= measureNanoseconds)
            break;
    }
    updateScrollRange();
    viewport()->update();
    // The expanded entry's detail waits for its line to be measured.
    if (const int expanded = m_table.expandedLine(); expanded >= first && expanded + 1 < m_tops.size())
        m_table.placeDetail();
    if (!isMeasured() && !m_measuring) {
        // Keeps one timer pending at a time. If relayout starts over meanwhile, the waiting call
        // simply goes on from the new tops.
        m_measuring = true;
        QTimer::singleShot(0, this, [this] {
            m_measuring = false;
            if (!isMeasured())
                measureMore();
        });
    }
}

void LogLinesView::lineResized(int line)
{
    // A line of -1 is hidden, and one past the tops gets its new height when measuring reaches it.
    if (line < 0 || line + 1 >= m_tops.size())
        return;
    const int delta = m_tops[line] + lineHeight(line) - m_tops[line + 1];
    if (delta == 0)
        return;
    for (qsizetype i = line + 1; i < m_tops.size(); ++i)
        m_tops[i] += delta;
    updateScrollRange();
    viewport()->update();
}

// The range covers only what is measured so far: 1000 pixels of lines in a view of 520 scroll from
// 0 to 480, and further as measuring goes on.
void LogLinesView::updateScrollRange()
{
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

int LogLinesView::lineAt(int y) const
{
    const int content = y + verticalScrollBar()->value();
    if (m_tops.size() < 2 || content < 0 || content >= m_tops.last())
        return -1;
    const auto above = std::upper_bound(m_tops.cbegin(), m_tops.cend(), content);
    return int(above - m_tops.cbegin()) - 1;
}

std::optional<qsizetype> LogLinesView::selectableLineAt(QPoint point) const
{
    const int line = lineAt(point.y());
    if (line < 0)
        return std::nullopt;
    const LogFeature::LogSummaryRow &row = m_table.shownRow(line);
    if (m_table.expanded() == row.id && point.y() >= lineRect(line).top() + LogTableLine::mainLineHeight(row, true))
        return std::nullopt;
    return line;
}

// Gives the rectangle in viewport coordinates, and a null one for a line that is hidden or
// unmeasured, which placeDetail takes as a sign to hide the detail.
QRect LogLinesView::lineRect(int line) const
{
    if (line < 0 || line + 1 >= m_tops.size())
        return {};
    const int top = m_tops[line] - verticalScrollBar()->value();
    return QRect(0, top, viewport()->width(), m_tops[line + 1] - m_tops[line]);
}

// Measures at once as far as the line, however long that takes, since an unmeasured line has no
// top to scroll to. The line must be 0 or more.
void LogLinesView::scrollToLine(int line)
{
    while (line + 1 >= m_tops.size() && !isMeasured())
        measureMore();
    if (line + 1 < m_tops.size())
        verticalScrollBar()->setValue(m_tops[line]);
}

void LogLinesView::centreLine(int line)
{
    scrollToLine(line);
    if (line + 1 < m_tops.size()) {
        const int height = m_tops[line + 1] - m_tops[line];
        verticalScrollBar()->setValue(m_tops[line] - std::max(0, (viewport()->height() - height) / 2));
    }
}

void LogLinesView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int first = lineAt(area.top());
    // Lines leave no gaps, so nothing at the area's top means that they ended above it.
    if (first < 0)
        return;
    for (int line = first; line + 1 < m_tops.size(); ++line) {
        const QRect rect = lineRect(line);
        if (rect.top() > area.bottom())
            break;
        const LogFeature::LogSummaryRow &row = m_table.shownRow(line);
        LogTableLine::State state;
        state.expanded = m_table.expanded() == row.id;
        state.current = m_table.isCurrentLine(line);
        state.hovered = line == m_hovered;
        LogTableLine::paint(painter, rect, row, m_table.columns(), m_table.palette(), state);
        // Painted after the line so that the tint lies over it. On an open line the bottom is
        // pulled up to leave out the detail: 200 tall with a main line of 32 gives -168.
        if (m_table.selection().isSelected(line))
            painter.fillRect(rect.adjusted(0, 0, 0, state.expanded ? LogTableLine::mainLineHeight(row, true) - rect.height() : 0),
                             CraftelColor::accent.withOpacity(0.2));
    }
}

void LogLinesView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width can change how many lines the extra fields take, so heights are measured again.
    // A new height changes only how far the view scrolls.
    if (viewport()->width() != m_width)
        relayout();
    else
        updateScrollRange();
    m_table.placeDetail();
}

// The detail is a child of the viewport and does not follow the scroll bar by itself.
void LogLinesView::scrollContentsBy(int, int)
{
    viewport()->update();
    m_table.placeDetail();
}

void LogLinesView::mouseMoveEvent(QMouseEvent *event)
{
    const int line = lineAt(event->position().toPoint().y());
    if (line != m_hovered) {
        m_hovered = line;
        viewport()->update();
    }
}

void LogLinesView::leaveEvent(QEvent *event)
{
    m_hovered = -1;
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}

// Tells copying from toggling by position alone. The copy button is painted, not a widget, so its
// place is worked out here.
void LogLinesView::mouseReleaseEvent(QMouseEvent *event)
{
    // A Shift-click extends the selection; it neither copies nor expands.
    if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::ShiftModifier))
        return;
    const QPoint at = event->position().toPoint();
    const int line = lineAt(at.y());
    if (line < 0)
        return;
    const LogFeature::LogSummaryRow &row = m_table.shownRow(line);
    const QRect rect = lineRect(line);
    const bool expanded = m_table.expanded() == row.id;
    const int mainHeight = LogTableLine::mainLineHeight(row, expanded);
    // Arrives at the same left edge as the rectangle in LogTableLine::paint, so a change to the
    // trailing cells there must be repeated here. The whole height of the main line counts as the
    // button.
    const int copyLeft = rect.right() - 10 - LogTableLine::chevronWidth - LogTableLine::gap - LogTableLine::copySide;
    if (at.y() < rect.top() + mainHeight && at.x() >= copyLeft && at.x() < copyLeft + LogTableLine::copySide) {
        PasteRowCopyButton::copyText(row.raw);
        return;
    }
    // The expanded line's detail takes its own clicks; only its main line collapses it.
    if (expanded && at.y() >= rect.top() + mainHeight)
        return;
    m_table.toggle(row.id);
}

// Members are set up in the header's order, which puts the view and the selection before the
// selection events that use both. The view is handed a table still being built, so its constructor
// may only keep the reference.
LogTable::LogTable(const PasteLogPalette &palette, QWidget *parent)
    : QWidget(parent), m_palette(palette), m_view(new LogLinesView(*this)), m_empty(new QLabel(this)),
      m_showAllButton(new LibraryButton(u"Show all"_s, u"plus.square"_s, this)), m_selection(new PasteRowSelection(this)),
      m_events(new PasteSelectionEvents(*m_selection, m_view->viewport(),
                                        [this](QPoint point) { return m_view->selectableLineAt(point); }))
{
    setObjectName(u"logs.table"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    m_empty->setObjectName(u"logs.noMatches"_s);
    m_empty->setText(u"No entries match the filter"_s);
    m_empty->setFont(emptyFont());
    m_empty->setContentsMargins(14, 14, 14, 14);
    QPalette colours = m_empty->palette();
    colours.setColor(QPalette::WindowText, palette.muted.resolve());
    m_empty->setPalette(colours);
    layout->addWidget(m_empty);
    m_showAllButton->setObjectName(u"logs.showAll"_s);
    m_showAllButton->setFont(showAllFont());
    m_showAllButton->setForeground(CraftelColor::accent);
    m_showAllButton->setContentsMargins(10, 8, 10, 8);
    connect(m_showAllButton, &QAbstractButton::clicked, this, [this] { setShowAll(!m_showAll); });
    layout->addWidget(m_showAllButton, 0, Qt::AlignLeft);
    connect(m_selection, &PasteRowSelection::changed, m_view->viewport(), qOverload<>(&QWidget::update));
    // Brings the label, the button and the view into a matching state before any rows arrive.
    reshow();
}

QList<QFont> LogTable::fonts()
{
    return LogTableLine::fonts() << headerFont() << emptyFont() << showAllFont();
}

// Takes a place in m_rows, not a line number, so an entry keeps its anchor when the filter
// changes. setCurrent reads the same form back.
QString LogTable::anchor(qsizetype index) const
{
    return m_anchorPrefix + u"#log"_s + QString::number(index);
}

// Gives -1 when there is no current entry, or when the filter or the cap hides it.
int LogTable::currentLine() const
{
    if (!m_current)
        return -1;
    // The shown lines keep the list's order.
    const auto found = std::ranges::lower_bound(m_shown, *m_current);
    return found != m_shown.cend() && *found == *m_current ? int(found - m_shown.cbegin()) : -1;
}

LogTable::~LogTable()
{
    // A 20 MB log's entries take tens of milliseconds to free, and the table is often the
    // last to hold them once the report has been freed on the pool. The detail shares them.
    delete std::exchange(m_detail, nullptr);
    releaseInBackground(std::move(m_rows));
}

// The order matters: classes are worked out from the new rows, columns from the classes, and both
// are in place before refilter matches and measures.
void LogTable::setRows(const QList<LogFeature::LogSummaryRow> &rows, std::optional<LogClassification> classes)
{
    releaseInBackground(std::exchange(m_rows, rows));
    m_classes = classes ? std::move(*classes) : LogClassification(m_rows);
    m_columns = LogTableColumns::of(m_classes);
    // The open entry is remembered by id and looked up again, since its place may differ in the
    // new list.
    m_expandedIndex = m_expanded ? indexOf(*m_expanded) : std::nullopt;
    m_view->forgetHeights();
    refilter();
}

void LogTable::setFilter(const LogFilter &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    refilter();
}

// An anchor with another prefix, without a number or with a place outside the rows clears the
// current entry. With 10 rows, "#log9" after the prefix is accepted and "#log10" is not.
void LogTable::setCurrent(const std::optional<QString> &anchor)
{
    std::optional<qsizetype> index;
    const QString prefix = m_anchorPrefix + u"#log"_s;
    if (anchor && anchor->startsWith(prefix)) {
        bool ok = false;
        const qsizetype number = QStringView(*anchor).mid(prefix.size()).toLongLong(&ok);
        if (ok && number >= 0 && number < m_rows.size())
            index = number;
    }
    m_current = index;
    if (const int line = currentLine(); line >= 0)
        m_view->centreLine(line);
    m_view->viewport()->update();
}

// Lifts the cap on the owner's behalf and hides the button, leaving the user's own choice in
// m_showAll untouched.
void LogTable::setShowsAll(bool on)
{
    if (m_showsAll == on)
        return;
    m_showsAll = on;
    reshow();
}

// The choice made with the button, which stays visible to undo it.
void LogTable::setShowAll(bool on)
{
    if (m_showAll == on)
        return;
    m_showAll = on;
    reshow();
}

void LogTable::refilter()
{
    m_filtered = m_classes.matchingIndices(m_rows, m_filter);
    reshow();
}

// With 350 matches the first 200 are shown and the button offers all 350; with exactly 200 there
// is neither cap nor button. Either of the two flags lifts the cap.
void LogTable::reshow()
{
    const bool capped = !m_showAll && !m_showsAll && m_filtered.size() > rowCap;
    m_shown = capped ? m_filtered.first(rowCap) : m_filtered;
    m_empty->setVisible(m_filtered.isEmpty());
    m_showAllButton->setVisible(m_filtered.size() > rowCap && !m_showsAll);
    const QString title = m_showAll ? u"Show less"_s : u"Show all "_s + QString::number(m_filtered.size());
    m_showAllButton->setTitle(title);
    m_showAllButton->setIconName(m_showAll ? u"minus.square"_s : u"plus.square"_s);
    m_showAllButton->setToolTip(title);
    m_selection->setRowSource(
        m_shown.size(),
        [this](qsizetype line) {
            // Looks the line up when asked; one beyond the list yields -1 and an empty row.
            const qsizetype index = m_shown.value(line, -1);
            return index < 0 ? PasteSelectionRow{} : PasteSelectionRow{anchor(index), m_rows.at(index).raw};
        },
        ++m_shownRevision);
    // Has to come before fitHeight, which reads the content height measured here.
    m_view->relayout();
    m_view->setVisible(!m_shown.isEmpty());
    fitHeight();
    placeDetail();
}

// The view's height follows its lines up to a limit, past which it scrolls.
void LogTable::fitHeight()
{
    m_view->setFixedHeight(std::min(m_view->contentHeight(), maxViewHeight));
    updateGeometry();
}

int LogTable::expandedLine() const
{
    if (!m_expandedIndex)
        return -1;
    // The shown lines keep the list's order.
    const auto found = std::ranges::lower_bound(m_shown, *m_expandedIndex);
    return found != m_shown.cend() && *found == *m_expandedIndex ? int(found - m_shown.cbegin()) : -1;
}

// The shortcut counts only if the entry at that place really has the id; otherwise the list is
// searched from the start.
std::optional<qsizetype> LogTable::indexOf(qint64 id) const
{
    // An entry's id is most often its place in the list.
    if (id >= 0 && id < m_rows.size() && m_rows[id].id == id)
        return qsizetype(id);
    const auto found = std::ranges::find(m_rows, id, &LogFeature::LogSummaryRow::id);
    return found != m_rows.cend() ? std::optional(qsizetype(found - m_rows.cbegin())) : std::nullopt;
}

// A change of layout inside the detail may change its height, so its line is measured again and
// the lines below move.
bool LogTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_detail && event->type() == QEvent::LayoutRequest) {
        m_view->lineResized(expandedLine());
        fitHeight();
        // The filter runs before the detail has handled the event, so placing it waits for the
        // next turn of the event loop.
        QTimer::singleShot(0, this, &LogTable::placeDetail);
    }
    return QWidget::eventFilter(watched, event);
}

// Opens the entry, or closes it if it is the open one; opening another closes the first. The old
// line is noted before the state changes, because expandedLine afterwards answers for the new
// entry.
void LogTable::toggle(qint64 id)
{
    const int before = expandedLine();
    delete m_detail;
    m_detail = nullptr;
    m_expanded = m_expanded == id ? std::nullopt : std::optional<qint64>(id);
    m_expandedIndex = m_expanded ? indexOf(id) : std::nullopt;
    if (m_expandedIndex && m_detailFactory) {
        // The viewport as parent clips the detail to the view and lets lineRect's coordinates be
        // used directly. The factory must return a widget, as it is used straight away.
        m_detail = m_detailFactory(m_rows.at(*m_expandedIndex), m_view->viewport());
        m_detail->installEventFilter(this);
        // Shown once placed: laid out at its own width, not first at the default size.
        m_detail->ensurePolished();
    }
    // The detail exists by now, so the new line's height includes it. The old line shrinks and the
    // new one grows; a line of -1 is ignored.
    m_view->lineResized(before);
    m_view->lineResized(expandedLine());
    fitHeight();
    placeDetail();
    m_view->viewport()->update();
    Q_EMIT expandedChanged();
}

// Lays the detail under the main line with a margin of 10 pixels, matching the 20 that lineHeight
// takes off the width and adds to the height.
void LogTable::placeDetail()
{
    if (!m_detail)
        return;
    const int line = expandedLine();
    const QRect rect = m_view->lineRect(line);
    if (line < 0 || rect.isNull()) {
        m_detail->hide();
        return;
    }
    const int top = rect.top() + LogTableLine::mainLineHeight(shownRow(line), true) + 10;
    const int width = std::max(0, rect.width() - 20);
    const int height = m_detail->heightForWidth(width);
    m_detail->setGeometry(rect.left() + 10, top, width, height >= 0 ? height : m_detail->sizeHint().height());
    m_detail->show();
}

// The width is fixed so that long messages do not widen the table; the height comes from the
// layout.
QSize LogTable::sizeHint() const
{
    return QSize(480, QWidget::sizeHint().height());
}

} // namespace WorkspaceFeature
