/*
 * Paints a flat, preorder list of rows as an indented tree and turns chevron clicks into toggle
 * calls. It keeps two lists: every row it was given, and the subset the pane's find query lets
 * through; scrolling, painting and hit testing all index the second. Rows and find changes both go
 * through applyFind, which refills that subset, resets the scroll range and asks for a repaint,
 * after which publishRows hands the text and match count to the pane. The tree holds no open or
 * closed state: a click reports an id, and the owner answers with a new list.
 */
#include "DesktopWorkspace/Tools/TOML/QelTOMLTree.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelPaneState.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLScreen.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace DesktopWorkspace {

namespace {

constexpr int horizontalPadding = 14;
constexpr int spacing = 6;
constexpr int indent = 16;
constexpr int disclosureWidth = 14;
constexpr int disclosureHeight = 20;

const DesignSystem::CraftelDynamicColor keyBlue = DesignSystem::CraftelColor::syntaxKey; // #0B5CAD / #6CB0FF
const DesignSystem::CraftelDynamicColor muted = Qel::mutedText;                          // #86868B / #8E8E93

} // namespace

QelTOMLTree::QelTOMLTree(std::function<void(const QString &)> toggle, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_toggle(std::move(toggle))
{
    setObjectName(QStringLiteral("toml.tree"));
    setAccessibleName(QStringLiteral("Tree"));
    setFrameShape(QFrame::NoFrame);
    // No sideways scrolling is needed for long values, since paintEvent elides them to the room
    // left.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(rowHeight);
    viewport()->setAutoFillBackground(false);
}

void QelTOMLTree::setRows(QList<QelTOMLTool::TreeRow> rows)
{
    // When both lists were empty, the rows are published even if the count stays at zero, so the
    // pane gets a value from the first call too.
    const bool first = m_rows.isEmpty() && m_shown.isEmpty();
    m_rows = std::move(rows);
    const qsizetype before = m_shown.size();
    applyFind();
    if (first || before != m_shown.size())
        publishRows();
}

void QelTOMLTree::setPane(QelPaneState *pane)
{
    if (pane == m_pane)
        return;
    // The old pane's signals must be cut first, because the slot below reads m_pane and would
    // otherwise run for the wrong card.
    if (m_pane)
        disconnect(m_pane, nullptr, this, nullptr);
    m_pane = pane;
    if (m_pane) {
        // The shown count can stay the same while the pane's own count is out of step. If a query
        // matches all 5 rows, the list goes from 5 to 5, yet the pane must still be told 5.
        const auto refind = [this] {
            const qsizetype before = m_shown.size();
            applyFind();
            if (before != m_shown.size() || (m_pane->searching() && m_pane->findCount() != int(m_shown.size())))
                publishRows();
        };
        connect(m_pane, &QelPaneState::findQueryChanged, this, refind);
        connect(m_pane, &QelPaneState::searchingChanged, this, refind);
    }
    // With a null pane this brings back the full list, and publishRows then returns at once.
    applyFind();
    publishRows();
}

QelPaneState *QelTOMLTree::pane() const
{
    return m_pane;
}

void QelTOMLTree::applyFind()
{
    // An open find bar with an empty query filters nothing.
    const bool searching = m_pane && m_pane->searching() && !m_pane->findQuery().isEmpty();
    m_shown = searching ? QelTOMLScreen::findRows(m_rows, m_pane->findQuery()) : m_rows;
    updateScrollRange();
    viewport()->update();
}

void QelTOMLTree::publishRows()
{
    if (!m_pane)
        return;
    m_pane->setValue(QelTOMLScreen::rowsText(m_rows));
    // Writing the count only when it differs keeps an unchanged result from setting it again.
    if (m_pane->searching() && m_pane->findCount() != int(m_shown.size()))
        m_pane->setFindCount(int(m_shown.size()));
}

void QelTOMLTree::updateScrollRange()
{
    // Ten rows take 10 * 24 + 2 * 8 = 256 pixels, so a 200-pixel viewport scrolls from 0 to 56.
    // Content shorter than the viewport gives the range 0 to 0.
    const int content = int(m_shown.size()) * rowHeight + 2 * verticalPadding;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
}

void QelTOMLTree::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

// Shared by painting and hit testing, so the chevron drawn and the area clicked cannot drift
// apart. The index must be valid in m_shown, as it is not checked here. Unscrolled, row 2 at depth
// 1 has its top at 8 + 48 = 56 and its left at 14 + 16 = 30, and the 20-pixel chevron is centred
// in the row from y 58.
QRect QelTOMLTree::disclosureRect(int shownRow) const
{
    const int top = verticalPadding + shownRow * rowHeight - verticalScrollBar()->value();
    const int left = horizontalPadding + m_shown[shownRow].depth * indent;
    return QRect(left, top + (rowHeight - disclosureHeight) / 2, disclosureWidth, disclosureHeight);
}

void QelTOMLTree::paintEvent(QPaintEvent *)
{
    // A scroll area's content is painted on its viewport, not on the widget itself.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const int offset = verticalScrollBar()->value();
    // With offset 100 and a 200-pixel viewport, the rows run from 92 / 24 = 3 to 292 / 24 = 12. An
    // empty list makes the last index -1, so the loop does not run.
    const int first = std::max(0, (offset - verticalPadding) / rowHeight);
    const int last = std::min(int(m_shown.size()) - 1, (offset + viewport()->height() - verticalPadding) / rowHeight);
    const QFont &mono = DesignSystem::CraftelFont::code(); // 12.5, fixed pitch
    const QFont typeFont = DesignSystem::CraftelFont::system(11);
    const QFontMetrics monoMetrics(mono);
    const QFontMetrics typeMetrics(typeFont);
    const QColor keyColor = keyBlue.resolve();
    const QColor mutedColor = muted.resolve();
    const DesignSystem::LibraryIcon chevron(QStringLiteral("chevron-down"), 13, Qel::accentValue, 1.0);
    const int right = viewport()->width() - horizontalPadding;

    for (int i = first; i <= last; ++i) {
        const QelTOMLTool::TreeRow &row = m_shown[i];
        const int top = verticalPadding + i * rowHeight - offset;
        const QRect disclosure = disclosureRect(i);
        if (row.expandable) {
            // A copy is turned, so the rotation does not carry over to the next row.
            DesignSystem::LibraryIcon turned = chevron;
            // Closed rows point right; whether a row is open is read from the list itself.
            const bool open = i + 1 < m_shown.size() && m_shown[i + 1].depth > row.depth;
            if (!open)
                turned.rotation -= 90;
            turned.paint(painter, QRectF(disclosure), mutedColor);
        }
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1 to reach its
        // edge.
        int x = disclosure.right() + 1 + spacing;

        const QString type = row.type;
        const int typeWidth = typeMetrics.horizontalAdvance(type);
        painter.setFont(typeFont);
        painter.setPen(mutedColor);
        painter.drawText(QRect(right - typeWidth, top, typeWidth + 1, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, type);

        painter.setFont(mono);
        painter.setPen(keyColor);
        const int keyWidth = monoMetrics.horizontalAdvance(row.key);
        painter.drawText(QRect(x, top, keyWidth + 1, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, row.key);
        x += keyWidth + spacing;
        // The type is right-aligned and takes its width first, and the value gets what remains
        // after the key. With right at 286, a type 40 wide and x at 120, that is 286 - 40 - 8 -
        // 120 = 118 pixels; at zero or less the value is left out.
        const int valueRoom = right - typeWidth - 8 - x;
        if (valueRoom > 0 && !row.value.isEmpty()) {
            painter.setPen(cachedToneColor(row.tone).resolve());
            painter.drawText(QRect(x, top, valueRoom, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                             monoMetrics.elidedText(row.value, Qt::ElideRight, valueRoom));
        }
    }
}

void QelTOMLTree::mousePressEvent(QMouseEvent *event)
{
    const int y = event->position().toPoint().y() + verticalScrollBar()->value() - verticalPadding;
    // Integer division rounds towards zero, so a click in the top padding, say y = -5, would give
    // row 0 without the sign test.
    const int index = y >= 0 ? y / rowHeight : -1;
    if (index >= 0 && index < m_shown.size() && m_shown[index].expandable
        && disclosureRect(index).contains(event->position().toPoint()) && m_toggle) {
        // The id is a reference into m_shown, and the callback may replace that list through
        // setRows. It must therefore be done with the id before it does so.
        m_toggle(m_shown[index].id);
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

} // namespace DesktopWorkspace
