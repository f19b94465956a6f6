/*
 * Runs the HMAC signer against published test vectors, the openssl command and Python's hmac
 * module, so its output is held to sources outside the program. Most checks go through signHMAC,
 * which takes one request and returns one outcome holding the signature, its label, the format
 * word and the comparison with a pasted signature. Data slots build tables of inputs and expected
 * results, and the slot of the same name runs once for each row. The peer programs run as child
 * processes that get the message on standard input. Where python3 or the openssl mac command can't
 * give an answer the row is skipped, while the openssl dgst test fails.
 */
#include "Engines/Security/QelHMACSigner.h"

#include "PeerProgram.h"

#include <QProcess>
#include <QTest>

using namespace DesktopWorkspace;
using Kind = QelHMACComparison::Kind;

namespace {

// Builds a request with the defaults most tests want: mode 0, no extra and nothing pasted. With
// those defaults the signature comes out as SHA-256 in hex. The message comes before the key here,
// although the vector tables list the key first.
QelHMACRequest request(QString message, QString secret, qint64 mode = 0, QString extra = {}, QString pasted = {})
{
    // The braces fill the request by position. Four of the five values are QString, so swapping
    // two of them would still compile and would only show as wrong signatures.
    return {std::move(message), std::move(secret), mode, std::move(extra), std::move(pasted)};
}

// The key and message of test case 2, which RFC 2202 and RFC 4231 share, so one pair serves the
// SHA-1 and the SHA-2 rows.
const QString jefe = QStringLiteral("Jefe");
const QString nothing = QStringLiteral("what do ya want for nothing?");
// SHA-256 of RFC 4231 test case 2.
const QString jefe256 = QStringLiteral("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

} // namespace

// Qt Test runs the private slots in the order they are declared and takes a slot named with _data
// as the table for its namesake. A slot without a table runs once.
class TestQelHMACSigner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Ties each mode number to its algorithm: 0 is SHA-256, 1 is SHA-1, 2 is SHA-384 and 3 is
    // SHA-512. The last two rows pin down what numbers outside that range do.
    void publishedVectors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        // Qt Test checks a streamed value's type against its column, so the rows write qint64(1)
        // and not a bare 1, which would be an int.
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<QString>("hex");
        // Twenty characters of value 0x0b. They lie below 0x80, so UTF-8 turns them into one byte
        // each and the key is the RFC's 20 bytes.
        const QString eleven(20, QChar(0x0b));
        const QString hiThere = QStringLiteral("Hi There");
        QTest::addRow("RFC 2202 1") << eleven << hiThere << qint64(1) << "b617318655057264e28bc0b6fb378c8ef146be00";
        QTest::addRow("RFC 2202 2") << jefe << nothing << qint64(1) << "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79";
        QTest::addRow("RFC 4231 1 SHA-256") << eleven << hiThere << qint64(0)
                                            << "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7";
        QTest::addRow("RFC 4231 1 SHA-384")
            << eleven << hiThere << qint64(2)
            << "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9cb6";
        QTest::addRow("RFC 4231 1 SHA-512")
            << eleven << hiThere << qint64(3)
            << "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f1702e696c203a126854";
        QTest::addRow("RFC 4231 2 SHA-256") << jefe << nothing << qint64(0) << jefe256;
        // A mode above the range takes the last algorithm, and one below it, as in the row for -1,
        // takes the first.
        QTest::addRow("mode 7 reads as SHA-512")
            << jefe << nothing << qint64(7)
            << "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737";
        QTest::addRow("mode -1 reads as SHA-256") << jefe << nothing << qint64(-1) << jefe256;
    }

    void publishedVectors()
    {
        QFETCH(QString, key);
        QFETCH(QString, message);
        QFETCH(qint64, mode);
        QFETCH(QString, hex);
        // One row checks three routes to the same code: the hex signature, the Base64 signature
        // and the raw digest.
        const QelHMACOutcome outcome = signHMAC(request(message, key, mode));
        QCOMPARE(outcome.signature, hex);
        QCOMPARE(outcome.formatWord, QStringLiteral("hex"));
        // The expected Base64 is worked out from the row's hex, so the table needs no second
        // column: 64 hex digits are 32 bytes, which Base64 writes in 44 characters.
        const QelHMACOutcome base64 = signHMAC(request(message, key, mode, QStringLiteral("base64")));
        QCOMPARE(base64.signature, QString::fromLatin1(QByteArray::fromHex(hex.toLatin1()).toBase64()));
        // hmacDigest takes bytes and an algorithm name, so this passes the mode through
        // hmacAlgorithmName and shows that numbers outside the range are handled there too.
        QCOMPARE(hmacDigest(hmacAlgorithmName(mode), key.toUtf8(), message.toUtf8()), QByteArray::fromHex(hex.toLatin1()));
    }

    void matchesOpenSSL_data()
    {
        // A row's mode and its openssl option must name the same algorithm, since nothing else in
        // the test links the two.
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<QString>("digest");
        QTest::addRow("SHA-1") << qint64(1) << "-sha1";
        QTest::addRow("SHA-256") << qint64(0) << "-sha256";
        QTest::addRow("SHA-384") << qint64(2) << "-sha384";
        QTest::addRow("SHA-512") << qint64(3) << "-sha512";
    }

    void matchesOpenSSL()
    {
        QFETCH(qint64, mode);
        QFETCH(QString, digest);
        // One line is 41 bytes in UTF-8 but 38 UTF-16 units, because é takes two bytes and the
        // emoji four. Repeated 300 times it gives 12300 bytes, far more than one hash block, and a
        // signer that used another encoding would disagree with openssl.
        const QString message = QStringLiteral("{\"event\":\"order.created\",\"caf\u00e9\":\"\U0001F600\"}\n").repeated(300);
        const QString key = QStringLiteral("s\u00e9cret key");
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), digest, QStringLiteral("-hmac"), key, QStringLiteral("-r")});
        openssl.write(message.toUtf8());
        // openssl reads until the end of its input. Without this close it would wait for more and
        // the next line would run into its time limit.
        openssl.closeWriteChannel();
        QVERIFY(openssl.waitForFinished(120'000));
        // With -r the digest comes first on the line and a space follows it, so the part before
        // the first space is the hex code.
        const QString expected = QString::fromLatin1(openssl.readAllStandardOutput()).section(u' ', 0, 0);
        QCOMPARE(signHMAC(request(message, key, mode)).signature, expected);
    }

    // A key is its text's UTF-8, as openssl's key: reads it, whatever it looks like; a key of
    // hex digits (the derived key of a request-signing chain) says so, as openssl's hexkey:
    // reading gives another code.
    void keysReadAsText_data()
    {
        // An empty note stands for a key that gets no remark. Among the hex keys, 16 and 64 digits
        // earn one, while 8 digits and the odd count of 63 don't.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("note");
        const QString derived = QStringLiteral("9f7c2e5b1a4d8c3e6f0a2b5c8d1e4f7a0b3c6d9e2f5a8b1c4d7e0f3a6b9c2d5e");
        QTest::addRow("derived key, 64 digits")
            << derived << "This key is read as its 64 characters of text, not as the 32 bytes its hex digits write.";
        QTest::addRow("upper-case digits") << derived.toUpper()
                                           << "This key is read as its 64 characters of text, not as the 32 bytes its hex "
                                              "digits write.";
        // Two hex digits write one byte, so the note pairs 16 characters with 8 bytes, as the
        // 64-digit rows pair 64 with 32.
        QTest::addRow("16 digits") << "00112233445566ff"
                                   << "This key is read as its 16 characters of text, not as the 8 bytes its hex digits write.";
        QTest::addRow("short digits") << "deadbeef" << "";
        QTest::addRow("odd count") << derived.left(63) << "";
        QTest::addRow("a passphrase") << "correct horse battery staple" << "";
    }

    void keysReadAsText()
    {
        QFETCH(QString, key);
        QFETCH(QString, note);
        // value_or turns an absent note into an empty string, which lets the table state both
        // outcomes in one QString column.
        QCOMPARE(hmacHexKeyNote(key).value_or(QString()), note);
        const QString message = QStringLiteral("eu-central-1");
        // Signs the message with openssl mac, the key option saying whether the key is text or
        // hex. It returns an empty string when the process doesn't finish or exits with an error,
        // and lowers the case so the digits compare with the signer's.
        const auto openssl = [&](const QString &keyOption) {
            QProcess process;
            process.start(QStringLiteral("openssl"), {QStringLiteral("mac"), QStringLiteral("-digest"), QStringLiteral("SHA256"),
                                                      QStringLiteral("-macopt"), keyOption, QStringLiteral("HMAC")});
            process.write(message.toUtf8());
            process.closeWriteChannel();
            if (!process.waitForFinished(120'000) || process.exitCode() != 0)
                return QString();
            return QString::fromLatin1(process.readAllStandardOutput()).trimmed().toLower();
        };
        const QString asText = openssl(QStringLiteral("key:") + key);
        // The text reading is tried first and doubles as the test for the command itself, so a
        // machine without it skips the row before the signer is compared.
        if (asText.isEmpty())
            QSKIP("openssl mac is not available");
        QCOMPARE(signHMAC(request(message, key)).signature, asText);
        // Keys with a note have an even count of hex digits, so hexkey: can read them as bytes.
        // The two readings must give different codes, which is what makes the note worth showing.
        if (!note.isEmpty())
            QVERIFY(openssl(QStringLiteral("hexkey:") + key) != asText);
    }

    // Names and modes share one numbering, so looking up SHA-512 gives 3, the mode that signs with
    // it. An unknown name such as MD5 falls back to 0, and an unknown format word falls back to
    // hex.
    void algorithmTable()
    {
        QCOMPARE(hmacAlgorithmIndex(u"SHA-1"), 1);
        QCOMPARE(hmacAlgorithmIndex(u"SHA-512"), 3);
        QCOMPARE(hmacAlgorithmIndex(u"MD5"), 0);
        QCOMPARE(hmacLabel(u"SHA-256"), QStringLiteral("HMAC-SHA256"));
        QCOMPARE(signHMAC(request(nothing, jefe, 1)).label, QStringLiteral("HMAC-SHA1"));
        QCOMPARE(signHMAC(request(nothing, jefe, 0, QStringLiteral("hex?"))).formatWord, QStringLiteral("hex"));
        // 32 bytes make eleven groups of three, the last one padded, and each group takes four
        // characters: 44.
        QCOMPARE(signHMAC(request(nothing, jefe, 0, QStringLiteral("base64"))).signature->size(), 44);
    }

    // An empty key and an empty message are treated differently. Without a key there is no
    // signature, and even a pasted code that would suit another key is left uncompared; an empty
    // message is signed like other text.
    void keyAndMessageEdges()
    {
        QVERIFY(!signHMAC(request(nothing, QString())).signature);
        QCOMPARE(signHMAC(request(nothing, QString(), 0, {}, jefe256)).comparison.kind, Kind::none);
        // RFC 4231 does not list the empty message; the HMAC of no bytes under "key".
        QCOMPARE(signHMAC(request(QString(), QStringLiteral("key"))).signature,
                 QStringLiteral("5d5d139563c95b5967b9bd9a8c9b233a9dedb45072794cd232dc1b74832607d0"));
    }

    // The rows are compared with the SHA-256 code of one key and message, so only the pasted text
    // changes. The difference column is the wording shown for a mismatch and stays empty
    // otherwise.
    void comparison_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("difference");
        const QString base64 = QString::fromLatin1(QByteArray::fromHex(jefe256.toLatin1()).toBase64());
        QString oneWrong = jefe256;
        // Swapping between 0 and 1 makes sure the digit changes whatever it was. The index counts
        // from 0 and the message from 1, so index 10 is reported as character 11.
        oneWrong[10] = oneWrong[10] == u'0' ? u'1' : u'0';
        QString lastWrong = jefe256;
        lastWrong[63] = lastWrong[63] == u'0' ? u'1' : u'0';
        QString caseChanged = base64;
        // Hex may be pasted in either case, but in Base64 the case of a letter carries data.
        // Raising the first lower-case letter keeps the length and still has to be a mismatch.
        const qsizetype letter = caseChanged.indexOf(QRegularExpression(QStringLiteral("[a-z]")));
        caseChanged[letter] = caseChanged[letter].toUpper();
        QString spaced;
        // Writes the 32 digit pairs with 31 spaces between them, 95 characters in all. Such text
        // is measured as Base64, hence the expected length of 44 and not 64.
        for (int i = 0; i < 64; i += 2)
            spaced += jefe256.mid(i, 2) + (i < 62 ? QStringLiteral(" ") : QString());
        QTest::addRow("blank") << " \n\t " << QString() << int(Kind::none) << QString();
        QTest::addRow("hex") << jefe256 << QString() << int(Kind::match) << QString();
        QTest::addRow("upper-case hex, capital prefix, blank lines")
            << QStringLiteral("\n\nSHA256=") + jefe256.toUpper() + QStringLiteral("\n") << QString() << int(Kind::match) << QString();
        QTest::addRow("base64") << base64 << QString() << int(Kind::match) << QString();
        QTest::addRow("one digit wrong") << oneWrong << QString() << int(Kind::mismatch) << "Character 11 differs";
        QTest::addRow("last digit wrong") << lastWrong << QString() << int(Kind::mismatch) << "Last character differs";
        QTest::addRow("one digit missing") << jefe256.left(63) << QString() << int(Kind::mismatch) << "Length 63, expected 64";
        QTest::addRow("spaced pairs go as Base64") << spaced << QString() << int(Kind::mismatch) << "Length 95, expected 44";
        QTest::addRow("Base64 with one letter's case changed") << caseChanged << QString() << int(Kind::mismatch) << "Different";
        // The true code holds six zeros, so 64 pasted zeros agree in six places and differ in the
        // other 58.
        QTest::addRow("many differ") << QString(64, u'0') << QString() << int(Kind::mismatch) << "58 characters differ";
    }

    // The vendors' documented forms: Slack sends "v0=<hex>" of "v0:<timestamp>:<body>", Stripe
    // "t=<time>,v1=<hex>" of "<time>.<body>". python3's hmac signs each row as the vendor
    // does; the message is what the user typed, the signed string or the body alone.
    void vendorSignatures_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("signedBody"); // the body the vendor signed
        QTest::addColumn<int>("kind");
        const QString body = QStringLiteral("token=xyz&team_id=T1&text=café 😀&trigger_id=1.2");
        const QString json = QStringLiteral("{\"id\":\"evt_1\",\"type\":\"charge.succeeded\"}\n");
        QTest::addRow("Slack, the signed string") << "slack" << QStringLiteral("v0:1531420618:") + body << body << int(Kind::match);
        QTest::addRow("Slack, a changed body") << "slack" << QStringLiteral("v0:1531420618:") + body + u'!' << body
                                               << int(Kind::mismatch);
        QTest::addRow("Stripe, the signed string") << "stripe" << QStringLiteral("1492774577.") + json << json << int(Kind::match);
        // The body alone matches as well, which needs the time taken from the pasted header and
        // put in front of the message before signing.
        QTest::addRow("Stripe, the body alone") << "stripe" << json << json << int(Kind::match);
        // Dropping only the final newline must break the match, so white space at the end of a
        // message counts.
        QTest::addRow("Stripe, a changed body") << "stripe" << json.chopped(1) << json << int(Kind::mismatch);
    }
    void vendorSignatures()
    {
        QFETCH(QString, vendor);
        QFETCH(QString, message);
        QFETCH(QString, signedBody);
        QFETCH(int, kind);
        // For Stripe the script prints a v1 of zeros before the good one and a v0 after it. A
        // comparison that looked only at the first v1 would report a mismatch. The key and the two
        // timestamps must agree with those in the table and in the request below.
        const QString script = QStringLiteral(
            "import hmac, hashlib, sys\n"
            "vendor, body = sys.argv[1], sys.stdin.buffer.read()\n"
            "key = b'8f742231b10e8888abcd99yyyzzz85a5'\n"
            "if vendor == 'slack':\n"
            "    print('v0=' + hmac.new(key, b'v0:1531420618:' + body, hashlib.sha256).hexdigest())\n"
            "else:\n"
            "    good = hmac.new(key, b'1492774577.' + body, hashlib.sha256).hexdigest()\n"
            "    print('t=1492774577,v1=' + '0' * 64 + ',v1=' + good + ',v0=' + '1' * 64)\n");
        const std::optional<QString> header = peerOutput(QStringLiteral("python3"), {QStringLiteral("-c"), script, vendor}, signedBody);
        if (!header)
            QSKIP("python3 is not installed");
        // A blank pasted text compares as none, so an empty answer from the script would otherwise
        // surface as a puzzling wrong kind.
        QVERIFY2(!header->trimmed().isEmpty(), "python3 printed nothing");
        const QelHMACComparison result =
            signHMAC(request(message, QStringLiteral("8f742231b10e8888abcd99yyyzzz85a5"), 0, {}, header->trimmed())).comparison;
        QCOMPARE(int(result.kind), kind);
    }

    void comparison()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, extra);
        QFETCH(int, kind);
        QFETCH(QString, difference);
        // The kind travels through the table as an int and is cast back to int for comparison,
        // which spares registering the enum with Qt's meta types.
        const QelHMACComparison result = signHMAC(request(nothing, jefe, 0, extra, pasted)).comparison;
        QCOMPARE(int(result.kind), kind);
        QCOMPARE(result.difference, difference);
    }
};

// Supplies a main with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestQelHMACSigner)
#include "tst_QelHMACSigner.moc"
