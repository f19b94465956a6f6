/*
 * Checks QelColorCompute, whose compute() turns a text into rows of notations, a list of shades
 * and a contrast ratio against a second colour, and whose invalid() explains a text that is no
 * colour. The broadest test writes out many colours and reads each notation back, with
 * QelCSSColor::parse() where it is CSS and with a Python script for nearly every row. The others
 * pin exact strings, and some of them address rows by index, so the order of the rows is part of
 * what is tested.
 */
#include "Engines/Color/QelColorCompute.h"
#include "PeerProgram.h"

#include <QRandomGenerator>
#include <QTest>

using namespace DesktopWorkspace;
namespace Color = DesktopWorkspace::QelColorCompute;

class TestQelColorCompute : public QObject
{
    Q_OBJECT

private:
    // Drops the labels but keeps the order, so a comparison also fails when two rows change
    // places.
    static QStringList values(const Color::Result &result)
    {
        QStringList list;
        for (const auto &row : result.rows)
            list.append(row.second);
        return list;
    }
    // The shades run from light to dark with the colour itself in fifth place.
    static QStringList hexes(const Color::Result &result)
    {
        QStringList list;
        for (const Color::Shade &shade : result.shades)
            list.append(shade.hex);
        return list;
    }

    // Python's reading of every notation row: the hex colour and alpha it stands for, or "?".
    // hsl() and hsv() go through colorsys, oklch() through the OKLab matrices; a channel is
    // rounded half away from zero, as CSS rounds it.
    static constexpr const char *peerScript = R"(
import colorsys, math, re, sys
def byte(v):
    v = min(max(v, 0.0), 1.0)
    return int(math.floor(v * 255 + 0.5))
def srgb(v):
    return 12.92 * v if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
def oklch(L, C, H):
    a, b = C * math.cos(math.radians(H)), C * math.sin(math.radians(H))
    l = (L + 0.3963377774 * a + 0.2158037573 * b) ** 3
    m = (L - 0.1055613458 * a - 0.0638541728 * b) ** 3
    s = (L - 0.0894841775 * a - 1.2914855480 * b) ** 3
    return (srgb(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
            srgb(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
            srgb(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s))
for line in sys.stdin.read().splitlines():
    label, text = line.split('\t')
    n = [float(x) for x in re.findall(r'-?[0-9.]+', text.split('(', 1)[-1])]
    alpha = 255
    if label == 'HEX':
        digits = text[1:]
        rgb = [int(digits[i:i + 2], 16) / 255 for i in (0, 2, 4)]
        alpha = int(digits[6:8], 16) if len(digits) == 8 else 255
    elif label == 'RGB':
        rgb = [x / 255 for x in n[:3]]
    elif label == 'HSL':
        rgb = colorsys.hls_to_rgb(n[0] / 360 % 1, n[2] / 100, n[1] / 100)
    elif label == 'HSV':
        rgb = colorsys.hsv_to_rgb(n[0] / 360 % 1, n[1] / 100, n[2] / 100)
    elif label == 'OKLCH':
        rgb = oklch(n[0] / 100, n[1], n[2])
    elif label == 'Swift':
        rgb = n[:3]
    elif label == 'CMYK':
        rgb = [(1 - x / 100) * (1 - n[3] / 100) for x in n[:3]]
    if '/' in text or 'opacity' in text:
        alpha = byte(n[3])
    print('#%02X%02X%02X%02X' % (byte(rgb[0]), byte(rgb[1]), byte(rgb[2]), alpha))
)";

private Q_SLOTS:
    // Every notation a user can copy reads back as the colour it was written from, by this
    // converter's own reader and by Python's conversions, over generated 8-bit colours: greys,
    // the cube's corners and edges, random colours, translucent ones.
    void copiedNotationsComeBack()
    {
        QList<std::array<int, 4>> colors;
        // Steps of 17, or 0x11, give the 16 greys from 00 to FF whose two hex digits are equal.
        for (int v = 0; v < 256; v += 17)
            colors.append({v, v, v, 255});
        // Each bit of the counter switches one channel: 5 is binary 101, so red and blue are 255
        // and green is 0, magenta.
        for (int corner = 0; corner < 8; ++corner)
            colors.append({corner & 1 ? 255 : 0, corner & 2 ? 255 : 0, corner & 4 ? 255 : 0, 255});
        colors.append({255, 0, 0x32, 255});
        colors.append({0x76, 0x76, 0x76, 255});
        // A fixed seed gives the same colours on each run, so a failure can be repeated.
        QRandomGenerator random(20270101);
        for (int i = 0; i < 600; ++i) {
            // Of the four values, 0 sets one channel to 0, 1 sets one to 255, and 2 and 3 leave
            // the colour as drawn, so about half the colours touch a face of the cube.
            const int edge = random.bounded(4); // a channel held at 0 or 255 now and then
            // A braced list is evaluated from left to right, which keeps the order of the draws
            // fixed. Every fifth colour draws its alpha as well.
            std::array<int, 4> c{random.bounded(256), random.bounded(256), random.bounded(256),
                                 i % 5 == 0 ? random.bounded(256) : 255};
            if (edge < 2)
                c[random.bounded(3)] = edge == 0 ? 0 : 255;
            colors.append(c);
        }
        // One line of input, one entry in expected and one step of cases belong to each notation.
        // The three must grow together, since the loop at the end joins them by index.
        QString lines;
        QStringList expected;
        int cases = 0;
        for (const auto &[r, g, b, a] : colors) {
            const QString hex = Color::hex(r, g, b, a);
            const auto result = Color::compute(hex, u"#FFFFFF");
            QVERIFY(result);
            // hex() gives seven characters for an opaque colour and nine with alpha. The script
            // prints nine in either case, so #0A7AFF has to become #0A7AFFFF here.
            const QString full = hex.size() == 9 ? hex : hex + u"FF"_qs;
            for (const auto &[label, value] : result->rows) {
                // This row may hold just the nearest name, which stands for another colour and
                // can't be read back.
                if (label == u"Name")
                    continue;
                // These three aren't CSS notations, so parse() can't read them and the script
                // alone checks them.
                if (label != u"Swift" && label != u"HSV" && label != u"CMYK") {
                    const auto back = QelCSSColor::parse(value);
                    QVERIFY2(back && *back == result->color, qPrintable(hex + u" \u2192 "_qs + value));
                }
                // The notations without an alpha stand for the opaque colour.
                const bool opaque = label == u"HSV" || label == u"CMYK";
                // The script splits each line at the tab, so label and value must hold neither a
                // tab nor a line break.
                lines += label + u'\t' + value + u'\n';
                // The first seven characters are the hash and the three channels. A translucent
                // #0A7AFF80 is thus expected back as #0A7AFFFF from the two notations without
                // alpha.
                expected.append(opaque ? full.first(7) + u"FF"_qs : full);
                ++cases;
            }
        }
        // All notations go to a single Python process, as starting one for each of several
        // thousand lines would be slow.
        const auto printed = peerOutput(u"python3"_qs, {u"-c"_qs, QString::fromUtf8(peerScript)}, lines);
        if (!printed)
            QSKIP("python3 is not installed");
        const QStringList read = printed->split(u'\n', Qt::SkipEmptyParts);
        const QStringList sent = lines.split(u'\n', Qt::SkipEmptyParts);
        // Guards the indexing below: if the script gave fewer answers than it got lines, read[i]
        // would run past the end.
        QCOMPARE(read.size(), cases);
        for (int i = 0; i < cases; ++i)
            QVERIFY2(read[i] == expected[i], qPrintable(sent[i] + u" reads as "_qs + read[i] + u", not "_qs + expected[i]));
    }

    void rows_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("rows");
        // A notation takes a decimal more where fewer would read back as another colour:
        // hsl(213 100% 52%) is #0A7BFF.
        const QStringList blue{"#0A7AFF", "rgb(10 122 255)", "hsl(212.6 100% 52%)", "oklch(60.35% 0.217 257.8)",
                               "Color(red: 0.04, green: 0.48, blue: 1)", "Nearest: dodgerblue", "hsv(212.6 96.1% 100%)",
                               "cmyk(96% 52% 0% 0%)"};
        // This row and the next two share one expectation: letter case and outer blanks don't
        // change the result, and the hex row is written in upper case.
        QTest::addRow("upper") << "#0A7AFF" << blue;
        QTest::addRow("lower") << "#0a7aff" << blue;
        QTest::addRow("spaces") << "  #0A7AFF \n" << blue;
        // Alpha 80 is 128, or 0.502. It is written as 0.5, which is enough because 0.5 * 255 =
        // 127.5 rounds back to 128. The last three rows stay those of the opaque colour.
        QTest::addRow("alpha") << "#0A7AFF80"
                               << QStringList{"#0A7AFF80", "rgb(10 122 255 / 0.5)", "hsl(212.6 100% 52% / 0.5)",
                                              "oklch(60.35% 0.217 257.8 / 0.5)",
                                              "Color(red: 0.04, green: 0.48, blue: 1, opacity: 0.5)",
                                              "Nearest: dodgerblue", "hsv(212.6 96.1% 100%)", "cmyk(96% 52% 0% 0%)"};
        // For black the usual formulas for saturation and for CMYK divide by zero, so this row
        // pins plain zeros and a key of 100%.
        QTest::addRow("black") << "#000000"
                               << QStringList{"#000000", "rgb(0 0 0)", "hsl(0 0% 0%)", "oklch(0% 0 0)",
                                              "Color(red: 0, green: 0, blue: 0)", "black", "hsv(0 0% 0%)",
                                              "cmyk(0% 0% 0% 100%)"};
    }
    void rows()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, rows);
        const auto result = Color::compute(input, u"#FFFFFF");
        QVERIFY(result);
        QCOMPARE(values(*result), rows);
    }

    void details()
    {
        const auto blue = *Color::compute(u"#0A7AFF", u"#FFFFFF");
        // The values fit mixes with 90, 75, 50 and 25% white, then the colour, then 84, 64 and 44%
        // of each channel. Red, which is 10, goes through 231, 194, 133 and 71 to 10, then 8, 6
        // and 4.
        QCOMPARE(hexes(blue), QStringList({"#E7F2FF", "#C2DEFF", "#85BDFF", "#479BFF", "#0A7AFF", "#0866D6", "#064EA3",
                                           "#043670"}));
        // The contrast against the second argument, white. It comes out of the sRGB curve as a
        // long fraction, hence the tolerance.
        QVERIFY(qAbs(blue.ratio - 4.007) < 0.001);
        // Each row becomes a label, a colon and its value on a line of its own, with no break
        // after the last one.
        QVERIFY(Color::outputText(blue).startsWith("HEX: #0A7AFF\nRGB: rgb(10 122 255)\n"));
        QVERIFY(!Color::outputText(blue).endsWith('\n'));

        const auto dodger = *Color::compute(u"dodgerblue", u"#FFFFFF");
        QCOMPARE(dodger.rows[0].second, "#1E90FF");
        // Row 5 is the name. An exact match stands alone, without the "Nearest: " that other
        // colours get.
        QCOMPARE(dodger.rows[5].second, "dodgerblue");

        // One step of blue moves the hue back from 360 by 60 / 255 = 0.24 degrees, to 359.76.
        const auto red = *Color::compute(u"#FF0001", u"#FFFFFF");
        // A hue just under 360 keeps its decimal, as hsl(360 100% 50%) would be #FF0000.
        QCOMPARE(red.rows[2].second, "hsl(359.8 100% 50%)");
        QCOMPARE(red.rows[6].second, "hsv(359.8 100% 100%)");

        const auto black = *Color::compute(u"#000000", u"#FFFFFF");
        // The lighter shades of black are greys, 90% of 255 being 229.5 and so E6. The darker ones
        // have nowhere to go and stay black.
        QCOMPARE(hexes(black), QStringList({"#E6E6E6", "#BFBFBF", "#808080", "#404040", "#000000", "#000000", "#000000",
                                            "#000000"}));
        // White against black is (1 + 0.05) / (0 + 0.05) = 21, the largest contrast there is; a
        // colour against itself gives the smallest, 1.
        QCOMPARE(black.ratio, 21.0);
        const auto white = *Color::compute(u"#FFFFFF", u"#FFFFFF");
        QCOMPARE(hexes(white).mid(0, 5), QStringList(5, "#FFFFFF"));
        QCOMPARE(white.ratio, 1.0);

        const auto clear = *Color::compute(u"#80808000", u"#FFFFFF");
        // An alpha of 0 must still be written, as leaving it out would read back as opaque.
        QCOMPARE(clear.rows[1].second, "rgb(128 128 128 / 0)");
        QCOMPARE(clear.rows[4].second, "Color(red: 0.5, green: 0.5, blue: 0.5, opacity: 0)");

        // Alpha changes the notations only: the shades and the contrast are the opaque colour's.
        const auto seeThrough = *Color::compute(u"#0A7AFF80", u"#FFFFFF");
        QCOMPARE(hexes(seeThrough), hexes(blue));
        QCOMPARE(seeThrough.ratio, blue.ratio);

        const auto halfWhite = *Color::compute(u"#0A7AFF", u"#FFFFFF80");
        // The second colour keeps its alpha in textHex, but the ratio is worked out as if it were
        // opaque.
        QCOMPARE(halfWhite.textHex, "#FFFFFF80");
        QCOMPARE(halfWhite.ratio, blue.ratio);
        // An unreadable second colour is replaced by white and the result still stands, while an
        // unreadable first colour, as in the next line, gives no result.
        QCOMPARE(Color::compute(u"#0A7AFF", u"nonsense")->textHex, "#FFFFFF");
        QVERIFY(!Color::compute(u"nonsense", u"#FFFFFF"));
    }

    void names_data()
    {
        QTest::addColumn<int>("rgb");
        QTest::addColumn<QString>("name");
        // CSS has two names for some colours. The rows expect the one that comes first in the
        // alphabet.
        QTest::addRow("aqua before cyan") << 0x00ffff << "aqua";
        QTest::addRow("fuchsia before magenta") << 0xff00ff << "fuchsia";
        QTest::addRow("gray before grey") << 0x808080 << "gray";
        QTest::addRow("darkslategray") << 0x2f4f4f << "darkslategray";
        // One step away from aqua in red and in blue, so the name is marked as the nearest and
        // again taken from the front of the pair.
        QTest::addRow("near a pair") << 0x01fffe << "Nearest: aqua";
    }
    void names()
    {
        QFETCH(int, rgb);
        QFETCH(QString, name);
        // The shifts bind tighter than the &, so each argument is one byte of the number: 0x2f4f4f
        // gives 47, 79 and 79.
        QCOMPARE(Color::name(rgb >> 16 & 0xff, rgb >> 8 & 0xff, rgb & 0xff), name);
    }

    void numbers_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addRow("whole") << 0 << 120.0 << "120";
        QTest::addRow("half") << 2 << 0.5 << "0.5";
        QTest::addRow("one") << 2 << 1.0 << "1";
        // This is 10 / 255, the red of #0A7AFF, as it appears in the Swift row.
        QTest::addRow("rounded") << 2 << 0.0392 << "0.04";
        // Rounding to one decimal leaves a negative zero, whose sign must not show up in the text.
        QTest::addRow("negative zero") << 1 << -0.04 << "0";
    }
    void numbers()
    {
        QFETCH(int, decimals);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Color::number(decimals, value), text);
    }

    void diagnosis_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("column"); // 0: none
        // The column counts from 1 and includes the "#", so the G is at 4.
        QTest::addRow("bad digit") << "#12G" << "Invalid hex"
                                   << "\u201CG\u201D isn\u2019t a hex digit. Use 0\u20139 and A\u2013F." << 4;
        // The digits are all valid and only their number is wrong, so there is no column to point
        // at.
        QTest::addRow("five digits") << "#12345" << "Invalid hex"
                                     << "A hex color has 3, 4, 6 or 8 digits; this one has 5." << 0;
        // The outer blanks aren't counted as digits, and a bare "#" is still reported as a hex
        // colour and not as an unknown word.
        QTest::addRow("lone hash") << " # " << "Invalid hex" << "A hex color has 3, 4, 6 or 8 digits; this one has 0." << 0;
        // Full-width digits are no hex digits, so the first one is at fault.
        QTest::addRow("full-width digits") << "#\uFF11\uFF12\uFF13" << "Invalid hex"
                                           << "\u201C\uFF11\u201D isn\u2019t a hex digit. Use 0\u20139 and A\u2013F." << 2;
        QTest::addRow("word") << "bluish" << "Not a CSS color"
                              << "Use a hex value, rgb(), hsl(), oklch() or a CSS name like dodgerblue." << 0;
    }
    void diagnosis()
    {
        QFETCH(QString, input);
        QFETCH(QString, status);
        QFETCH(QString, detail);
        QFETCH(int, column);
        const Color::Invalid invalid = Color::invalid(input);
        QCOMPARE(invalid.status, status);
        QCOMPARE(invalid.detail, detail);
        // The column is optional; a missing one becomes the 0 that the table uses for it.
        QCOMPARE(invalid.column.value_or(0), column);
        // The title must be the same whatever the fault, so it is compared with that of another
        // refused text and its wording isn't pinned here.
        QCOMPARE(invalid.title, Color::invalid(u"x").title);
    }
};

// Runs the tests under a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(TestQelColorCompute)
#include "tst_QelColorCompute.moc"
