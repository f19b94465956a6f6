/*
 * Draws the claims of a token as a three-column table: a fixed header strip above a scrolling list
 * of painted rows. setClaims() turns the decoded members into plain text rows once, and painting,
 * copying and accessible names then read only those rows. Header and rows step through the same
 * width constants, which is what keeps the captions above their columns. Changing one of those
 * constants moves both.
 */
#include "JWTFeature/Tool/JWTClaimsTable.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

namespace JWTFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// Captions over the list. They start at x = 16, then 16 + 120 + 12 = 148, then 148 + 84 + 12 =
// 244, the same positions paintRow() reaches in a row that begins at 0.
class ClaimsHeader : public QWidget
{
public:
    explicit ClaimsHeader(QWidget *parent) : QWidget(parent) { setFixedHeight(34); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(CraftelColor::hairline.resolve());
        // Half a pixel up from the edge centres the line on the last pixel row: y = 33.5 for a
        // height of 34.
        painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
        painter.setFont(CraftelFont::system(11, QFont::DemiBold));
        painter.setPen(CraftelColor::captionText.resolve());
        qreal x = JWTClaimsList::sideInset;
        painter.drawText(QRectF(x, 0, JWTClaimsList::nameWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, u"CLAIM"_qs);
        x += JWTClaimsList::nameWidth + JWTClaimsList::spacing;
        painter.drawText(QRectF(x, 0, JWTClaimsList::typeWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, u"TYPE"_qs);
        x += JWTClaimsList::typeWidth + JWTClaimsList::spacing;
        painter.drawText(QRectF(x, 0, width() - x - JWTClaimsList::sideInset, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         u"VALUE"_qs);
    }
};

QString elided(const QString &text, const QFont &font, qreal width)
{
    // Only the start of a long value can show on one line.
    return QFontMetricsF(font).elidedText(text.left(2048), Qt::ElideRight, width);
}

} // namespace

JWTClaimsList::JWTClaimsList(QWidget *parent) : DesignSystem::PaintedRowList(parent)
{
    setSelectsRows(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is always shown, so the width left for values does not jump when the number of
    // claims changes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAccessibleName(u"Claims"_qs);
}

// Rebuilds the rows from the claims in sorted order. Equal claims return early and so keep the
// selection; an empty list of rows is rebuilt every time.
void JWTClaimsList::setClaims(const JWTDecoded::Fields &claims)
{
    if (claims == m_claims && !m_rows.isEmpty())
        return;
    m_claims = claims;
    m_rows.clear();
    m_rows.reserve(claims.size());
    for (const HostPlatform::JsonMember *member : JWTDecoded::sortedMembers(claims)) {
        m_rows.append({member->key, JWTDecoded::claimTypeName(&member->value),
                       JWTDecoded::claimValueText(&member->value, member->key)});
    }
    // Selected indices belong to the old rows and would point at other claims, so they are dropped
    // before the base learns of the new rows.
    clearSelection();
    rowsChanged();
}

QString JWTClaimsList::rowText(int row) const
{
    const Row &r = m_rows[row];
    // Tabs between the fields let a copied row fall into separate cells when pasted into a
    // spreadsheet. The value is given in full, not elided.
    return r.name + u'\t' + r.type + u'\t' + r.value;
}

QString JWTClaimsList::rowAccessibleName(int row) const
{
    const Row &r = m_rows[row];
    // The value is cut to 500 characters, so a huge claim does not become a huge accessible name.
    return r.name + u", "_qs + r.type + u", "_qs + r.value.left(500);
}

// Paints back to front: the selection fill, the hairline, then the three texts from left to right.
void JWTClaimsList::paintRow(QPainter &painter, int row, const QRect &bounds) const
{
    const QRectF rect(bounds);
    const Row &r = m_rows[row];
    if (isRowSelected(row))
        painter.fillRect(rect, CraftelColor::accentSoft.resolve());
    // bottom() of a QRectF is top plus height, so a row at 40 with height 40 gets its hairline
    // from 79 to 80, inside the row.
    painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), CraftelColor::hairline.resolve());
    qreal x = rect.left() + sideInset;
    const QFont nameFont = CraftelFont::monospaced(13, QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(CraftelColor::primaryText.resolve());
    painter.drawText(QRectF(x, rect.top(), nameWidth, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     elided(r.name, nameFont, nameWidth));
    x += nameWidth + spacing;
    painter.setFont(CraftelFont::monospaced(11, QFont::DemiBold));
    painter.setPen(CraftelColor::tertiaryText.resolve());
    painter.drawText(QRectF(x, rect.top(), typeWidth, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, r.type);
    x += typeWidth + spacing;
    const QFont valueFont = CraftelFont::monospaced(13);
    // What remains up to the right inset: 600 - 16 - 244 = 340 for a row 600 wide. A very narrow
    // row gives 0 rather than a negative width.
    const qreal valueWidth = std::max<qreal>(0, rect.right() - sideInset - x);
    painter.setFont(valueFont);
    painter.drawText(QRectF(x, rect.top(), valueWidth, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     elided(r.value, valueFont, valueWidth));
}

JWTClaimsTable::JWTClaimsTable(QWidget *parent) : QWidget(parent), m_list(new JWTClaimsList(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ClaimsHeader(this));
    // The list takes the height that the fixed header leaves.
    layout->addWidget(m_list, 1);
}

} // namespace JWTFeature
