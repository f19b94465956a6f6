/*
 * Checks which hex and functional texts CSSColorValue accepts, the channels and notations it gives
 * for them, and its conversion to HSB and back. Many comparisons go through channels(), which puts
 * a whole colour in one string so that a failure shows every channel together with the alpha flag.
 * The last test holds the card's reading against QelCSSColor and, for hsl texts, against a short
 * python3 script, which is skipped when it can't be run.
 */
#include "Engines/Color/CSSColorValue.h"
#include "Engines/Color/QelCSSColor.h"

#include <QProcess>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// The fifth part shows includesAlpha, which is separate from the alpha value: #ffffffff gives
// "255,255,255,255,alpha", while #ffffff would end in "opaque".
QString channels(const CSSColorValue &color)
{
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(color.red)
        .arg(color.green)
        .arg(color.blue)
        .arg(color.alpha)
        .arg(color.includesAlpha ? u"alpha"_s : u"opaque"_s);
}

} // namespace

class tst_CSSColorValue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hex_data();
    void hex();
    void rejectedHex_data();
    void rejectedHex();
    void functional_data();
    void functional();
    void rejectedFunctional_data();
    void rejectedFunctional();
    void conversions();
    void agreesWithTheColorTool_data();
    void agreesWithTheColorTool();
};

void tst_CSSColorValue::hex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("hexText");
    QTest::addColumn<QString>("rgbText");
    QTest::addColumn<QString>("hslText");
    // Each digit is doubled, so 0f08 stands for 00 FF 00 88. Alpha 88 is 136, and 136 / 255 is the
    // 53.3% in both functional notations.
    QTest::addRow("four digits") << u"#0f08"_s << u"0,255,0,136,alpha"_s << u"#00FF0088"_s
                                 << u"rgb(0 255 0 / 53.3%)"_s << u"hsl(120 100% 50% / 53.3%)"_s;
    // The "#" may be left out here, while QelCSSColor takes hex only with it.
    QTest::addRow("three digits") << u"fff"_s << u"255,255,255,255,opaque"_s << u"#FFFFFF"_s
                                  << u"rgb(255 255 255)"_s << u"hsl(0 0% 100%)"_s;
    // Blanks around the text are dropped. The channels 18, 52 and 86 have a lightness of (18 + 86)
    // / 510 = 20.4% and a saturation of (86 - 18) / (86 + 18) = 65.4%.
    QTest::addRow("eight digits with spaces") << u"  #12345678\n"_s << u"18,52,86,120,alpha"_s << u"#12345678"_s
                                              << u"rgb(18 52 86 / 47.1%)"_s << u"hsl(210 65.4% 20.4% / 47.1%)"_s;
    // A written alpha pair survives in the hex text even when it is ff, but the functional
    // notations leave out an alpha of 255.
    QTest::addRow("opaque alpha pair kept") << u"#ffffffff"_s << u"255,255,255,255,alpha"_s << u"#FFFFFFFF"_s
                                            << u"rgb(255 255 255)"_s << u"hsl(0 0% 100%)"_s;
}

void tst_CSSColorValue::hex()
{
    QFETCH(QString, text);
    const auto color = CSSColorValue::fromHex(text);
    QVERIFY(color);
    QTEST(channels(*color), "channels");
    QTEST(color->hexText(), "hexText");
    QTEST(color->rgbText(), "rgbText");
    QTEST(color->hslText(), "hslText");
}

void tst_CSSColorValue::rejectedHex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("two hashes") << u"##fff"_s;
    QTest::addRow("two digits") << u"#ff"_s;
    QTest::addRow("five digits") << u"#fffff"_s;
    QTest::addRow("non-hex") << u"#ggg"_s;
    QTest::addRow("0x prefix") << u"0xffffff"_s;
    QTest::addRow("empty") << QString();
    // These are full-width zeros, digits to Unicode but not to CSS.
    QTest::addRow("non-ascii digits") << u"#\uFF10\uFF10\uFF10"_s;
}

void tst_CSSColorValue::rejectedHex()
{
    QFETCH(QString, text);
    QVERIFY(!CSSColorValue::fromHex(text));
}

void tst_CSSColorValue::functional_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("channels");
    // A quarter of 255 is 63.75, which rounds to 64.
    QTest::addRow("rgba commas") << u"RGBA(10, 20, 30, 0.25)"_s << u"10,20,30,64,alpha"_s;
    QTest::addRow("slash percent alpha") << u"rgb(255 128 0 / 50%)"_s << u"255,128,0,128,alpha"_s;
    QTest::addRow("percent channels") << u"rgb(50%, 0%, 100%)"_s << u"128,0,255,255,opaque"_s;
    // 0.999 * 255 is 254.7 and rounds to 255. In the functional syntax the flag follows the
    // rounded alpha, so this colour counts as opaque although an alpha was written; hex texts keep
    // the flag.
    QTest::addRow("alpha rounds to opaque") << u"rgb(255, 0, 0, 0.999)"_s << u"255,0,0,255,opaque"_s;
    QTest::addRow("hsl degrees") << u"hsl(120deg, 100%, 25%)"_s << u"0,128,0,255,opaque"_s;
    QTest::addRow("hsl slash alpha") << u"hsl(120 100% 50% / 0.5)"_s << u"0,255,0,128,alpha"_s;
    QTest::addRow("negative hue") << u"hsl(-120, 100%, 50%)"_s << u"0,0,255,255,opaque"_s;
    QTest::addRow("same as 240") << u"hsl(240, 100%, 50%)"_s << u"0,0,255,255,opaque"_s;
    QTest::addRow("hsla opaque") << u"hsla(210, 50%, 40%, 1)"_s << u"51,102,153,255,opaque"_s;
    // The expected colour comes from the same hue already reduced by fmod(). Writing it with 17
    // significant digits restores the exact double, so both texts describe one hue.
    QTest::addRow("huge hue wraps") << u"hsl(1e300, 100%, 50%)"_s << channels(*CSSColorValue::fromFunctional(
                                           QStringLiteral("hsl(%1, 100%, 50%)").arg(std::fmod(1e300, 360.0), 0, 'g', 17)));
    QTest::addRow("rgb with four tokens") << u"rgb(1 2 3 / 1)"_s << u"1,2,3,255,opaque"_s;
    // Read as the Color tool reads them, which is as CSS does: values out of range are
    // clamped, a tab separates, and a hue may be in turns.
    QTest::addRow("red above 255") << u"rgb(255.4, 0, 0)"_s << u"255,0,0,255,opaque"_s;
    QTest::addRow("negative") << u"rgb(-1, 0, 0)"_s << u"0,0,0,255,opaque"_s;
    QTest::addRow("alpha above 1") << u"rgb(1, 2, 3, 1.5)"_s << u"1,2,3,255,opaque"_s;
    QTest::addRow("tab separates") << u"rgb(1,\t2, 3)"_s << u"1,2,3,255,opaque"_s;
    // A full turn is 360 degrees and wraps to 0, red. Saturation and lightness of 50% put the
    // channels at 75% and 25%, which are 191.25 and 63.75 before rounding.
    QTest::addRow("turn unit") << u"hsl(1turn, 50%, 50%)"_s << u"191,64,64,255,opaque"_s;
}

void tst_CSSColorValue::functional()
{
    QFETCH(QString, text);
    const auto color = CSSColorValue::fromFunctional(text);
    QVERIFY(color);
    QTEST(channels(*color), "channels");
}

void tst_CSSColorValue::rejectedFunctional_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("slashes don't separate channels") << u"rgb(1/2/3)"_s;
    QTest::addRow("two tokens") << u"rgb(1, 2)"_s;
    QTest::addRow("five tokens") << u"rgb(1, 2, 3, 4, 5)"_s;
    QTest::addRow("empty") << u"rgb()"_s;
    QTest::addRow("space before parenthesis") << u"rgb (1, 2, 3)"_s;
    // The comma syntax of hsl() takes S and L as percentages only, as browsers read it.
    QTest::addRow("saturation as a number") << u"hsl(120, 100, 50%)"_s;
    QTest::addRow("truncated") << u"rgb(1, 2, 3"_s;
    QTest::addRow("unknown name") << u"hwb(1, 2, 3)"_s;
    // strtod reads these as infinity and not-a-number; no colour has such a hue.
    QTest::addRow("infinite hue") << u"hsl(inf, 50%, 50%)"_s;
    QTest::addRow("infinity hue") << u"hsl(-infinity, 50%, 50%)"_s;
    QTest::addRow("nan hue") << u"hsl(nan, 50%, 50%)"_s;
    // Too large for a double, so it reads as infinity, unlike the 1e300 accepted above, which is
    // finite and can be wrapped.
    QTest::addRow("overflowing hue") << u"hsl(1e999, 50%, 50%)"_s;
    QTest::addRow("nan channel") << u"rgb(nan, 0, 0)"_s;
    QTest::addRow("nan alpha") << u"rgb(1, 2, 3, nan)"_s;
    QTest::addRow("nan saturation") << u"hsl(1, nan%, 50%)"_s;
    QTest::addRow("only parentheses") << u"()"_s;
    // The literal keeps its length, so the nul reaches the reader as a character instead of ending
    // the text early.
    QTest::addRow("embedded nul") << u"rgb(1\u0000, 2, 3)"_s;
}

void tst_CSSColorValue::rejectedFunctional()
{
    QFETCH(QString, text);
    QVERIFY(!CSSColorValue::fromFunctional(text));
}

void tst_CSSColorValue::conversions()
{
    QCOMPARE(CSSColorValue::fromFunctional(u"hsla(210, 50%, 40%, 1)")->hexText(), u"#336699"_s);
    // One decimal is kept, as 1 / 255 is 0.392%, and a trailing zero is dropped. The rows below
    // show that values outside 0 to 1 are clamped and that not-a-number gives 0%.
    QCOMPARE(CSSColorValue::percentText(1.0 / 255), u"0.4%"_s);
    QCOMPARE(CSSColorValue::percentText(0.5), u"50%"_s);
    QCOMPARE(CSSColorValue::percentText(1.7), u"100%"_s);
    QCOMPARE(CSSColorValue::percentText(-0.3), u"0%"_s);
    QCOMPARE(CSSColorValue::percentText(std::nan("")), u"0%"_s);
    // The hue is a fraction of a turn, so 0.5 is 180 degrees, cyan. With false as the last
    // argument the flag follows the alpha: 1 gives opaque, 0.5 gives 128 and alpha.
    QCOMPARE(channels(CSSColorValue::fromHSB(0.5, 1, 1, 1, false)), u"0,255,255,255,opaque"_s);
    QCOMPARE(channels(CSSColorValue::fromHSB(0.5, 1, 1, 0.5, false)), u"0,255,255,128,alpha"_s);
    // A hue of 1 is a full turn and must meet 0 at red.
    QCOMPARE(CSSColorValue::fromHSB(1, 1, 1, 1, false), CSSColorValue::fromHSB(0, 1, 1, 1, false));
    // An infinite hue has no place on the circle and falls back to 0. The last argument, true,
    // keeps the alpha flag set even though alpha is 255.
    QCOMPARE(channels(CSSColorValue::fromHSB(INFINITY, 1, 1, 1, true)), u"255,0,0,255,alpha"_s);
    const CSSColorValue orange{255, 128, 0, 255, false};
    const CSSColorValue halfOrange{255, 128, 0, 128, true};
    QCOMPARE(orange.rgbText(), u"rgb(255 128 0)"_s);
    QCOMPARE(halfOrange.rgbText(), u"rgb(255 128 0 / 50.2%)"_s);

    // Through HSB and back every opaque colour comes out unchanged.
    for (int value = 0; value < 256 * 256 * 256; value += 9973) {
        // The step of 9973 samples 1683 of the 16,777,216 colours. Each cast keeps the low eight
        // bits, so the shifts pick out red, green and blue in turn.
        const CSSColorValue color{quint8(value >> 16), quint8(value >> 8), quint8(value), 255, false};
        const CSSColorValue::HSB hsb = color.hsb();
        QCOMPARE(CSSColorValue::fromHSB(hsb.hue, hsb.saturation, hsb.brightness, 1, false), color);
    }
}

// The card reads a colour through the Color tool's reader; the hsl rows are checked against
// python3's colorsys, which the CSS conversion follows.
void tst_CSSColorValue::agreesWithTheColorTool_data()
{
    QTest::addColumn<QString>("text");
    // The text doubles as the row's name. It is passed through "%s" because addRow() takes a
    // printf format and many of these texts contain percent signs.
    for (const char *text : {"#38BDF8", "38bdf8", "#fff", "#0f08", "#12345678", "rgb(56, 189, 248)", "rgb(56 189 248 / 50%)",
                             "rgba(10, 20, 30, 0.25)", "rgb(50%, 0%, 100%)", "rgb(300, -5, 0)", "hsl(199, 92%, 60%)",
                             "hsl(120deg 100% 25%)", "hsl(0.5turn, 50%, 50%)", "hsla(210, 50%, 40%, 1)", "hsl(-120, 100%, 50%)"})
        QTest::addRow("%s", text) << QString::fromLatin1(text);
}

void tst_CSSColorValue::agreesWithTheColorTool()
{
    QFETCH(QString, text);
    // The tool takes hex with its "#".
    const auto tool = DesktopWorkspace::QelCSSColor::parse(text.contains(u'(') || text.startsWith(u'#') ? text : u'#' + text);
    // The values are dereferenced below, so each reader has to accept the text first.
    QVERIFY(tool);
    const auto card = text.contains(u'(') ? CSSColorValue::fromFunctional(text) : CSSColorValue::fromHex(text);
    QVERIFY(card);
    // Lists of int let one comparison cover the four channels; the card's alpha flag takes no part
    // in it.
    QCOMPARE(QList<int>({card->red, card->green, card->blue, card->alpha}),
             QList<int>({tool->red, tool->green, tool->blue, tool->alpha}));
    if (!text.startsWith(u"hsl"))
        return;
    QProcess python;
    // The pattern takes the first three numbers, so an alpha is ignored. Python's % gives a result
    // from 0 up, turning -120 into 240, and hls_to_rgb() wants lightness before saturation, hence
    // the swapped order. Adding 0.5 before int() rounds halves up.
    python.start(u"python3"_s, {u"-c"_s, u"import colorsys, re, sys\n"
                                          "h, s, l = re.findall(r'-?[0-9.]+', sys.argv[1])[:3]\n"
                                          "h = float(h) * (360 if 'turn' in sys.argv[1] else 1)\n"
                                          "rgb = colorsys.hls_to_rgb((h % 360) / 360, float(l) / 100, float(s) / 100)\n"
                                          "print(*[int(c * 255 + 0.5) for c in rgb])"_s,
                                text});
    // A process that can't start, runs past 120 seconds or exits with an error leads to the skip;
    // the comparison with the tool above has been made by then.
    if (!python.waitForFinished(120'000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        QSKIP("python3 is not installed");
    // Python prints the channels separated by blanks and ends the line with a break, which
    // trimmed() removes.
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
             QStringLiteral("%1 %2 %3").arg(card->red).arg(card->green).arg(card->blue));
}

QTEST_APPLESS_MAIN(tst_CSSColorValue)
#include "tst_CSSColorValue.moc"
