/*
 * Renders the status glyphs and the application artwork into images and reads single pixels back,
 * which ties shapes and colours to fixed coordinates. The appearance is a shared instance that
 * keeps its last choice between slots, so tests that depend on light or dark set it before
 * drawing. The same artwork is checked as painted directly, as PNG and as SVG.
 */
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelStatusGlyph.h"
#include "DesignSystem/CraftelsIcon.h"
#include "DesignSystem/QuillboxIconArtwork.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

using namespace DesignSystem;

namespace {

// Draws one glyph over the whole canvas. The image is cleared first because a new QImage holds
// undefined pixels, and the tests rely on untouched ones being transparent.
QImage glyph(CraftelStatusGlyph::Kind kind, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    CraftelStatusGlyph::draw(painter, QRectF(0, 0, width, height), kind);
    return image;
}

} // namespace

class TestCraftelArtwork : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // For each kind, disc is a point on the coloured body clear of the mark, and mark is a point
    // on the white sign. The points depend on the 48 pixel canvas used by the test.
    void statusGlyphs_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QPoint>("disc");
        QTest::addColumn<QPoint>("mark");
        // At 48 pixels every design unit is 2 pixels.
        QTest::addRow("ok") << int(CraftelStatusGlyph::Kind::ok) << QPoint(10, 24) << QPoint(21, 30);
        QTest::addRow("error") << int(CraftelStatusGlyph::Kind::error) << QPoint(10, 24) << QPoint(24, 20);
        QTest::addRow("info") << int(CraftelStatusGlyph::Kind::info) << QPoint(10, 24) << QPoint(24, 28);
        // Its body is sampled lower than the others, at (5, 19) in design units, where they use
        // (5, 12).
        QTest::addRow("warning") << int(CraftelStatusGlyph::Kind::warning) << QPoint(10, 38) << QPoint(24, 24);
    }
    void statusGlyphs()
    {
        QFETCH(int, kind);
        QFETCH(QPoint, disc);
        QFETCH(QPoint, mark);
        const auto k = CraftelStatusGlyph::Kind(kind);
        for (const auto appearance : {CraftelAppearanceChoice::light, CraftelAppearanceChoice::dark}) {
            // Must come before both the drawing and resolve(), as each uses the appearance in
            // effect at that moment.
            CraftelAppearance::instance().setChoice(appearance);
            const QImage image = glyph(k, 48, 48);
            QCOMPARE(image.pixel(disc), CraftelStatusGlyph::color(k).resolve().rgba());
            QCOMPARE(image.pixel(mark), qRgb(255, 255, 255)); // white under both appearances
        }
    }

    void noneIsAnEmptyRing()
    {
        CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::light);
        QImage image = glyph(CraftelStatusGlyph::Kind::none, 48, 48);
        // The centre stays fully transparent: the ring has no fill.
        QCOMPARE(image.pixel(24, 24), qRgba(0, 0, 0, 0));
        QCOMPARE(image.pixel(6, 24), QColor(0xAE, 0xAE, 0xB2).rgba()); // ring at x 3 (2 units wide)
        CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::dark);
        image = glyph(CraftelStatusGlyph::Kind::none, 48, 48);
        QCOMPARE(image.pixel(6, 24), QColor(0x6E, 0x6E, 0x76).rgba());
    }

    void nonSquareCanvasStretchesTheDisc()
    {
        // Here a design unit is 4 pixels wide and 1 high. The glyph fills the canvas and does not
        // keep its proportions: a centred 24 pixel disc would start at x 36 and leave pixel (12,
        // 12) empty.
        const QImage image = glyph(CraftelStatusGlyph::Kind::error, 96, 24);
        QVERIFY(qAlpha(image.pixel(12, 12)) == 255);  // x 3 units, inside the wide ellipse
        QCOMPARE(qAlpha(image.pixel(12, 3)), 0);      // above the ellipse's flank
    }

    void artworkLeavesThePainterAsItWas()
    {
        QImage image(1024, 1024, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // A brush the artwork has no reason to leave behind, so the checks after draw() can tell
        // whether the state was restored.
        painter.setBrush(Qt::red);
        QuillboxIconArtwork::draw(painter);
        QVERIFY(!painter.hasClipping());
        QCOMPARE(painter.brush().color(), QColor(Qt::red));
        // Ends painting before the pixels are read.
        painter.end();
        QCOMPARE(image.pixel(50, 50), qRgba(0, 0, 0, 0));        // margin
        QCOMPARE(image.pixel(150, 512), qRgb(0x2F, 0x6F, 0xDE)); // base
        // Second tile above and to the right of the first, their overlap pale yellow.
        QCOMPARE(image.pixel(300, 700), qRgb(255, 255, 255));    // first tile only
        QCOMPARE(image.pixel(700, 300), qRgb(0xFF, 0xD4, 0x3B)); // second tile only
        QCOMPARE(image.pixel(512, 512), qRgb(0xFF, 0xF1, 0xA8)); // overlap
    }

    // The icon theme's files show the same artwork as the window does.
    void artworkFilesShowTheArtwork()
    {
        QImage small;
        // Goes through the PNG decoder, so the bytes must be a complete image and not just the
        // right pixels.
        QVERIFY(small.loadFromData(QuillboxIconArtwork::png(48), "PNG"));
        QCOMPARE(small.size(), QSize(48, 48));
        QCOMPARE(small.pixel(1, 1), qRgba(0, 0, 0, 0));
        // The centre of 48 pixels corresponds to (512, 512) in the artwork, where both tiles
        // overlap.
        QCOMPARE(small.pixel(24, 24), qRgb(0xFF, 0xF1, 0xA8));

        QSvgRenderer renderer(QuillboxIconArtwork::svg());
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBox(), QRect(0, 0, 1024, 1024));
        // A quarter of the 1024 unit canvas, so the samples are those of the painter test divided
        // by 4 and rounded down: (150, 512) becomes (37, 128) and (300, 700) becomes (75, 175).
        QImage drawn(256, 256, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the image is examined.
            QPainter painter(&drawn);
            renderer.render(&painter);
        }
        QCOMPARE(drawn.pixel(12, 12), qRgba(0, 0, 0, 0));         // margin
        QCOMPARE(drawn.pixel(37, 128), qRgb(0x2F, 0x6F, 0xDE));   // base
        QCOMPARE(drawn.pixel(75, 175), qRgb(255, 255, 255));      // first tile only
        QCOMPARE(drawn.pixel(175, 75), qRgb(0xFF, 0xD4, 0x3B));   // second tile only
        QCOMPARE(drawn.pixel(128, 128), qRgb(0xFF, 0xF1, 0xA8));  // overlap
    }

    void appIconOccupiesItsSize()
    {
        const CraftelsIconView view(CraftelsIcon{64});
        // The hint follows the size given to the icon, and two icons are equal when their sizes
        // are.
        QCOMPARE(view.sizeHint(), QSize(64, 64));
        QCOMPARE(view.accessibleName(), QStringLiteral("Quillbox"));
        QVERIFY((CraftelsIcon{64} == CraftelsIcon{64}));
        QVERIFY(!(CraftelsIcon{64} == CraftelsIcon{32}));
    }
};

QTEST_MAIN(TestCraftelArtwork)
#include "tst_craftelartwork.moc"
