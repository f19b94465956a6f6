/*
 * Checks how QelFormatterSyntax splits a line into toned runs and how those runs become code lines
 * and editor highlights. The table tests compare runs as readable text, and a random test checks
 * that the runs of a line join back to that line. The later tests build on this: they compare
 * codeLines() with tokens(), and the callable from editorHighlight() with highlightRuns(),
 * including its reuse of the last result and its use from several threads.
 */
#include "DesktopWorkspace/Tools/Formatter/QelFormatterSyntax.h"

#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace DesktopWorkspace;
using Language = QelFormatterSyntax::Language;

namespace {

// Runs written as "text|tone" pairs; a space inside a run is written as "·".
QString describe(const QList<QelToken> &runs)
{
    // A tone missing from this table is written as "?", so it shows up in a failed comparison
    // instead of passing unnoticed.
    static const QHash<int, QString> names{{QelTone::Ink, u"ink"_qs},         {QelTone::Key, u"key"_qs},
                                           {QelTone::String, u"string"_qs},   {QelTone::Number, u"number"_qs},
                                           {QelTone::Keyword, u"keyword"_qs}, {QelTone::Punctuation, u"punct"_qs},
                                           {QelTone::Dim3, u"dim3"_qs},       {QelTone::Pink, u"pink"_qs}};
    QStringList parts;
    for (const QelToken &run : runs)
        parts << QString(run.text).replace(u' ', u'\u00b7') + u'|' + names.value(run.color.kind, u"?"_qs);
    return parts.join(u' ');
}

} // namespace

class tst_QelFormatterSyntax : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runs_data();
    void runs();
    void runsJoinBackToTheLine_data();
    void runsJoinBackToTheLine();
    void codeLinesAndHighlights();
    void editorHighlightKeepsTheLastTextsRuns();
    void editorHighlightServesThreadsAtOnce();
};

// Expected texts list the runs in line order, and neighbouring runs of one tone stay separate, so
// a change in how runs are cut fails here even if the colours look the same.
void tst_QelFormatterSyntax::runs_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("runs");
    const int yaml = int(Language::yaml), toml = int(Language::toml), ts = int(Language::typeScript);
    // The hash starts a comment because a space precedes it; that space stays with the value,
    // giving "x·" as the string run.
    QTest::addRow("yaml list item") << yaml << u"- name: x # note"_qs
                                    << u"-·|punct name|key :|punct ·|ink x·|string #·note|dim3"_qs;
    QTest::addRow("yaml quoted hash") << yaml << u"key: 'a#b'"_qs << u"key|key :|punct ·|ink 'a#b'|string"_qs;
    // Without a space before it the hash belongs to the value, so a#b stays one string run.
    QTest::addRow("yaml hash after letter") << yaml << u"color: a#b"_qs << u"color|key :|punct ·|ink a#b|string"_qs;
    QTest::addRow("yaml yes") << yaml << u"on: yes"_qs << u"on|key :|punct ·|ink yes|keyword"_qs;
    QTest::addRow("yaml hex") << yaml << u"n: 0x1F"_qs << u"n|key :|punct ·|ink 0x1F|number"_qs;
    QTest::addRow("yaml underscores") << yaml << u"n: 1_000"_qs << u"n|key :|punct ·|ink 1_000|number"_qs;
    // The value itself is a bar, so "||punct" reads as the text "|", the separator and the tone.
    QTest::addRow("yaml block") << yaml << u"v: |"_qs << u"v|key :|punct ·|ink ||punct"_qs;
    QTest::addRow("yaml anchor") << yaml << u"a: &anchor"_qs << u"a|key :|punct ·|ink &anchor|punct"_qs;
    // Capitalised Yes is a plain string, while lower-case yes above is a keyword.
    QTest::addRow("yaml Yes") << yaml << u"v: Yes"_qs << u"v|key :|punct ·|ink Yes|string"_qs;
    QTest::addRow("yaml separator") << yaml << u"---"_qs << u"---|dim3"_qs;
    QTest::addRow("yaml directive") << yaml << u"%YAML 1.2"_qs << u"%YAML·1.2|dim3"_qs;
    QTest::addRow("yaml spaces") << yaml << u"   "_qs << u"···|ink"_qs;
    QTest::addRow("toml table") << toml << u"[[servers.alpha]]"_qs << u"[[|punct servers.alpha|pink ]]|punct"_qs;
    QTest::addRow("toml date") << toml << u"date = 1979-05-27"_qs << u"date·|key =|punct ·|ink 1979-05-27|number"_qs;
    QTest::addRow("toml literal") << toml << u"s = 'lit'"_qs << u"s·|key =|punct ·|ink 'lit'|number"_qs;
    // "?:" is a single run, and the space after it is a second punctuation run that is not merged
    // into it.
    QTest::addRow("ts property") << ts << u"  name?: string;"_qs
                                 << u"··|punct name|key ?:|punct ·|punct string|keyword ;|punct"_qs;
    QTest::addRow("ts spaces") << ts << u"  "_qs << u"··|punct"_qs;
    QTest::addRow("go tag") << int(Language::go) << u"Name string `json:\"name\"`"_qs
                            << u"Name|ink ·|punct string|keyword ·|punct `json:\"name\"`|string"_qs;
    QTest::addRow("query string") << int(Language::queryString) << u"&b[]=2"_qs << u"&|punct b[]|key =|punct 2|ink"_qs;
    // A doubled quote inside a quoted field does not end it, so the string runs on to the quote
    // before the comma.
    QTest::addRow("csv doubled quotes") << int(Language::csv) << u"\"a\"\"b\",c"_qs
                                        << u"\"a\"\"b\"|string ,|punct c|ink"_qs;
    QTest::addRow("xml") << int(Language::xml) << u"<a k='v'>t</a><!-- c -->"_qs
                         << u"<|punct a|key ·|ink k|keyword =|punct 'v'|string >|punct t|ink </|punct a|key >|punct <!--·c·-->|dim3"_qs;
    // A name directly before a parenthesis takes the key tone, and "(*)" together with the space
    // after it forms one run.
    QTest::addRow("sql") << int(Language::sql) << u"select count(*) from t"_qs
                         << u"select|pink ·|ink count|key (*)·|punct from|pink ·|ink t|ink"_qs;
}

void tst_QelFormatterSyntax::runs()
{
    QFETCH(int, language);
    QFETCH(QString, line);
    QFETCH(QString, runs);
    QCOMPARE(describe(QelFormatterSyntax::tokens(line, Language(language))), runs);
}

// Makes one row per language by number, from 0 up to sql. A language placed after sql in the enum
// would not be covered until this bound is moved.
void tst_QelFormatterSyntax::runsJoinBackToTheLine_data()
{
    QTest::addColumn<int>("language");
    for (int language = 0; language <= int(Language::sql); ++language)
        QTest::addRow("%d", language) << language;
}

void tst_QelFormatterSyntax::runsJoinBackToTheLine()
{
    // Tinting is cosmetic: whatever the line, its runs give it back.
    QFETCH(int, language);
    // Mixes quotes, brackets, comment signs and escapes to provoke unclosed constructs. The last
    // character takes two UTF-16 units and units are picked singly, so lines may also contain half
    // a pair.
    const QString alphabet = u"ab:# -\"'[]{}<>=/?!&*|%`@_\\.,;01\t \u00e9\U0001F600"_qs;
    // A fixed seed per language makes a failing line come back on the next run.
    QRandomGenerator random(20261219 + language);
    for (int round = 0; round < 2000; ++round) {
        QString line;
        // Gives 0 to 23, so empty lines are tried too.
        const int length = random.bounded(24);
        for (int i = 0; i < length; ++i)
            line += alphabet[random.bounded(int(alphabet.size()))];
        QString joined;
        for (const QelToken &run : QelFormatterSyntax::tokens(line, Language(language)))
            joined += run.text;
        QCOMPARE(joined, line);
    }
}

void tst_QelFormatterSyntax::codeLinesAndHighlights()
{
    const QList<QelCodeLine> lines = QelFormatterSyntax::codeLines(u"a: 1\n\nb: x\n"_qs, Language::yaml);
    // The final newline opens a fourth, empty line. Ids count from 1, so index 2 has id 3.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[2].id, 3);
    QCOMPARE(lines[2].text, u"b: x"_qs);
    QCOMPARE(QelCodeLine::tokens(lines[1]).size(), 0);
    QCOMPARE(QelCodeLine::tokens(lines[2]), QelFormatterSyntax::tokens(u"b: x", Language::yaml));

    const QList<QelHighlight> runs = QelFormatterSyntax::highlightRuns(u"a: 1\nb: x", Language::yaml);
    // Three highlights per line: key, colon and value. The ink-toned space between them gets none
    // of its own.
    QCOMPARE(runs.size(), 6);
    // Locations count through the whole text, newline included: "a: 1" and its newline take 0 to
    // 4, so b is at 5.
    QCOMPARE(runs[3].location, 5);
    QCOMPARE(runs[3].foreground, QelTone(QelTone::Key));
    // Past 200,000 characters highlighting is given up altogether; exactly 200,000 is still
    // coloured.
    QCOMPARE(QelFormatterSyntax::highlightRuns(QString(200'001, u'a'), Language::yaml).size(), 0);
    QVERIFY(QelFormatterSyntax::highlightRuns(QString(200'000, u'a'), Language::yaml).size() > 0);
}

// Relies on isSharedWith(), which is true when two lists use the same storage and not merely equal
// contents.
void tst_QelFormatterSyntax::editorHighlightKeepsTheLastTextsRuns()
{
    const auto highlight = QelFormatterSyntax::editorHighlight(Language::yaml);
    const QString text = QString::fromLatin1("a: 1\nb: x");
    const QList<QelHighlight> first = highlight(text);
    QCOMPARE(first, QelFormatterSyntax::highlightRuns(text, Language::yaml));
    // The same text again, even as another copy: the kept runs, not new ones.
    QVERIFY(highlight(text).isSharedWith(first));
    // This constructor copies the characters, so the reuse has to rest on comparing text, not on
    // its address.
    QVERIFY(highlight(QString(text.constData(), text.size())).isSharedWith(first));
    const QString other = QString::fromLatin1("a: 1\nb: 2");
    QCOMPARE(highlight(other), QelFormatterSyntax::highlightRuns(other, Language::yaml));
    // Just one text is kept: asking for the other one replaced it, so the runs are built anew. The
    // first list is still held here, so its storage cannot be handed out again and fake a match.
    QVERIFY(!highlight(text).isSharedWith(first));
    QCOMPARE(highlight(QString()), QList<QelHighlight>());
}

void tst_QelFormatterSyntax::editorHighlightServesThreadsAtOnce()
{
    // An editor colouring on the pool may have a stale job running beside the current one,
    // each asking for its own text: every answer is that of the text asked about.
    const auto highlight = QelFormatterSyntax::editorHighlight(Language::json);
    QList<QString> texts;
    QList<QList<QelHighlight>> expected;
    for (int i = 0; i < 4; ++i) {
        // Repeated 50, 80, 110 and 140 times with different keys and numbers, so an answer meant
        // for another text cannot compare equal.
        texts.append(QStringLiteral("{\"k%1\": %2, \"s\": \"x\"}\n").arg(i).arg(i * 10).repeated(50 + 30 * i));
        // Computed before the threads start and without the shared callable, so the expected runs
        // do not depend on what is being tested.
        expected.append(QelFormatterSyntax::highlightRuns(texts.last(), Language::json));
    }
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes it; the rest is shared
        // by reference.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 300; ++round) {
                // In a given round the four threads ask for four different texts, so the kept
                // result keeps being replaced while others read it.
                const qsizetype which = (t + round) % texts.size();
                if (highlight(texts[which]) != expected[which])
                    ++wrong;
            }
        });
    }
    // Joining must come before the count is read and before the locals used by the threads go
    // away; destroying an unjoined thread would end the program.
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(wrong.load(), 0);
}

// Tokenising needs no fonts or windows, so a core application object is enough.
QTEST_GUILESS_MAIN(tst_QelFormatterSyntax)
#include "tst_QelFormatterSyntax.moc"
