/*
 * Lays out a checked Compose report as one run of painted rows: the service tree entries, then a
 * heading, the shown checks and, if some are held back, a closing line with their number. kindOf
 * turns a row index into one of these kinds, and the height, painting and naming methods branch on
 * it, so they stay in step with rowCount. setReport swaps in the report, its tree and the number
 * of shown checks before it announces the change. Spacing belongs to the rows themselves: a card
 * carries its gap below, the other rows carry theirs above, and rowHeight and paintRow must use
 * the same offsets.
 */
#include "DesktopWorkspace/Tools/DevOps/QelComposeServiceList.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelStatusGlyph.h"
#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsCheckList.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/DevOps/QelManifestScreens.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;
using Glyph = DesignSystem::CraftelStatusGlyph::Kind;

// The layout of the column the cards stand in, in points.
constexpr int sideMargin = 18;
constexpr int endMargin = 16;
constexpr int rowSpacing = 10;     // between cards
constexpr int groupSpacing = 12;   // between the cards, the heading and each check
constexpr int dependencyIndent = 28;
constexpr int branchSize = 18;
constexpr int cardPaddingX = 14;
constexpr int cardPaddingY = 12;
constexpr int iconSize = 22;
constexpr int itemSpacing = 10;    // between the parts of a card, and the branch mark and its card
constexpr int detailWidth = 360;   // the longest a card's second line is drawn before it is cut

// Rounded up, as a font's height can be fractional and a rounded-down row would cut its
// descenders.
int lineHeight(const QFont &font)
{
    return int(std::ceil(QFontMetricsF(font).height()));
}

// The height of `text` in `font` wrapped to `width`.
int wrappedHeight(const QFont &font, const QString &text, int width)
{
    // The caller's width can be zero or negative in a very narrow view, so it is held to at least
    // 1. The height of 1e6 leaves the text free to wrap to as many lines as it needs.
    return int(std::ceil(QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(width, 1), 1e6), Qt::TextWordWrap, text).height()));
}

} // namespace

// Members are initialised in the order the class declares them, so the fonts must stay declared
// before the heights measured from them, and m_cardHeight after both heights. A card is 12 of
// padding, the name line, 1, the detail line and 12 again.
QelComposeServiceList::QelComposeServiceList(QWidget *parent)
    : PaintedRowList(parent)
    , m_docker(QStringLiteral("docker"), iconSize, CraftelColor::accent, 1)
    , m_nameFont(CraftelFont::system(13, QFont::DemiBold))
    , m_detailFont(CraftelFont::monospaced(11.5))
    , m_headingFont(CraftelFont::system(11.5, QFont::DemiBold))
    , m_moreFont(CraftelFont::system(12))
    , m_nameHeight(lineHeight(m_nameFont))
    , m_detailHeight(lineHeight(m_detailFont))
    , m_cardHeight(cardPaddingY + m_nameHeight + 1 + m_detailHeight + cardPaddingY)
{
    setObjectName(QStringLiteral("compose.services"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectsRows(true);
    setVerticalPadding(endMargin);
}

// Each tree entry holds a position in report.services, and painting uses it as an index without a
// check, so the tree must have been built from this same report.
void QelComposeServiceList::setReport(const QelComposeEngine::Report &report, const QList<std::pair<int, int>> &tree)
{
    // The replaced report may be the last reference to every service of a large file.
    qelReleaseOnPool(std::exchange(m_report, report));
    qelReleaseOnPool(std::exchange(m_tree, tree));
    m_shownChecks = std::min(report.checks.size(), devOpsCheckRowLimit);
    // Comes last, because the row count is worked out from the report, the tree and m_shownChecks
    // together.
    rowsChanged();
}

// With 3 tree entries and 2 checks shown out of 5, rows 0 to 2 are services, row 3 is the heading,
// rows 4 and 5 are checks 0 and 1, and row 6 gives checkAt 2, which is no longer below
// m_shownChecks and so is the closing line.
QelComposeServiceList::Row QelComposeServiceList::kindOf(int row) const
{
    if (row < serviceRows())
        return Row::service;
    if (row == serviceRows())
        return Row::heading;
    return checkAt(row) < m_shownChecks ? Row::check : Row::more;
}

int QelComposeServiceList::rowCount() const
{
    // Without checks there is no heading either, so the list ends at the last card.
    if (m_report.checks.isEmpty())
        return serviceRows();
    // For 3 tree entries and 2 of 5 checks shown this is 3 + 1 + 2 + 1 = 7 rows; when every check
    // is shown the last 1 falls away.
    return serviceRows() + 1 + int(m_shownChecks) + (m_shownChecks < m_report.checks.size() ? 1 : 0);
}

// Used both to measure and to paint the closing row, so the height fits the words drawn. The
// number is grouped as the user's locale does it.
QString QelComposeServiceList::moreText() const
{
    const qsizetype hidden = m_report.checks.size() - m_shownChecks;
    return QLocale().toString(hidden) + (hidden == 1 ? QStringLiteral(" more check") : QStringLiteral(" more checks"))
           + QStringLiteral(" are in Copy Output.");
}

int QelComposeServiceList::rowHeight(int row, int width) const
{
    const int inner = width - 2 * sideMargin;
    switch (kindOf(row)) {
    case Row::service:
        // The last card has no gap below it, since the heading brings its own spacing above.
        return m_cardHeight + (row + 1 < serviceRows() ? rowSpacing : 0);
    case Row::heading:
        return groupSpacing + 2 + lineHeight(m_headingFont) + 2;
    case Row::check:
        // Check texts wrap, so their height depends on the width left between the two side
        // margins; the same inner width is used when painting.
        return groupSpacing + QelDevOpsCheckList::lineHeight(m_report.checks[checkAt(row)].text, inner);
    case Row::more:
        return groupSpacing + wrappedHeight(m_moreFont, moreText(), inner);
    }
    return 0;
}

void QelComposeServiceList::paintRow(QPainter &painter, int row, const QRect &rect) const
{
    const QRect inner = rect.adjusted(sideMargin, 0, -sideMargin, 0);
    // What a selected row covers: its card, or its line below the spacing above it.
    QRectF covered = QRectF(inner).adjusted(-4, groupSpacing - 3, 4, 3);
    switch (kindOf(row)) {
    case Row::service:
        // The card is narrower than the row for an indented dependency, so selection covers the
        // card alone and leaves out the indent and the branch mark.
        covered = paintService(painter, row, inner);
        break;
    case Row::heading:
        painter.setFont(m_headingFont);
        painter.setPen(QColor(CraftelColor::mutedText));
        painter.drawText(inner.adjusted(0, groupSpacing + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Checks"));
        break;
    case Row::check: {
        const auto &check = m_report.checks[checkAt(row)];
        // Starts below the groupSpacing that rowHeight added on top of the line's own height.
        QelDevOpsCheckList::paintLine(painter, inner.adjusted(0, groupSpacing, 0, 0),
                                      {check.ok ? Glyph::ok : Glyph::warning, check.text});
        break;
    }
    case Row::more:
        painter.setFont(m_moreFont);
        painter.setPen(QColor(CraftelColor::mutedText));
        painter.drawText(inner.adjusted(0, groupSpacing, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, moreText());
        break;
    }
    // Painted after the row's content, over the area worked out above. Antialiasing is set here
    // because the heading and closing rows have not turned it on themselves.
    if (isRowSelected(row)) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(CraftelColor::accentSoft));
        painter.drawRoundedRect(covered, 10, 10);
    }
}

QRectF QelComposeServiceList::paintService(QPainter &painter, int entry, const QRect &rect) const
{
    // The entry is an index into the tree, not into the services; the service's own position comes
    // from the pair.
    const auto [position, depth] = m_tree[entry];
    const QelComposeEngine::Service &service = m_report.services[position];
    int left = rect.left();
    if (depth == 1) {
        left += dependencyIndent;
        // The branch mark shows once, on the first dependency under each service.
        if (entry == 0 || m_tree[entry - 1].second == 0)
            QelDevOpsGlyph::draw(painter, QPointF(left, rect.top() + 2), branchSize, QelDevOpsGlyph::Kind::branch,
                                 QColor(CraftelColor::inactiveText));
        // Applied whether or not the mark was drawn, so sibling dependencies line up: each card
        // starts 28 + 18 + 10 = 56 to the right of the row's edge.
        left += branchSize + itemSpacing;
    }
    // QRect::right() is the last column inside the rectangle, hence the + 1 to get the true width.
    // The height is m_cardHeight rather than the row's, which leaves the gap between cards
    // unpainted.
    const QRectF card(left, rect.top(), rect.right() + 1 - left, m_cardHeight);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(CraftelColor::surface));
    painter.drawRoundedRect(card, 10, 10);
    paintDevOpsSelection(painter, card, true);

    const QRectF content = card.adjusted(cardPaddingX, cardPaddingY, -cardPaddingX, -cardPaddingY);
    m_docker.paint(painter, QRectF(content.left(), content.center().y() - iconSize / 2.0, iconSize, iconSize),
                   QColor(CraftelColor::accent));
    // The badges from the trailing edge back.
    qreal right = content.right();
    const auto badges = QelComposeScreen::serviceBadges(service);
    // Walked backwards so that the badges, placed from right to left, still read in their list
    // order. Afterwards `right` stands one itemSpacing before the leftmost badge, or at the
    // content's edge if there are none, and this bounds the text.
    for (auto badge = badges.crbegin(); badge != badges.crend(); ++badge) {
        const qreal width = QelBadge::width(badge->first);
        QelBadge::paint(painter, QRectF(right - width, content.top(), width, content.height()), badge->first, badge->second,
                        Qt::AlignHCenter);
        right -= width + itemSpacing;
    }
    const qreal textLeft = content.left() + iconSize + itemSpacing;
    // Badges can use up a narrow card's whole width; the text then gets zero rather than a
    // negative width.
    const qreal textWidth = std::max<qreal>(0, right - textLeft);
    painter.setFont(m_nameFont);
    painter.setPen(QColor(CraftelColor::primaryText));
    painter.drawText(QRectF(textLeft, content.top(), textWidth, m_nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(m_nameFont).elidedText(service.name, Qt::ElideRight, textWidth));
    painter.setFont(m_detailFont);
    painter.setPen(QColor(CraftelColor::mutedText));
    // The detail is cut in its middle, keeping both ends readable, while the name is cut at its
    // end. With 500 of room the detail is still cut at 360; with 200 it is cut at 200.
    painter.drawText(QRectF(textLeft, content.top() + m_nameHeight + 1, textWidth, m_detailHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(m_detailFont).elidedText(QelComposeScreen::serviceDetail(service), Qt::ElideMiddle,
                                                      std::min<qreal>(detailWidth, textWidth)));
    return card;
}

QString QelComposeServiceList::rowAccessibleName(int row) const
{
    switch (kindOf(row)) {
    case Row::service: {
        const QelComposeEngine::Service &service = m_report.services[m_tree[row].first];
        return service.name + u' ' + QelComposeScreen::serviceDetail(service);
    }
    case Row::heading:
        return QStringLiteral("Checks");
    case Row::check:
        return m_report.checks[checkAt(row)].text;
    case Row::more:
        return moreText();
    }
    return {};
}

// Rows other than services have no identifier of their own and give an empty string.
QString QelComposeServiceList::rowIdentifier(int row) const
{
    return kindOf(row) == Row::service ? m_report.services[m_tree[row].first].name : QString();
}

} // namespace DesktopWorkspace
