// The colour a CSS text names, as browsers read it under CSS Color 4, is the one the Color
// tool, the paste card and the reader they share give: a fixture of known browser answers.

#include "Engines/Color/CSSColorValue.h"
#include "Engines/Color/QelCSSColor.h"
#include "Engines/Color/QelColorCompute.h"

#include <QTest>

using namespace Qt::StringLiterals;
using DesktopWorkspace::QelCSSColor;
using WorkspaceFeature::CSSColorValue;

// The table writes the alpha pair even for an opaque colour, so a row such as #FF0000FF says that
// the reader must have filled in 255.
class TestCSSColorReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void browsersAnswer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rgba"); // "#RRGGBBAA" as a browser computes it; empty when it is no colour
        QTest::addRow("short hex with alpha") << u"#0f08"_s << u"#00FF0088"_s;
        QTest::addRow("five hex digits") << u"#12345"_s << QString();
        QTest::addRow("commas") << u"rgb(255, 0, 0)"_s << u"#FF0000FF"_s;
        // Half of 255 is 127.5, which rounds up to 128, or 80 in hex.
        QTest::addRow("blanks and slash") << u"rgb(255 0 0 / 0.5)"_s << u"#FF000080"_s;
        QTest::addRow("legacy alpha percentage") << u"rgba(255, 0, 0, 50%)"_s << u"#FF000080"_s;
        // With commas the channels must be all numbers or all percentages; the next row shows that
        // the blank-separated form takes a mix.
        QTest::addRow("legacy mix of percentages and numbers") << u"rgb(100%, 0, 0)"_s << QString();
        QTest::addRow("modern mix of percentages and numbers") << u"rgb(100% 0 0)"_s << u"#FF0000FF"_s;
        QTest::addRow("commas and blanks mixed") << u"rgb(255, 0 0)"_s << QString();
        QTest::addRow("slash after commas") << u"rgb(255, 0, 0 / 0.5)"_s << QString();
        QTest::addRow("empty value") << u"rgb(255,,0,0)"_s << QString();
        QTest::addRow("trailing comma") << u"rgb(1, 2, 3,)"_s << QString();
        QTest::addRow("none after commas") << u"rgb(none, 0, 0)"_s << QString();
        QTest::addRow("none in the modern syntax") << u"rgb(none 0 0)"_s << u"#000000FF"_s;
        // 300 is cut to 255 and -20 to 0, while 127.5 rounds up to 128. Out-of-range numbers are
        // therefore no reason to refuse a text.
        QTest::addRow("clamped and rounded") << u"rgb(300, -20, 127.5)"_s << u"#FF0080FF"_s;
        QTest::addRow("percent halves round up") << u"rgb(50% 50% 50%)"_s << u"#808080FF"_s;
        QTest::addRow("alpha above 1") << u"rgba(0 0 0 / 2)"_s << u"#000000FF"_s;
        QTest::addRow("alpha below 0") << u"rgba(0, 0, 0, -1)"_s << u"#00000000"_s;
        QTest::addRow("hsl commas") << u"hsl(120, 100%, 50%)"_s << u"#00FF00FF"_s;
        QTest::addRow("hsl commas without percent signs") << u"hsl(120, 100, 50)"_s << QString();
        QTest::addRow("hsl blanks") << u"hsl(120 100% 50%)"_s << u"#00FF00FF"_s;
        // Half a turn is 180 degrees, which is cyan. A quarter of 255 is 63.75 and rounds to 64,
        // or 40 in hex.
        QTest::addRow("hsla turn and alpha percentage") << u"hsla(0.5turn 100% 50% / 25%)"_s << u"#00FFFF40"_s;
        // The hue wraps instead of being clamped: -120 is 240 degrees, blue.
        QTest::addRow("negative hue") << u"hsl(-120deg 100% 50%)"_s << u"#0000FFFF"_s;
        QTest::addRow("hue as a percentage") << u"hsl(50%, 100%, 50%)"_s << QString();
        QTest::addRow("channel as an angle") << u"rgb(10deg 0 0)"_s << QString();
        QTest::addRow("blank before the parenthesis") << u"rgb (1 2 3)"_s << QString();
        QTest::addRow("upper case") << u"RGB(1 2 3)"_s << u"#010203FF"_s;
        QTest::addRow("blanks inside") << u"rgb(  255   0   0  )"_s << u"#FF0000FF"_s;
        QTest::addRow("number ending in a dot") << u"rgb(1. 2 3)"_s << QString();
        // A name fails the prefix test in browsersAnswer(), so this row checks the shared reader
        // and the tool but not the card.
        QTest::addRow("name in mixed case") << u"RebeccaPurple"_s << u"#663399FF"_s;
        QTest::addRow("transparent") << u"transparent"_s << u"#00000000"_s;
        QTest::addRow("hwb has no comma syntax") << u"hwb(0, 0%, 0%)"_s << QString();
    }

    void browsersAnswer()
    {
        QFETCH(QString, text);
        QFETCH(QString, rgba);
        // Generic, so that one lambda formats the colour types of all three readers, which share
        // their member names. The casts give the variadic asprintf() the int that each %02X reads.
        const auto asText = [](const auto &color) {
            return QString::asprintf("#%02X%02X%02X%02X", int(color.red), int(color.green), int(color.blue),
                                     int(color.alpha));
        };

        const std::optional<QelCSSColor> read = QelCSSColor::parse(text);
        // A refused text becomes an empty string, as in the table, so one comparison covers both a
        // wrong colour and a wrong refusal.
        QCOMPARE(read ? asText(*read) : QString(), rgba);

        // The Color tool.
        const auto tool = DesktopWorkspace::QelColorCompute::compute(text, u"#ffffff");
        QCOMPARE(tool ? asText(tool->color) : QString(), rgba);
        // The first row is the hex notation. It is compared with hex() and not with the table,
        // because hex() leaves out the alpha pair of an opaque colour: #FF0000 against #FF0000FF.
        if (tool)
            QCOMPARE(tool->rows.front().second, DesktopWorkspace::QelColorCompute::hex(
                                                     tool->color.red, tool->color.green, tool->color.blue, tool->color.alpha));

        // The paste card reads hex and the rgb() and hsl() functions.
        const QString lower = text.toLower();
        if (!lower.startsWith(u'#') && !lower.startsWith(u"rgb") && !lower.startsWith(u"hsl"))
            return;
        // The card gets the text as written; the lowered copy only picks the reader. That way
        // RGB(1 2 3) also tests how the card deals with upper case.
        const std::optional<CSSColorValue> card =
            lower.startsWith(u'#') ? CSSColorValue::fromHex(text) : CSSColorValue::fromFunctional(text);
        QCOMPARE(card ? asText(*card) : QString(), rgba);
    }
};

QTEST_APPLESS_MAIN(TestCSSColorReaders)
#include "tst_CSSColorReaders.moc"
