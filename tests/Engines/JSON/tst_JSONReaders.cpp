// The one JSON reader's three value types on the inputs where JSON readers part ways, beside
// jq 1.6: the workspace's (QelJSON, the JSON tools'), the platform's (JsonSerialization, the
// paste analysis's behind Home and Quick Paste) and the paste conversions' (OrderedJSON).
// Where a value type parts from jq, or from the others, the row says why.

#include "Engines/JSON/OrderedJSON.h"
#include "Engines/JSON/QelJSON.h"
#include "HostPlatform/JsonSerialization.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

class tst_JSONReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameVerdictAsJq_data();
    void sameVerdictAsJq();
};

// Fills one row per input with four expected outputs. For the three readers an empty array means
// refusal, which is unambiguous because no JSON value is written as empty text; jq's refusal is
// spelled "error" instead.
void tst_JSONReaders::sameVerdictAsJq_data()
{
    QTest::addColumn<QByteArray>("input");
    // Each reader's value written compact, empty when the reader refuses the text.
    QTest::addColumn<QByteArray>("workspace"); // QelJSON
    QTest::addColumn<QByteArray>("platform");  // JsonSerialization
    QTest::addColumn<QByteArray>("paste");     // OrderedJSON
    QTest::addColumn<QByteArray>("jq");        // `jq -c .`, or "error" when jq refuses the text
    QTest::addColumn<QString>("note");         // why the readers part from jq

    // 256 opening and 256 closing brackets make the deepest text all four accept. One more pair,
    // 257, is refused by all of them, so the two rows pin the limit from both sides.
    const QByteArray deepest = QByteArray(256, '[') + QByteArray(256, ']');
    const QByteArray tooDeep = QByteArray(257, '[') + QByteArray(257, ']');
    const QByteArray error = "error";
    QTest::addRow("nesting 256 deep") << deepest << deepest << deepest << deepest << deepest << QString();
    QTest::addRow("nesting 257 deep") << tooDeep << QByteArray() << QByteArray() << QByteArray() << error
                                      << QString();
    // The largest finite double is 1.7976931348623157e+308. A reader that holds numbers as doubles
    // must clamp 1e400 to it, while one that keeps the token writes 1e400 back.
    QTest::addRow("past the double range")
        << QByteArray("[1e400,-1e400]") << QByteArray("[1e400,-1e400]")
        << QByteArray("[1.7976931348623157e+308,-1.7976931348623157e+308]") << QByteArray("[1e400,-1e400]")
        << QByteArray("[1.7976931348623157e+308,-1.7976931348623157e+308]")
        << u"jq reads the nearest double; the JSON tools and the paste conversions keep the number as "
           u"written, the paste analysis's values take jq's"_s;
    // The smallest positive double is near 4.9e-324, so 1e-400 rounds to 0 once it is held as a
    // double.
    QTest::addRow("below the double range")
        << QByteArray("[1e-400]") << QByteArray("[1e-400]") << QByteArray("[0]") << QByteArray("[1e-400]")
        << QByteArray("[0]") << u"jq reads 0; the JSON tools and the paste conversions keep the number as written"_s;
    // The JSON tools read an unpaired surrogate escape as U+FFFD, as the JavaScript worker's
    // answers need (a match's text may end inside a pair); the paste analysis refuses it.
    const QByteArray replaced = "\xEF\xBF\xBD";
    const QString unpaired
        = u"the JSON tools read U+FFFD for it; jq refuses it, as the paste analysis and conversions do"_s;
    // The raw literal hands the reader the six characters of the escape, not a surrogate already
    // decoded by the C++ compiler.
    QTest::addRow("lone high surrogate") << QByteArray(R"(["\ud800"])") << "[\"" + replaced + "\"]" << QByteArray()
                                         << QByteArray() << error << unpaired;
    // Only the unpaired half is replaced. The letter after it must survive, so the expected string
    // is U+FFFD followed by A.
    QTest::addRow("high surrogate before a letter") << QByteArray(R"(["\ud83dA"])") << "[\"" + replaced + "A\"]"
                                                    << QByteArray() << QByteArray() << error << unpaired;
    // jq treats the two halves differently: it refuses a lone high surrogate in the rows above but
    // accepts a lone low one here, so its column holds a value instead of "error".
    QTest::addRow("lone low surrogate")
        << QByteArray(R"(["x\udc00"])") << "[\"x" + replaced + "\"]" << QByteArray() << QByteArray()
        << "[\"x" + replaced + "\"]"
        << u"jq and the JSON tools read U+FFFD for it, the paste analysis and conversions refuse it"_s;
    // The UTF-8 bytes of U+1F600. The escaped pair gives the same character: 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600.
    const QByteArray emoji = "[\"\xF0\x9F\x98\x80\"]";
    QTest::addRow("surrogate pair") << QByteArray(R"(["\ud83d\ude00"])") << emoji << emoji << emoji << emoji
                                    << QString();
    const QString keptApart = u"the paste conversions keep every member as written"_s;
    // Where keys are unique, the last value wins and the key is written once: a becomes 3 and 1 is
    // lost.
    QTest::addRow("repeated key") << QByteArray(R"({"a":1,"b":2,"a":3})") << QByteArray(R"({"a":3,"b":2})")
                                  << QByteArray(R"({"a":3,"b":2})") << QByteArray(R"({"a":1,"b":2,"a":3})")
                                  << QByteArray(R"({"a":3,"b":2})") << keptApart;
    // The later object replaces the earlier one whole. Nothing is merged, so x is gone wherever a
    // key may appear only once.
    QTest::addRow("repeated key holding objects")
        << QByteArray(R"({"a":{"x":1},"a":{"y":2}})") << QByteArray(R"({"a":{"y":2}})")
        << QByteArray(R"({"a":{"y":2}})") << QByteArray(R"({"a":{"x":1},"a":{"y":2}})")
        << QByteArray(R"({"a":{"y":2}})") << keptApart;
    QTest::addRow("key spelled with an escape") << QByteArray(R"({"\u0061":1,"a":2})") << QByteArray(R"({"a":2})")
                                                << QByteArray(R"({"a":2})") << QByteArray(R"({"a":1,"a":2})")
                                                << QByteArray(R"({"a":2})") << keptApart;
    // The same letter composed and decomposed: two keys to jq and the platform's reader, one
    // to the JSON tools, whose keys are equal as their strings are, by canonical equivalence.
    const QByteArray composed = "\xC3\xA9", decomposed = "e\xCC\x81";
    // C3 A9 is the single character U+00E9; 65 CC 81 is the letter e followed by the combining
    // accent U+0301. The JSON tools' expected text keeps the first spelling of the key with the
    // second member's value.
    const QByteArray twoForms = "{\"" + composed + "\":1,\"" + decomposed + "\":2}";
    QTest::addRow("a key composed and decomposed")
        << twoForms << "{\"" + composed + "\":2}" << twoForms << twoForms << twoForms
        << u"the JSON tools take the two spellings for one key and keep the last value; jq, the paste "
           u"analysis and the paste conversions keep both"_s;
    // Where the three bytes EF BB BF are accepted, they are dropped and do not come back in the
    // written text.
    QTest::addRow("byte order mark") << QByteArray("\xEF\xBB\xBF[1]") << QByteArray("[1]") << QByteArray("[1]")
                                     << QByteArray() << QByteArray("[1]")
                                     << u"the paste conversions read a paste as it stands"_s;
    // The sign must survive: a reader that turned -0 into an integer would write 0.
    QTest::addRow("negative zero") << QByteArray("[-0]") << QByteArray("[-0]") << QByteArray("[-0]")
                                   << QByteArray("[-0]") << QByteArray("[-0]") << QString();
    QTest::addRow("trailing comma") << QByteArray("[1,]") << QByteArray() << QByteArray() << QByteArray() << error
                                    << QString();
    // The C++ escape puts a real tab byte inside the JSON string, where control characters must be
    // escaped.
    QTest::addRow("raw tab in a string") << QByteArray("[\"a\tb\"]") << QByteArray() << QByteArray()
                                         << QByteArray() << error << QString();
    const QString anyDecimal = u"; the paste conversions keep any decimal number as written"_s;
    QTest::addRow("leading zero") << QByteArray("[01]") << QByteArray() << QByteArray() << QByteArray("[01]")
                                  << QByteArray("[1]")
                                  << u"jq 1.6 reads a leading zero, which RFC 8259 does not allow"_s + anyDecimal;
    QTest::addRow("fraction without digits") << QByteArray("[1.]") << QByteArray() << QByteArray()
                                             << QByteArray("[1.]") << QByteArray("[1]")
                                             << u"jq 1.6 reads \"1.\", which RFC 8259 does not allow"_s + anyDecimal;
    QTest::addRow("form feed between tokens") << QByteArray("[\f1]") << QByteArray() << QByteArray() << QByteArray()
                                              << QByteArray("[1]")
                                              << u"jq 1.6 takes a form feed for a blank, which RFC 8259 does not"_s;
    // Past 8 MB the readers cut a long array or object into pieces; the last piece meets the
    // end where a value must follow.
    QByteArray longArray = "[";
    QByteArray longObject = "{";
    // Both texts grow until the array passes 9 MB, just over the size at which reading goes by
    // pieces. At 3 bytes a turn that takes 3,145,728 turns. The object gains 9 to 15 bytes a turn,
    // so it ends near 46 MB. Its keys are numbered to stay distinct, and neither text gets a
    // closing bracket.
    for (int i = 0; longArray.size() < (qsizetype(9) << 20); ++i) {
        longArray += "1, ";
        longObject += "\"k" + QByteArray::number(i) + "\": 1, ";
    }
    QTest::addRow("long array cut off after a comma") << longArray << QByteArray() << QByteArray() << QByteArray()
                                                      << error << QString();
    QTest::addRow("long object cut off after a comma") << longObject << QByteArray() << QByteArray() << QByteArray()
                                                       << error << QString();
    // jq writes each document on its own line, hence the line feed inside the expected text.
    QTest::addRow("two documents") << QByteArray("[1] [2]") << QByteArray() << QByteArray() << QByteArray()
                                   << QByteArray("[1]\n[2]") << u"jq reads a stream of documents; a paste is one"_s;
}

// Runs the three readers first and jq last. QSKIP leaves the function, so on a machine without jq
// the readers have still been checked against their columns.
void tst_JSONReaders::sameVerdictAsJq()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, workspace);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, paste);
    QFETCH(QByteArray, jq);
    QFETCH(QString, note);

    const auto ours = QelJSON::parseUtf8(input);
    // Acceptance is compared before the text. A mismatch returns from the test here, and the test
    // below keeps a refused result from being dereferenced.
    QCOMPARE(ours.has_value(), !workspace.isEmpty());
    if (ours)
        QCOMPARE(ours->toJSONText().toUtf8(), workspace);

    const auto platforms = HostPlatform::JsonSerialization::read(input, HostPlatform::JsonReadingOption::fragmentsAllowed);
    QCOMPARE(platforms.has_value(), !platform.isEmpty());
    if (platforms) {
        const auto written = HostPlatform::JsonSerialization::write(
            *platforms, HostPlatform::JsonWritingOption::withoutEscapingSlashes);
        // Writing can fail on its own, so its result is checked before it is dereferenced.
        QVERIFY(written);
        QCOMPARE(*written, platform);
    }

    const auto conversions = WorkspaceFeature::OrderedJSON::parseUtf8(input);
    QCOMPARE(conversions.has_value(), !paste.isEmpty());
    if (conversions)
        QCOMPARE(WorkspaceFeature::OrderedJSON::compactText(*conversions).toUtf8(), paste);

    // Printed before jq is looked up, so the reason for a difference is logged even when the rest
    // of the row is skipped.
    if (!note.isEmpty())
        qInfo("%s: %s", QTest::currentDataTag(), qPrintable(note));
    const QString jqPath = QStandardPaths::findExecutable(u"jq"_s);
    if (jqPath.isEmpty())
        QSKIP("jq is not installed: its answer is the one this row states");
    QProcess peer;
    // The filter "." passes the input through unchanged, and -c writes each document on one line,
    // the form the jq column uses.
    peer.start(jqPath, {u"-c"_s, u"."_s});
    QVERIFY(peer.waitForStarted());
    peer.write(input);
    // jq reads its input to the end. With the channel left open it would wait for more and never
    // exit.
    peer.closeWriteChannel();
    // Two minutes instead of Qt's default 30 seconds, since the two long rows push megabytes
    // through the pipe.
    QVERIFY(peer.waitForFinished(120'000));
    // An exit code has a meaning only after a normal exit, so both are asked for. In every other
    // case the row compares "error", and anything jq printed before failing is ignored.
    const bool jqAccepted = peer.exitStatus() == QProcess::NormalExit && peer.exitCode() == 0;
    QCOMPARE(jqAccepted ? peer.readAllStandardOutput().trimmed() : QByteArray("error"), jq);
}

QTEST_GUILESS_MAIN(tst_JSONReaders)
#include "tst_JSONReaders.moc"
