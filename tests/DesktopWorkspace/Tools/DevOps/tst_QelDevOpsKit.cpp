#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsText.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsTints.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>

using namespace DesktopWorkspace;

using Line = QelYAMLLines::Line;
using Path = QList<QelYAMLLines::Step>;
using Tokens = QList<QelToken>;

class TestQelDevOpsKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scanLine_data();
    void scanLine();
    void pathLines_data();
    void pathLines();
    void blocks();
    void textFunctions();
    void zoneLabels_data();
    void zoneLabels();
    void yamlTokens_data();
    void yamlTokens();
    void otherTokens();
    void highlights();
    void viewStateNotifiesOnChange();
    void resultPublishesNewestKey();
    void resultForALongTextDropsTheOneBefore();
};

void TestQelDevOpsKit::scanLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Line>("scanned");

    QTest::newRow("key") << "a:" << Line{0, 0, 0, "a", false};
    QTest::newRow("indented key") << "  b: 1" << Line{2, 2, 0, "b", false};
    QTest::newRow("two dashes") << "  - - name: web" << Line{2, 6, 2, "name", false};
    QTest::newRow("lone dash") << "    -" << Line{4, 6, 1, std::nullopt, false};
    QTest::newRow("dash before a letter is content") << "-x: 1" << Line{0, 0, 0, "-x", false};
    QTest::newRow("quoted key") << "\"port\": 80" << Line{0, 0, 0, "port", false};
    QTest::newRow("colon inside a word") << "url:http" << Line{0, 0, 0, std::nullopt, false};
    QTest::newRow("clock after the key") << "at: 12:30" << Line{0, 0, 0, "at", false};
    QTest::newRow("colon before CR") << "a:\r" << Line{0, 0, 0, std::nullopt, false};
    QTest::newRow("comment with a key is blank") << "# a: b" << Line{0, 0, 0, "# a", true};
    QTest::newRow("spaces only") << "   \t" << Line{3, 3, 0, std::nullopt, true};
}

void TestQelDevOpsKit::scanLine()
{
    QFETCH(QString, line);
    QFETCH(Line, scanned);
    QCOMPARE(QelYAMLLines::scanLine(line), scanned);
}

void TestQelDevOpsKit::pathLines_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<int>("line"); // 0: none

    QTest::newRow("port item") << Path{QStringLiteral("services"), QStringLiteral("web"), QStringLiteral("ports"), 0} << 5;
    QTest::newRow("db image") << Path{QStringLiteral("services"), QStringLiteral("db"), QStringLiteral("image")} << 7;
    QTest::newRow("only services found") << Path{QStringLiteral("services"), QStringLiteral("cache"), QStringLiteral("image")} << 1;
    QTest::newRow("missing item gives the list") << Path{QStringLiteral("services"), QStringLiteral("web"), QStringLiteral("ports"), 5} << 4;
    QTest::newRow("nothing found") << Path{QStringLiteral("cache")} << 0;
    QTest::newRow("empty path") << Path{} << 0;
}

void TestQelDevOpsKit::pathLines()
{
    QFETCH(Path, path);
    QFETCH(int, line);
    const QelYAMLLines lines = QelYAMLLines::build(
        u"services:\n  web:\n    image: x\n    ports:\n      - \"80:80\"\n  db:\n    image: y\n");
    QCOMPARE(lines.lines.size(), 8);
    QCOMPARE(lines.line(path).value_or(0), line);
}

void TestQelDevOpsKit::blocks()
{
    const QelYAMLLines lines =
        QelYAMLLines::build(u"containers:\n- name: web\n  image: x\n- name: db\n  image: y\n\n");
    QCOMPARE(lines.line(Path{QStringLiteral("containers"), 1, QStringLiteral("image")}), 5);
    QCOMPARE(lines.block(2), std::make_pair(2, 3));
    QCOMPARE(lines.block(1), std::make_pair(1, 1)); // the items stand at the key's own indentation
    QCOMPARE(lines.block(0), std::make_pair(0, 0));
    QCOMPARE(lines.block(99), std::make_pair(99, 99));
    const QelYAMLLines nested = QelYAMLLines::build(u"a:\n  b: 1\n\n  c: 2\n\nd: 3");
    QCOMPARE(nested.block(1), std::make_pair(1, 4)); // trailing blank lines stay out
}

void TestQelDevOpsKit::textFunctions()
{
    QCOMPARE(errorLineNumber(QStringLiteral("YAML: Line 4: cannot parse")), 4);
    QCOMPARE(errorLineNumber(QStringLiteral("bad value at pipeline 12")), 12);
    QCOMPARE(errorLineNumber(QStringLiteral("no position")), std::nullopt);
    QCOMPARE(errorLineNumber(QStringLiteral("line 99999999999999999999")), std::nullopt);

    QCOMPARE(levenshteinDistance(QStringLiteral("Deployment"), QStringLiteral("deployment")), 0);
    QCOMPARE(levenshteinDistance(QString(), QStringLiteral("Pod")), 3);
    QCOMPARE(levenshteinDistance(QStringLiteral("Pdo"), QStringLiteral("Pod")), 2);
    QCOMPARE(levenshteinDistance(QStringLiteral("e\u0301a"), QStringLiteral("éa")), 1); // a cluster is one character

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(pluralCount(1000, QStringLiteral("key")), QStringLiteral("1,000 keys"));
    QCOMPARE(pluralCount(1, QStringLiteral("replica")), QStringLiteral("1 replica"));
    QCOMPARE(pluralCount(2, QStringLiteral("child"), QStringLiteral("children")), QStringLiteral("2 children"));
}

void TestQelDevOpsKit::zoneLabels_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("label");
    QTest::newRow("UTC") << QByteArray("UTC") << "UTC";
    QTest::newRow("London in winter") << QByteArray("Europe/London") << "UTC";
    QTest::newRow("Kolkata") << QByteArray("Asia/Kolkata") << "UTC+5:30";
    QTest::newRow("Sao Paulo") << QByteArray("America/Sao_Paulo") << "UTC\u22123";
}

void TestQelDevOpsKit::zoneLabels()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, label);
    const QDateTime january(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc());
    QCOMPARE(zoneOffsetLabel(QTimeZone(zone), january), label);
}

void TestQelDevOpsKit::yamlTokens_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Tokens>("tokens");

    QTest::newRow("item key number")
        << "  - port: 80"
        << Tokens{{"  ", QelTone::Ink}, {"- ", QelTone::Punctuation}, {"port", QelTone::Key}, {":", QelTone::Punctuation},
                  {" ", QelTone::Ink}, {"80", QelTone::Number}};
    QTest::newRow("keywords keep trailing spaces") << "a: yes  "
        << Tokens{{"a", QelTone::Key}, {":", QelTone::Punctuation}, {" ", QelTone::Ink}, {"yes  ", QelTone::Keyword}};
    QTest::newRow("flow list") << "[1, 2]"
        << Tokens{{"[", QelTone::Punctuation}, {"1", QelTone::Number}, {",", QelTone::Punctuation}, {" ", QelTone::Ink},
                  {"2", QelTone::Number}, {"]", QelTone::Punctuation}};
    QTest::newRow("comment after value") << "v: x # note"
        << Tokens{{"v", QelTone::Key}, {":", QelTone::Punctuation}, {" ", QelTone::Ink}, {"x", QelTone::String},
                  {" # note", QelTone::Dim3}};
    QTest::newRow("hash inside a word") << "v: a#b"
        << Tokens{{"v", QelTone::Key}, {":", QelTone::Punctuation}, {" ", QelTone::Ink}, {"a#b", QelTone::String}};
    QTest::newRow("marker") << "  ---  " << Tokens{{"  ---  ", QelTone::Dim3}};
    QTest::newRow("lone dash") << "-" << Tokens{{"-", QelTone::String}};
    QTest::newRow("quoted key with colon") << "\"a:b\":c"
        << Tokens{{"\"a:b\"", QelTone::Key}, {":", QelTone::Punctuation}, {"c", QelTone::String}};
    QTest::newRow("anchor is not a key") << "&x a: 1" << Tokens{{"&x a: 1", QelTone::String}};
    QTest::newRow("keywords and numbers") << "- [True, NO, ~, 1e3, -2.5]"
        << Tokens{{"- ", QelTone::Punctuation}, {"[", QelTone::Punctuation}, {"True", QelTone::Keyword},
                  {",", QelTone::Punctuation}, {" ", QelTone::Ink}, {"NO", QelTone::Keyword}, {",", QelTone::Punctuation},
                  {" ", QelTone::Ink}, {"~", QelTone::Keyword}, {",", QelTone::Punctuation}, {" ", QelTone::Ink},
                  {"1e3", QelTone::Number}, {",", QelTone::Punctuation}, {" ", QelTone::Ink}, {"-2.5", QelTone::Number},
                  {"]", QelTone::Punctuation}};
}

void TestQelDevOpsKit::yamlTokens()
{
    QFETCH(QString, line);
    QFETCH(Tokens, tokens);
    QCOMPARE(yamlLineTokens(line), tokens);
}

void TestQelDevOpsKit::otherTokens()
{
    QCOMPARE(envLineTokens(u"export KEY="),
             (Tokens{{"export KEY", QelTone::Key}, {"=", QelTone::Punctuation}, {"", QelTone::Ink}}));
    QCOMPARE(envLineTokens(u"  # c"), (Tokens{{"  # c", QelTone::Dim3}}));
    QCOMPARE(envLineTokens(u"plain"), (Tokens{{"plain", QelTone::Ink}}));
    const QList<std::pair<QString, QelTone>> diff{{"--- a/x", QelTone::Purple}, {"+++ b/x", QelTone::Purple},
                                                  {"- gone", QelTone::Red},     {"+new", QelTone::Green},
                                                  {"@@ -1 +1 @@", QelTone::Key}, {"\\ No newline", QelTone::Dim3},
                                                  {"rename from a", QelTone::Dim3}, {"", QelTone::Ink}};
    for (const auto &[line, tone] : diff)
        QCOMPARE(tintDiffLines(line), (Tokens{{line, tone}}));
    const QList<QelCodeLine> code = yamlCodeLines(u"a: 1\n# c");
    QCOMPARE(code.size(), 2);
    QCOMPARE(code[1].id, 2);
    QCOMPARE(code[1].kind, QelCodeLine::Kind(QelCodeLine::Tokens{{{"# c", QelTone::Dim3}}}));
}

void TestQelDevOpsKit::highlights()
{
    const QString text = QStringLiteral("A=1\n\U0001F600B=2");
    const QList<QelHighlight> spans = devOpsHighlights(text, {{0, 1}}, envLineTokens);
    QCOMPARE(spans, (QList<QelHighlight>{{0, 1, std::nullopt, 0x0A7AFFu, 0.14},
                                         {0, 1, QelTone::Key, std::nullopt, 1.0},
                                         {1, 1, QelTone::Punctuation, std::nullopt, 1.0},
                                         {4, 3, QelTone::Key, std::nullopt, 1.0}, // the emoji counts two units
                                         {7, 1, QelTone::Punctuation, std::nullopt, 1.0}}));

    // A tokenizer whose runs do not rebuild the line colours nothing there; the next line keeps its place.
    const QelLineTokens broken = [](QStringView line) {
        return line.startsWith(u'x') ? QList<QelToken>{{"y", QelTone::Red}} : QList<QelToken>{{line.toString(), QelTone::Red}};
    };
    QCOMPARE(devOpsHighlights(u"xx\nab", {}, broken), (QList<QelHighlight>{{3, 2, QelTone::Red, std::nullopt, 1.0}}));

    const QString limit(devOpsColouredLength, u'a');
    QCOMPARE(devOpsHighlights(limit, {}, tintDiffLines).size(), 0); // ink only
    QCOMPARE(devOpsHighlights(QString(devOpsColouredLength - 1, u'+'), {}, tintDiffLines).size(), 1);
    QVERIFY(devOpsHighlights(limit + u'+', {{0, 1}}, tintDiffLines).isEmpty());
}

void TestQelDevOpsKit::viewStateNotifiesOnChange()
{
    QelDevOpsViewState &state = QelDevOpsViewState::shared();
    QSignalSpy view(&state, &QelDevOpsViewState::composeViewChanged);
    state.setComposeView(state.composeView());
    QCOMPARE(view.size(), 0);
    state.setComposeView(state.composeView() + 1);
    QCOMPARE(view.size(), 1);

    QSignalSpy hidden(&state, &QelDevOpsViewState::logHiddenChanged);
    state.setLogHidden({QStringLiteral("a"), QStringLiteral("b")});
    state.setLogHidden({QStringLiteral("b"), QStringLiteral("a")});
    QCOMPARE(hidden.size(), 1);

    QSignalSpy problem(&state, &QelDevOpsViewState::envProblemChanged);
    state.setEnvProblem(std::nullopt);
    state.setEnvProblem(0);
    state.setEnvProblem(0);
    QCOMPARE(problem.size(), 1);
    QVERIFY(!(QelDevOpsProblem{"t", "d", "s", 1, "x"} == QelDevOpsProblem{"t", "d", "s", 1, std::nullopt}));
}

void TestQelDevOpsKit::resultPublishesNewestKey()
{
    std::atomic<int> runs = 0;
    QelDevOpsResult<QString, int> result([&runs](const QString &key) {
        ++runs;
        return int(key.size());
    });
    QSignalSpy published(result.notifier(), &QelLatestWorkBase::valueChanged);
    result.update(QString()); // an empty text computes too
    QVERIFY(published.wait());
    QCOMPARE(result.output(), 0);
    QCOMPARE(result.input(), QString());

    result.update(QStringLiteral("abc"));
    QCOMPARE(result.output(), 0); // the last result stays until the next one lands
    result.update(QStringLiteral("abcdef"));
    QTRY_COMPARE(result.input(), QStringLiteral("abcdef"));
    QCOMPARE(result.output(), 6);

    const int before = runs;
    result.update(QStringLiteral("abcdef"));
    QTest::qWait(20);
    QCOMPARE(runs.load(), before);

    result.update(QStringLiteral("x"));
    result.cancel();
    QTest::qWait(50);
    QCOMPARE(result.input(), QStringLiteral("abcdef"));
}

// A long text shows no output but its own, so the output kept for the text before it, and
// the memo of it, go as soon as the long text is submitted.
void TestQelDevOpsKit::resultForALongTextDropsTheOneBefore()
{
    QelDevOpsResult<QString, int>::Memo memo;
    QelDevOpsResult<QString, int> result([](const QString &key) { return int(key.size()); }, &memo);
    QSignalSpy published(result.notifier(), &QelLatestWorkBase::valueChanged);
    result.update(QStringLiteral("abc"));
    QVERIFY(published.wait());
    QCOMPARE(result.output(), 3);
    QVERIFY(memo.has_value());

    const QString longText(QelLargeTextPreview::threshold + 1, u'a');
    result.update(longText);
    QVERIFY(!result.output());
    QVERIFY(!result.input());
    QVERIFY(!memo.has_value());
    QTRY_COMPARE(result.input(), longText);
    QCOMPARE(result.output(), int(longText.size()));
    QCOMPARE(memo->first, longText);

    // A short text keeps the long one's output until its own lands; going back to the long
    // text then works it out again.
    result.update(QStringLiteral("abcd"));
    QCOMPARE(result.output(), int(longText.size()));
    QTRY_COMPARE(result.output(), 4);
    result.update(longText);
    QVERIFY(!result.output());
    QTRY_COMPARE(result.output(), int(longText.size()));
}

QTEST_MAIN(TestQelDevOpsKit)
#include "tst_QelDevOpsKit.moc"
