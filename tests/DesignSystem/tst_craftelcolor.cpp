/*
 * Covers the palette, the light and dark appearance, and the fonts, elevations and surfaces built
 * on them. A palette entry is a dynamic colour: turning it into a QColor picks the variant for the
 * appearance in effect at that moment. That appearance comes from the shared CraftelAppearance,
 * where an explicit choice outranks the system setting. Because the instance outlives each slot,
 * init() puts it back to a light system before every slot and table row.
 */
#include "DesignSystem/CraftelAccent.h"
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelElevation.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelSurface.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace DesignSystem;

namespace {

// Counts its paint events and keeps the colour used in the last one, so a test can tell a real
// repaint from a mere change of setting.
class CountingWidget : public QWidget {
public:
    int paints = 0;
    QColor lastColor;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        // The conversion to QColor happens here, at paint time. A colour resolved once and kept
        // would stay light after a switch to dark.
        lastColor = CraftelColor::surface;
        QPainter(this).fillRect(rect(), lastColor);
    }
};

} // namespace

class TestCraftelColor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each slot and each data row. The tests leave the appearance dark
    // or overridden as they please and rely on this reset.
    void init()
    {
        CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::system);
        CraftelAppearance::instance().setSystemDark(false);
    }

    // The column holds pointers, so the test works on the palette's own entries.
    void resolvesPerAppearance_data()
    {
        QTest::addColumn<const CraftelDynamicColor*>("color");
        QTest::addColumn<QColor>("light");
        QTest::addColumn<QColor>("dark");
        // Takes channels from 0 to 255 and alpha from 0 to 1. An alpha of 0.08 ends up as 20 of
        // 255 in the comparison.
        const auto rgba = [](int r, int g, int b, double a) { return QColor::fromRgbF(r / 255.f, g / 255.f, b / 255.f, float(a)); };
        QTest::addRow("hairline overlay") << &CraftelColor::hairline << rgba(0, 0, 0, 0.08) << rgba(255, 255, 255, 0.10);
        QTest::addRow("dangerText") << &CraftelColor::dangerText << rgba(0xD7, 0x00, 0x15, 1) << rgba(0xFB, 0x98, 0x90, 1);
        QTest::addRow("accentSoft") << &CraftelColor::accentSoft << rgba(0x0A, 0x7A, 0xFF, 0.12) << rgba(0x0A, 0x84, 0xFF, 0.22);
        QTest::addRow("accentOn") << &CraftelColor::accentOn << rgba(255, 255, 255, 1) << rgba(255, 255, 255, 1);
        QTest::addRow("trackFill") << &CraftelColor::trackFill << rgba(0, 0, 0, 0.055) << rgba(255, 255, 255, 0.07);
        QTest::addRow("menuPanel") << &CraftelColor::menuPanel << rgba(0xF6, 0xF6, 0xF8, 0.98) << rgba(0x2A, 0x2A, 0x2D, 0.98);
        QTest::addRow("blueInk") << &CraftelColor::blueInk << rgba(0x32, 0x66, 0x9A, 1) << rgba(0x82, 0xB3, 0xE5, 1);
    }
    void resolvesPerAppearance()
    {
        QFETCH(const CraftelDynamicColor*, color);
        QFETCH(QColor, light);
        QFETCH(QColor, dark);
        // Comparing through rgba() rounds both sides to 8 bits per channel, so tiny differences in
        // the stored fractions do not matter.
        QCOMPARE(color->resolve(CraftelAppearanceName::light).rgba(), light.rgba());
        QCOMPARE(color->resolve(CraftelAppearanceName::dark).rgba(), dark.rgba());
        // Drawing resolves against the appearance in effect.
        QCOMPARE(QColor(*color).rgba(), light.rgba());
        // The same entry must now give its dark variant, with no new object made.
        CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::dark);
        QCOMPARE(QColor(*color).rgba(), dark.rgba());
    }

    void paletteHasEveryMemberAndSecondNamesShareTheInstance()
    {
        // Adding or removing a palette member changes this count and the one below.
        QCOMPARE(CraftelColor::members().size(), 86u);
        // Addresses are compared, not colours: a second name must be the same object, or the two
        // could drift apart while looking equal today.
        QCOMPARE(&CraftelColor::mutedText, &CraftelColor::captionText);
        QCOMPARE(&CraftelColor::cardBackground, &CraftelColor::surface);
        QCOMPARE(&CraftelColor::windowBackground, &CraftelColor::canvas);
        QCOMPARE(&CraftelColor::subtleBackground, &CraftelColor::surfaceSubtle);
        QCOMPARE(&CraftelColor::accentBackground, &CraftelColor::accentSoft);
        QCOMPARE(&CraftelColor::positive, &CraftelColor::success);
        QCOMPARE(&CraftelColor::negative, &CraftelColor::danger);
        // Repeated names collapse in the set, so 86 names from 86 members means that each is
        // unique.
        QSet<QStringView> names;
        for (const auto& member : CraftelColor::members())
            names.insert(member.name);
        QCOMPARE(names.size(), 86);
    }

    void choiceOverridesTheSystem()
    {
        auto& appearance = CraftelAppearance::instance();
        // Attached after init(), so the reset there adds nothing to the count.
        QSignalSpy changed(&appearance, &CraftelAppearance::changed);
        appearance.setSystemDark(true);
        QVERIFY(appearance.isDark());
        appearance.setChoice(CraftelAppearanceChoice::light);
        QVERIFY(!appearance.isDark());
        appearance.setSystemDark(false); // no visible change while the choice holds
        appearance.setSystemDark(true);
        QVERIFY(!appearance.isDark());
        appearance.setChoice(CraftelAppearanceChoice::system);
        QVERIFY(appearance.isDark());
        // The three signals are system to dark, choice to light, and back to the system, which is
        // dark by then. The two system changes made under the light choice altered nothing visible
        // and must stay silent.
        QCOMPARE(changed.count(), 3);
        // The signal's argument is the new darkness, here true for the last change.
        QCOMPARE(changed.at(2).at(0).toBool(), true);
        QCOMPARE(craftelAppearanceChoiceFromRawValue(u"dark"), CraftelAppearanceChoice::dark);
        // The raw value is case-sensitive; an unknown spelling gives no choice instead of a
        // default.
        QCOMPARE(craftelAppearanceChoiceFromRawValue(u"Dark"), std::nullopt);
    }

    // Without a desktop preference the host reads the application palette, which the
    // appearance sets itself; that echo must not be taken for the system turning dark.
    void ownPaletteIsNotTakenForTheSystem()
    {
        auto& appearance = CraftelAppearance::instance();
        QVERIFY(!appearance.systemIsDark());
        appearance.setChoice(CraftelAppearanceChoice::dark);
        QCOMPARE(QApplication::palette().color(QPalette::Window).rgb(), QColor(0x1E, 0x1E, 0x1E).rgb());
        // Delivers pending events, so a palette notification still in the queue has its effect
        // before the check.
        QCoreApplication::processEvents();
        QVERIFY(!appearance.systemIsDark());
        appearance.setChoice(CraftelAppearanceChoice::system);
        // Had the dark palette been recorded as the system's setting, going back to the system
        // choice would leave the application dark.
        QVERIFY(!appearance.isDark());
        QCOMPARE(QApplication::palette().color(QPalette::Window).rgb(), QColor(0xFF, 0xFF, 0xFF).rgb());
    }

    void appearanceChangeRepaintsOpenWidgets()
    {
        CountingWidget widget;
        widget.resize(40, 40);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // The first paint has to be in before the counter is noted, or it could pass for the
        // repaint caused by the change.
        QTRY_VERIFY(widget.paints > 0);
        QCOMPARE(widget.lastColor.rgb(), QColor(0xFF, 0xFF, 0xFF).rgb());
        const int before = widget.paints;
        CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::dark);
        // Repaints arrive through the event loop, so this waits for one instead of checking at
        // once.
        QTRY_VERIFY(widget.paints > before);
        QCOMPARE(widget.lastColor.rgb(), QColor(0x1E, 0x1E, 0x1E).rgb());
        // The application palette follows as well, so widgets that draw from QPalette and not from
        // CraftelColor change along.
        QCOMPARE(QApplication::palette().color(QPalette::Window).rgb(), QColor(0x1E, 0x1E, 0x1E).rgb());
        QCOMPARE(QApplication::palette().color(QPalette::Text).rgb(), QColor(0xF2, 0xF2, 0xF5).rgb());
    }

    void accentAndElevation()
    {
        // Declared here, so CraftelAccent cannot have a case for it: both enumerators must give
        // the one shared accent.
        enum class SomeKind { first, last };
        QCOMPARE(&CraftelAccent::color(SomeKind::first), &CraftelColor::accent);
        QCOMPARE(&CraftelAccent::color(SomeKind::last), &CraftelColor::accent);
        // An integer is read as 0xRRGGBB instead: 0x0A is 10, 0x84 is 132 and 0xFF is 255, with
        // full opacity.
        const QColor hex = CraftelAccent::color(0x0A84FF);
        QCOMPARE(hex.red(), 10);
        QCOMPARE(hex.green(), 132);
        QCOMPARE(hex.blue(), 255);
        QCOMPARE(hex.alphaF(), 1.0f);
        QCOMPARE(craftelElevationStyle(CraftelElevation::drawer).strokeOpacity, 0.0);
        // Negative means upwards, which is why the margins below are larger at the top.
        QCOMPARE(craftelElevationStyle(CraftelElevation::drawer).shadowYOffset, -6.0);
        QCOMPARE(craftelElevationStyle(CraftelElevation::hairline).shadowRadius, 0.0);
        // With a shadow radius of zero there is nothing to leave room for.
        QCOMPARE(CraftelSurface::shadowMargins(CraftelElevation::hairline), QMarginsF());
        // The drawer's shadow reaches further above the surface than below it.
        const QMarginsF drawer = CraftelSurface::shadowMargins(CraftelElevation::drawer);
        QVERIFY(drawer.top() > drawer.bottom());
    }

    void surfaceDrawsBorderOnlyWhenTheElevationHasOne()
    {
        // Paints a white surface over a white ground, 10 pixels in from each side, so a darker
        // pixel can come just from a border or a shadow.
        const auto render = [](CraftelElevation elevation) {
            QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            CraftelSurface::paint(painter, QRectF(10, 10, 40, 40), Qt::white, 8, elevation);
            return image;
        };
        // Light appearance: the hairline border is dark ink at 7% on the left edge's inner pixel.
        const QImage hairline = render(CraftelElevation::hairline);
        // Black at 7% over white gives about 237, so 250 is a loose bound that still tells a
        // border from none.
        QVERIFY(qRed(hairline.pixel(10, 30)) < 250);
        QCOMPARE(hairline.pixel(30, 30), qRgb(255, 255, 255));
        QCOMPARE(hairline.pixel(30, 5), qRgb(255, 255, 255)); // no shadow
        const QImage drawer = render(CraftelElevation::drawer);
        QCOMPARE(drawer.pixel(10, 30), qRgb(255, 255, 255)); // no border
        // Lies 2 pixels above the surface, whose top edge is at y 10.
        QVERIFY(qRed(drawer.pixel(30, 8)) < 255);             // shadow above
    }

    // Sizes are expected in pixels, some of them fractional.
    void fontsArePixelSized_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<qreal>("pixels");
        QTest::addColumn<int>("weight");
        QTest::addRow("pageTitle") << CraftelFont::pageTitle() << 22.0 << int(QFont::DemiBold);
        QTest::addRow("body") << CraftelFont::body() << 13.0 << int(QFont::Normal);
        QTest::addRow("label") << CraftelFont::label() << 12.5 << int(QFont::Medium);
        QTest::addRow("micro") << CraftelFont::micro() << 10.5 << int(QFont::Bold);
        QTest::addRow("code") << CraftelFont::code() << 12.5 << int(QFont::Normal);
    }
    void fontsArePixelSized()
    {
        QFETCH(QFont, font);
        QFETCH(qreal, pixels);
        QFETCH(int, weight);
        // The fonts carry point sizes, so the expected pixels depend on the screen: at 96 dpi,
        // 16.5 points are 16.5 * 96 / 72 = 22 pixels.
        const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        // Compares whole tenths of a pixel, 125 for 12.5, which absorbs rounding in the
        // conversion. A font set by pixel size would report -1 points and fail.
        QCOMPARE(qRound(font.pointSizeF() * dpi / 72.0 * 10), qRound(pixels * 10));
        QCOMPARE(int(font.weight()), weight);
        // Repeated calls return the same object, so a caller may keep the reference.
        QCOMPARE(&CraftelFont::body(), &CraftelFont::body());
    }
};

QTEST_MAIN(TestCraftelColor)
#include "tst_craftelcolor.moc"
