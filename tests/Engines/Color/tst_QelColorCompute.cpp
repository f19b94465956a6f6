#include "Engines/Color/QelColorCompute.h"

#include <QTest>

using namespace DesktopWorkspace;
namespace Color = DesktopWorkspace::QelColorCompute;

class TestQelColorCompute : public QObject
{
    Q_OBJECT

private:
    static QStringList values(const Color::Result &result)
    {
        QStringList list;
        for (const auto &row : result.rows)
            list.append(row.second);
        return list;
    }
    static QStringList hexes(const Color::Result &result)
    {
        QStringList list;
        for (const Color::Shade &shade : result.shades)
            list.append(shade.hex);
        return list;
    }

private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("rows");
        const QStringList blue{"#0A7AFF", "rgb(10 122 255)", "hsl(213 100% 52%)", "oklch(60.4% 0.22 258)",
                               "Color(red: 0.04, green: 0.48, blue: 1)", "Nearest: dodgerblue", "hsv(213 96% 100%)",
                               "cmyk(96% 52% 0% 0%)"};
        QTest::addRow("upper") << "#0A7AFF" << blue;
        QTest::addRow("lower") << "#0a7aff" << blue;
        QTest::addRow("spaces") << "  #0A7AFF \n" << blue;
        QTest::addRow("alpha") << "#0A7AFF80"
                               << QStringList{"#0A7AFF80", "rgb(10 122 255 / 0.5)", "hsl(213 100% 52% / 0.5)",
                                              "oklch(60.4% 0.22 258 / 0.5)",
                                              "Color(red: 0.04, green: 0.48, blue: 1, opacity: 0.5)",
                                              "Nearest: dodgerblue", "hsv(213 96% 100%)", "cmyk(96% 52% 0% 0%)"};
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
        QCOMPARE(hexes(blue), QStringList({"#E7F2FF", "#C2DEFF", "#85BDFF", "#479BFF", "#0A7AFF", "#0866D6", "#064EA3",
                                           "#043670"}));
        QVERIFY(qAbs(blue.ratio - 4.007) < 0.001);
        QVERIFY(Color::outputText(blue).startsWith("HEX: #0A7AFF\nRGB: rgb(10 122 255)\n"));
        QVERIFY(!Color::outputText(blue).endsWith('\n'));

        const auto dodger = *Color::compute(u"dodgerblue", u"#FFFFFF");
        QCOMPARE(dodger.rows[0].second, "#1E90FF");
        QCOMPARE(dodger.rows[5].second, "dodgerblue");

        const auto red = *Color::compute(u"#FF0001", u"#FFFFFF");
        QCOMPARE(red.rows[2].second, "hsl(360 100% 50%)");
        QCOMPARE(red.rows[6].second, "hsv(360 100% 100%)");

        const auto black = *Color::compute(u"#000000", u"#FFFFFF");
        QCOMPARE(hexes(black), QStringList({"#E6E6E6", "#BFBFBF", "#808080", "#404040", "#000000", "#000000", "#000000",
                                            "#000000"}));
        QCOMPARE(black.ratio, 21.0);
        const auto white = *Color::compute(u"#FFFFFF", u"#FFFFFF");
        QCOMPARE(hexes(white).mid(0, 5), QStringList(5, "#FFFFFF"));
        QCOMPARE(white.ratio, 1.0);

        const auto clear = *Color::compute(u"#80808000", u"#FFFFFF");
        QCOMPARE(clear.rows[1].second, "rgb(128 128 128 / 0)");
        QCOMPARE(clear.rows[4].second, "Color(red: 0.5, green: 0.5, blue: 0.5, opacity: 0)");

        // Alpha changes the notations only: the shades and the contrast are the opaque colour's.
        const auto seeThrough = *Color::compute(u"#0A7AFF80", u"#FFFFFF");
        QCOMPARE(hexes(seeThrough), hexes(blue));
        QCOMPARE(seeThrough.ratio, blue.ratio);

        const auto halfWhite = *Color::compute(u"#0A7AFF", u"#FFFFFF80");
        QCOMPARE(halfWhite.textHex, "#FFFFFF80");
        QCOMPARE(halfWhite.ratio, blue.ratio);
        QCOMPARE(Color::compute(u"#0A7AFF", u"nonsense")->textHex, "#FFFFFF");
        QVERIFY(!Color::compute(u"nonsense", u"#FFFFFF"));
    }

    void names_data()
    {
        QTest::addColumn<int>("rgb");
        QTest::addColumn<QString>("name");
        QTest::addRow("aqua before cyan") << 0x00ffff << "aqua";
        QTest::addRow("fuchsia before magenta") << 0xff00ff << "fuchsia";
        QTest::addRow("gray before grey") << 0x808080 << "gray";
        QTest::addRow("darkslategray") << 0x2f4f4f << "darkslategray";
        QTest::addRow("near a pair") << 0x01fffe << "Nearest: aqua";
    }
    void names()
    {
        QFETCH(int, rgb);
        QFETCH(QString, name);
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
        QTest::addRow("rounded") << 2 << 0.0392 << "0.04";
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
        QTest::addRow("bad digit") << "#12G" << "Invalid hex"
                                   << "\u201CG\u201D isn\u2019t a hex digit. Use 0\u20139 and A\u2013F." << 4;
        QTest::addRow("five digits") << "#12345" << "Invalid hex"
                                     << "A hex color has 3, 4, 6 or 8 digits; this one has 5." << 0;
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
        QCOMPARE(invalid.column.value_or(0), column);
        QCOMPARE(invalid.title, Color::invalid(u"x").title);
    }
};

QTEST_GUILESS_MAIN(TestQelColorCompute)
#include "tst_QelColorCompute.moc"
