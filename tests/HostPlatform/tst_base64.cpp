/*
 * Compares decodeBase64() with two independent decoders: Qt's strict one, over short and
 * megabyte-long texts both valid and broken, and the base64 command, over one long text. The long
 * inputs come from a fixed generator, so each run sees the same bytes.
 */
#include "HostPlatform/Base64.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>

using namespace HostPlatform;

// The decoder answers as QByteArray's strict decoding does, on short texts and on texts
// long enough to be decoded in pieces, and gives base64(1)'s bytes.
class TestBase64 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithQt_data();
    void agreesWithQt();
    void longTextsAsBase64Command();
};

namespace {

QByteArray binaryBytes(qsizetype size)
{
    // The buffer starts uninitialized because the loop writes each byte. Unsigned arithmetic wraps
    // at 32 bits, and the top eight bits are taken because the low bits of such a generator repeat
    // quickly. The first state is 7 * 1664525 + 1013904223 = 1025555898, which gives byte 61.
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 7;
    for (char &byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

} // namespace

void TestBase64::agreesWithQt_data()
{
    QTest::addColumn<QByteArray>("base64");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("one group") << QByteArray("TWFu");
    QTest::addRow("one byte, padded") << QByteArray("TQ==");
    QTest::addRow("two bytes, padded") << QByteArray("TWE=");
    QTest::addRow("signs") << QByteArray("+/+/");
    QTest::addRow("not whole groups") << QByteArray("TWFuTQ");
    QTest::addRow("padding inside") << QByteArray("TQ==TWFu");
    QTest::addRow("padding inside a group") << QByteArray("T=Fu");
    QTest::addRow("three padding") << QByteArray("T===");
    QTest::addRow("only padding") << QByteArray("====");
    QTest::addRow("URL-safe sign") << QByteArray("TW-u");
    QTest::addRow("space") << QByteArray("TW u");
    QTest::addRow("line break") << QByteArray("TWFu\nTWFu");
    // 0xC3 is 195, but -61 where char is signed, so a table lookup has to go through an unsigned
    // type.
    QTest::addRow("byte over 127") << QByteArray("TWF\xC3");
    // 3,000,001 bytes are a million whole groups and one byte over, so the text has 4,000,004
    // characters and ends in two padding signs.
    const QByteArray longText = binaryBytes(3'000'001).toBase64();
    QTest::addRow("megabytes") << longText;
    QByteArray wrong = longText;
    wrong[wrong.size() / 2 + 1] = '*';
    QTest::addRow("megabytes, one wrong character past the middle") << wrong;
    QByteArray early = longText;
    // Index 5 lies in the second group, far from the end, where padding is not allowed.
    early[5] = '=';
    QTest::addRow("megabytes, padding at the start") << early;
}

void TestBase64::agreesWithQt()
{
    QFETCH(QByteArray, base64);
    const auto qt = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    const std::optional<QByteArray> ours = decodeBase64(base64);
    // Qt takes a text without its padding; the decoder is given whole groups.
    const bool wholeGroups = base64.size() % 4 == 0;
    // TWFuTQ has six characters: Qt accepts it, but 6 % 4 is 2, so the decoder must return
    // nothing.
    QCOMPARE(ours.has_value(), bool(qt) && wholeGroups);
    if (ours)
        QCOMPARE(*ours, qt.decoded);
}

void TestBase64::longTextsAsBase64Command()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("base64"));
    if (program.isEmpty())
        QSKIP("base64 (coreutils) is not installed");
    const QByteArray bytes = binaryBytes(2'500'000);
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(bytes.toBase64());
    // The child process reads the file by name, so buffered bytes must reach it before the start.
    file.flush();
    QProcess peer;
    peer.start(program, {QStringLiteral("-d"), file.fileName()});
    QVERIFY(peer.waitForFinished(60'000));
    QCOMPARE(peer.exitCode(), 0);
    const std::optional<QByteArray> ours = decodeBase64(bytes.toBase64());
    QVERIFY(ours);
    QCOMPARE(*ours, peer.readAllStandardOutput());
}

QTEST_GUILESS_MAIN(TestBase64)
#include "tst_base64.moc"
