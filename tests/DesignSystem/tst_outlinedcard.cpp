/*
 * Compares a card as the widget paints itself with the same card drawn as a single rounded
 * rectangle, both on images filled with the canvas colour. The data table gives appearance, radius
 * and size; the test sets the shared appearance first, then creates and shows the card, and makes
 * the two images last, so that both are coloured under the same choice. A second test paints a
 * tall card inside paintsWithoutThePool.
 */
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/OutlinedCard.h"
#include "Support/HeldThreadPool.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using DesignSystem::CraftelAppearance;
using DesignSystem::CraftelAppearanceChoice;
using DesignSystem::CraftelColor;
using DesignSystem::OutlinedCard;

namespace {

QImage canvasImage(QSize size)
{
    // The image starts with undefined pixels, so it must be filled before translucent edges are
    // blended onto it.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(CraftelColor::canvas));
    return image;
}

QImage rendered(OutlinedCard& card)
{
    QImage image = canvasImage(card.size());
    // Leaving out DrawWindowBackground keeps the canvas fill where the card paints nothing. The
    // empty region stands for the whole widget.
    card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The card as one antialiased rounded rectangle, hairline blended over the surface.
QImage drawnWhole(const OutlinedCard& card, qreal radius)
{
    QImage image = canvasImage(card.size());
    QPainter painter(&image);
    painter.setClipRegion(card.mask());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(CraftelColor::hairline), 1));
    painter.setBrush(QColor(CraftelColor::surface));
    // A 1-wide pen straddles its outline, so the half-pixel inset puts it on whole pixels: at
    // width 200 the right side runs at x = 199.5 and covers pixel 199.
    painter.drawRoundedRect(QRectF(card.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    return image;
}

// Over the pixels the mask shows.
int largestChannelDifference(const QImage& a, const QImage& b, const QRegion& shown)
{
    // Stays 0 if shown is empty. b is read at a's coordinates, so both images need the same size.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!shown.contains(QPoint(x, y)))
                continue;
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace

class tst_OutlinedCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after each data row as well, so a dark row does not leak into the next
    // test.
    void cleanup() { CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::system); }
    void looksLikeOneRoundedRectangle_data();
    void looksLikeOneRoundedRectangle();
    void tallCardPaintsWithoutThePool();
};

void tst_OutlinedCard::looksLikeOneRoundedRectangle_data()
{
    QTest::addColumn<CraftelAppearanceChoice>("appearance");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<QSize>("size");
    QTest::newRow("light, log input card") << CraftelAppearanceChoice::light << qreal(12) << QSize(362, 359);
    QTest::newRow("dark, log input card") << CraftelAppearanceChoice::dark << qreal(12) << QSize(362, 359);
    QTest::newRow("light, JSON card") << CraftelAppearanceChoice::light << qreal(14) << QSize(580, 700);
    // Two corners of radius 14 take 28 of the 31 rows, which leaves 3 rows of straight side.
    QTest::newRow("dark, little taller than its corners") << CraftelAppearanceChoice::dark << qreal(14) << QSize(200, 31);
}

// Every pixel on screen as the one antialiased shape gives it, but for a few levels where a
// corner meets a side.
void tst_OutlinedCard::looksLikeOneRoundedRectangle()
{
    QFETCH(CraftelAppearanceChoice, appearance);
    QFETCH(qreal, radius);
    QFETCH(QSize, size);
    CraftelAppearance::instance().setChoice(appearance);
    OutlinedCard card(radius);
    card.resize(size);
    card.show(); // the mask comes with the first resize event
    QVERIFY(largestChannelDifference(rendered(card), drawnWhole(card, radius), card.mask()) <= 6);
}

void tst_OutlinedCard::tallCardPaintsWithoutThePool()
{
    OutlinedCard card(14);
    card.resize(600, 900);
    QVERIFY(paintsWithoutThePool([&] { rendered(card); }));
}

QTEST_MAIN(tst_OutlinedCard)
#include "tst_outlinedcard.moc"
