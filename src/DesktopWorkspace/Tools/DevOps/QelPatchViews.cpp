/*
 * Paints the two scrolling panes of the patch tool by hand: the list of changed files and the rows
 * of one file's diff. Both take their data through setFiles() or setFile(), derive scroll ranges
 * from fixed row heights, and in paintEvent() turn the scroll position into the first visible row
 * and stop at the bottom edge. The list reports a click through its callback and leaves its own
 * selection alone until setFiles() is called again. The diff rows hold views into the patch text,
 * which the view keeps alive beside them.
 */
#include "DesktopWorkspace/Tools/DevOps/QelPatchViews.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;

constexpr int fileRowHeight = 30;
// Distance from the top of one row to the top of the next: 30 for the row and 2 for the gap, so
// 32. The painting, the hit test and the scroll range share it and must go on doing so.
constexpr int fileRowStep = fileRowHeight + 2;
constexpr int listPadding = 10;
constexpr int diffRowHeight = 20;
constexpr int diffPadding = 12;
constexpr int oldColumn = 38;
constexpr int newColumn = 44;
constexpr int markerColumn = 30;
// Adds up to 124. The text itself is drawn 12 before that, at 112, right where the number and
// marker columns end; the full 124 goes into the width measured in setFile(), which leaves room
// after the longest line.
constexpr int textStart = 12 + oldColumn + newColumn + markerColumn;

} // namespace

// The callback must be callable, as a click invokes it without a check.
QelPatchFileList::QelPatchFileList(std::function<void(int)> select, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_select(std::move(select))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events arrive only while a button is held, and the hover wash would
    // not follow the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setObjectName(QStringLiteral("gitPatch.files"));
}

// An index outside the list is harmless here, since painting merely compares it with each row and
// then highlights none.
void QelPatchFileList::setFiles(const QList<QelPatchEngine::File> &files, int selected)
{
    m_files = files;
    m_selected = selected;
    updateRange();
    viewport()->update();
}

// Returns -1 for the padding, the gap between rows and the space below the last one. Unscrolled, a
// point at y 45 is 35 into the rows, which is row 1, 3 down; a point at y 41 is 31 in, past the 30
// of row 0, and hits the gap.
int QelPatchFileList::rowAt(QPoint point) const
{
    const int y = point.y() + verticalScrollBar()->value() - listPadding;
    // Negative values have to go before the division, which rounds toward zero: -5 / 32 is 0 and
    // would pass for the first row.
    if (y < 0 || point.x() < listPadding || point.x() > viewport()->width() - listPadding)
        return -1;
    const int row = y / fileRowStep;
    if (row >= m_files.size() || y % fileRowStep >= fileRowHeight)
        return -1;
    return row;
}

void QelPatchFileList::updateRange()
{
    // The last row has no gap after it, hence the 2 taken off. Three files need 20 + 96 - 2 = 114,
    // so a viewport 100 high scrolls by up to 14.
    const int content = listPadding * 2 + int(m_files.size()) * fileRowStep - 2;
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(fileRowStep);
}

void QelPatchFileList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The range depends on the viewport's height, so it is worked out again with every new size.
    updateRange();
}

QString QelPatchFileList::changeWords(const QelPatchEngine::File &file)
{
    using Change = QelPatchEngine::Change;
    QStringList words;
    switch (file.change) {
    // A plain edit adds no word, so its path gets the full width. The mode and binary words below
    // are independent of this one: a renamed binary file with a new mode gives all three.
    case Change::modified: break;
    case Change::added: words.append(QStringLiteral("new")); break;
    case Change::deleted: words.append(QStringLiteral("deleted")); break;
    case Change::renamed: words.append(QStringLiteral("renamed")); break;
    case Change::copied: words.append(QStringLiteral("copied")); break;
    }
    if (file.modeChanged())
        words.append(QStringLiteral("mode"));
    if (file.binary)
        words.append(QStringLiteral("binary"));
    return words.join(QStringLiteral(" \u00b7 "));
}

void QelPatchFileList::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const int top = verticalScrollBar()->value();
    // Skips the rows above the viewport. Scrolled by 100, (100 - 10) / 32 gives row 2, whose top
    // is at -26 and whose last 4 points still show.
    const int first = std::max(0, (top - listPadding) / fileRowStep);
    const QFont pathFont = DesignSystem::CraftelFont::monospaced(12);
    const QFont countFont = DesignSystem::CraftelFont::monospaced(11.5);
    const int width = viewport()->width() - 2 * listPadding;
    for (int i = first; i < m_files.size(); ++i) {
        const int y = listPadding + i * fileRowStep - top;
        if (y > viewport()->height())
            break;
        const QelPatchEngine::File &file = m_files[i];
        const bool selected = i == m_selected;
        const QRectF row(listPadding, y, width, fileRowHeight);
        if (selected || i == m_hovered) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(selected ? (i == m_hovered ? CraftelColor::accent.withOpacity(0.22)
                                                        : CraftelColor::accent.withOpacity(0.12))
                                      : QColor(CraftelColor::hoverFill));
            painter.drawRoundedRect(row, 7, 7);
        }
        const QColor iconColor = selected ? QColor(CraftelColor::accent) : QColor(CraftelColor::mutedText);
        // Static, so the icon is made at the first paint and shared by later ones.
        static const DesignSystem::LibraryIcon icon(QStringLiteral("description"), 16);
        icon.paint(painter, QRectF(row.left() + 10, y + 7, 16, 16), iconColor);
        const QString added = QStringLiteral("+%1").arg(file.added);
        const QString removed = QStringLiteral("\u2212%1").arg(file.removed);
        painter.setFont(countFont);
        const QFontMetrics counts(countFont);
        const int removedWidth = counts.horizontalAdvance(removed);
        const int addedWidth = counts.horizontalAdvance(added);
        // The counts are laid out from the right edge inwards by their measured widths, so what is
        // left for the path differs from row to row.
        const qreal right = row.right() - 10;
        painter.setPen(QColor(CraftelColor::dangerText));
        painter.drawText(QRectF(right - removedWidth, y, removedWidth, fileRowHeight), Qt::AlignVCenter, removed);
        painter.setPen(QColor(CraftelColor::successText));
        painter.drawText(QRectF(right - removedWidth - 6 - addedWidth, y, addedWidth, fileRowHeight), Qt::AlignVCenter,
                         added);
        painter.setFont(pathFont);
        painter.setPen(QColor(CraftelColor::primaryText));
        const qreal pathLeft = row.left() + 10 + 16 + 8;
        // Room between the icon and the added count. In a viewport 220 wide with both counts 14
        // wide, it is 200 - 14 - 6 - 14 - 4 - 44 = 118. Very long counts can make it negative,
        // which is why the widths below are held at 0 or more.
        const int pathWidth = int(right - removedWidth - 6 - addedWidth - 4 - pathLeft);
        // What happens to the file besides its lines follows its path in a word; the diff's header
        // says it whole.
        const QString change = changeWords(file);
        const QFont changeFont = DesignSystem::CraftelFont::monospaced(11);
        // The word takes the room it needs where the path still fits beside it, else half the row.
        const int wanted = change.isEmpty() ? 0 : QFontMetrics(changeFont).horizontalAdvance(change) + 8;
        // With 118 to share and a path 100 wide, a word wanting 80 is cut to 59; one wanting 54 is
        // under half and stays whole, leaving the path 64.
        const int changeWidth = QFontMetrics(pathFont).horizontalAdvance(file.path) + wanted <= pathWidth
                                    ? wanted
                                    : std::min(wanted, pathWidth / 2);
        painter.drawText(QRectF(pathLeft, y, std::max(0, pathWidth - changeWidth), fileRowHeight), Qt::AlignVCenter,
                         QFontMetrics(pathFont).elidedText(file.path, Qt::ElideLeft, std::max(0, pathWidth - changeWidth)));
        if (!change.isEmpty()) {
            painter.setFont(changeFont);
            painter.setPen(QColor(CraftelColor::captionText));
            painter.drawText(QRectF(pathLeft + pathWidth - changeWidth + 8, y, std::max(0, changeWidth - 8), fileRowHeight),
                             Qt::AlignVCenter, QFontMetrics(changeFont).elidedText(change, Qt::ElideRight, std::max(0, changeWidth - 8)));
        }
    }
}

void QelPatchFileList::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    // Repaints only when the pointer enters another row or leaves the rows, not on every move.
    if (row != m_hovered) {
        m_hovered = row;
        viewport()->update();
    }
    viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void QelPatchFileList::leaveEvent(QEvent *event)
{
    QAbstractScrollArea::leaveEvent(event);
    m_hovered = -1;
    viewport()->update();
}

void QelPatchFileList::mouseReleaseEvent(QMouseEvent *event)
{
    // The row under the pointer at release counts, wherever the button went down.
    const int row = rowAt(event->position().toPoint());
    if (row >= 0 && event->button() == Qt::LeftButton)
        m_select(row);
}

QelPatchDiffView::QelPatchDiffView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setObjectName(QStringLiteral("gitPatch.diffRows"));
}

// Exactly one of hunk and line is set in each row, and the id is the row's position. Two hunks of
// 3 and 2 lines make 7 rows, with headers at 0 and 4. setFile() and paintEvent() rely on this when
// they read the line of any row that has no hunk.
QList<QelPatchDiffView::Row> QelPatchDiffView::rows(const QelPatchEngine::File &file)
{
    QList<Row> rows;
    for (const QelPatchEngine::Hunk &hunk : file.hunks) {
        rows.append({int(rows.size()), hunk.header, std::nullopt});
        for (const QelPatchEngine::Line &line : hunk.lines)
            rows.append({int(rows.size()), std::nullopt, line});
    }
    return rows;
}

void QelPatchDiffView::setFile(const QelPatchEngine::File &file)
{
    // The rows are replaced before the source, so the old ones are gone by the time their text is
    // let go. m_source must not be edited afterwards, since the new rows point into it.
    m_rows = rows(file);
    m_source = file.source;
    // The widest line sets the sideways range; measured by character count, the font being fixed.
    qsizetype widest = 0;
    for (const Row &row : m_rows)
        widest = std::max(widest, row.hunk ? row.hunk->size() : row.line->text.size());
    const QFontMetrics metrics(DesignSystem::CraftelFont::monospaced(12.5));
    // At 8 points a character, 80 characters come to 124 + 640 + 12 = 776. The cap of 100000
    // characters keeps the product well within an int for a file with one enormous line.
    m_widest = textStart + int(std::min<qsizetype>(widest, 100000)) * metrics.horizontalAdvance(u'M') + 12;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateRange();
    viewport()->update();
}

void QelPatchDiffView::updateRange()
{
    // Unlike the file list, the rows touch, so there is no gap to take off: 7 rows need 24 + 140 =
    // 164.
    const int content = 2 * diffPadding + int(m_rows.size()) * diffRowHeight;
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(diffRowHeight);
    horizontalScrollBar()->setRange(0, std::max(0, m_widest - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void QelPatchDiffView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

void QelPatchDiffView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QFont font = DesignSystem::CraftelFont::monospaced(12.5);
    painter.setFont(font);
    const int top = verticalScrollBar()->value();
    // Added to the x of the numbers, the marker and the text, so they scroll sideways together.
    // The coloured band leaves it out and fills the viewport at any offset.
    const int left = -horizontalScrollBar()->value();
    // Wide enough for the longest line measured in setFile(), so text isn't cut at the viewport's
    // width before it is scrolled into view.
    const int width = std::max(viewport()->width(), m_widest);
    const int first = std::max(0, (top - diffPadding) / diffRowHeight);
    using QelPatchEngine::Kind;
    for (int i = first; i < m_rows.size(); ++i) {
        const int y = diffPadding + i * diffRowHeight - top;
        if (y > viewport()->height())
            break;
        const Row &row = m_rows[i];
        const QRect band(0, y, viewport()->width(), diffRowHeight);
        if (row.hunk) {
            painter.fillRect(band, QColor(CraftelColor::accentFill));
            painter.setPen(QColor(CraftelColor::mutedText));
            painter.drawText(QRect(left + 12, y, width, diffRowHeight), Qt::AlignVCenter, *row.hunk);
            // A header row has no line, so it must not reach the code below, which dereferences
            // it.
            continue;
        }
        const QelPatchEngine::Line &line = *row.line;
        if (line.kind == Kind::added)
            painter.fillRect(band, QColor(CraftelColor::successFill));
        else if (line.kind == Kind::removed)
            painter.fillRect(band, QColor(CraftelColor::dangerFillSubtle));
        painter.setPen(QColor(CraftelColor::faintText));
        // Either number may be absent, and its column then stays blank while the other keeps its
        // place.
        if (line.old)
            painter.drawText(QRect(left, y, oldColumn, diffRowHeight), Qt::AlignVCenter | Qt::AlignRight,
                             QString::number(*line.old));
        if (line.new_)
            painter.drawText(QRect(left + oldColumn, y, newColumn, diffRowHeight), Qt::AlignVCenter | Qt::AlignRight,
                             QString::number(*line.new_));
        const QRect marker(left + oldColumn + newColumn, y, markerColumn, diffRowHeight);
        if (line.kind == Kind::added) {
            painter.setPen(QColor(CraftelColor::successText));
            painter.drawText(marker, Qt::AlignCenter, QStringLiteral("+"));
        } else if (line.kind == Kind::removed) {
            painter.setPen(QColor(CraftelColor::dangerText));
            painter.drawText(marker, Qt::AlignCenter, QStringLiteral("\u2212"));
        }
        painter.setPen(QColor(CraftelColor::primaryText));
        // The view is turned into a string here, so text is copied only for rows being painted and
        // not for the whole file.
        painter.drawText(QRect(left + textStart - 12, y, width, diffRowHeight), Qt::AlignVCenter | Qt::TextSingleLine,
                         line.text.isEmpty() ? QStringLiteral(" ") : line.text.toString());
    }
}

} // namespace DesktopWorkspace
