/*
 * Runs texts through TextTools::compute in its three views and compares the finished Result. The
 * pipeline view is checked by its output and status line, the count and cases views by their label
 * and value pairs, and outputText by the plain text it makes from any of these. Two tests use long
 * input, where the work is split up, and check it against counts from a short text or a known
 * order. Expected counts and texts are exact, so a changed label, line end or arrow fails a row.
 */
#include "Engines/Text/QelTextToolsCompute.h"

#include <QTest>

using namespace DesktopWorkspace;
namespace TextTools = DesktopWorkspace::QelTextToolsCompute;
using Step = TextTools::Step;
using View = TextTools::View;

class TestQelTextToolsCompute : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The counts come back as text and are read again through QLocale(), so the default locale is
    // fixed before the first test; under another one, digit grouping could differ from machine to
    // machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void pipeline_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("status");
        // The text's own line ends stay, and a final line break ends the last line.
        QTest::addRow("no step") << "a\r\nb" << QList<Step>{} << "a\r\nb" << "2 lines";
        // The last "\n" closes the line "a" and doesn't open an empty third line. If it did, the
        // empty line would sort first and the output would begin with a line break.
        QTest::addRow("sort keeps the final line break last") << "b\na\n" << QList<Step>{Step::sort} << "a\nb\n"
                                                                << "2 \u2192 2 lines";
        QTest::addRow("sort keeps CR LF") << "b\r\nc\r\na\r\n" << QList<Step>{Step::sort} << "a\r\nb\r\nc\r\n"
                                          << "3 \u2192 3 lines";
        // Each line is trimmed and the order turned round: " b " and " a " end as "a" then "b".
        // The steps reach compute as a set, so the order they are listed in here has no effect.
        QTest::addRow("order of application") << " b \n a " << QList<Step>{Step::reverse, Step::trim} << "a\nb"
                                              << "2 \u2192 2 lines";
        QTest::addRow("remove empty") << "a\n\nb\n" << QList<Step>{Step::removeEmpty} << "a\nb\n" << "3 \u2192 2 lines";
        // Digits compare by value, so 2 comes before 10, where plain character order would put
        // item10 first. item2 and Item2 differ in case alone and stay in their input order.
        QTest::addRow("numeric sort") << "item10\nitem2\nItem2" << QList<Step>{Step::sort} << "item2\nItem2\nitem10"
                                      << "3 \u2192 3 lines";
        // Lines are compared exactly: the second "a" goes, but "a " with its trailing space is
        // another line and stays, so 4 lines become 3.
        QTest::addRow("unique") << "a\nb\na\na " << QList<Step>{Step::unique} << "a\nb\na " << "4 \u2192 3 lines";
        // A line with nothing to keep becomes an empty line and isn't dropped. "!!!" and the last
        // line both end up empty, which gives "hello-world" and two line breaks, still 3 lines.
        QTest::addRow("slugify") << "H\u00e9llo, W\u00f6rld!\n!!!\n\u6f22\u5b57" << QList<Step>{Step::slugify}
                                 << "hello-world\n\n" << "3 \u2192 3 lines";
        QTest::addRow("one line") << "x" << QList<Step>{Step::lowercase} << "x" << "1 \u2192 1 line";
    }
    void pipeline()
    {
        QFETCH(QString, text);
        QFETCH(QList<Step>, steps);
        QFETCH(QString, output);
        QFETCH(QString, status);
        const TextTools::Result result = TextTools::compute(text, QSet<Step>(steps.begin(), steps.end()), View::pipeline);
        QCOMPARE(result.output, output);
        QCOMPARE(result.status, status);
        QCOMPARE(TextTools::outputText(result), output);
    }

    void facts()
    {
        QCOMPARE(TextTools::compute("a", {}, View::pipeline).facts, QStringList{"Pick a step to transform the lines"});
        QCOMPARE(TextTools::compute("a", {Step::sort}, View::pipeline).facts, QStringList{"1 step applied"});
        QCOMPARE(TextTools::compute("a", {Step::sort, Step::trim}, View::pipeline).facts, QStringList{"2 steps applied"});
        // Empty text gives a default Result even with a step chosen, so no status, facts or zero
        // counts appear.
        QCOMPARE(TextTools::compute("", {Step::sort}, View::count), TextTools::Result{});
    }

    void counts()
    {
        // The six characters are a, space, b, two line feeds and c. The blank line counts as a
        // line but not as a unique line: only "a b" and "c" make up the 2.
        const TextTools::Result result = TextTools::compute("a b\n\nc", {}, View::count);
        QCOMPARE(result.counts, (QList<std::pair<QString, QString>>{{"Characters", "6"},
                                                                     {"Lines", "3"},
                                                                     {"Non-empty lines", "2"},
                                                                     {"Bytes \u00b7 UTF-8", "6"},
                                                                     {"Unique lines", "2"},
                                                                     {"Words", "3"}}));
        QCOMPARE(result.status, "Counted");
        QCOMPARE(TextTools::outputText(result), "6 Characters\n3 Lines\n2 Non-empty lines\n6 Bytes \u00b7 UTF-8\n2 Unique lines\n3 Words");
        // CR LF counts as one character: a, CR LF, b and LF make 4, though the string holds 5 code
        // units.
        QCOMPARE(TextTools::compute("a\r\nb\n", {}, View::count).counts[0].second, "4");
    }

    // A long text is counted in stretches side by side: the counts must be those of the
    // whole, wherever a stretch ends.
    void longTextCountsAsAWhole_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addRow("words and blank lines") << "alpha beta\n\n  gamma\t delta  \n";
        // Holds sequences that must not be cut in two: e with a combining accent, a surrogate
        // pair, and CR LF. A stretch ending inside one would count it twice.
        QTest::addRow("CR LF and marks") << "caf\u0065\u0301 one\r\n\r\n\U0001F600 two three\r\n";
        // A line of 70,000 characters without a space makes a single word and a single line that
        // can reach across the end of a stretch.
        QTest::addRow("one long line per block") << QString(70'000, u'x') + "\n";
    }
    void longTextCountsAsAWhole()
    {
        QFETCH(QString, block);
        const TextTools::Result one = TextTools::compute(block, {}, View::count);
        // The division rounds down and the 1 makes up for it, so the whole always passes 3,000,000
        // code units. For the 70,001-unit block, 42 + 1 gives 43 repeats.
        const int repeats = int(3'000'000 / block.size()) + 1;
        const TextTools::Result whole = TextTools::compute(block.repeated(repeats) + "end", {}, View::count);
        const auto number = [](const TextTools::Result &result, qsizetype row) {
            return QLocale().toLongLong(result.counts[row].second);
        };
        // The block ends in a line feed, so alone it counts an empty last line, and "end" takes its place.
        QCOMPARE(number(whole, 0), repeats * number(one, 0) + 3);
        // The first block alone has 4 lines, the last one empty. Each repeat therefore adds 3, and
        // "end" fills the one line left after the last break.
        QCOMPARE(number(whole, 1), repeats * (number(one, 1) - 1) + 1);
        QCOMPARE(number(whole, 2), repeats * number(one, 2) + 1);
        // Repeating a block adds no new distinct line, so "end" is the only addition, however many
        // repeats there are.
        QCOMPARE(number(whole, 4), number(one, 4) + 1);
        QCOMPARE(number(whole, 5), repeats * number(one, 5) + 1);
    }

    void cases()
    {
        // The line break parts words as a space would, so both lines join into one name in each
        // case.
        const TextTools::Result result = TextTools::compute("hello\nworld", {}, View::cases);
        QCOMPARE(result.cases, (QList<std::pair<QString, QString>>{{"camelCase", "helloWorld"},
                                                                    {"PascalCase", "HelloWorld"},
                                                                    {"snake_case", "hello_world"},
                                                                    {"kebab-case", "hello-world"},
                                                                    {"CONSTANT_CASE", "HELLO_WORLD"}}));
        QCOMPARE(result.status, "5 cases");
        QVERIFY(TextTools::outputText(result).startsWith("camelCase: helloWorld\n"));
    }

    // The sort keys are made on several threads; the order must be the same as one thread's.
    void longSortIsStable()
    {
        QStringList lines;
        // 60,000 lines hold 1,000 distinct values, 60 times each, so sorting and removing repeats
        // must leave exactly 1,000.
        for (int i = 0; i < 60000; ++i)
            lines.append(QStringLiteral("line%1").arg(i % 1000));
        const TextTools::Result result = TextTools::compute(lines.join('\n'), {Step::sort, Step::unique}, View::pipeline);
        const QStringList sorted = result.output.split('\n');
        QCOMPARE(sorted.size(), 1000);
        QCOMPARE(sorted.first(), "line0");
        // Tells number order from character order, which would put line10 at index 2, right after
        // line0 and line1.
        QCOMPARE(sorted[2], "line2");
        QCOMPARE(sorted.last(), "line999");
    }
};

QTEST_GUILESS_MAIN(TestQelTextToolsCompute)
#include "tst_QelTextToolsCompute.moc"
