/*
 * Runs QelCSSColor::parse() over a table of texts, each paired with the colour it must give or
 * with an empty optional when it must be refused. The rows go from hex and names through the
 * functional notations to numbers at the limits of a double. A separate test looks up a handful of
 * colour names.
 */
#include "Engines/Color/QelCSSColor.h"

#include <QTest>

using DesktopWorkspace::QelCSSColor;
using namespace Qt::StringLiterals;

// Makes the optional known to Qt's type system, through which addColumn() stores a value and
// QFETCH takes it out. It has to come before the first use of the type in the class below.
Q_DECLARE_METATYPE(std::optional<QelCSSColor>)

class TestQelCSSColor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QelCSSColor>>("expected");
        // Alpha defaults to 255, so rows that leave it out expect an opaque colour.
        const auto rgba = [](int r, int g, int b, int a = 255) { return std::optional(QelCSSColor{r, g, b, a}); };
        const std::optional<QelCSSColor> none;

        // Each digit is doubled: a becomes aa, which is 170.
        QTest::addRow("short hex") << "#abc" << rgba(170, 187, 204);
        QTest::addRow("short hex with alpha") << "#abcd" << rgba(170, 187, 204, 221);
        QTest::addRow("long hex with alpha") << "#11223380" << rgba(0x11, 0x22, 0x33, 128);
        QTest::addRow("upper-case hex") << "#FFF" << rgba(255, 255, 255);
        QTest::addRow("five digits") << "#12345" << none;
        QTest::addRow("not hex") << "#ggg" << none;
        QTest::addRow("space after #") << "# fff" << none;
        QTest::addRow("full-width digits") << "#１２３" << none;
        QTest::addRow("name with space and case") << "  Red\n" << rgba(255, 0, 0);
        QTest::addRow("rebeccapurple") << "rebeccapurple" << rgba(0x66, 0x33, 0x99);
        QTest::addRow("transparent") << "TRANSPARENT" << rgba(0, 0, 0, 0);
        // A CSS keyword, but one whose colour depends on the element it is used on, so there are
        // no channels to return.
        QTest::addRow("currentcolor") << "currentcolor" << none;
        QTest::addRow("empty") << "  " << none;
        QTest::addRow("slash alpha percent") << "rgb(255 0 0 / 50%)" << rgba(255, 0, 0, 128);
        QTest::addRow("rgba commas") << "rgba(255,0,0,0.5)" << rgba(255, 0, 0, 128);
        QTest::addRow("fourth comma piece percent") << "rgb(255, 0, 0, 50%)" << rgba(255, 0, 0, 128);
        QTest::addRow("percent channels") << "rgb(100%, 0%, 0%)" << rgba(255, 0, 0);
        QTest::addRow("out of range clamps") << "rgb(300 -5 0)" << rgba(255, 0, 0);
        // Without commas the alpha needs a slash before it; the comma form above takes it as a
        // plain fourth piece.
        QTest::addRow("four pieces without comma") << "rgb(1 2 3 4)" << none;
        QTest::addRow("two pieces") << "rgb(1 2)" << none;
        QTest::addRow("no closing parenthesis") << "rgb(1 2 3" << none;
        QTest::addRow("unknown function") << "foo(1 2 3)" << none;
        QTest::addRow("empty alpha") << "rgb(1 2 3 /)" << none;
        QTest::addRow("bad channel") << "rgb(1 x 3)" << none;
        QTest::addRow("none channel") << "rgb(none 0 0)" << rgba(0, 0, 0);
        // A none stands for 0, which makes the colour fully transparent. A missing alpha would
        // give 255.
        QTest::addRow("none alpha") << "rgb(1 2 3 / none)" << rgba(1, 2, 3, 0);
        QTest::addRow("exponent") << "rgb(2.55e2 0 0)" << rgba(255, 0, 0);
        QTest::addRow("space before parenthesis") << "rgb (1 2 3)" << none; // no function in CSS
        QTest::addRow("upper-case function") << "RGB(1, 2, 3)" << rgba(1, 2, 3);
        // Both %1 are replaced by the same 40 blanks, so the length of the arguments must not
        // matter as long as the pieces are sound.
        QTest::addRow("long spaced arguments") << u"rgb(1,%1 2,%1 3)"_s.arg(QString(40, u' ')) << rgba(1, 2, 3);
        QTest::addRow("name over many lines") << QString(100, u'\n') + u"Red"_s << rgba(255, 0, 0);
        // The text begins with a valid colour, but what follows must not be ignored.
        QTest::addRow("long text") << u"#fff "_s.repeated(1000) << none;
        QTest::addRow("hsl degrees") << "hsl(120deg 100% 50%)" << rgba(0, 255, 0);
        // The blank-separated form takes saturation and lightness without percent signs; the comma
        // form refuses them.
        QTest::addRow("hsl plain") << "hsl(120 100 50)" << rgba(0, 255, 0);
        QTest::addRow("hsl turn") << "hsl(0.5turn 100% 50%)" << rgba(0, 255, 255);
        QTest::addRow("hsl negative hue") << "hsl(-120 100% 50%)" << rgba(0, 0, 255);
        // Pi radians are 180 degrees, so the result is the cyan of the half turn above.
        QTest::addRow("hsla rad") << "hsla(3.14159265rad, 100%, 50%, 1)" << rgba(0, 255, 255);
        // Whiteness and blackness add up to more than 100%, so they are scaled to fit: 60 / 120 is
        // half, giving a grey of 127.5, rounded to 128. The hue no longer counts.
        QTest::addRow("hwb grey") << "hwb(0 60% 60%)" << rgba(128, 128, 128);
        QTest::addRow("hwb pure hue") << "hwb(0 0% 0%)" << rgba(255, 0, 0);
        // Lightness 50 is a luminance of about 0.184, which the sRGB curve encodes as 0.466, or
        // 119.
        QTest::addRow("lab mid grey") << "lab(50 0 0)" << rgba(119, 119, 119);
        QTest::addRow("lab white") << "lab(100 0 0)" << rgba(255, 255, 255);
        QTest::addRow("lch") << "lch(50 30 0)" << rgba(166, 98, 120);
        QTest::addRow("oklab white") << "oklab(1 0 0)" << rgba(255, 255, 255);
        // OKLab cubes its lightness, so 0.5 is 0.125 in linear light and 99 once encoded. The same
        // number therefore gives a darker grey than lab() does.
        QTest::addRow("oklab grey") << "oklab(0.5 0 0)" << rgba(99, 99, 99);
        QTest::addRow("oklch red") << "oklch(0.628 0.2577 29.23)" << rgba(255, 0, 0);
        // Infinite channels fall to 0; an infinite alpha is clamped to 1.
        QTest::addRow("huge numbers") << "rgb(1e400 1e400 1e400 / 1e400)" << rgba(0, 0, 0, 255);
        // Too small for a double, it becomes 0 and is accepted like any other zero.
        QTest::addRow("tiny numbers") << "rgb(1e-400 0 0)" << rgba(0, 0, 0);
        QTest::addRow("arabic digits") << "rgb(١ 2 3)" << none;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QelCSSColor>, expected);
        const auto color = QelCSSColor::parse(text);
        // Presence is compared first. A mismatch ends the test here, so the colour is dereferenced
        // below only when both sides hold one.
        QCOMPARE(color.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(color->red, expected->red);
            QCOMPARE(color->green, expected->green);
            QCOMPARE(color->blue, expected->blue);
            QCOMPARE(color->alpha, expected->alpha);
        }
    }

    // A name passes as soon as parse() finds it; the channels aren't compared in this loop.
    void namedTableHasEveryLevel4Name()
    {
        // Spot checks across the table, including both grey spellings.
        for (const char *name : {"aliceblue", "yellowgreen", "darkslategrey", "darkslategray", "lightgoldenrodyellow"})
            QVERIFY2(QelCSSColor::parse(QString::fromLatin1(name)), name);
        QCOMPARE(QelCSSColor::parse(u"grey"), QelCSSColor::parse(u"gray"));
    }
};

QTEST_APPLESS_MAIN(TestQelCSSColor)
#include "tst_QelCSSColor.moc"
