/*
 * Sends JavaScript regular expressions with flags, a text and a replacement to QelJSRegex and
 * checks the matches, the replaced text, the error and the time it reports. One runner serves
 * nearly all tests in turn, so a request must also work after earlier ones failed or were stopped.
 * Match counts are compared with node itself, run as a separate program on the same text. The last
 * test puts a fake worker script, or a program that does not exist, in place of the real one to
 * see how the runner answers when its worker lets it down.
 */
#include "Engines/Regex/QelJSRegex.h"

#include "HostPlatform/NodeRuntime.h"
#include "PeerProgram.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// A group without value and index is one that took no part in the match, which is different from
// one that captured an empty string.
QelJSRegex::Group group(const QString &name, std::optional<QString> value, std::optional<qsizetype> index)
{
    return {name, std::move(value), index};
}

// The mode is the script's only argument and picks how the fake worker behaves. The program is
// left at its default, so a test can replace it separately.
HostPlatform::JavaScriptWorkerSetup fake(const QString &mode)
{
    HostPlatform::JavaScriptWorkerSetup setup;
    setup.script = QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/HostPlatform/data/workers/fake-worker.mjs");
    setup.arguments = {mode};
    return setup;
}

} // namespace

class TestQelJSRegex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data();
    void outcomes();
    void countsPastTheKeptMatches_data();
    void countsPastTheKeptMatches();
    void groupsAreLabelledByTheirPlaceInThePattern();
    void groupDetailsStopAfterTwoHundredMatches();
    void aSearchThatNeverReturnsIsStoppedAndTheNextRequestSucceeds();
    void brokenWorkers_data();
    void brokenWorkers();

private:
    // Shared by the tests on purpose: the request after a stopped search has to succeed on this
    // same object.
    QelJSRegex m_runner;
};

void TestQelJSRegex::outcomes_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QList<qsizetype>>("starts");
    QTest::addColumn<QString>("replaced");

    const QString many(1500, u'a');
    QList<qsizetype> thousand;
    for (qsizetype i = 0; i < 1000; ++i)
        thousand.append(i);

    // Refused with a message of its own, and as in the other error rows the text comes back
    // unchanged and not empty.
    QTest::addRow("empty pattern") << u""_s << u"gm"_s << u"abc"_s << u"x"_s << u"Enter a pattern"_s << QList<qsizetype>{} << u"abc"_s;
    // This wording, and that of the next row, is the JavaScript engine's own, so the rows depend
    // on how it phrases its errors.
    QTest::addRow("rejected pattern") << u"(a"_s << u"g"_s << u"abc"_s << u""_s
                                      << u"Invalid regular expression: /(a/g: Unterminated group"_s << QList<qsizetype>{} << u"abc"_s;
    QTest::addRow("rejected flags") << u"a"_s << u"gg"_s << u"abc"_s << u""_s
                                    << u"Invalid flags supplied to RegExp constructor 'gg'"_s << QList<qsizetype>{} << u"abc"_s;
    // For "a1" the groups are a and 1, so $2$1[$&] gives 1a[a1]; "b2" starts at offset 3 and gives
    // 2b[b2].
    QTest::addRow("global replaces all") << u"(\\w)(\\d)"_s << u"g"_s << u"a1 b2"_s << u"$2$1[$&]"_s << QString()
                                         << QList<qsizetype>{0, 3} << u"1a[a1] 2b[b2]"_s;
    QTest::addRow("without g the first only") << u"a"_s << u""_s << u"aaa"_s << u"X"_s << QString() << QList<qsizetype>{0}
                                              << u"Xaa"_s;
    // The first date and its line break take eight units, so the second match starts at 8.
    QTest::addRow("named replacement") << u"(?<year>\\d{4})-(\\d{2})"_s << u"gm"_s << u"2024-05\n2025-11"_s << u"$<year>"_s
                                       << QString() << QList<qsizetype>{0, 8} << u"2024\n2025"_s;
    // Between the halves of a surrogate pair too; a half alone comes back as U+FFFD, the same length.
    QTest::addRow("empty matches at every unit") << u"x*"_s << u"g"_s << u"a\U0001F600"_s << u"-"_s << QString()
                                                 << QList<qsizetype>{0, 1, 2, 3} << u"-a-\uFFFD-\uFFFD-"_s;
    // Sticky without g matches once at the start: the first a is removed and "ab" remains.
    QTest::addRow("sticky at the start") << u"a"_s << u"y"_s << u"aab"_s << u""_s << QString() << QList<qsizetype>{0} << u"ab"_s;
    // There is a b at offset 1, but sticky does not search ahead from 0.
    QTest::addRow("sticky elsewhere") << u"b"_s << u"y"_s << u"ab"_s << u""_s << QString() << QList<qsizetype>{} << u"ab"_s;
    QTest::addRow("ignore case") << u"ab"_s << u"gi"_s << u"AB ab"_s << u"."_s << QString() << QList<qsizetype>{0, 3} << u". ."_s;
    QTest::addRow("no match") << u"z"_s << u"g"_s << u"abc"_s << u"y"_s << QString() << QList<qsizetype>{} << u"abc"_s;
    // The cap applies to the list of matches only. All 1,500 letters are replaced although 1,000
    // matches are kept.
    QTest::addRow("a thousand at most") << u"a"_s << u"g"_s << many << u"b"_s << QString() << thousand << QString(1500, u'b');
}

void TestQelJSRegex::outcomes()
{
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(QString, text);
    QFETCH(QString, replacement);
    QFETCH(QString, error);
    QFETCH(QList<qsizetype>, starts);
    QFETCH(QString, replaced);

    const QelJSRegex::Result result = m_runner.evaluate(pattern, flags, text, replacement);
    // An absent error is compared as an empty string, so one column covers both success and
    // failure.
    QCOMPARE(result.error.value_or(QString()), error);
    QList<qsizetype> found;
    for (const auto &match : result.matches)
        found.append(match.index);
    QCOMPARE(found, starts);
    QCOMPARE(result.replaced, replaced);
    // The time is expected to be above zero in every row, the rejected ones included.
    QVERIFY(result.milliseconds > 0);
}

// The runner keeps 1,000 matches and counts the rest; the count is node's
// [...text.matchAll(re)].length, the peer run on the same text.
void TestQelJSRegex::countsPastTheKeptMatches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("count");
    QString log;
    // %1 is padded to two digits and wraps at 60, %2 is the running number: i = 61 gives 09:05:01
    // and req=61. Each line matches exactly once, so the count equals the number of lines.
    for (int i = 0; i < 45'799; ++i)
        log += u"2026-03-03 09:05:%1 INFO req=%2 ok\n"_s.arg(i % 60, 2, 10, QChar(u'0')).arg(i);
    QTest::addRow("a log's lines") << u"^\\S+ \\S+ (?<level>INFO) req=(\\d+)"_s << u"gmu"_s << log << qsizetype(45'799);
    QTest::addRow("exactly a thousand") << u"a"_s << u"g"_s << QString(1000, u'a') << qsizetype(1000);
    // x* matches the empty string before each of the 1,500 letters and once more at the end, which
    // makes 1,501.
    QTest::addRow("empty matches past the cap") << u"x*"_s << u"g"_s << QString(1500, u'a') << qsizetype(1501);
    QTest::addRow("without g, one") << u"a"_s << u""_s << QString(1500, u'a') << qsizetype(1);
}

void TestQelJSRegex::countsPastTheKeptMatches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(QString, text);
    QFETCH(qsizetype, count);
    const QelJSRegex::Result result = m_runner.evaluate(pattern, flags, text, {});
    QVERIFY(!result.error);
    // At most 1,000 matches are kept while count holds the full number. Exactly 1,000 is not
    // capped, as nothing was left out.
    QCOMPARE(result.matches.size(), std::min<qsizetype>(count, 1000));
    QCOMPARE(result.count, count);
    QVERIFY(result.counted);
    QCOMPARE(result.isCapped(), count > 1000);

    // With -e, node puts no script path into process.argv, so the pattern and flags start at index
    // 1. matchAll() throws without the g flag, so such patterns are run once with exec(). Setting
    // the encoding keeps characters whole when they are split between two chunks of input.
    const QString script = u"const [p, f] = process.argv.slice(1); let s = '';"
                           u"process.stdin.setEncoding('utf8').on('data', (d) => (s += d)).on('end', () => {"
                           u"const re = new RegExp(p, f); console.log(re.global ? [...s.matchAll(re)].length : (re.exec(s) ? 1 : 0)); });"_s;
    // Comes after the checks against the fixed numbers, so those are still made where node is
    // missing and only the comparison is skipped.
    const std::optional<QString> peer = peerOutput(HostPlatform::nodeProgram(), {u"-e"_s, script, pattern, flags}, text);
    if (!peer || HostPlatform::nodeProblem())
        QSKIP("node is not available to count the matches");
    QCOMPARE(peer->trimmed().toLongLong(), qint64(count));
}

void TestQelJSRegex::groupsAreLabelledByTheirPlaceInThePattern()
{
    // Both groups capture "12": the second one is still $2, not <y>.
    const auto twins = m_runner.evaluate(u"(?<y>\\d+)-(\\d+)"_s, u"g"_s, u"12-12"_s, QString());
    QCOMPARE(twins.matches.size(), 1);
    // groupCount includes the whole match, so two groups give 3.
    QCOMPARE(twins.matches[0].groupCount, 3);
    QCOMPARE(twins.matches[0].groups,
             (QList<QelJSRegex::Group>{group(u"<y>"_s, u"12"_s, 0), group(u"$2"_s, u"12"_s, 3)}));

    // A group that took no part, and captures shown in their escaped form.
    const auto mixed = m_runner.evaluate(u"(x)?(?<q>\"\\n)"_s, u""_s, u"a\"\nb"_s, QString());
    QCOMPARE(mixed.matches.size(), 1);
    // The text is a, a quote, a line break and b. The optional x is absent, so the match starts at
    // the quote.
    QCOMPARE(mixed.matches[0].index, 1);
    // The value is the escaped form, four characters long, while the index still counts in the
    // original text.
    QCOMPARE(mixed.matches[0].groups,
             (QList<QelJSRegex::Group>{group(u"$1"_s, std::nullopt, std::nullopt), group(u"<q>"_s, u"\\\"\\n"_s, 1)}));

    // Brackets and escapes are not groups; the named one after them is group 2.
    const auto classes = m_runner.evaluate(u"[(]\\((a)(?:b)(?<n>c)"_s, u""_s, u"((abc"_s, QString());
    QCOMPARE(classes.matches.size(), 1);
    // In "((abc" the a is at 2 and the c at 4. Neither [(] nor \( nor (?:b) takes a number.
    QCOMPARE(classes.matches[0].groups, (QList<QelJSRegex::Group>{group(u"$1"_s, u"a"_s, 2), group(u"<n>"_s, u"c"_s, 4)}));
}

void TestQelJSRegex::groupDetailsStopAfterTwoHundredMatches()
{
    const auto result = m_runner.evaluate(u"(a)"_s, u"g"_s, QString(250, u'a'), QString());
    QCOMPARE(result.matches.size(), 250);
    // Index 199 is the two-hundredth match and the last with group details. Later matches keep
    // their position and group count but have an empty list.
    QCOMPARE(result.matches[199].groups.size(), 1);
    QVERIFY(result.matches[200].groups.isEmpty());
    QCOMPARE(result.matches[200].groupCount, 2);
    QCOMPARE(result.matches[249].index, 249);
}

void TestQelJSRegex::aSearchThatNeverReturnsIsStoppedAndTheNextRequestSucceeds()
{
    // With nested repeats the 40 letters can be split in 2^39 ways, and the "!" at the end makes
    // each of them fail, so backtracking would go on practically for ever.
    const QString text = QString(40, u'a') + u'!';
    const auto stopped = m_runner.evaluate(u"^(a+)+$"_s, u""_s, text, u"x"_s);
    QCOMPARE(stopped.error, QelJSRegex::timeLimitMessage());
    QCOMPARE(stopped.error, u"Stopped after 1.5 s: this pattern is too slow on this text"_s);
    QVERIFY(stopped.matches.isEmpty());
    // A stopped search yields no partial result: the matches are empty and the text is returned as
    // it was.
    QCOMPARE(stopped.replaced, text);

    // The same runner is used again, which shows that stopping a search does not use up its
    // ability to answer.
    const auto next = m_runner.evaluate(u"a+"_s, u"g"_s, text, u"b"_s);
    QVERIFY(!next.error);
    QCOMPARE(next.matches.size(), 1);
    QCOMPARE(next.replaced, u"b!"_s);
}

void TestQelJSRegex::brokenWorkers_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("measured");

    QTest::addRow("no node") << u"/nonexistent/node"_s << u"echo"_s << u"JavaScript is unavailable"_s << false;
    QTest::addRow("exits") << QString() << u"exit"_s << u"JavaScript could not evaluate this expression"_s << false;
    // A reply that makes no sense is not reported as an error: the result is simply empty, but the
    // time is measured because a reply did arrive.
    QTest::addRow("garbage") << QString() << u"garbage"_s << QString() << true;
}

void TestQelJSRegex::brokenWorkers()
{
    QFETCH(QString, program);
    QFETCH(QString, mode);
    QFETCH(QString, error);
    QFETCH(bool, measured);
    HostPlatform::JavaScriptWorkerSetup setup = fake(mode);
    if (!program.isEmpty())
        setup.program = program;
    // A runner of its own, so the fake worker never serves the shared one.
    const QelJSRegex runner(setup);
    const auto result = runner.evaluate(u"a"_s, u"g"_s, u"banana"_s, u"o"_s);
    QCOMPARE(result.error.value_or(QString()), error);
    QVERIFY(result.matches.isEmpty());
    // A real evaluation would give "bonono" and three matches, so the untouched text shows that
    // nothing was replaced.
    QCOMPARE(result.replaced, u"banana"_s);
    QCOMPARE(result.milliseconds > 0, measured);
}

QTEST_GUILESS_MAIN(TestQelJSRegex)
#include "tst_QelJSRegex.moc"
