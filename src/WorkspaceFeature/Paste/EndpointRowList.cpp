/*
 * Paints the endpoint rows in one widget and creates a real child widget solely for the detail of
 * the open row. setRows() supplies the matches and toggle() the open endpoint; both end in
 * rebuildDetail(), which finds the open row, keeps or replaces its detail and asks for a new
 * layout. Painting, hit testing and placing all share rowTop() and detailHeight(), so rows below
 * the open one move down together. The open endpoint is remembered by id and its row is looked up
 * again, because positions change with every search.
 */
#include "WorkspaceFeature/Paste/EndpointRowList.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelPasteEnvironment.h"
#include "WorkspaceFeature/Paste/EndpointBadges.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"
#include "WorkspaceFeature/Paste/PasteRowSelection.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;
using DesignSystem::LibraryIcon;

namespace {

// Shared by paintRow() and copyButtonRect(), which have to agree for the painted copy button to be
// where clicks are tested.
constexpr int padding = 10;
constexpr int gap = 10;
constexpr int chevronSide = 10;

const QFont &pathFont(bool deprecated)
{
    static const DesignSystem::ApplicationOwned<QFont> plain(
        [] { return CraftelFont::monospaced(12.5, QFont::Medium); });
    static const DesignSystem::ApplicationOwned<QFont> struck([] {
        QFont font = CraftelFont::monospaced(12.5, QFont::Medium);
        font.setStrikeOut(true);
        return font;
    });
    return (deprecated ? struck : plain).get();
}

const QFont &summaryFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return CraftelFont::system(12); });
    return font.get();
}

} // namespace

EndpointRowList::EndpointRowList(const QList<PasteAPIEndpoint> &endpoints, const std::optional<QString> &server,
                                 QWidget *parent)
    : QWidget(parent)
    , m_endpoints(endpoints)
    , m_server(server)
    , m_selection(new PasteRowSelection(this))
{
    // Without tracking, moves arrive only while a button is held down, and hovering would not be
    // noticed.
    setMouseTracking(true);
    // The height is the sum of the rows, so a layout must neither stretch nor squeeze it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_events = new PasteSelectionEvents(*m_selection, this, [this](QPoint point) { return rowAt(point); });
    // QWidget has several update() functions; qOverload picks the one without arguments.
    connect(m_selection, &PasteRowSelection::changed, this, qOverload<>(&QWidget::update));
}

// `filtered` lists the matches and `shownCount` says how many of them to display. Switching
// between the short and the full list changes just the count, so the selection's source is left
// alone then.
void EndpointRowList::setRows(const QList<qsizetype> &filtered, qsizetype shownCount)
{
    const bool newList = filtered != m_filtered;
    m_filtered = filtered;
    m_shown = shownCount;
    if (newList) {
        // The counter goes into the bits from 48 up and is mixed with this widget's address, so
        // the key passed below differs from that of the previous list. The source covers all
        // matches, including those not displayed.
        ++m_listing;
        m_selection->setRowSource(
            m_filtered.size(),
            [this](qsizetype position) {
                const PasteAPIEndpoint &endpoint = endpointAt(position);
                return PasteSelectionRow{endpoint.id(), EndpointExplorerModel::selectionText(endpoint)};
            },
            quint64(quintptr(this)) ^ (m_listing << 48));
    }
    // The hovered row is a position and may now stand for another endpoint; the next mouse move
    // sets it again.
    m_hovered.reset();
    rebuildDetail();
}

// There is one remembered id, so opening a row closes the one before. setRows() does not clear it:
// a row that a search filters out opens again when it comes back.
void EndpointRowList::toggle(const QString &id)
{
    if (m_expanded == id)
        m_expanded.reset();
    else
        m_expanded = id;
    rebuildDetail();
}

qsizetype EndpointRowList::findExpandedRow() const
{
    if (!m_expanded)
        return -1;
    for (qsizetype row = 0; row < m_shown; ++row) {
        const PasteAPIEndpoint &endpoint = endpointAt(row);
        // Comparing lengths first avoids building an id for most rows. It relies on an id being as
        // long as the method, one separator and the path: "GET" and "/pets" give 3 + 1 + 5 = 9. A
        // change to the form of ids has to be made here too.
        if (endpoint.method.size() + 1 + endpoint.path.size() == m_expanded->size() && endpoint.id() == *m_expanded)
            return row;
    }
    return -1;
}

void EndpointRowList::rebuildDetail()
{
    // Set before anything else, since the geometry functions below read it instead of searching
    // again.
    m_openRow = findExpandedRow();
    const qsizetype open = m_openRow;
    const QString openID = open >= 0 ? endpointAt(open).id() : QString();
    // A detail whose endpoint is still open is kept, even if its row has moved. It is replaced
    // when another endpoint is open or none is.
    if (m_detail && (open < 0 || m_detail->property("endpointID").toString() != openID)) {
        m_detail->hide();
        m_detail->deleteLater(); // the click that closes it may come from inside it
        m_detail = nullptr;
    }
    if (open >= 0 && !m_detail) {
        const bool wraps = DesktopWorkspace::QelEnvironment::find<DesktopWorkspace::PasteWrapsKey>(this);
        // The state is looked up by endpoint id, not by row, so it follows the endpoint when a
        // search moves it.
        m_detail = new EndpointRowDetail(endpointAt(open), m_server, m_states[openID], wraps, this);
        // This is the id that the check above compares on the next call.
        m_detail->setProperty("endpointID", openID);
        // The detail gets its new height first; then the parent layout is told that the list's own
        // height has changed.
        connect(m_detail, &EndpointRowDetail::resized, this, [this] {
            placeDetail();
            updateGeometry();
        });
        // A child created after its parent has been shown stays hidden until it is shown itself.
        m_detail->show();
    }
    placeDetail();
    updateGeometry();
    update();
}

int EndpointRowList::detailHeight() const
{
    if (!m_detail)
        return 0;
    // The wrapped texts get taller as the list gets narrower, so the height is asked for at the
    // current width where the layout supports that.
    return m_detail->hasHeightForWidth() ? m_detail->heightForWidth(width()) : m_detail->sizeHint().height();
}

void EndpointRowList::placeDetail()
{
    const qsizetype open = m_openRow;
    if (m_detail && open >= 0)
        m_detail->setGeometry(0, rowTop(open) + headerHeight, width(), detailHeight());
}

int EndpointRowList::rowTop(qsizetype row) const
{
    const qsizetype open = m_openRow;
    // Rows after the open one are shifted by the detail; the open row itself is not. With row 1
    // open, row 3 starts three steps plus the detail's height down, and row 1 one step down.
    return int(row) * (headerHeight + spacing) + (open >= 0 && row > open ? detailHeight() : 0);
}

QSize EndpointRowList::sizeHint() const
{
    // Without this case an empty list would count minus one gap. Three rows have three headers and
    // two gaps.
    if (m_shown == 0)
        return {0, 0};
    return {0, int(m_shown) * headerHeight + int(m_shown - 1) * spacing + detailHeight()};
}

// The open row's header and detail count as one row. Gaps between rows, points below the last row
// and points outside the width give no row.
std::optional<qsizetype> EndpointRowList::rowAt(QPoint point) const
{
    if (point.y() < 0 || point.x() < 0 || point.x() >= width())
        return std::nullopt;
    const qsizetype open = m_openRow;
    int y = point.y();
    const int openBottom = open >= 0 ? rowTop(open) + headerHeight + detailHeight() : -1;
    if (open >= 0 && y >= rowTop(open) && y < openBottom)
        return open;
    // Takes the detail out so that the rest can be divided into equal steps. A point right under
    // the detail then has a remainder of headerHeight, which is the gap and gives no row.
    if (open >= 0 && y >= openBottom)
        y -= detailHeight();
    const qsizetype row = y / (headerHeight + spacing);
    if (row >= m_shown || y % (headerHeight + spacing) >= headerHeight)
        return std::nullopt;
    return row;
}

QRect EndpointRowList::headerRect(qsizetype row) const
{
    return {0, rowTop(row), width(), headerHeight};
}

QRect EndpointRowList::copyButtonRect(qsizetype row) const
{
    const QRect header = headerRect(row);
    const int side = PasteRowCopyButton::side;
    // QRect::right() is one less than the real edge, hence the 1. In a list 400 wide the chevron
    // covers 380 to 390 and the button ends at 370, the same places paintRow() works out.
    return {header.right() - padding - chevronSide - gap - side + 1, header.top() + (headerHeight - side) / 2, side, side};
}

void EndpointRowList::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect exposed = event->rect();
    // Only the rows from the first exposed one on are looked at.
    const qsizetype open = m_openRow;
    int y = exposed.top();
    // Below the open row's top, the detail's height is taken off before dividing. The result stops
    // at that top, because a detail reaching into the exposed area needs its row's panel painted
    // too.
    if (open >= 0 && y > rowTop(open))
        y = std::max(rowTop(open), y - detailHeight());
    // Starts one row early as a margin, but not below zero.
    for (qsizetype row = std::max(0, y / (headerHeight + spacing) - 1); row < m_shown; ++row) {
        const int top = rowTop(row);
        // Row tops only grow, so nothing after the first row below the area can be visible.
        if (top > exposed.bottom())
            break;
        paintRow(painter, row);
    }
}

void EndpointRowList::paintRow(QPainter &painter, qsizetype row)
{
    const PasteAPIEndpoint &endpoint = endpointAt(row);
    const bool open = m_openRow == row;
    // The panel of an open row reaches behind its detail, so header and detail look like one card.
    const QRectF outer(0, rowTop(row), width(), headerHeight + (open ? detailHeight() : 0));
    QPainterPath shape;
    shape.addRoundedRect(outer, 9, 9);
    painter.fillPath(shape, pasteInk.withOpacity(open ? 0.08 : 0.04));
    if (m_selection->isSelected(row))
        painter.fillPath(shape, CraftelColor::accent.withOpacity(0.2));
    painter.setPen(QPen(pasteInk.withOpacity(open ? 0.16 : 0.06), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), 8.5, 8.5);

    const QRect header = headerRect(row);
    const int middle = header.center().y();
    // `x` moves in from the left and `right` from the other side as the fixed parts are placed.
    // Path and summary share what is left between them.
    int x = padding;
    EndpointBadge::paint(painter, QRectF(x, middle - 10 + 0.5, 58, 20), EndpointBadge::Kind::method, endpoint.method,
                         EndpointRowText::methodTone(endpoint.method));
    x += 58 + gap;

    int right = header.right() + 1 - padding;
    LibraryIcon chevron(u"chevron.right"_s, chevronSide, CraftelColor::accent, 1);
    chevron.rotation += open ? 90 : 0;
    chevron.paint(painter, QRectF(right - chevronSide, middle - chevronSide / 2.0, chevronSide, chevronSide),
                  pasteInk.withOpacity(0.4));
    right -= chevronSide + gap;
    if (m_hovered == row)
        PasteRowCopyButton::paint(painter, copyButtonRect(row));
    // The button's room is kept even while it is not drawn, so the texts do not shift when the
    // mouse enters.
    right -= PasteRowCopyButton::side + gap;
    if (endpoint.deprecated) {
        const QSize chip = EndpointBadge::size(EndpointBadge::Kind::chip, u"deprecated"_s);
        EndpointBadge::paint(painter, QRectF(right - chip.width(), middle - chip.height() / 2.0, chip.width(), chip.height()),
                             EndpointBadge::Kind::chip, u"deprecated"_s, PasteTone::warn);
        right -= chip.width() + gap;
    }
    right -= 4; // the least flexible space

    // The path keeps its width before the summary does.
    const QFontMetricsF pathMetrics(pathFont(endpoint.deprecated));
    // Zero in a very narrow list. With a room of 300, a path of 120 leaves 300 - 120 - 10 = 170
    // for the summary. A path of 400 is cut in the middle to 300, and the summary is left out
    // because `x` has passed `right`.
    const int room = std::max(0, right - x);
    const int pathWidth = std::min(room, int(std::ceil(pathMetrics.horizontalAdvance(endpoint.path))));
    painter.setFont(pathFont(endpoint.deprecated));
    painter.setPen(CraftelColor::primaryText.resolve());
    painter.drawText(QRect(x, header.top(), pathWidth, headerHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     pathMetrics.elidedText(endpoint.path, Qt::ElideMiddle, pathWidth));
    x += pathWidth + gap;
    if (x < right) {
        const QFontMetricsF summaryMetrics(summaryFont());
        painter.setFont(summaryFont());
        painter.setPen(pasteInk.withOpacity(0.55));
        painter.drawText(QRect(x, header.top(), right - x, headerHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         summaryMetrics.elidedText(endpoint.summary, Qt::ElideRight, right - x));
    }
}

void EndpointRowList::mouseMoveEvent(QMouseEvent *event)
{
    std::optional<qsizetype> row = rowAt(event->position().toPoint());
    // rowAt() also returns the open row for points in its detail, but the copy button belongs to
    // the header alone.
    if (row && !headerRect(*row).contains(event->position().toPoint()))
        row.reset();
    if (row != m_hovered) {
        m_hovered = row;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void EndpointRowList::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const std::optional<qsizetype> row = rowAt(point);
    // A release over the detail must not close the row, so the header is tested again. Within it,
    // the copy button's area copies and the rest opens or closes the row, not both.
    if (event->button() == Qt::LeftButton && row && headerRect(*row).contains(point)) {
        if (copyButtonRect(*row).contains(point))
            PasteRowCopyButton::copyText(EndpointRowText::headerCopyText(endpointAt(*row)));
        else
            toggle(endpointAt(*row).id());
    }
    QWidget::mouseReleaseEvent(event);
}

void EndpointRowList::leaveEvent(QEvent *event)
{
    // No move event reports that the mouse has left, so without this the copy button would stay
    // painted.
    m_hovered.reset();
    update();
    QWidget::leaveEvent(event);
}

void EndpointRowList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The detail is placed by hand and has to follow the new width. Its height may change with it,
    // so the list then asks for a new layout of its own.
    placeDetail();
    updateGeometry();
}

} // namespace WorkspaceFeature
