/*
 * Drives a QelCryptoModel through its setters and checks the status, rows and widgets that follow
 * from it. Most checks call cryptoStatus on the model alone. Where widgets matter, a QelCryptoView
 * is built over the same model and must follow later changes to it. Mode 1 encrypts and mode 2
 * decrypts, while a model left in its starting mode hashes. Text results are read straight after a
 * setter, but file hashing finishes later, so that test has to run the event loop.
 */
#include "DesktopWorkspace/Tools/Security/QelCryptoView.h"

#include "Engines/Security/QelAESGCM.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSecretField.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryFile>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// 64 hex digits are 32 bytes, the key size of AES-256, and the 24 digits of the IV below are 12
// bytes. Both tests of length in the model count hex characters, not bytes.
const QString key = QStringLiteral("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
const QString iv = QStringLiteral("cafebabefacedbaddecaf888");
// SHA-256 of the three bytes "abc" in lower-case hex. The text, checksum and file tests all hash
// "abc", so one constant serves them.
const QString abcSHA256 = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

} // namespace

// QTest pairs a slot with the slot of the same name plus _data and runs it once per row. Each
// QFETCH must repeat a column's name and type exactly, or the test aborts at run time.
class TestQelCryptoView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hashStatus_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QStringList>("facts");
        QTest::addRow("no input") << QString() << QString() << "No input" << int(QelStatusTone::none) << QStringList();
        QTest::addRow("abc") << "abc" << QString() << "7 hashes" << int(QelStatusTone::ok) << QStringList{"UTF-8 \u00b7 3 bytes"};
        // An expected value of nothing but white space counts as none given, so the status stays
        // at the plain count and doesn't turn into a failed comparison.
        QTest::addRow("only spaces") << "abc" << " \n " << "7 hashes" << int(QelStatusTone::ok) << QStringList{"UTF-8 \u00b7 3 bytes"};
        QTest::addRow("match") << "abc" << abcSHA256 << "Hash matches" << int(QelStatusTone::ok) << QStringList{"SHA-256"};
        QTest::addRow("checksum line") << "abc" << "SHA256 (abc.txt) = " + abcSHA256 << "Hash matches" << int(QelStatusTone::ok)
                                       << QStringList{"SHA-256"};
        QTest::addRow("prefixed") << "abc" << "sha-256:" + abcSHA256.toUpper() << "Hash matches" << int(QelStatusTone::ok)
                                  << QStringList{"SHA-256"};
        // 64 times "e" is well-formed hex for 32 bytes, so it is compared and fails as an error.
        // "hello" below can't be read as a digest at all, which is only a warning and lists no
        // facts.
        QTest::addRow("other digest") << "abc" << QString(64, u'e') << "No hash matches" << int(QelStatusTone::error)
                                      << QStringList{"7 compared"};
        QTest::addRow("not a digest") << "abc" << "hello" << "Not a hex or Base64 digest" << int(QelStatusTone::warning) << QStringList();
    }

    void hashStatus()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QFETCH(QString, text);
        QFETCH(int, tone);
        QFETCH(QStringList, facts);
        QelCryptoModel model;
        model.setInput(input);
        model.setExpected(expected);
        const QelJWTStatus status = cryptoStatus(model);
        QCOMPARE(status.text, text);
        QCOMPARE(int(status.tone), tone);
        QCOMPARE(status.facts, facts);
    }

    void digestsAndVerdict()
    {
        QelCryptoModel model;
        model.setInput(QStringLiteral("abc"));
        QStringList labels;
        for (const QelOutputRow &row : model.content().rows)
            labels << row.label;
        // The order matters as well as the names: the checks below and in fileHashing pick SHA-256
        // as row 2.
        QCOMPARE(labels, (QStringList{"MD5", "SHA-1", "SHA-256", "SHA-384", "SHA-512", "SHA3-256", "SHA3-512"}));
        QCOMPARE(model.content().rows[2].value, abcSHA256);
        model.setFormat(1);
        // Format 1 is Base64 of the raw digest, so the hex constant is turned back into 32 bytes
        // before encoding. Encoding the hex text itself would give a different, longer string.
        QCOMPARE(model.content().rows[2].value, QString::fromLatin1(QByteArray::fromHex(abcSHA256.toLatin1()).toBase64()));
        // The expected digest is hex while the rows show Base64. The match still holds, so it
        // doesn't depend on the display format.
        model.setExpected(abcSHA256);
        QVERIFY(model.content().rows[2].tag);
        QVERIFY(!model.content().rows[1].tag);
        QCOMPARE(cryptoChecksumVerdict(model), std::pair(QStringLiteral("Matches SHA-256"), true));

        // The view is declared after the model it refers to, so it is destroyed first. Keep that
        // order in each test here that builds one.
        QelCryptoView view(model);
        QVERIFY(view.findChild<QelResultCard *>(QStringLiteral("crypto.verdict"))->isOk());
        QVERIFY(!view.checksumField()->isError());
        // No event loop runs between this setter and the checks, so the view has to update its
        // field and card synchronously.
        model.setExpected(QStringLiteral("hello"));
        QVERIFY(view.checksumField()->isError());
        QVERIFY(!view.findChild<QelResultCard *>(QStringLiteral("crypto.verdict"))->isOk());
        // "hello" matches no digest, so the badge on the MD5 row can't be a match mark. It is
        // there whatever was pasted, and SHA-256 has none.
        QVERIFY(view.findChild<QWidget *>(QStringLiteral("crypto.digest.MD5"))->findChild<QelBadge *>());
        QVERIFY(!view.findChild<QWidget *>(QStringLiteral("crypto.digest.SHA-256"))->findChild<QelBadge *>());
    }

    void aes()
    {
        QelCryptoModel model;
        model.setMode(1);
        model.setInput(QStringLiteral("hello"));
        model.setKey(key);
        // The key is already set and only the IV is empty, yet the message names both. One missing
        // value is enough to stop encryption.
        QelJWTStatus status = cryptoStatus(model);
        QCOMPARE(status.text, QStringLiteral("Needs a key and IV"));
        QCOMPARE(int(status.tone), int(QelStatusTone::warning));
        QCOMPARE(status.facts, QStringList{"AES-256-GCM"});
        // Three characters are present but not 24, so the complaint moves from a missing value to
        // a wrong length.
        model.setNonce(QStringLiteral("abc"));
        QCOMPARE(cryptoStatus(model).text, QStringLiteral("Key must be 64 hex chars, IV 24 hex chars"));
        model.setNonce(iv);
        status = cryptoStatus(model);
        QCOMPARE(status.text, QStringLiteral("Encrypted"));
        // GCM keeps the length of the text and adds a 16-byte tag: 5 bytes of "hello" + 16 = 21.
        // The IV isn't part of the output, which is why decryption needs it entered again.
        QCOMPARE(status.facts, (QStringList{"AES-256-GCM", "21 B"}));
        const QString sealed = model.content().rows.front().value;
        // The same bytes as OpenSSL's AES-256-GCM under the same key and IV.
        const auto reference = QelAESGCM::encrypt(QByteArray::fromHex(key.toLatin1()), QByteArray::fromHex(iv.toLatin1()), "hello");
        QCOMPARE(sealed, QString::fromLatin1(reference->toBase64()));

        // Key and IV stay in the model across the mode change, so only the input has to be
        // replaced for the round trip.
        model.setMode(2);
        model.setInput(sealed);
        status = cryptoStatus(model);
        QCOMPARE(status.text, QStringLiteral("Decrypted"));
        QCOMPARE(model.content().rows.front().value, QStringLiteral("hello"));
        QString tampered = sealed;
        // Swapping one Base64 letter for another keeps the text decodable, so the failure comes
        // from GCM's tag check and not from the decoder. The conditional makes sure the letter
        // really changes, even if it was already "A".
        tampered[2] = tampered[2] == u'A' ? u'B' : u'A';
        model.setInput(tampered);
        QCOMPARE(cryptoStatus(model).text, QStringLiteral("Couldn\u2019t decrypt \u2014 check the ciphertext, key and IV"));
        // Empty input is reported before anything else: key and IV are still valid here, and no
        // decryption error is shown.
        model.setInput(QString());
        QCOMPARE(cryptoStatus(model).text, QStringLiteral("No input"));
    }

    void newKeyAndIV()
    {
        QelCryptoModel model;
        model.setMode(1);
        QelCryptoView view(model);
        view.newKeyAndIV();
        QCOMPARE(model.key().size(), 64);
        QCOMPARE(model.nonce().size(), 24);
        const QString firstKey = model.key();
        const QString firstIV = model.nonce();
        // The second call finds a key in place and keeps it, replacing the IV alone. Under GCM an
        // IV must not be used twice with the same key, so a fresh one is needed for each message.
        view.newKeyAndIV();
        QCOMPARE(model.key(), firstKey);
        QVERIFY(model.nonce() != firstIV);
        // Filling in a generated key must not unmask the field.
        QVERIFY(!view.keyField()->isRevealed());
        QCOMPARE(view.keyField()->lineEdit()->echoMode(), QLineEdit::Password);
    }

    void fileHashing()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("abc");
        // Closing flushes the three bytes to disk before the model reads them. The file itself
        // stays until the QTemporaryFile goes out of scope.
        file.close();
        QelCryptoModel model;
        QelCryptoView view(model);
        model.hashFile(QUrl::fromLocalFile(file.fileName()));
        // Read before the event loop has run again, so the status is still at its starting 0%.
        QCOMPARE(cryptoStatus(model).text, QStringLiteral("Hashing\u2026 0%"));
        QVERIFY(view.findChild<QProgressBar *>());
        // The file entry exists while hashing is under way, with its digests still empty. Waiting
        // for both conditions is what marks the end, and QTRY_VERIFY runs the event loop
        // meanwhile.
        QTRY_VERIFY(model.file() && !model.file()->digests.isEmpty());
        const QelJWTStatus status = cryptoStatus(model);
        QCOMPARE(status.text, QStringLiteral("7 hashes"));
        QCOMPARE(status.facts.last(), QStringLiteral("3 B"));
        QCOMPARE(model.content().rows[2].value, abcSHA256);
        QVERIFY(!view.findChild<QProgressBar *>());
        // Dropping the file brings back the text input, which was never set in this test, hence
        // "No input".
        model.useText();
        QVERIFY(!model.file());
        QCOMPARE(cryptoStatus(model).text, QStringLiteral("No input"));
    }

    void expectedDigestDecoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes"); // -1: none
        QTest::addRow("hex 32") << abcSHA256 << 32;
        QTest::addRow("md5 prefix") << "md5=900150983cd24fb0d6963f7d28e17f72" << 16;
        // 44 characters with one "=" decode to 32 bytes: 44 / 4 * 3 - 1.
        QTest::addRow("base64 odd length") << "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=" << 32;
        QTest::addRow("first word only") << abcSHA256 + "  abc.txt" << 32;
        // "abcd" is valid as hex (2 bytes) and as Base64 (3 bytes), but neither is the length of a
        // digest, so nothing is returned.
        QTest::addRow("wrong size") << "abcd" << -1;
        QTest::addRow("word") << "hello" << -1;
    }

    void expectedDigestDecoding()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        const auto decoded = decodeExpectedDigest(text);
        QCOMPARE(decoded ? int(decoded->size()) : -1, bytes);
    }
};

// The include below brings in the moc output, which a Q_OBJECT class needs when it is defined in a
// .cpp file.
QTEST_MAIN(TestQelCryptoView)
#include "tst_QelCryptoView.moc"
