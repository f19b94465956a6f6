// A value is read as bash reads the right side of NAME=value, and written back to a word bash
// reads to the same value. bash is the peer: it reads each raw value (HOME=/home/dev, an
// empty PATH aside), and reads each written word, where it is installed.

#include "Engines/Env/ShellValue.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace StructuredData;
using namespace Qt::StringLiterals;

namespace {

// What bash sets X to from `X=<word>`, in an environment with only HOME.
std::optional<QString> bashValue(const QString &word)
{
    const QString bash = QStandardPaths::findExecutable(u"bash"_s);
    if (bash.isEmpty())
        return std::nullopt;
    QProcess process;
    QProcessEnvironment environment;
    environment.insert(u"HOME"_s, u"/home/dev"_s);
    process.setProcessEnvironment(environment);
    process.start(bash, {u"-c"_s, u"X="_s + word + u"\nprintf '%s' \"$X\""_s});
    if (!process.waitForFinished(120'000))
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestShellValue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");  // references as written
        QTest::addColumn<bool>("reference");
        QTest::addColumn<QString>("bash");   // what bash sets
        QTest::addRow("plain") << u"abc"_s << u"abc"_s << false << u"abc"_s;
        QTest::addRow("quoted apostrophe") << u"'it'\\''s literal $HOME'"_s << u"it's literal $HOME"_s << false
                                           << u"it's literal $HOME"_s;
        QTest::addRow("reference") << u"/opt/bin:$HOME"_s << u"/opt/bin:$HOME"_s << true << u"/opt/bin:/home/dev"_s;
        QTest::addRow("braces in double quotes") << u"\"${HOME}/data\""_s << u"${HOME}/data"_s << true
                                                 << u"/home/dev/data"_s;
        QTest::addRow("escaped dollar") << u"\"\\$HOME \\\"q\\\" \\\\ \\`\""_s << u"$HOME \"q\" \\ `"_s << false
                                        << u"$HOME \"q\" \\ `"_s;
        QTest::addRow("tilde") << u"~/a:~/b"_s << u"~/a:~/b"_s << true << u"/home/dev/a:/home/dev/b"_s;
        QTest::addRow("comment after the word") << u"x # note"_s << u"x"_s << false << u"x"_s;
        QTest::addRow("escaped blank") << u"a\\ b"_s << u"a b"_s << false << u"a b"_s;
        QTest::addRow("lone dollar") << u"5$"_s << u"5$"_s << false << u"5$"_s;
    }
    void reads()
    {
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        QFETCH(bool, reference);
        QFETCH(QString, bash);
        const auto pieces = ShellValue::read(raw, false);
        QVERIFY(pieces);
        QCOMPARE(ShellValue::text(*pieces), shown);
        QCOMPARE(ShellValue::hasReference(*pieces), reference);
        const auto peer = bashValue(raw);
        if (!peer)
            QSKIP("bash is not installed");
        QCOMPARE(*peer, bash);
        QCOMPARE(*bashValue(ShellValue::quoted(*pieces)), bash);
    }

    // Text bash would not read as one word is left to the caller's lenient reading.
    void refuses_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addRow("unclosed quote") << u"it's"_s;
        QTest::addRow("second word") << u"a b"_s;
        QTest::addRow("substitution") << u"$(id)"_s;
        QTest::addRow("backquote") << u"`id`"_s;
        QTest::addRow("operator") << u"C:\\Windows;C:\\Tools"_s;
    }
    void refuses()
    {
        QFETCH(QString, raw);
        QVERIFY(!ShellValue::read(raw, false));
    }

    void expandsEarlierNames()
    {
        ShellValue::Scope scope;
        scope.set(u"APP_HOME"_s, {{u"/srv/shop"_s, false}});
        scope.set(u"P"_s, {{u"$PATH"_s, true}, {u":/x"_s, false}});
        const auto pieces = ShellValue::read(u"${APP_HOME}/data:$P:$OTHER"_s, false);
        QVERIFY(pieces);
        const std::optional<ShellValue::Pieces> expanded = scope.expanded(*pieces);
        QVERIFY(expanded);
        QCOMPARE(ShellValue::text(*expanded), u"/srv/shop/data:$PATH:/x:$OTHER"_s);
        QCOMPARE(ShellValue::quoted(*expanded), u"\"/srv/shop/data:$PATH:/x:$OTHER\""_s);
    }
};

QTEST_GUILESS_MAIN(TestShellValue)
#include "tst_ShellValue.moc"
