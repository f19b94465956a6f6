/*
 * Drives a colour preview panel through its child widgets, which are looked up by object name, and
 * checks the picker model behind it. Typed hex, presses in the square, slider moves and arrow keys
 * end up in one picker value, and the tests compare that value with the field, labels, accessible
 * texts, clipboard and change callback. Some tests use a picker on its own, where positions and
 * sizes can be chosen freely. The last one paints the checkerboard into an image and reads single
 * pixels back.
 */
#include "WorkspaceFeature/Paste/CSSColorPreview.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// The parse result is dereferenced unchecked, so pass only hex text that parses.
CSSColorValue colorOf(const QString &hex)
{
    return *CSSColorValue::fromHex(hex);
}

// Finds a child by the suffix of its object name. A missing part ends the whole run through
// qFatal, so callers can use the pointer without a null check.
template <typename T>
T *part(const QWidget &panel, const QString &name)
{
    T *found = panel.findChild<T *>(u"paste.colorPreview."_s + name);
    if (!found)
        qFatal("no part %s", qPrintable(name));
    return found;
}

// Selecting everything first makes the typed keys replace the present text instead of adding to
// it; Return then applies it.
void enterHex(CSSColorPreview &panel, const QString &text)
{
    auto *field = part<QLineEdit>(panel, u"hex"_s);
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Sends the row an enter event, as if the pointer had moved onto it, before its copy button is
// looked up and later clicked.
PasteRowCopyButton *copyButton(const CSSColorPreview &panel, const QString &row)
{
    auto *rowWidget = part<QWidget>(panel, u"row."_s + row);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(rowWidget, &enter);
    return rowWidget->findChild<PasteRowCopyButton *>();
}

} // namespace

class tst_CSSColorPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void applyingHex_data();
    void applyingHex();
    void invalidHexKeepsEverything();
    void squareClampsToItsEdges_data();
    void squareClampsToItsEdges();
    void opacityKeepsTheAlphaPair();
    void hueSurvivesBlack();
    void textsTruncateAndRound();
    void copyTakesTheShownColour();
    void checkerboard();
};

void tst_CSSColorPreview::applyingHex_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("hue");
    QTest::addColumn<QString>("opacity");
    QTest::addColumn<int>("alpha");
    QTest::newRow("short green") << u"0f0"_s << u"#00FF00"_s << 1.0 / 3 << u"100%"_s << 255;
    // Each short digit doubles, so 0f08 becomes 00 FF 00 88. Alpha 0x88 is 136, and 136 / 255 =
    // 0.533 is shown as 53%.
    QTest::newRow("short with alpha") << u"0f08"_s << u"#00FF0088"_s << 1.0 / 3 << u"53%"_s << 136;
    QTest::newRow("hash and lower case") << u"#ff8000"_s << u"#FF8000"_s << 30.0 / 360 << u"100%"_s << 255;
}

void tst_CSSColorPreview::applyingHex()
{
    QFETCH(QString, entered);
    QFETCH(QString, field);
    QFETCH(double, hue);
    QFETCH(QString, opacity);
    QFETCH(int, alpha);
    QList<CSSColorValue> changes;
    CSSColorPreview panel(colorOf(u"#336699"_s), [&](const CSSColorValue &c) { changes.append(c); });
    enterHex(panel, entered);
    const CSSColorPicker &picker = panel.picker();
    QCOMPARE(part<QLineEdit>(panel, u"hex"_s)->text(), field);
    QCOMPARE(picker.value().hexText(), field);
    QCOMPARE(picker.value().alpha, alpha);
    // The tolerance is needed because channels are whole bytes: in #FF8000 green is 128 / 255 =
    // 0.502, which gives about 30.1 degrees rather than 30.
    QVERIFY(qAbs(picker.hue() - hue) < 1e-3);
    QCOMPARE(picker.saturation(), picker.value().hsb().saturation);
    QCOMPARE(part<QLabel>(panel, u"opacityText"_s)->text(), opacity);
    // The panel is never shown, so isVisible() would be false for every child. isVisibleTo() tells
    // whether the label would appear if the panel did.
    QVERIFY(!part<QLabel>(panel, u"message"_s)->isVisibleTo(&panel));
    // One callback for the whole entry: the single keystrokes before Return must not report a
    // change.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.last(), picker.value());
    QCOMPARE(part<QLabel>(panel, u"rgb"_s)->text(), picker.value().rgbText());

    // The button applies the field as Return does.
    part<QLineEdit>(panel, u"hex"_s)->setText(u"#000"_s);
    part<QToolButton>(panel, u"apply"_s)->click();
    QCOMPARE(picker.value().hexText(), u"#000000"_s);
    QCOMPARE(changes.size(), 2);
}

void tst_CSSColorPreview::invalidHexKeepsEverything()
{
    int changes = 0;
    CSSColorPreview panel(colorOf(u"#336699"_s), [&](const CSSColorValue &) { ++changes; });
    panel.resize(480, 420);
    enterHex(panel, u"zzz"_s);
    QVERIFY(panel.picker().invalidHex());
    QVERIFY(part<QLabel>(panel, u"message"_s)->isVisibleTo(&panel));
    QCOMPARE(part<QLabel>(panel, u"message"_s)->text(), u"Use 3, 4, 6, or 8 hex digits, with or without #."_s);
    QCOMPARE(part<QLineEdit>(panel, u"hex"_s)->text(), u"zzz"_s);
    QCOMPARE(panel.picker().value().hexText(), u"#336699"_s);
    // A rejected entry leaves the typed text in the field, while the value and the texts derived
    // from it stay at the old colour and no change is reported.
    QCOMPARE(part<QLabel>(panel, u"rgb"_s)->text(), colorOf(u"#336699"_s).rgbText());
    QCOMPARE(changes, 0);

    // A drag in the square takes over: message gone, the field shows the new colour.
    auto *square = part<QWidget>(panel, u"square"_s);
    QTest::mousePress(square, Qt::LeftButton, {}, QPoint(-5, -5)); // beyond the corner: white
    QVERIFY(!panel.picker().invalidHex());
    QVERIFY(!part<QLabel>(panel, u"message"_s)->isVisibleTo(&panel));
    QCOMPARE(part<QLineEdit>(panel, u"hex"_s)->text(), u"#FFFFFF"_s);
    QCOMPARE(changes, 1);
}

void tst_CSSColorPreview::squareClampsToItsEdges_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("hex");
    QTest::newRow("top left is white") << QPointF(0, 0) << u"#FFFFFF"_s;
    // With a 240 by 160 square, x sets saturation and y lowers brightness: (120, 160) gives 0.5
    // and 1 - 160 / 160 = 0, which is black at whatever saturation.
    QTest::newRow("bottom edge is black") << QPointF(120, 160) << u"#000000"_s;
    QTest::newRow("beyond the bottom is black") << QPointF(-40, 900) << u"#000000"_s;
    // x = 900 clamps to saturation 1 and y = -5 to brightness 1, so the starting red comes back
    // unchanged.
    QTest::newRow("beyond the top right is the pure hue") << QPointF(900, -5) << u"#FF0000"_s;
}

void tst_CSSColorPreview::squareClampsToItsEdges()
{
    QFETCH(QPointF, at);
    QFETCH(QString, hex);
    CSSColorPicker picker(colorOf(u"#FF0000"_s));
    picker.pickInSquare(at.x(), at.y(), 240, 160);
    QCOMPARE(picker.value().hexText(), hex);
    QVERIFY(picker.saturation() >= 0 && picker.saturation() <= 1);
    QVERIFY(picker.brightness() >= 0 && picker.brightness() <= 1);
}

void tst_CSSColorPreview::opacityKeepsTheAlphaPair()
{
    // An empty callback is allowed here; the panel must work with nobody listening.
    CSSColorPreview panel(colorOf(u"#336699"_s), {});
    auto *slider = part<QSlider>(panel, u"opacity"_s);
    QCOMPARE(slider->accessibleName(), u"Opacity"_s);
    slider->setValue(slider->maximum() / 2);
    // Nine characters are the # and eight digits, so the alpha pair has been added to the
    // six-digit colour.
    QCOMPARE(panel.picker().value().hexText().size(), 9);
    QCOMPARE(part<QLabel>(panel, u"opacityText"_s)->text(), u"50%"_s);
    slider->setValue(slider->maximum());
    // Back at full opacity the FF pair stays, although the starting colour had none. Once opacity
    // has been moved, the text does not shrink to six digits again.
    QCOMPARE(panel.picker().value().hexText(), u"#336699FF"_s);
    QCOMPARE(part<QLineEdit>(panel, u"hex"_s)->text(), u"#336699FF"_s);
}

void tst_CSSColorPreview::hueSurvivesBlack()
{
    CSSColorPreview panel(colorOf(u"#000000"_s), {});
    auto *hue = part<QSlider>(panel, u"hue"_s);
    hue->setValue(hue->maximum() / 2);
    // Black has no hue of its own in RGB, so the picker has to store the hue beside the colour;
    // deriving it from the value would lose the slider's position.
    QCOMPARE(panel.picker().value().hexText(), u"#000000"_s);
    QCOMPARE(panel.picker().hue(), 0.5);
    // Brightness back up shows the hue that was kept.
    CSSColorPicker picker = panel.picker();
    // Works on a copy, so the panel keeps its black. The top right corner means saturation 1 and
    // brightness 1, and hue 0.5 is 180 degrees, which is cyan.
    picker.pickInSquare(240, 0, 240, 160);
    QCOMPARE(picker.value().hexText(), u"#00FFFF"_s);
}

void tst_CSSColorPreview::textsTruncateAndRound()
{
    CSSColorPicker picker(colorOf(u"#FF0000"_s));
    // Both inputs are 0.996, yet the texts differ: saturation is cut to 99%, while opacity is
    // rounded from 99.6 to 100%.
    picker.pickInSquare(0.996 * 1000, 0, 1000, 160);
    picker.setOpacity(0.996);
    QCOMPARE(picker.squareDescription(), u"99% saturation, 100% brightness"_s);
    QCOMPARE(picker.opacityText(), u"100%"_s);
    // One step is 5 points, from 100% to 95%. The thirty steps up that follow would pass 1 by far,
    // so they check that brightness stops there.
    picker.adjustBrightness(false);
    QCOMPARE(picker.squareDescription(), u"99% saturation, 95% brightness"_s);
    for (int i = 0; i < 30; ++i)
        picker.adjustBrightness(true);
    QCOMPARE(picker.brightness(), 1.0);

    CSSColorPreview panel(colorOf(u"#FF0000"_s), {});
    auto *square = part<QWidget>(panel, u"square"_s);
    QCOMPARE(square->accessibleName(), u"Saturation and brightness"_s);
    QCOMPARE(square->accessibleDescription(), u"100% saturation, 100% brightness"_s);
    // The Down key in the square takes the same 5 point step, and the accessible description has
    // to follow it.
    QTest::keyClick(square, Qt::Key_Down);
    QCOMPARE(square->accessibleDescription(), u"100% saturation, 95% brightness"_s);
    QCOMPARE(part<QWidget>(panel, u"swatch"_s)->accessibleName(), u"Selected color "_s + panel.picker().value().hexText());
}

void tst_CSSColorPreview::copyTakesTheShownColour()
{
    CSSColorPreview panel(colorOf(u"#336699"_s), {});
    auto *field = part<QLineEdit>(panel, u"hex"_s);
    field->selectAll();
    QTest::keyClicks(field, u"#123"_s); // typed, not applied
    PasteRowCopyButton *hex = copyButton(panel, u"hex"_s);
    QCOMPARE(hex->toolTip(), u"Copy HEX"_s);
    QTest::mouseClick(hex, Qt::LeftButton);
    // The copied text comes from the applied colour, not from the #123 still standing in the
    // field.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"#336699"_s);
    PasteRowCopyButton *rgb = copyButton(panel, u"rgb"_s);
    QCOMPARE(rgb->toolTip(), u"Copy RGB"_s);
    QTest::mouseClick(rgb, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), colorOf(u"#336699"_s).rgbText());
    PasteRowCopyButton *hsl = copyButton(panel, u"hsl"_s);
    QTest::mouseClick(hsl, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), colorOf(u"#336699"_s).hslText());
}

void tst_CSSColorPreview::checkerboard()
{
    QImage image(25, 15, QImage::Format_RGB32);
    // Red appears in neither kind of square, so a pixel the drawing missed would fail its
    // comparison.
    image.fill(Qt::red);
    QPainter painter(&image);
    CSSColorPreview::drawCheckerboard(painter, image.size());
    painter.end();
    const QRgb grey = QColor::fromRgbF(0.7f, 0.7f, 0.7f).rgb();
    // The sampled points fit squares of 10 pixels that start with grey: (12, 0) is in the second
    // column, (2, 12) in the second row, and (22, 2) in the third column, grey again.
    QCOMPARE(image.pixel(0, 0), grey);
    QCOMPARE(image.pixel(12, 0), QColor(Qt::white).rgb());
    QCOMPARE(image.pixel(2, 12), QColor(Qt::white).rgb());
    QCOMPARE(image.pixel(24, 14), QColor(Qt::white).rgb()); // the last, clipped squares are drawn
    QCOMPARE(image.pixel(22, 2), grey);
}

// The macro creates a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_CSSColorPreview)
#include "tst_CSSColorPreview.moc"
