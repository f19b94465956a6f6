/*
 * Paints a surface card with the production painter and again as a plain antialiased path, then
 * compares the two images pixel by pixel. Both helpers start from the same filled canvas, so any
 * difference comes from the way the card is painted. Each data row supplies the canvas, fill and
 * edge colours and the corner radius. Straight edges and the fill beside them must match exactly,
 * while corners are allowed a small tolerance.
 */
#include "DesignSystem/OpaqueColor.h"
#include "DesignSystem/SurfaceCardPainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>

namespace {

// The window canvas the card stands on.
QImage canvas(const QColor& behind)
{
    QImage image(120, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(behind);
    return image;
}

// The card as one antialiased path: the see-through edge stroked over the fill.
QImage referenceCard(const QColor& behind, const QColor& fill, const QColor& edge, qreal radius)
{
    QImage image = canvas(behind);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    // A pen one pixel wide is centred on its path, so the path is inset by half a pixel: across
    // 120 pixels it runs from 0.5 to 119.5 and the stroke fills columns 0 and 119 completely. The
    // radius shrinks by the same half, which gives the outside of the stroke the full radius.
    painter.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    return image;
}

QImage paintedCard(const QColor& behind, const QColor& fill, const QColor& edge, qreal radius)
{
    QImage image = canvas(behind);
    QPainter painter(&image);
    DesignSystem::paintSurfaceCard(painter, QRectF(image.rect()), radius, fill, edge);
    return image;
}

int channelDistance(QRgb a, QRgb b)
{
    // The largest single difference counts, not the sum, so a shift in one channel cannot hide
    // behind matches in the others.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

} // namespace

class tst_SurfaceCardPainter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matchesTheAntialiasedPath_data()
    {
        QTest::addColumn<QColor>("behind");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("edge");
        QTest::addColumn<qreal>("radius");
        QTest::addRow("light card") << QColor(255, 255, 255) << QColor(255, 255, 255) << QColor::fromRgbF(0.11f, 0.11f, 0.12f, 0.12f) << qreal(12.5);
        QTest::addRow("dark card") << QColor(30, 30, 30) << QColor(30, 30, 30) << QColor::fromRgbF(0.95f, 0.95f, 0.96f, 0.12f) << qreal(16.5);
        QTest::addRow("dark panel") << QColor(30, 30, 30) << QColor(30, 30, 30) << QColor::fromRgbF(1, 1, 1, 0.06f) << qreal(8);
        QTest::addRow("opaque edge on grey") << QColor(128, 128, 128) << QColor(240, 240, 240) << QColor(200, 40, 40) << qreal(10);
    }

    // Straight parts opaque and exact; the corners within a few levels of the one antialiased
    // path, well below the contrast of an edge.
    void matchesTheAntialiasedPath()
    {
        QFETCH(QColor, behind);
        QFETCH(QColor, fill);
        QFETCH(QColor, edge);
        QFETCH(qreal, radius);
        const QImage painted = paintedCard(behind, fill, edge, radius);
        const QImage reference = referenceCard(behind, fill, edge, radius);
        const QRgb opaqueEdge = DesignSystem::opaqueOver(edge, fill).rgba();
        const int middle = painted.height() / 2;
        QCOMPARE(painted.pixel(0, middle), opaqueEdge);
        QCOMPARE(painted.pixel(painted.width() - 1, middle), opaqueEdge);
        QCOMPARE(painted.pixel(painted.width() / 2, 0), opaqueEdge);
        QCOMPARE(painted.pixel(painted.width() / 2, painted.height() - 1), opaqueEdge);
        // Column 1 is already pure fill, which holds the edge to exactly one pixel.
        QCOMPARE(painted.pixel(1, middle), fill.rgba());
        // The corner pixel lies outside the curve even at the smallest radius, 8: its nearest
        // point to the arc's centre is about 9.9 away.
        QCOMPARE(painted.pixel(0, 0), behind.rgba());
        int worst = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                worst = std::max(worst, channelDistance(painted.pixel(x, y), reference.pixel(x, y)));
        QVERIFY2(worst <= 8, qPrintable(QString::number(worst)));
    }
};

QTEST_MAIN(tst_SurfaceCardPainter)
#include "tst_surfacecardpainter.moc"
