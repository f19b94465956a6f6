#include "DesktopWorkspace/Tools/DevOps/QelEnvEngine.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelEnvEngine;

using Entries = QList<Entry>;
using Problems = QList<Problem>;

Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Problem)

class TestQelEnvEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void lineCounts_data();
    void lineCounts();
    void unclosedQuotesStayLinear();
    void diff();
    void secrets_data();
    void secrets();
    void texts();
    void diffAgreesWithBash_data();
    void diffAgreesWithBash();
    void expandedLikeBash_data();
    void expandedLikeBash();
};

void TestQelEnvEngine::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<Problems>("problems");

    const Level error = Level::error;
    const Level warn = Level::warn;
    QTest::newRow("blank and comments") << QStringLiteral("\n# c\n   \n\t# d") << Entries{} << Problems{};
    QTest::newRow("export") << QStringLiteral("export A=1\nexport    B=2\nexportC=3\nexport D")
                            << Entries{{"A", "1", 1}, {"B", "2", 2}, {"exportC", "3", 3}}
                            << Problems{{error, 4, "Line has no =: “D”"}};
    QTest::newRow("bad keys")
        << QStringLiteral("=1\nMY KEY=1\n1A=x\nA-B=x\nA.B=x\n_A=x\nthis line is far longer than thirty characters")
        << Entries{{"A.B", "x", 5}, {"_A", "x", 6}}
        << Problems{{error, 1, "Key is missing before ="},
                    {error, 2, "Key has a space: “MY KEY”"},
                    {error, 3, "Key “1A” must start with a letter or _"},
                    {error, 4, "Key “A-B” must start with a letter or _"},
                    {error, 7, "Line has no =: “this line is far longer than t”"}};
    QTest::newRow("unquoted values") << QStringLiteral("A=x # note  \nB=x#y\nC=x  \nD=\nE= # note")
                                     << Entries{{"A", "x", 1}, {"B", "x#y", 2}, {"C", "x", 3}, {"D", "", 4}, {"E", "", 5}}
                                     << Problems{{warn, 3, "Trailing spaces in the value"}};
    QTest::newRow("quoted values")
        << QStringLiteral("A=\"in side\" # note\nB='a\\'b'\nC=\"say \\\"hi\\\"\"")
        << Entries{{"A", "in side", 1, u'"'}, {"B", "a\\", 2, u'\''}, {"C", "say \\\"hi\\\"", 3, u'"'}} << Problems{};
    QTest::newRow("multi-line value") << QStringLiteral("X=1\nA=\"one\nB=two\nthree\"\nC=3")
                                      << Entries{{"X", "1", 1}, {"A", "one\nB=two\nthree", 2, u'"'}, {"C", "3", 5}} << Problems{};
    QTest::newRow("never closed reads on") << QStringLiteral("A='open\nB=2\nC")
                                           << Entries{{"A", "open\nB=2\nC", 1, u'\''}, {"B", "2", 2}}
                                           << Problems{{error, 1, "Quote is never closed"}, {error, 3, "Line has no =: “C”"}};
    QTest::newRow("twice, problems in line order")
        << QStringLiteral("A=1\nB\"\nA=2 \n") << Entries{{"A", "1", 1}, {"A", "2", 3}}
        << Problems{{error, 2, "Line has no =: “B\"”"}, {warn, 3, "Trailing spaces in the value"}, {error, 3, "A is set twice"}};
    // bash runs these lines as commands ("SPACED: command not found"); a .env reader still
    // takes the value, and a blank before a comment alone leaves the value empty in both.
    QTest::newRow("blanks around =")
        << QStringLiteral("SPACED = bad\nAFTER= word\nBEFORE =x\nE= # note")
        << Entries{{"SPACED", "bad", 1}, {"AFTER", "word", 2}, {"BEFORE", "x", 3}, {"E", "", 4}}
        << Problems{{error, 1, "Space around =: a shell runs “SPACED” as a command"},
                    {error, 2, "Space around =: a shell runs “word” as a command"},
                    {error, 3, "Space around =: a shell runs “BEFORE” as a command"}};
    QTest::newRow("CR LF") << QStringLiteral("A=1\r\nB=2 \r\n") << Entries{{"A", "1", 1}, {"B", "2", 2}}
                           << Problems{{warn, 2, "Trailing spaces in the value"}};
}

void TestQelEnvEngine::parse()
{
    QFETCH(QString, text);
    QFETCH(Entries, entries);
    QFETCH(Problems, problems);
    const Parsed parsed = QelEnvEngine::parse(text);
    QCOMPARE(parsed.entries, entries);
    QCOMPARE(parsed.problems, problems);
}

void TestQelEnvEngine::lineCounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one") << "A=1" << 1;
    QTest::newRow("one with break") << "A=1\n" << 1;
    QTest::newRow("two with CR LF") << "A=1\r\nB=2\r\n" << 2;
    QTest::newRow("blank lines count") << "\n\n\n" << 3;
}

void TestQelEnvEngine::lineCounts()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QCOMPARE(QelEnvEngine::parse(text).lines, lines);
}

void TestQelEnvEngine::unclosedQuotesStayLinear()
{
    // A quote that never closes over 200,000 further lines: its value runs to the end of the
    // text, sharing it rather than copying it, and the lines after it are read again. The
    // search for its quote goes once to the end instead of once per line.
    const QString text = QStringLiteral("K=\"open\n") + QStringLiteral("A=1\n").repeated(200'000);
    const Parsed parsed = QelEnvEngine::parse(text);
    QCOMPARE(parsed.entries.size(), 200'001);
    QCOMPARE(parsed.entries.first().value.size(), text.size() - 3);
    QCOMPARE(parsed.problems.size(), 1 + 199'999);
    QCOMPARE(parsed.problems.first().text, QStringLiteral("Quote is never closed"));
    QCOMPARE(parsed.problems.at(1).text, QStringLiteral("A is set twice"));
}

void TestQelEnvEngine::diff()
{
    const Diff same = QelEnvEngine::diff(QStringLiteral("A=1\nB=2"), QStringLiteral("A=1\nB=2"));
    QVERIFY(same.rows.isEmpty());
    QVERIFY(same.sameKeys());
    QCOMPARE(same.missingCount(), 0);

    const Diff d = QelEnvEngine::diff(QStringLiteral("A=1\nE=\nK=old\nK=new\nS=same"),
                                      QStringLiteral("Z=9\nK=other\nS=same\nA=2"));
    QCOMPARE(d.rows, (QList<Row>{{Change::changed, "A", "1", "2"},
                                 {Change::missing, "E", "", std::nullopt},
                                 {Change::changed, "K", "new", "other"},
                                 {Change::extra, "Z", std::nullopt, "9"}}));
    QVERIFY(!d.sameKeys());
    QCOMPARE(d.missingCount(), 1);
    QCOMPARE(changeFromRawValue(u"EXTRA"), Change::extra);
    QVERIFY(!changeFromRawValue(u"extra"));
}

void TestQelEnvEngine::secrets_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("secret");
    QTest::addColumn<QString>("shown");

    QTest::newRow("key word inside another") << "AUTHOR_NAME" << "Ada" << true << "••••";
    QTest::newRow("plain") << "PORT" << "8080" << false << "8080";
    QTest::newRow("payment key prefix") << "KEY" << "sk_live_abc" << true << "sk_live_••••";
    QTest::newRow("code token prefix") << "X" << "ghp_abcdef" << true << "ghp_••••";
    QTest::newRow("prefix is case-sensitive") << "X" << "GHP_abcdef" << false << "GHP_abcdef";
    QTest::newRow("credential URL") << "DATABASE" << "postgres://user:pw@db.example.test/app" << true
                                    << "postgres://user:••••@db.example.test/app";
    QTest::newRow("address of a secret key") << "SENTRY_DSN" << "https://abc123@o1.ingest.example.test/2" << true
                                             << "https://••••@o1.ingest.example.test/2";
    QTest::newRow("secret path") << "WEBHOOK_TOKEN_URL" << "https://hooks.example.test/T0/B0/XyZ" << true
                                 << "https://hooks.example.test/••••";
    QTest::newRow("URL without credentials") << "HOME" << "https://example.com/path" << false << "https://example.com/path";
    QTest::newRow("23 letters and digits") << "ID" << "abcdefghij1234567890abc" << false << "abcdefghij1234567890abc";
    QTest::newRow("24 letters and digits") << "ID" << "abcdefghij1234567890abcd" << true << "••••";
    QTest::newRow("24 with a space") << "ID" << "abcdefghij 234567890abcd" << false << "abcdefghij 234567890abcd";
    QTest::newRow("24 with a scheme") << "ID" << "ab://efghij1234567890abcd" << false << "ab://efghij1234567890abcd";
    QTest::newRow("empty secret") << "PASSWORD" << "" << true << "";
}

void TestQelEnvEngine::secrets()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, secret);
    QFETCH(QString, shown);
    QCOMPARE(looksSecret(key, value), secret);
    QCOMPARE(displayValue(key, value, false), shown);
    QCOMPARE(displayValue(key, value, true), value);
}

void TestQelEnvEngine::texts()
{
    const Diff d = QelEnvEngine::diff(QStringLiteral("PASSWORD=a\nA=1"), QStringLiteral("PASSWORD=b\nB="));
    QCOMPARE(diffText(d, false), QStringLiteral("Change\tKey\tA\tB\nCHANGED\tPASSWORD\t••••\t••••\n"
                                                "MISSING\tA\t1\t—\nEXTRA\tB\t—\t"));
    QCOMPARE(diffText(d, true).section(u'\n', 1, 1), QStringLiteral("CHANGED\tPASSWORD\ta\tb"));
    QCOMPARE(diffText(QelEnvEngine::diff({}, {}), false), QStringLiteral("Change\tKey\tA\tB"));
    QCOMPARE(problemsText({{Level::warn, 3, "Trailing spaces in the value"}}),
             QStringLiteral("Level\tLine\tProblem\nWARN\t3\tTrailing spaces in the value"));
}

namespace {

// A staging and a production file; production sets LOG_LEVEL twice, the second one winning.
const QString stagingEnv = QStringLiteral("DATABASE_URL=postgres://app:s3cret@db.staging.internal:5432/app\n"
                                          "REDIS_URL=redis://cache:6379/0\n"
                                          "LOG_LEVEL=info\n"
                                          "API_KEY=sk_test_51HxY2aBcDeFgHiJkLmNoPqRs\n"
                                          "FEATURE_X=true\n");
const QString productionEnv = QStringLiteral("# production\n"
                                             "DATABASE_URL=postgres://app:s3cret@db.prod.internal:5432/app\n"
                                             "REDIS_URL=redis://cache:6379/0\n"
                                             "LOG_LEVEL=info\n"
                                             "LOG_LEVEL=debug\n"
                                             "API_KEY=sk_live_51HxY2aBcDeFgHiJkLmNoPqRs\n"
                                             "SENTRY_DSN=https://abc@o1.ingest.sentry.io/2\n");

} // namespace

void TestQelEnvEngine::diffAgreesWithBash_data()
{
    // What bash sets from each file (`env -i bash -c 'set -a; . ./f.env; env'`), key by key:
    // REDIS_URL is the same in both, LOG_LEVEL ends as debug. A masked side still shows
    // where two addresses differ.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("maskedA");
    QTest::addColumn<QString>("maskedB");

    QTest::addRow("database") << "DATABASE_URL" << "CHANGED" << "postgres://app:s3cret@db.staging.internal:5432/app"
                              << "postgres://app:s3cret@db.prod.internal:5432/app"
                              << "postgres://app:••••@db.staging.internal:5432/app"
                              << "postgres://app:••••@db.prod.internal:5432/app";
    QTest::addRow("log level, set again") << "LOG_LEVEL" << "CHANGED" << "info" << "debug" << "info" << "debug";
    QTest::addRow("api key") << "API_KEY" << "CHANGED" << "sk_test_51HxY2aBcDeFgHiJkLmNoPqRs"
                             << "sk_live_51HxY2aBcDeFgHiJkLmNoPqRs" << "sk_test_••••" << "sk_live_••••";
    QTest::addRow("only in staging") << "FEATURE_X" << "MISSING" << "true" << "—" << "true" << "—";
    QTest::addRow("only in production") << "SENTRY_DSN" << "EXTRA" << "—" << "https://abc@o1.ingest.sentry.io/2" << "—"
                                        << "https://••••@o1.ingest.sentry.io/2";
}

void TestQelEnvEngine::diffAgreesWithBash()
{
    QFETCH(QString, key);
    QFETCH(QString, change);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, maskedA);
    QFETCH(QString, maskedB);

    const Diff d = QelEnvEngine::diff(stagingEnv, productionEnv);
    QCOMPARE(d.rows.size(), 5); // REDIS_URL is no difference
    const auto found = std::find_if(d.rows.begin(), d.rows.end(), [&](const Row &row) { return row.key == key; });
    QVERIFY(found != d.rows.end());
    QCOMPARE(rawValue(found->change), change);
    QCOMPARE(found->a.value_or(u"—"_qs), a);
    QCOMPARE(found->b.value_or(u"—"_qs), b);
    const QString line = diffText(d, false).section(u'\n', int(found - d.rows.begin()) + 1, int(found - d.rows.begin()) + 1);
    QCOMPARE(line, QStringList({change, key, maskedA, maskedB}).join(u'\t'));
}

QTEST_GUILESS_MAIN(TestQelEnvEngine)
#include "tst_QelEnvEngine.moc"

void TestQelEnvEngine::expandedLikeBash_data()
{
    // A value built on a key set earlier differs when that key does, as bash sources it;
    // single quotes and \$ keep a "$" literal, and a key not set in the file stays a reference.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QStringList>("changed"); // the rows, as KEY=A|B

    QTest::addRow("home moved") << QStringLiteral("APP_HOME=/srv/shop\nDATA_DIR=${APP_HOME}/data\nLOGS=\"$APP_HOME/logs\"")
                                << QStringLiteral("APP_HOME=/srv/shop-v2\nDATA_DIR=${APP_HOME}/data\nLOGS=\"$APP_HOME/logs\"")
                                << QStringList{u"APP_HOME=/srv/shop|/srv/shop-v2"_qs, u"DATA_DIR=/srv/shop/data|/srv/shop-v2/data"_qs,
                                               u"LOGS=/srv/shop/logs|/srv/shop-v2/logs"_qs};
    QTest::addRow("literal dollars") << QStringLiteral("APP_HOME=/a\nRAW='${APP_HOME}'\nESC=\\$APP_HOME")
                                     << QStringLiteral("APP_HOME=/b\nRAW='${APP_HOME}'\nESC=\\$APP_HOME")
                                     << QStringList{u"APP_HOME=/a|/b"_qs};
    QTest::addRow("same in effect") << QStringLiteral("ROOT=/x\nBIN=$ROOT/bin") << QStringLiteral("ROOT=/x\nBIN=/x/bin")
                                    << QStringList{};
}

void TestQelEnvEngine::expandedLikeBash()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QStringList, changed);
    const Diff d = QelEnvEngine::diff(a, b);
    QStringList rows;
    for (const Row &row : d.rows)
        rows.append(row.key + u'=' + row.a.value_or(QString()) + u'|' + row.b.value_or(QString()));
    QCOMPARE(rows, changed);

    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    if (bash.isEmpty())
        QSKIP("bash is not installed");
    for (const QString &text : {a, b}) {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("f.env")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        QelEnvEngine::Parsed parsed = QelEnvEngine::parse(text);
        const QHash<QString, QString> values = effectiveValues(parsed);
        QString script = QStringLiteral("set -a; . ./f.env;");
        QStringList keys = values.keys();
        keys.sort();
        for (const QString &key : std::as_const(keys))
            script += QStringLiteral(" printf '%s\\0' \"$") + key + QStringLiteral("\";");
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.setProcessEnvironment(QProcessEnvironment());
        process.start(bash, {QStringLiteral("-c"), script});
        QVERIFY(process.waitForFinished(120'000));
        QStringList fromBash = QString::fromUtf8(process.readAllStandardOutput()).split(QChar(0));
        fromBash.removeLast();
        QStringList ours;
        for (const QString &key : std::as_const(keys))
            ours.append(values.value(key));
        QCOMPARE(fromBash, ours);
    }
}
