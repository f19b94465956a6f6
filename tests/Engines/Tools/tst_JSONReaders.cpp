// The two JSON readers on the inputs where JSON readers part ways, beside jq 1.6: the
// workspace's (QelJSON, the JSON tools' reader) and the platform's (JsonSerialization, the
// paste analysis's behind Home and Quick Paste). Both give every row the same verdict, so a
// text is JSON in every screen or in none; a value differs only where the platform's value
// cannot hold the number as written. Where the readers part from jq the row says why.

#include "Engines/Tools/QelJSON.h"
#include "HostPlatform/JsonSerialization.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

// Qt Test runs sameVerdictAsJq once for each row that sameVerdictAsJq_data adds. The rows carry
// all the state, so their order does not matter.
class tst_JSONReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameVerdictAsJq_data();
    void sameVerdictAsJq();
};

// A row with accepted false leaves workspace and platform empty, and those two columns are then
// not compared. The jq column is compared for each row when jq is installed, so it has to be
// filled in for refused texts too.
void tst_JSONReaders::sameVerdictAsJq_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("workspace"); // QelJSON written compact
    QTest::addColumn<QByteArray>("platform");  // JsonSerialization written compact
    QTest::addColumn<QByteArray>("jq");        // `jq -c .`, or "error" when jq refuses the text
    QTest::addColumn<QString>("note");         // why the readers part from jq

    // 256 opening brackets and their 256 closing ones: the last depth both readers take. One more
    // level, in tooDeep, has to be refused, so the pair of rows pins the limit from both sides.
    const QByteArray deepest = QByteArray(256, '[') + QByteArray(256, ']');
    const QByteArray tooDeep = QByteArray(257, '[') + QByteArray(257, ']');
    // Has to stay the same text as the fallback in the last comparison of sameVerdictAsJq, which
    // stands in for jq's output when jq fails.
    const QByteArray error = "error";
    QTest::addRow("nesting 256 deep") << deepest << true << deepest << deepest << deepest << QString();
    QTest::addRow("nesting 257 deep") << tooDeep << false << QByteArray() << QByteArray() << error << QString();
    QTest::addRow("past the double range")
        << QByteArray("[1e400,-1e400]") << true << QByteArray("[1e400,-1e400]")
        << QByteArray("[1.7976931348623157e+308,-1.7976931348623157e+308]")
        << QByteArray("[1.7976931348623157e+308,-1.7976931348623157e+308]")
        << u"jq reads the nearest double; the JSON tools keep the number as written, the paste "
           u"analysis's values take jq's"_s;
    QTest::addRow("below the double range")
        << QByteArray("[1e-400]") << true << QByteArray("[1e-400]") << QByteArray("[0]") << QByteArray("[0]")
        << u"jq reads 0; the JSON tools keep the number as written"_s;
    // The raw string literal keeps the backslash, so the readers get the six characters of the
    // JSON escape and not a character made by the C++ compiler.
    QTest::addRow("lone high surrogate") << QByteArray(R"(["\ud800"])") << false << QByteArray() << QByteArray()
                                         << error << QString();
    QTest::addRow("high surrogate before a letter") << QByteArray(R"(["\ud83dA"])") << false << QByteArray()
                                                    << QByteArray() << error << QString();
    QTest::addRow("lone low surrogate")
        << QByteArray(R"(["x\udc00"])") << false << QByteArray() << QByteArray() << QByteArray("[\"x\xEF\xBF\xBD\"]")
        << u"jq reads it as U+FFFD, changing the text without a word: both readers refuse it"_s;
    // D83D and DE00 combine to U+1F600, whose UTF-8 bytes are F0 9F 98 80. The expected texts hold
    // those bytes, so the writers have to give the character itself and not the escapes.
    QTest::addRow("surrogate pair") << QByteArray(R"(["\ud83d\ude00"])") << true << QByteArray("[\"\xF0\x9F\x98\x80\"]")
                                    << QByteArray("[\"\xF0\x9F\x98\x80\"]") << QByteArray("[\"\xF0\x9F\x98\x80\"]")
                                    << QString();
    // The last value wins but the key keeps its first place: a is 3 and still stands before b.
    QTest::addRow("repeated key") << QByteArray(R"({"a":1,"b":2,"a":3})") << true << QByteArray(R"({"a":3,"b":2})")
                                  << QByteArray(R"({"a":3,"b":2})") << QByteArray(R"({"a":3,"b":2})") << QString();
    QTest::addRow("repeated key holding objects")
        << QByteArray(R"({"a":{"x":1},"a":{"y":2}})") << true << QByteArray(R"({"a":{"y":2}})")
        << QByteArray(R"({"a":{"y":2}})") << QByteArray(R"({"a":{"y":2}})") << QString();
    QTest::addRow("negative zero") << QByteArray("[-0]") << true << QByteArray("[-0]") << QByteArray("[-0]")
                                   << QByteArray("[-0]") << QString();
    QTest::addRow("trailing comma") << QByteArray("[1,]") << false << QByteArray() << QByteArray() << error
                                    << QString();
    // An ordinary literal here, so the input holds a real tab byte; the escaped form would be
    // valid JSON.
    QTest::addRow("raw tab in a string") << QByteArray("[\"a\tb\"]") << false << QByteArray() << QByteArray()
                                         << error << QString();
    QTest::addRow("leading zero") << QByteArray("[01]") << false << QByteArray() << QByteArray() << QByteArray("[1]")
                                  << u"jq 1.6 reads a leading zero, which RFC 8259 does not allow"_s;
    QTest::addRow("two documents") << QByteArray("[1] [2]") << false << QByteArray() << QByteArray()
                                   << QByteArray("[1]\n[2]") << u"jq reads a stream of documents; a paste is one"_s;
}

void tst_JSONReaders::sameVerdictAsJq()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, workspace);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, jq);
    QFETCH(QString, note);

    // Both readers are checked before jq is looked for, so their verdicts and values are tested on
    // a machine without jq as well.
    const auto ours = QelJSON::parseUtf8(input);
    QCOMPARE(ours.has_value(), accepted);
    if (ours)
        QCOMPARE(ours->toJSONText().toUtf8(), workspace);

    const auto platforms = HostPlatform::JsonSerialization::read(input, HostPlatform::JsonReadingOption::fragmentsAllowed);
    QCOMPARE(platforms.has_value(), accepted);
    if (platforms) {
        const auto written = HostPlatform::JsonSerialization::write(
            *platforms, HostPlatform::JsonWritingOption::withoutEscapingSlashes);
        QVERIFY(written);
        QCOMPARE(*written, platform);
    }

    // Logged ahead of the skip below, so the reason for a difference shows up even where jq is
    // absent.
    if (!note.isEmpty())
        qInfo("%s: %s", QTest::currentDataTag(), qPrintable(note));
    const QString jqPath = QStandardPaths::findExecutable(u"jq"_s);
    if (jqPath.isEmpty())
        QSKIP("jq is not installed: its answer is the one this row states");
    QProcess peer;
    peer.start(jqPath, {u"-c"_s, u"."_s});
    QVERIFY(peer.waitForStarted());
    peer.write(input);
    // jq reads its input up to the end; without this close it would go on waiting and the ten
    // second limit would fail the row.
    peer.closeWriteChannel();
    QVERIFY(peer.waitForFinished(10'000));
    // The exit code means something only after a normal exit, so a crash counts as a refusal
    // whatever code it leaves.
    const bool jqAccepted = peer.exitStatus() == QProcess::NormalExit && peer.exitCode() == 0;
    // Trimming drops the line break jq puts after its last document but keeps the one between two,
    // so "[1]\n[2]\n" compares as "[1]\n[2]".
    QCOMPARE(jqAccepted ? peer.readAllStandardOutput().trimmed() : QByteArray("error"), jq);
}

QTEST_GUILESS_MAIN(tst_JSONReaders)
#include "tst_JSONReaders.moc"
