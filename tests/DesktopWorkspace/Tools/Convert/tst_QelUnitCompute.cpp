/*
 * Checks unit conversion and the number base page, first as plain computation and then through the
 * page widget. The tests write category, source unit and input into a QelUtilityModel, and
 * compute() turns that model into status, rows, facts and an optional error. described() flattens
 * the rows so that a table can hold them as strings. The last two tests build the view on the same
 * kind of model and compare what it shows, remembers as copied and exports.
 */
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/Convert/QelUnitCompute.h"
#include "DesktopWorkspace/Tools/Convert/QelUnitConverterView.h"
#include "DesktopWorkspace/Tools/Utility/QelNumberBase.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"

#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// "unit=display" per row, and "|full" where the copied text differs beyond the commas.
QStringList described(const QelUnitCompute::Result &result)
{
    QStringList rows;
    for (const QelUnitCompute::Row &row : result.rows) {
        QString text = row.unit + u'=' + row.display;
        // For 1,430.51 the commas go and 1430.51 is left, which differs from 1430.511475, so the
        // longer text is added. For 1,536 nothing is added.
        if (QString(row.display).remove(u',') != row.full)
            text += u'|' + row.full;
        rows.append(text);
    }
    return rows;
}

} // namespace

class tst_QelUnitCompute : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void categories_data();
    void categories();
    void numbers_data();
    void numbers();
    void numberBase_data();
    void numberBase();
    void pageChoices();
    void copyOutputIsTheScreen();
};

void tst_QelUnitCompute::categories_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("rows");
    // Decimal and binary units start from the same byte count: 1,536 GB is 1,536,000,000,000
    // bytes, and dividing by 1,024 three times gives 1,430.511475 GiB. The table shows a rounded
    // form and keeps the longer one for copying.
    QTest::addRow("defaults") << 0 << 3 << u"1536"_s << u"1,536 GB"_s
                              << QStringList{u"Bytes=1,536,000,000,000"_s, u"KB=1,536,000,000"_s, u"MB=1,536,000"_s,
                                             u"GB=1,536"_s, u"TB=1.536"_s, u"KiB=1,500,000,000"_s,
                                             u"MiB=1,464,843.75"_s, u"GiB=1,430.51|1430.511475"_s,
                                             u"TiB=1.397|1.396984"_s};
    // One inch is 25.4 mm, 72 points and a twelfth of a foot, 0.083333, shown as 0.083.
    QTest::addRow("an inch") << 1 << 3 << u"1"_s << u"1 inches"_s
                             << QStringList{u"Millimeters=25.4"_s, u"Centimeters=2.54"_s, u"Meters=0.025|0.0254"_s,
                                            u"Inches=1"_s, u"Feet=0.083|0.083333"_s, u"Points=72"_s,
                                            u"Pixels @2x=192"_s};
    // 100 × 9/5 + 32 = 212 and 100 + 273.15 = 373.15.
    QTest::addRow("boiling") << 4 << 0 << u"100"_s << u"100 celsius"_s
                             << QStringList{u"Celsius=100"_s, u"Fahrenheit=212"_s, u"Kelvin=373.15"_s};
    QTest::addRow("freezing in fahrenheit") << 4 << 1 << u"32"_s << u"32 fahrenheit"_s
                                            << QStringList{u"Celsius=0"_s, u"Fahrenheit=32"_s, u"Kelvin=273.15"_s};
    // Zero kelvin itself is valid; only values below it are refused.
    QTest::addRow("absolute zero") << 4 << 2 << u"0"_s << u"0 kelvin"_s
                                   << QStringList{u"Celsius=-273.15"_s, u"Fahrenheit=-459.67"_s, u"Kelvin=0"_s};
    // Nothing is colder than 0 K: −300 °C would be −26.85 K.
    QTest::addRow("below absolute zero") << 4 << 0 << u"-300"_s << u"Invalid temperature"_s << QStringList();
    // −460 °F is about −273.33 °C, just past the −459.67 °F of the row for absolute zero. The
    // limit therefore holds in the unit typed, not only in Celsius.
    QTest::addRow("below absolute zero in fahrenheit") << 4 << 1 << u"-460"_s << u"Invalid temperature"_s
                                                       << QStringList();
    QTest::addRow("negative kelvin") << 4 << 2 << u"-0.01"_s << u"Invalid temperature"_s << QStringList();
    // Temperature has three units, so index 9 falls back to the last, kelvin, and gives the same
    // rows as "absolute zero".
    QTest::addRow("clamped unit") << 4 << 9 << u"0"_s << u"0 kelvin"_s
                                  << QStringList{u"Celsius=-273.15"_s, u"Fahrenheit=-459.67"_s, u"Kelvin=0"_s};
    // 2,000 TB is 2 × 10^15 bytes, which switches to exponent form, while the 2 × 10^12 of the KB
    // row is still written out. The MiB row shows that the copied text can have fewer decimals
    // than the display: 1907348633 against 1,907,348,632.81.
    QTest::addRow("exponent form") << 0 << 4 << u"2000"_s << u"2,000 TB"_s
                                   << QStringList{u"Bytes=2.0000e+15"_s, u"KB=2,000,000,000,000"_s,
                                                  u"MB=2,000,000,000"_s, u"GB=2,000,000"_s, u"TB=2,000"_s,
                                                  u"KiB=1,953,125,000,000"_s, u"MiB=1,907,348,632.81|1907348633"_s,
                                                  u"GiB=1,862,645.15|1862645.149"_s,
                                                  u"TiB=1,818.99|1818.989404"_s};
    // A comma is accepted only as a grouping mark, so "1,5" is an error and not one and a half.
    // Errors leave the rows empty.
    QTest::addRow("not a number") << 0 << 3 << u"1,5"_s << u"Invalid number"_s << QStringList();
}

void tst_QelUnitCompute::categories()
{
    QFETCH(int, category);
    QFETCH(int, from);
    QFETCH(QString, value);
    QelUtilityModel utility;
    utility.textConvert()->setUnitCategory(category);
    // The source units are written as a whole map, so the test takes a copy, changes its own
    // category and keeps the others.
    QMap<int, int> units = utility.textConvert()->unitFrom();
    units.insert(category, from);
    utility.textConvert()->setUnitFrom(units);
    utility.setUnitValue(value);
    const QelUnitCompute::Result result = QelUnitCompute::compute(utility);
    QTEST(result.status, "status");
    QTEST(described(result), "rows");
    // Facts are expected only for category 0, and only when the input could be read.
    QCOMPARE(result.facts.isEmpty(), category != 0 || result.error.has_value());
    // Line feeds stand between rows and not after the last one. An error has no rows, and the
    // count would then be compared with −1.
    if (!result.rows.isEmpty())
        QCOMPARE(QelUnitCompute::outputText(result).count(u'\n'), result.rows.size() - 1);
}

void tst_QelUnitCompute::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value"); // NaN: no number
    QTest::addColumn<QString>("hint");
    // Marks rows that must fail to parse; the test looks for it with qIsNaN, as NaN is not equal
    // to itself.
    const double none = qQNaN();
    QTest::addRow("bad grouping") << u"1,5"_s << none << u"Use digits with one decimal point, like 1.5 or 2e6"_s;
    // Each kind of mistake has its own hint: a second point, blank input, and other malformed
    // digits are told apart.
    QTest::addRow("two points") << u"1.2.3"_s << none << u"Use one decimal point, like 1.5"_s;
    QTest::addRow("blanks") << u"   "_s << none << u"Type a value, like 1.5"_s;
    QTest::addRow("lone sign") << u"-"_s << none << u"Use digits with one decimal point, like 1.5 or 2e6"_s;
    // The comma has three digits after it here, so it counts as grouping and is dropped.
    QTest::addRow("grouped") << u"1,234.5"_s << 1234.5 << QString();
    QTest::addRow("exponent") << u"2e6"_s << 2e6 << QString();
    QTest::addRow("leading point") << u".5"_s << 0.5 << QString();
    // Surrounding blanks are ignored, and a sign may be followed directly by the point.
    QTest::addRow("negative point") << u" -.5 "_s << -0.5 << QString();
}

void tst_QelUnitCompute::numbers()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    const auto parsed = QelUnitCompute::parseNumber(text);
    QCOMPARE(parsed.has_value(), !qIsNaN(value));
    if (parsed)
        QCOMPARE(*parsed, value);
    else
        QTEST(QelUnitCompute::numberHint(text), "hint");
}

void tst_QelUnitCompute::numberBase_data()
{
    QTest::addColumn<QString>("value");
    // An index and not a bit count: 0 is 8 bits, 1 is 16 and 2 is 32.
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("errorMessage");
    // Index of the row that matches how the input was written: 0 unsigned, 1 signed, 2 hex. It
    // stays 0 on an error.
    QTest::addColumn<int>("from");
    QTest::addColumn<QStringList>("rows");
    // Hex, binary and bytes are padded to the full width, octal is not: 255 gives 0x000000FF but
    // 0o377.
    QTest::addRow("255 at 32 bits") << u"255"_s << 2 << u"32-bit integer"_s << QString() << 0
                                    << QStringList{u"Unsigned=255"_s, u"Signed=255"_s, u"Hex=0x000000FF"_s,
                                                   u"Binary=0000 0000 0000 0000 0000 0000 1111 1111|0b00000000000000000000000011111111"_s,
                                                   u"Octal=0o377"_s, u"Bytes, big-endian=00 00 00 FF"_s,
                                                   u"Bytes, little-endian=FF 00 00 00"_s};
    // A negative input is read as two's complement: −1 in 16 bits is 65,536 − 1 = 65,535, with all
    // sixteen bits set.
    QTest::addRow("-1 at 16 bits") << u"-1"_s << 1 << u"16-bit integer"_s << QString() << 1
                                   << QStringList{u"Unsigned=65,535"_s, u"Signed=-1"_s, u"Hex=0xFFFF"_s,
                                                  u"Binary=1111 1111 1111 1111|0b1111111111111111"_s,
                                                  u"Octal=0o177777"_s, u"Bytes, big-endian=FF FF"_s,
                                                  u"Bytes, little-endian=FF FF"_s};
    // The lowest value 8 bits can hold is −128, so this is one too low.
    QTest::addRow("-129 at 8 bits") << u"-129"_s << 0 << u"Doesn\u2019t fit in 8 bits"_s
                                    << u"Doesn\u2019t fit in 8 bits"_s << 0 << QStringList();
    QTest::addRow("empty") << QString() << 2 << u"Enter an integer"_s << u"Enter an integer"_s << 0 << QStringList();
    QTest::addRow("not an integer") << u"12.5"_s << 2 << u"Not an integer"_s
                                    << u"Use decimal, 0x hex, 0b binary or 0o octal digits."_s << 0 << QStringList();
    // A width index past the end falls back to the widest, 64 bits. The input is read as hex from
    // its prefix, so row 2 is its source.
    QTest::addRow("hex read, width 7 is 64") << u"0xff"_s << 7 << u"64-bit integer"_s << QString() << 2
                                             << QStringList{u"Unsigned=255"_s, u"Signed=255"_s,
                                                            u"Hex=0x00000000000000FF"_s,
                                                            u"Binary=0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 1111 1111|0b0000000000000000000000000000000000000000000000000000000011111111"_s,
                                                            u"Octal=0o377"_s,
                                                            u"Bytes, big-endian=00 00 00 00 00 00 00 FF"_s,
                                                            u"Bytes, little-endian=FF 00 00 00 00 00 00 00"_s};
}

void tst_QelUnitCompute::numberBase()
{
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(QString, errorMessage);
    QelUtilityModel utility;
    utility.textConvert()->setUnitCategory(QelUnitCompute::numberBase);
    utility.setBaseValue(value);
    utility.setBaseWidth(width);
    const QelUnitCompute::Result result = QelUnitCompute::compute(utility);
    QTEST(result.status, "status");
    // An empty errorMessage column stands for a row that must succeed.
    QCOMPARE(result.error.has_value(), !errorMessage.isEmpty());
    if (result.error) {
        // The title is the same for all failures; the message tells them apart.
        QCOMPARE(result.error->title, u"Not an integer"_s);
        QCOMPARE(result.error->message, errorMessage);
    } else {
        QVERIFY(result.facts.value(0).startsWith(u"Read as "_s));
    }
    QTEST(result.from, "from");
    QTEST(described(result), "rows");
}

void tst_QelUnitCompute::pageChoices()
{
    // The page works on this model, so the model is declared first and outlives it.
    QelUtilityModel utility;
    QelUnitConverterView page(utility);
    QCOMPARE(page.status()->text(), u"1,536 GB"_s);
    // The result is a table of values: Copy, but no word wrap that would change nothing.
    QVERIFY(page.findChild<QWidget *>(u"pane.output.copy"_s));
    QVERIFY(!page.findChild<QWidget *>(u"pane.output.wrap"_s));
    QCOMPARE(page.unitChip()->title(), u"GB"_s);
    QCOMPARE(page.categories()->selected(), QSet<int>{0});
    page.copyRow(2);
    QCOMPARE(page.copied(), 2);
    // Only one row is remembered as copied; a second copy replaces the first.
    page.copyRow(5);
    QCOMPARE(page.copied(), 5);
    // A widget never shown gets no hide event, so the page has to be shown before hiding can clear
    // the copied row.
    page.show();
    page.hide(); // switching tools forgets the copied row
    QVERIFY(!page.copied());
    utility.textConvert()->setUnitCategory(QelUnitCompute::numberBase);
    // Number base is not one of the category segments, so choosing it leaves none of them
    // selected, and the chip offers a bit width in place of a unit.
    QVERIFY(page.categories()->selected().isEmpty());
    QCOMPARE(page.unitChip()->title(), u"32-bit"_s);
    // Set while the number base page is up; the page reports it once category 0 is back, which
    // shows that it recomputes on a category change.
    utility.setUnitValue(u"x"_s);
    utility.textConvert()->setUnitCategory(0);
    QCOMPARE(page.status()->text(), u"Invalid number"_s);
    // Infinity has no digits to show and becomes a dash.
    QCOMPARE(formatConvertedNumber(qInf()), u"\u2014"_s);
}

// Copy Output writes the table as it reads, without the grouping commas, so that a program reads
// each value back as a number; a rounded value shows its full digits on hover, which its row's
// copy button copies.
void tst_QelUnitCompute::copyOutputIsTheScreen()
{
    QelUtilityModel utility;
    QelUnitConverterView page(utility);
    const auto *table = page.findChild<QWidget *>(u"units.table"_s);
    QVERIFY(table);
    // Holds unit names as well as values, since both are labels in the table. A value without
    // further digits has an empty hover text.
    QHash<QString, QString> shown; // a value label's text to its hover text
    for (const QLabel *label : table->findChildren<QLabel *>())
        shown.insert(label->text(), label->toolTip());
    const QStringList lines = QelUnitCompute::outputText(QelUnitCompute::compute(utility)).split(u'\n');
    QCOMPARE(lines.size(), 9);
    // Lets a copied value be found among the labels although the screen groups its digits: 1430.51
    // leads to 1,430.51.
    QHash<QString, QString> ungrouped; // a value label's text without its commas to the label's text
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        ungrouped.insert(QString(it.key()).remove(u','), it.key());
    QStringList values;
    for (const QString &line : lines) {
        // The text before the first ": " is the unit, and all that follows is the value.
        const QString unit = line.section(u": "_s, 0, 0);
        const QString value = line.section(u": "_s, 1);
        QVERIFY2(shown.contains(unit) && ungrouped.contains(value), qPrintable(line));
        QVERIFY2(!value.contains(u','), qPrintable(line));
        values.append(value);
    }
    QCOMPARE(lines[7], u"GiB: 1430.51"_s);
    QCOMPARE(shown.value(u"1,430.51"_s), u"1430.511475"_s);
    // An exact value has no hover text. A missing label would also give an empty string, but the
    // loop above has already found this one.
    QCOMPARE(shown.value(u"1,536,000,000,000"_s), QString());

    // Python reads every copied value back as the number the table shows.
    if (QStandardPaths::findExecutable(u"python3"_s).isEmpty())
        QSKIP("python3 is not installed");
    // Reached only with python3 present, because QSKIP leaves the function; the number base checks
    // below then don't run either.
    QProcess reader;
    // Values go in as separate arguments, so no quoting is needed. repr() writes a float with
    // enough digits to read back as the same double, which makes the exact comparison below valid.
    reader.start(u"python3"_s, QStringList{u"-c"_s, u"import sys\nprint(' '.join(repr(float(v)) for v in sys.argv[1:]))"_s} + values);
    QVERIFY(reader.waitForFinished());
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    const QStringList read = QString::fromUtf8(reader.readAllStandardOutput()).trimmed().split(u' ');
    QCOMPARE(read.size(), values.size());
    // Order is kept from the arguments to the output, so equal positions belong to the same value.
    for (qsizetype i = 0; i < values.size(); ++i)
        QCOMPARE(read[i].toDouble(), values[i].toDouble());

    // The integer rows of the number base page are copied as a program writes them.
    utility.textConvert()->setUnitCategory(QelUnitCompute::numberBase);
    // 61680 is 0xF0F0. The copied text drops the comma of 61,680 and the blanks between the groups
    // of four bits, and puts 0b in front of all 32 bits, the default width.
    utility.setBaseValue(u"61680"_s);
    const QString bases = QelUnitCompute::outputText(QelUnitCompute::compute(utility));
    QVERIFY2(bases.contains(u"Unsigned: 61680\n"_s), qPrintable(bases));
    QVERIFY2(bases.contains(u"Binary: 0b00000000000000001111000011110000\n"_s), qPrintable(bases));
}

// The page is a widget, so these tests need the application object this macro creates.
QTEST_MAIN(tst_QelUnitCompute)
#include "tst_QelUnitCompute.moc"
