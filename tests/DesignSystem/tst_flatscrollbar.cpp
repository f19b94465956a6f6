#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/FlatScrollBar.h"

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

using DesignSystem::CraftelAppearance;
using DesignSystem::CraftelAppearanceChoice;
using DesignSystem::FlatScrollBar;

namespace {

// Exposes the style's idea of where the thumb is, which is where clicks land.
class ProbedBar : public FlatScrollBar {
public:
    using FlatScrollBar::FlatScrollBar;
    QRect sliderRect() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    }
};

} // namespace

class tst_FlatScrollBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::system); }
    void paintsTheThumbWhereTheStylePutsIt_data();
    void paintsTheThumbWhereTheStylePutsIt();
    void followsTheAppearance();
    void draggingThePaintedThumbScrolls();
    void seeThroughBaseShowsTheParent();
};

void tst_FlatScrollBar::paintsTheThumbWhereTheStylePutsIt_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::newRow("vertical, long thumb") << Qt::Vertical << 10 << 5;
    QTest::newRow("vertical, short thumb at the end") << Qt::Vertical << 100'000 << 100'000;
    QTest::newRow("horizontal") << Qt::Horizontal << 300 << 0;
}

// Every pixel is opaque (the bar tells Qt nothing behind it needs painting), the thumb's
// middle has the thumb colour and the track away from the thumb has the track colour.
void tst_FlatScrollBar::paintsTheThumbWhereTheStylePutsIt()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, maximum);
    QFETCH(int, value);
    ProbedBar bar(orientation);
    bar.resize(orientation == Qt::Vertical ? QSize(14, 400) : QSize(400, 14));
    bar.setRange(0, maximum);
    bar.setPageStep(10);
    bar.setValue(value);

    const QImage image = bar.grab().toImage();
    QVERIFY(bar.testAttribute(Qt::WA_OpaquePaintEvent));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 255);

    const FlatScrollBar::Colors colours = bar.colors();
    const QRect slider = bar.sliderRect();
    QVERIFY(!slider.isEmpty());
    QCOMPARE(image.pixelColor(slider.center()).rgb(), colours.thumb.rgb());
    // A point of the track beside the thumb, along the bar.
    const bool vertical = orientation == Qt::Vertical;
    const int along = vertical ? slider.center().y() : slider.center().x();
    const int first = vertical ? slider.top() : slider.left();
    const int last = vertical ? slider.bottom() : slider.right();
    const int otherEnd = along < (vertical ? bar.height() : bar.width()) / 2 ? last + 4 : first - 4;
    const QPoint trackPoint = vertical ? QPoint(slider.center().x(), otherEnd) : QPoint(otherEnd, slider.center().y());
    QCOMPARE(image.pixelColor(trackPoint).rgb(), colours.track.rgb());
    // The thumb is inset across the bar, so its sides show the track.
    const QPoint side = vertical ? QPoint(0, slider.center().y()) : QPoint(slider.center().x(), 0);
    QCOMPARE(image.pixelColor(side).rgb(), colours.track.rgb());
}

void tst_FlatScrollBar::followsTheAppearance()
{
    // Bars made after each change: a test never runs the event loop's start-up, so Qt does
    // not pass a new application palette on to widgets that already exist.
    const auto coloursIn = [](CraftelAppearanceChoice choice) {
        CraftelAppearance::instance().setChoice(choice);
        return FlatScrollBar(Qt::Vertical).colors();
    };
    const FlatScrollBar::Colors light = coloursIn(CraftelAppearanceChoice::light);
    const FlatScrollBar::Colors dark = coloursIn(CraftelAppearanceChoice::dark);
    QVERIFY(light.track.lightness() > dark.track.lightness());
    QVERIFY(light.thumb != dark.thumb);
    // The thumb stands out from its track in both, and more so while it is held.
    for (const FlatScrollBar::Colors &colours : {light, dark}) {
        QVERIFY(std::abs(colours.thumb.lightness() - colours.track.lightness()) >= 30);
        QVERIFY(std::abs(colours.activeThumb.lightness() - colours.track.lightness())
                > std::abs(colours.thumb.lightness() - colours.track.lightness()));
    }
}

void tst_FlatScrollBar::draggingThePaintedThumbScrolls()
{
    ProbedBar bar(Qt::Vertical);
    bar.resize(14, 400);
    bar.setRange(0, 1'000);
    bar.setPageStep(100);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const QPoint start = bar.sliderRect().center();
    QTest::mousePress(&bar, Qt::LeftButton, {}, start);
    QVERIFY(bar.isSliderDown());
    QTest::mouseMove(&bar, start + QPoint(0, 100));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, start + QPoint(0, 100));
    QVERIFY(bar.value() > 0);
}

// A field with a see-through base sits on a card: the bar must let the card show, and its
// thumb still has to be opaque.
void tst_FlatScrollBar::seeThroughBaseShowsTheParent()
{
    ProbedBar bar(Qt::Vertical);
    bar.ensurePolished();
    QVERIFY(bar.testAttribute(Qt::WA_OpaquePaintEvent));
    QPalette palette = bar.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    bar.setPalette(palette);
    QVERIFY(!bar.testAttribute(Qt::WA_OpaquePaintEvent));
    QCOMPARE(bar.colors().thumb.alpha(), 255);
    palette.setColor(QPalette::Base, Qt::white);
    bar.setPalette(palette);
    QVERIFY(bar.testAttribute(Qt::WA_OpaquePaintEvent));
}

QTEST_MAIN(tst_FlatScrollBar)
#include "tst_flatscrollbar.moc"
