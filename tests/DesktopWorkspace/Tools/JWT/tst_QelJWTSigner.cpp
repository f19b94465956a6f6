#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTSigner.h"

#include "DesktopWorkspace/Tools/JWT/QelJWTDecoderStatus.h"
#include "HostPlatform/NodeRuntime.h"

#include "JWTTestKeys.h"
#include "PeerProgram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QProcess>
#include <QFile>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

using Element = QelJWTSigner::Element;

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

// DER, written independently of the readers under test.
QByteArray derElement(quint8 tag, const QByteArray &content)
{
    QByteArray out(1, char(tag));
    const qsizetype n = content.size();
    if (n < 0x80) {
        out.append(char(n));
    } else {
        QByteArray length;
        for (qsizetype rest = n; rest > 0; rest >>= 8)
            length.prepend(char(rest & 0xFF));
        out.append(char(0x80 | length.size())).append(length);
    }
    return out + content;
}

QByteArray derInteger(QByteArray magnitude)
{
    while (magnitude.size() > 1 && magnitude.at(0) == 0)
        magnitude.remove(0, 1);
    if (quint8(magnitude.at(0)) & 0x80)
        magnitude.prepend('\0');
    return derElement(0x02, magnitude);
}

QString pemText(const QString &label, const QByteArray &der)
{
    QString body = QString::fromLatin1(der.toBase64());
    for (qsizetype at = 64; at < body.size(); at += 65)
        body.insert(at, u'\n');
    return u"-----BEGIN "_s + label + u"-----\n"_s + body + u"\n-----END "_s + label + u"-----\n"_s;
}

QByteArray base64URL(const char *text)
{
    return QByteArray::fromBase64(text, QByteArray::Base64UrlEncoding);
}

// r‖s to the DER form the openssl command reads, and back.
QByteArray rawToDER(const QByteArray &raw)
{
    const qsizetype width = raw.size() / 2;
    return derElement(0x30, derInteger(raw.left(width)) + derInteger(raw.mid(width)));
}

QByteArray derToRaw(const QByteArray &der, int width)
{
    qsizetype at = 1;
    const auto length = [&]() {
        qsizetype n = quint8(der.at(at++));
        if (n & 0x80) {
            const int count = n & 0x7F;
            n = 0;
            for (int i = 0; i < count; ++i)
                n = n << 8 | quint8(der.at(at++));
        }
        return n;
    };
    length();
    QByteArray raw;
    for (int part = 0; part < 2; ++part) {
        ++at; // INTEGER
        const qsizetype n = length();
        QByteArray value = der.mid(at, n);
        at += n;
        while (value.size() > width && value.at(0) == 0)
            value.remove(0, 1);
        raw += QByteArray(width - value.size(), '\0') + value;
    }
    return raw;
}

const QString signingInput = u"eyJhbGciOiJFUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiJ0ZXN0IiwiaWF0IjoxNzAwMDAwMDAwfQ"_s;

QString digestOption(const QString &algorithm)
{
    return u"-sha"_s + algorithm.right(3);
}

QStringList pssOptions(const QString &algorithm)
{
    if (!algorithm.startsWith(u"PS"))
        return {};
    return {u"-sigopt"_s, u"rsa_padding_mode:pss"_s, u"-sigopt"_s, u"rsa_pss_saltlen:digest"_s};
}

int curveWidth(const QString &algorithm)
{
    return algorithm == u"ES256" ? 32 : algorithm == u"ES384" ? 48 : 66;
}

} // namespace

class tst_QelJWTSigner : public QObject
{
    Q_OBJECT

    JWTTestKeys m_keys;

    QString key(const QString &name) const { return m_keys.text(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_keys.make(), "the openssl command could not make the test keys");
        m_keys.write(u"input.txt"_s, signingInput.toUtf8());
    }

    void pemFinding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label"); // empty: no block
        QTest::addColumn<QByteArray>("der");

        const QString block = u"-----BEGIN PUBLIC KEY-----\nAQID\nBA==\n-----END PUBLIC KEY-----"_s;
        QTest::addRow("block with text around") << u"key:\n"_s + block + u"\ntrailer"_s << u"PUBLIC KEY"_s
                                                << hex("01020304");
        QTest::addRow("EC parameters first") << u"-----BEGIN EC PARAMETERS-----\nBggqhkjOPQMBBw==\n"
                                                "-----END EC PARAMETERS-----\n-----BEGIN EC PRIVATE KEY-----\n"
                                                "AQID\n-----END EC PRIVATE KEY-----"_s
                                             << u"EC PRIVATE KEY"_s << hex("010203");
        QTest::addRow("only EC parameters") << u"-----BEGIN EC PARAMETERS-----\nBggqhkjOPQMBBw==\n"
                                               "-----END EC PARAMETERS-----"_s
                                            << QString() << QByteArray();
        QTest::addRow("header line with a colon") << u"-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\n"
                                                     "AQID\n-----END RSA PRIVATE KEY-----"_s
                                                  << QString() << QByteArray();
        QTest::addRow("mismatched labels") << u"-----BEGIN PUBLIC KEY-----\nAQID\n-----END PRIVATE KEY-----"_s
                                           << QString() << QByteArray();
        QTest::addRow("lower-case label") << u"-----BEGIN public key-----\nAQID\n-----END public key-----"_s
                                          << QString() << QByteArray();
        QTest::addRow("missing padding") << u"-----BEGIN PUBLIC KEY-----\nAQIDBA\n-----END PUBLIC KEY-----"_s
                                         << QString() << QByteArray();
        QTest::addRow("first block broken, second not tried")
            << u"-----BEGIN A-----\n*\n-----END A-----\n"_s + block << QString() << QByteArray();
        QTest::addRow("unclosed block before a closed one")
            << u"-----BEGIN PUBLIC KEY-----\nAAAA\n-----BEGIN CERTIFICATE-----\nAQID\n-----END CERTIFICATE-----"_s
            << u"CERTIFICATE"_s << hex("010203");
        QTest::addRow("shortest body") << block + u"\n"_s + block << u"PUBLIC KEY"_s << hex("01020304");
        QTest::addRow("no block") << u"secret"_s << QString() << QByteArray();
    }

    void pemFinding()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(QByteArray, der);
        const auto block = QelJWTSigner::parsePEM(text);
        QCOMPARE(block.has_value(), !label.isEmpty());
        if (block) {
            QCOMPARE(block->label, label);
            QCOMPARE(block->der, der);
        }
    }

    void manyUnclosedBlocksAreReadOnce()
    {
        QString text;
        for (int i = 0; i < 20000; ++i)
            text += u"-----BEGIN K"_s + QString::number(i) + u"-----\n"_s;
        QVERIFY(!QelJWTSigner::parsePEM(text));
    }

    void readElement_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<std::optional<Element>>("element");

        QTest::addRow("short form") << hex("0403aabbcc") << qint64(0) << std::optional(Element{0x04, 2, 5});
        QTest::addRow("at an offset") << hex("ff0201aa") << qint64(1) << std::optional(Element{0x02, 3, 4});
        QTest::addRow("two length bytes") << hex("30820003aabbcc") << qint64(0) << std::optional(Element{0x30, 4, 7});
        QTest::addRow("content past the end") << hex("0405aabb") << qint64(0) << std::optional<Element>();
        QTest::addRow("five length bytes") << hex("30850000000001aa") << qint64(0) << std::optional<Element>();
        QTest::addRow("indefinite length") << hex("3080aa0000") << qint64(0) << std::optional<Element>();
        QTest::addRow("four length bytes, huge") << hex("3084ffffffffaa") << qint64(0) << std::optional<Element>();
        QTest::addRow("length bytes missing") << hex("3084ff") << qint64(0) << std::optional<Element>();
        QTest::addRow("one byte left") << hex("0400") << qint64(1) << std::optional<Element>();
        QTest::addRow("negative offset") << hex("0400") << qint64(-1) << std::optional<Element>();
        QTest::addRow("empty content at the end") << hex("0400") << qint64(0) << std::optional(Element{0x04, 2, 2});
    }

    void readElement()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, offset);
        QFETCH(std::optional<Element>, element);
        QCOMPARE(QelJWTSigner::readElement(bytes, offset), element);
    }

    void unwrapping()
    {
        const auto rsa = QelJWTSigner::parsePEM(key(u"rsa2048.pem"_s));
        QVERIFY(rsa);
        const auto pkcs8 = QelJWTSigner::unwrapPKCS8(rsa->der);
        QVERIFY(pkcs8);
        QCOMPARE(pkcs8->algorithm, hex("2a864886f70d010101"));
        QCOMPARE(pkcs8->privateKey, QelJWTSigner::parsePEM(key(u"rsa2048-pkcs1.pem"_s))->der);

        const auto spki = QelJWTSigner::parsePEM(key(u"rsa2048.pub"_s));
        QCOMPARE(QelJWTSigner::unwrapSPKI(spki->der), QelJWTSigner::parsePEM(key(u"rsa2048-pkcs1.pub"_s))->der);

        const auto ec = QelJWTSigner::parsePEM(key(u"p256.pem"_s));
        QVERIFY(QelJWTSigner::unwrapPKCS8(ec->der));
        QVERIFY(!QelJWTSigner::rsaPrivateKey(u"PRIVATE KEY", ec->der));
        QVERIFY(!QelJWTSigner::unwrapPKCS8(spki->der));
    }

    void unwrapSPKIChecks_data()
    {
        QTest::addColumn<QByteArray>("der");
        QTest::addColumn<std::optional<QByteArray>>("key");
        const QByteArray algorithm = hex("300d06092a864886f70d0101010500");
        QTest::addRow("valid") << derElement(0x30, algorithm + derElement(0x03, hex("00aabb")))
                               << std::optional(hex("aabb"));
        QTest::addRow("outer 0x80 length") << hex("3080") + algorithm + derElement(0x03, hex("00aabb"))
                                           << std::optional(hex("aabb"));
        QTest::addRow("unused bits") << derElement(0x30, algorithm + derElement(0x03, hex("01aabb")))
                                     << std::optional<QByteArray>();
        QTest::addRow("empty bit string") << derElement(0x30, algorithm + hex("0300") + hex("00"))
                                          << std::optional<QByteArray>();
        QTest::addRow("bit string past the end") << derElement(0x30, algorithm + hex("030500aabb"))
                                                 << std::optional<QByteArray>();
        QTest::addRow("no bit string") << derElement(0x30, algorithm + derElement(0x04, hex("00aa")))
                                       << std::optional<QByteArray>();
        QTest::addRow("five length bytes") << hex("30850000000000") + algorithm << std::optional<QByteArray>();
        QTest::addRow("nothing after the length") << hex("3003") << std::optional<QByteArray>();
    }

    void unwrapSPKIChecks()
    {
        QFETCH(QByteArray, der);
        QFETCH(std::optional<QByteArray>, key);
        QCOMPARE(QelJWTSigner::unwrapSPKI(der), key);
    }

    // HMAC and RSA PKCS #1 v1.5 signatures are deterministic: byte for byte openssl's.
    void signaturesEqualOpenSSL_data()
    {
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<QString>("keyFile"); // empty for HMAC
        for (const QString &algorithm : {u"HS256"_s, u"HS384"_s, u"HS512"_s})
            QTest::addRow("%s", qPrintable(algorithm)) << algorithm << QString();
        for (const QString &algorithm : {u"RS256"_s, u"RS384"_s, u"RS512"_s}) {
            for (const QString &keyFile : {u"rsa2048.pem"_s, u"rsa4096.pem"_s, u"rsa2048-pkcs1.pem"_s})
                QTest::addRow("%s %s", qPrintable(algorithm), qPrintable(keyFile)) << algorithm << keyFile;
        }
    }

    void signaturesEqualOpenSSL()
    {
        QFETCH(QString, algorithm);
        QFETCH(QString, keyFile);
        const QString secret = u"s3cret with spaces "_s;
        const auto ours = QelJWTSigner::sign(algorithm, signingInput, keyFile.isEmpty() ? secret : key(keyFile));
        QVERIFY(ours);
        const QStringList arguments = keyFile.isEmpty()
            ? QStringList{u"dgst"_s, digestOption(algorithm), u"-hmac"_s, secret, u"-binary"_s, u"input.txt"_s}
            : QStringList{u"dgst"_s, digestOption(algorithm), u"-sign"_s, keyFile, u"-binary"_s, u"input.txt"_s};
        const auto reference = m_keys.openssl(arguments);
        QVERIFY(reference);
        QCOMPARE(*ours, *reference);
    }

    void publicKeyAlgorithms_data()
    {
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<QString>("keyName");
        const std::pair<QString, QString> rows[] = {
            {u"RS256"_s, u"rsa2048"_s}, {u"RS384"_s, u"rsa4096"_s}, {u"RS512"_s, u"rsa2048"_s},
            {u"PS256"_s, u"rsa2048"_s}, {u"PS384"_s, u"rsa4096"_s}, {u"PS512"_s, u"rsa4096"_s},
            {u"ES256"_s, u"p256"_s},    {u"ES384"_s, u"p384"_s},    {u"ES512"_s, u"p521"_s},
        };
        for (const auto &[algorithm, keyName] : rows)
            QTest::addRow("%s", qPrintable(algorithm)) << algorithm << keyName;
    }

    void ourSignaturesVerifyWithOpenSSL_data() { publicKeyAlgorithms_data(); }
    void ourSignaturesVerifyWithOpenSSL()
    {
        QFETCH(QString, algorithm);
        QFETCH(QString, keyName);
        const auto signature = QelJWTSigner::sign(algorithm, signingInput, key(keyName + u".pem"_s));
        QVERIFY(signature);
        const bool isEC = algorithm.startsWith(u"ES");
        if (isEC)
            QCOMPARE(signature->size(), 2 * curveWidth(algorithm));
        m_keys.write(u"signature.bin"_s, isEC ? rawToDER(*signature) : *signature);
        QVERIFY(m_keys.openssl(QStringList{u"dgst"_s, digestOption(algorithm), u"-verify"_s, keyName + u".pub"_s,
                                           u"-signature"_s, u"signature.bin"_s}
                               + pssOptions(algorithm) + QStringList{u"input.txt"_s}));
        // And ours accept it back from every key form that carries the public key.
        for (const QString &suffix : {u".pub"_s, u".crt"_s, u".pem"_s})
            QCOMPARE(QelJWTSigner::verify(algorithm, signingInput, *signature, key(keyName + suffix)), true);
    }

    // The builder's tokens, as a page signs them: the third part verifies with openssl over the
    // first two.
    void builderTokensVerifyWithOpenSSL_data() { publicKeyAlgorithms_data(); }
    void builderTokensVerifyWithOpenSSL()
    {
        QFETCH(QString, algorithm);
        QFETCH(QString, keyName);
        const QelJWTModel::Encoded encoded =
            QelJWTModel::encode(u"{\"sub\":\"builder\",\"iat\":1700000000}"_s, {}, algorithm, key(keyName + u".pem"_s), false);
        QVERIFY2(encoded.token, qPrintable(encoded.error));
        const QStringList parts = encoded.token->split(u'.');
        QCOMPARE(parts.size(), 3);
        const QByteArray signature =
            QByteArray::fromBase64(parts[2].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        m_keys.write(u"builder-input.txt"_s, (parts[0] + u'.' + parts[1]).toUtf8());
        m_keys.write(u"builder-signature.bin"_s, algorithm.startsWith(u"ES") ? rawToDER(signature) : signature);
        QVERIFY(m_keys.openssl(QStringList{u"dgst"_s, digestOption(algorithm), u"-verify"_s, keyName + u".pub"_s,
                                           u"-signature"_s, u"builder-signature.bin"_s}
                               + pssOptions(algorithm) + QStringList{u"builder-input.txt"_s}));
    }

    void openSSLSignaturesVerifyWithOurs_data() { publicKeyAlgorithms_data(); }
    void openSSLSignaturesVerifyWithOurs()
    {
        QFETCH(QString, algorithm);
        QFETCH(QString, keyName);
        const auto reference = m_keys.openssl(QStringList{u"dgst"_s, digestOption(algorithm), u"-sign"_s,
                                                          keyName + u".pem"_s, u"-binary"_s}
                                              + pssOptions(algorithm) + QStringList{u"input.txt"_s});
        QVERIFY(reference);
        const QByteArray signature =
            algorithm.startsWith(u"ES") ? derToRaw(*reference, curveWidth(algorithm)) : *reference;
        for (const QString &suffix : {u".pub"_s, u".crt"_s, u".pem"_s}) {
            QCOMPARE(QelJWTSigner::verify(algorithm, signingInput, signature, key(keyName + suffix)), true);
            QCOMPARE(QelJWTSigner::verify(algorithm, signingInput + u"x"_s, signature, key(keyName + suffix)),
                     false);
        }
    }

    void otherKeyForms()
    {
        // A SEC1 key after its EC PARAMETERS block signs; its public key and the
        // private block itself verify.
        const auto ec = QelJWTSigner::sign(u"ES256", signingInput, key(u"sec1.pem"_s));
        QVERIFY(ec);
        QCOMPARE(QelJWTSigner::verify(u"ES256", signingInput, *ec, key(u"sec1.pub"_s)), true);
        QCOMPARE(QelJWTSigner::verify(u"ES256", signingInput, *ec, key(u"sec1.pem"_s)), true);
        // PKCS#1 public and private blocks verify RSA.
        const auto rsa = QelJWTSigner::sign(u"PS256", signingInput, key(u"rsa2048-pkcs1.pem"_s));
        QVERIFY(rsa);
        QCOMPARE(QelJWTSigner::verify(u"PS256", signingInput, *rsa, key(u"rsa2048-pkcs1.pub"_s)), true);
        QCOMPARE(QelJWTSigner::verify(u"PS256", signingInput, *rsa, key(u"rsa2048-pkcs1.pem"_s)), true);
        // A PSS signature is no PKCS #1 v1.5 signature.
        QCOMPARE(QelJWTSigner::verify(u"RS256", signingInput, *rsa, key(u"rsa2048.pub"_s)), false);
    }

    void signFailures_data()
    {
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<QString>("keyText"); // a file name, or the text itself when it has no dot
        QTest::addColumn<QString>("message");
        QTest::addRow("P-384 for ES256") << u"ES256"_s << u"p384.pem"_s << u"ES256 needs a P-256 private key"_s;
        QTest::addRow("P-256 for ES512") << u"ES512"_s << u"p256.pem"_s << u"ES512 needs a P-521 private key"_s;
        QTest::addRow("RSA for ES384") << u"ES384"_s << u"rsa2048.pem"_s << u"ES384 needs a P-384 private key"_s;
        QTest::addRow("EC PKCS#8 for RS256") << u"RS256"_s << u"p256.pem"_s << u"RS256 needs an RSA private key"_s;
        QTest::addRow("SEC1 for PS384") << u"PS384"_s << u"sec1.pem"_s << u"PS384 needs an RSA private key"_s;
        QTest::addRow("encrypted PKCS#8") << u"RS256"_s << u"encrypted.pem"_s
                                          << u"Encrypted keys aren’t supported; export the key without a passphrase"_s;
        QTest::addRow("ENCRYPTED in plain text") << u"ES256"_s << u"ENCRYPTED junk"_s
                                                 << u"Encrypted keys aren’t supported; export the key without a passphrase"_s;
        QTest::addRow("public key") << u"RS256"_s << u"rsa2048.pub"_s << u"Paste a PEM private key to sign RS256"_s;
        QTest::addRow("certificate") << u"ES256"_s << u"p256.crt"_s << u"Paste a PEM private key to sign ES256"_s;
        QTest::addRow("plain text") << u"PS512"_s << u"hunter2"_s << u"Paste a PEM private key to sign PS512"_s;
    }

    void signFailures()
    {
        QFETCH(QString, algorithm);
        QFETCH(QString, keyText);
        QFETCH(QString, message);
        const QString text = keyText.contains(u'.') ? key(keyText) : keyText;
        const auto result = QelJWTSigner::sign(algorithm, signingInput, text);
        QVERIFY(!result);
        QCOMPARE(result.error().message, message);
    }

    // An OpenSSH key file, as ssh-keygen writes it by default: refused with the command that
    // converts it, and the converted file signs.
    void openSSHKeyFileSaysHowToConvertIt()
    {
        if (QStandardPaths::findExecutable(u"ssh-keygen"_s).isEmpty())
            QSKIP("ssh-keygen is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(u"id_rsa"_s);
        const auto run = [](const QStringList &arguments) {
            QProcess process;
            process.start(u"ssh-keygen"_s, arguments);
            return process.waitForFinished(120'000) && process.exitCode() == 0;
        };
        QVERIFY(run({u"-q"_s, u"-t"_s, u"rsa"_s, u"-b"_s, u"2048"_s, u"-N"_s, QString(), u"-f"_s, file}));
        const auto read = [&file] {
            QFile key(file);
            return key.open(QIODevice::ReadOnly) ? QString::fromLatin1(key.readAll()) : QString();
        };
        QVERIFY(read().startsWith(u"-----BEGIN OPENSSH PRIVATE KEY-----"_s));
        for (const QString &algorithm : {u"RS256"_s, u"ES256"_s}) {
            const auto refused = QelJWTSigner::sign(algorithm, signingInput, read());
            QVERIFY(!refused);
            QCOMPARE(refused.error().message,
                     u"An OpenSSH key file can’t sign here; convert it with ssh-keygen -p -m PKCS8 -f <file>, then paste it"_s);
        }
        QVERIFY(run({u"-q"_s, u"-p"_s, u"-N"_s, QString(), u"-P"_s, QString(), u"-m"_s, u"PKCS8"_s, u"-f"_s, file}));
        QVERIFY(QelJWTSigner::sign(u"RS256"_s, signingInput, read()));
    }

    void verifyWithoutVerdict()
    {
        const auto es = QelJWTSigner::sign(u"ES256", signingInput, key(u"p256.pem"_s));
        QVERIFY(es);
        // A DER signature has the wrong length for r‖s: invalid, not unknown.
        QCOMPARE(QelJWTSigner::verify(u"ES256", signingInput, rawToDER(*es), key(u"p256.pub"_s)), false);
        QCOMPARE(QelJWTSigner::verify(u"HS256", signingInput, *es, key(u"p256.pub"_s)), std::nullopt);
        QCOMPARE(QelJWTSigner::verify(u"none", signingInput, *es, key(u"p256.pub"_s)), std::nullopt);
        QCOMPARE(QelJWTSigner::verify(u"ES384", signingInput, *es, key(u"p256.pub"_s)), std::nullopt);
        QCOMPARE(QelJWTSigner::verify(u"ES256", signingInput, *es, key(u"p384.crt"_s)), std::nullopt);
        QCOMPARE(QelJWTSigner::verify(u"ES256", signingInput, *es, key(u"rsa2048.pub"_s)), std::nullopt);
        QCOMPARE(QelJWTSigner::verify(u"RS256", signingInput, *es, key(u"p256.pub"_s)), std::nullopt);
        QCOMPARE(QelJWTSigner::verify(u"RS256", signingInput, *es, key(u"p256.pem"_s)), std::nullopt);
        QCOMPARE(QelJWTSigner::verify(u"RS256", signingInput, *es, u"no key"_s), std::nullopt);
        // A certificate hands over its key whatever its type; RSA then refuses it.
        QCOMPARE(QelJWTSigner::verify(u"RS256", signingInput, *es, key(u"p256.crt"_s)), false);
    }

    void rsaAlgorithm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pss");
        QTest::addColumn<int>("bits");
        QTest::addRow("PS256") << u"PS256"_s << true << 256;
        QTest::addRow("PS384") << u"PS384"_s << true << 384;
        QTest::addRow("PS other") << u"PSxyz"_s << true << 512;
        QTest::addRow("RS256") << u"RS256"_s << false << 256;
        QTest::addRow("RS384") << u"RS384"_s << false << 384;
        QTest::addRow("RS512") << u"RS512"_s << false << 512;
    }

    void rsaAlgorithm()
    {
        QFETCH(QString, name);
        QFETCH(bool, pss);
        QFETCH(int, bits);
        QCOMPARE(QelJWTSigner::rsaAlgorithm(name), (QelJWTSigner::RSAAlgorithm{pss, bits}));
    }

    // Tokens node's crypto signs with keys it makes (Ed25519, P-256, P-384, RSA PKCS #1 and
    // PSS), checked with the public key as PEM, as one JWK, and in a JWK Set of several keys
    // where the token's kid picks one; each also tampered, and against a set without its kid.
    // Then the builder signs with each private key and node checks what it signed.
    void nodeTokensAndKeySets()
    {
        if (HostPlatform::nodeProblem())
            QSKIP("node is not available");
        const QString script = uR"(
const crypto = require('crypto');
const b64 = (b) => Buffer.from(b).toString('base64url');
const kinds = [
  ['EdDSA', 'ed25519', {}, null, {}],
  ['ES256', 'ec', {namedCurve: 'P-256'}, 'sha256', {dsaEncoding: 'ieee-p1363'}],
  ['ES384', 'ec', {namedCurve: 'P-384'}, 'sha384', {dsaEncoding: 'ieee-p1363'}],
  ['RS256', 'rsa', {modulusLength: 2048}, 'sha256', {}],
  ['PS384', 'rsa', {modulusLength: 2048}, 'sha384',
   {padding: crypto.constants.RSA_PKCS1_PSS_PADDING, saltLength: crypto.constants.RSA_PSS_SALTLEN_DIGEST}],
];
const made = kinds.map(([alg, type, options, hash, signing], i) => {
  const pair = crypto.generateKeyPairSync(type, options);
  const jwk = {...pair.publicKey.export({format: 'jwk'}), kid: 'key-' + i, use: 'sig'};
  return {alg, hash, signing, pair, jwk};
});
// A decoy of each type under another kid, so that only the kid picks the right key.
const decoys = kinds.map(([alg, type, options], i) => ({...crypto.generateKeyPairSync(type, options).publicKey
  .export({format: 'jwk'}), kid: 'decoy-' + i}));
const jwks = JSON.stringify({keys: [...decoys, ...made.map((m) => m.jwk)]});
const out = made.map((m) => {
  const header = b64(JSON.stringify({alg: m.alg, typ: 'JWT', kid: m.jwk.kid}));
  const payload = b64(JSON.stringify({sub: 'ann', iat: 1700000000}));
  const input = header + '.' + payload;
  const signature = crypto.sign(m.hash, Buffer.from(input), {key: m.pair.privateKey, ...m.signing});
  return {alg: m.alg, kid: m.jwk.kid, token: input + '.' + b64(signature),
          pem: m.pair.publicKey.export({format: 'pem', type: 'spki'}),
          privatePem: m.pair.privateKey.export({format: 'pem', type: 'pkcs8'}),
          jwk: JSON.stringify(m.jwk), jwks};
});
console.log(JSON.stringify(out));
)"_s;
        const std::optional<QString> made = peerOutput(HostPlatform::nodeProgram(), {u"-e"_s, script});
        QVERIFY(made);
        const QJsonArray cases = QJsonDocument::fromJson(made->toUtf8()).array();
        QCOMPARE(cases.size(), 5);
        QJsonArray built;
        for (const QJsonValue &value : cases) {
            const QJsonObject c = value.toObject();
            const QString alg = c[u"alg"].toString();
            const QString token = c[u"token"].toString();
            const QString input = token.section(u'.', 0, 1);
            const QByteArray signature =
                QByteArray::fromBase64(token.section(u'.', 2).toLatin1(), QByteArray::Base64UrlEncoding);
            const QString kid = c[u"kid"].toString();
            for (const QString &keyText : {c[u"pem"].toString(), c[u"jwk"].toString(), c[u"jwks"].toString()}) {
                QCOMPARE(QelJWTSigner::verify(alg, input, signature, keyText, kid), true);
                QByteArray tampered = signature;
                tampered[5] = char(tampered[5] ^ 1);
                QCOMPARE(QelJWTSigner::verify(alg, input, tampered, keyText, kid), false);
            }
            // Without a kid every key of the algorithm's type is tried, the right one among them.
            QCOMPARE(QelJWTSigner::verify(alg, input, signature, c[u"jwks"].toString(), std::nullopt), true);
            const QelJWTSigner::JWKKeys missing = QelJWTSigner::jwkKeys(c[u"jwks"].toString(), alg, u"nobody"_s);
            QVERIFY(missing.keys.empty());
            QCOMPARE(missing.problem, u"No key in that JWK Set has kid “nobody”"_s);
            QCOMPARE(QelJWTSigner::verify(alg, input, signature, c[u"jwks"].toString(), u"nobody"_s), std::nullopt);

            // The decoder picks the key by the token's own kid.
            QelJWTModel model;
            model.setToken(token);
            model.setSecret(c[u"jwks"].toString());
            QCOMPARE(model.isSignatureValid(), true);
            QCOMPARE(model.verification(), QString());

            // The builder signs with the private key under the algorithm its header names.
            const QString header = u"{\"alg\":\""_s + alg + u"\",\"kid\":\""_s + kid + u"\"}"_s;
            const QelJWTModel::Encoded encoded =
                QelJWTModel::encode(u"{\"sub\":\"ann\"}", header, u"HS256", c[u"privatePem"].toString(), false);
            QVERIFY2(encoded.token, qPrintable(encoded.error));
            QVERIFY(encoded.token->startsWith(QString::fromLatin1(
                QByteArray(R"({"alg":")" + alg.toLatin1() + R"(","kid":")" + kid.toLatin1() + R"("})")
                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))));
            built.append(QJsonObject{{u"alg"_s, alg}, {u"token"_s, *encoded.token}, {u"pem"_s, c[u"pem"].toString()}});
        }
        const QString check = uR"(
const crypto = require('crypto');
const hashes = {EdDSA: null, ES256: 'sha256', ES384: 'sha384', RS256: 'sha256', PS384: 'sha384'};
const built = JSON.parse(require('fs').readFileSync(0, 'utf8'));
console.log(built.map(({alg, token, pem}) => {
  const [h, p, s] = token.split('.');
  const options = alg.startsWith('ES') ? {dsaEncoding: 'ieee-p1363'}
    : alg.startsWith('PS') ? {padding: crypto.constants.RSA_PKCS1_PSS_PADDING, saltLength: crypto.constants.RSA_PSS_SALTLEN_DIGEST}
    : {};
  return crypto.verify(hashes[alg], Buffer.from(h + '.' + p), {key: pem, ...options}, Buffer.from(s, 'base64url'));
}).join(' '));
)"_s;
        const std::optional<QString> verdicts =
            peerOutput(HostPlatform::nodeProgram(), {u"-e"_s, check}, QString::fromUtf8(QJsonDocument(built).toJson()));
        QVERIFY(verdicts);
        QCOMPARE(verdicts->trimmed(), u"true true true true true"_s);
    }

    // A header names the algorithm the builder signs with; one it can't sign is refused, not
    // replaced by the algorithm picked before.
    void builderSignsTheHeadersAlgorithm_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("error");
        QTest::addRow("EdDSA, Ed25519 key") << u"{\"alg\":\"EdDSA\"}"_s << u"ed25519.pem"_s << QString();
        QTest::addRow("EdDSA, RSA key") << u"{\"alg\":\"EdDSA\"}"_s << u"rsa2048.pem"_s
                                        << u"EdDSA needs an Ed25519 or Ed448 private key"_s;
        QTest::addRow("ES384 with ES256 picked") << u"{\"alg\":\"ES384\"}"_s << u"p384.pem"_s << QString();
        QTest::addRow("an algorithm not signed here") << u"{\"alg\":\"ES256K\"}"_s << u"p256.pem"_s
                                                      << u"Header: alg “ES256K” isn’t one the builder signs with"_s;
        QTest::addRow("alg none") << u"{\"alg\":\"none\"}"_s << u"p256.pem"_s
                                  << u"Header: alg “none” isn’t one the builder signs with"_s;
    }

    void builderSignsTheHeadersAlgorithm()
    {
        QFETCH(QString, header);
        QFETCH(QString, key);
        QFETCH(QString, error);
        const QelJWTModel::Encoded encoded = QelJWTModel::encode(u"{}", header, u"ES256", this->key(key), false);
        QCOMPARE(encoded.error, error);
        QCOMPARE(encoded.token.has_value(), error.isEmpty());
        if (!encoded.token)
            return;
        QelJWTModel model;
        model.setToken(*encoded.token);
        model.setSecret(this->key(key.section(u'.', 0, 0) + u".pub"_s));
        QCOMPARE(DesktopWorkspace::headerVerifyAlgorithm(model), QelJSON::parse(header)->find(u"alg")->toString());
        QCOMPARE(model.isSignatureValid(), true);
    }

    // RFC 8037 appendix A: Ed25519 is deterministic, so the builder's signature of the example is
    // the RFC's, and the example's JWK checks it.
    void rfc8037Example()
    {
        const QString input = u"eyJhbGciOiJFZERTQSJ9.RXhhbXBsZSBvZiBFZDI1NTE5IHNpZ25pbmc"_s;
        const QByteArray expected = base64URL(
            "hgyY0il_MGCjP0JzlnLWG1PPOt7-09PGcvMg3AIbQR6dWbhijcNR4ki4iylGjg5BhVsPt9g7sVvpAr_MuM0KAg");
        const QString privatePEM =
            pemText(u"PRIVATE KEY"_s, hex("302e020100300506032b657004220420") + base64URL("nWGxne_9WmC6hEr0kuwsxERJxWl7MmkZcDusAxyuf2A"));
        const auto signature = QelJWTSigner::sign(u"EdDSA", input, privatePEM);
        QVERIFY(signature);
        QCOMPARE(*signature, expected);
        const QString jwk = uR"({"kty":"OKP","crv":"Ed25519","x":"11qYAYKxCrfVS_7TyWQHOg7hcvPapiMlrwIaaPcHURo"})"_s;
        QCOMPARE(QelJWTSigner::verify(u"EdDSA", input, expected, jwk), true);
        QCOMPARE(QelJWTSigner::verify(u"EdDSA", input + u'x', expected, jwk), false);
        QCOMPARE(QelJWTSigner::verify(u"EdDSA", input, expected, QelJWTSigner::publicKeyPEM(u"EdDSA", privatePEM).value()), true);
    }

    // The examples of RFC 7515, appendix A.1 to A.3.
    void rfc7515Examples()
    {
        const QString payload = u"eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxlLmNvbS9pc19yb290Ijp0cnVlfQ"_s;
        QelJWTModel model;
        model.setToken(u"eyJ0eXAiOiJKV1QiLA0KICJhbGciOiJIUzI1NiJ9."_s + payload
                       + u".dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_s);
        model.setSecret(u"AyM1SysPpbyDfgZld3umj1qzKObwVMkoqQ-EstJQLr_T-1qS0gZH75aKtMN3Yj0iPS4hcgUuTwjAzZr1Z9CAow"_s);
        model.setBase64VerifySecret(true);
        QCOMPARE(model.isSignatureValid(), true);

        const char *a2 = "cC4hiUPoj9Eetdgtv3hF80EGrhuB__dzERat0XF9g2VtQgr9PJbu3XOiZj5RZmh7AAuHIm4Bh-0Qc_lF5YKt_"
                         "O8W2Fp5jujGbds9uJdbF9CUAr7t1dnZcAcQjbKBYNX4BAynRFdiuB--f_nZLgrnbyTyWzO75vRK5h6xBArLIARNPvkSjtQB"
                         "MHlb1L07Qe7K0GarZRmB_eSN9383LcOLn6_dO--xi12jzDwusC-eOkHWEsqtFZESc6BfI7noOPqvhJ1phCnvWh6IeYI2w9QO"
                         "YEUipUTI8np6LbgGY9Fs98rqVt5AXLIhWkWywlVmtVrBp0igcN_IoypGlUPQGe77Rw";
        const QByteArray n = base64URL(
            "ofgWCuLjybRlzo0tZWJjNiuSfb4p4fAkd_wWJcyQoTbji9k0l8W26mPddxHmfHQp-Vaw-4qPCJrcS2mJPMEzP1Pt0Bm4d4QlL-"
            "yRT-SFd2lZS-pCgNMsD1W_YpRPEwOWvG6b32690r2jZ47soMZo9wGzjb_7OMg0LOL-bSf63kpaSHSXndS5z5rexMdbBYUsLA9e-"
            "KXBdQOS-UTo7WTBEMa2R2CapHg665xsmtdVMTBQY4uDZlxvb3qCo5ZwKh9kG4LT6_I5IhlJH7aGhyxXFvUK-DWNmoudF8NAco9_"
            "h9iaGNj8q2ethFkMLs91kzk2PAcDTW9gb54h4FRWyuXpoQ");
        const QByteArray e = base64URL("AQAB");
        const QByteArray privateParts[] = {
            base64URL("Eq5xpGnNCivDflJsRQBXHx1hdR1k6Ulwe2JZD50LpXyWPEAeP88vLNO97IjlA7_GQ5sLKMgvfTeXZx9SE-7YwVol2NX"
                      "OoAJe46sui395IW_GO-pWJ1O0BkTGoVEn2bKVRUCgu-GjBVaYLU6f3l9kJfFNS3E0QbVdxzubSu3Mkqzjkn439X0M_V51gfp"
                      "RLI9JYanrC4D4qAdGcopV_0ZHHzQlBjudU2QvXt4ehNYTCBr6XCLQUShb1juUO1ZdiYoFaFQT5Tw8bGUl_x_jTj3ccPDVZFD9"
                      "pIuhLhBOneufuBiB4cS98l2SR_RQyGWSeWjnczT0QU91p1DhOVRuOopznQ"),
            base64URL("4BzEEOtIpmVdVEZNCqS7baC4crd0pqnRH_5IB3jw3bcxGn6QLvnEtfdUdiYrqBdss1l58BQ3KhooKeQTa9AB0Hw_Py5P"
                      "JdTJNPY8cQn7ouZ2KKDcmnPGBY5t7yLc1QlQ5xHdwW1VhvKn-nXqhJTBgIPgtldC-KDV5z-y2XDwGUc"),
            base64URL("uQPEfgmVtjL0Uyyx88GZFF1fOunH3-7cepKmtH4pxhtCoHqpWmT8YAmZxaewHgHAjLYsp1ZSe7zFYHj7C6ul7TjeLQeZ"
                      "D_YwD66t62wDmpe_HlB-TnBA-njbglfIsRLtXlnDzQkv5dTltRJ11BKBBypeeF6689rjcJIDEz9RWdc"),
            base64URL("BwKfV3Akq5_MFZDFZCnW-wzl-CCo83WoZvnLQwCTeDv8uzluRSnm71I3QCLdhrqE2e9YkxvuxdBfpT_PI7Yz-FOKnu1R"
                      "6HsJeDCjn12Sk3vmAktV2zb34MCdy7cpdTh_YVr7tss2u6vneTwrA86rZtu5Mbr1C1XsmvkxHQAdYo0"),
            base64URL("h_96-mK1R_7glhsum81dZxjTnYynPbZpHziZjeeHcXYsXaaMwkOlODsWa7I9xXDoRwbKgB719rrmI2oKr6N3Do9U0aja"
                      "HF-NKJnwgjMd2w9cjz3_-kyNlxAr2v4IKhGNpmM5iIgOS1VZnOZ68m6_pbLBSp3nssTdlqvd0tIiTHU"),
            base64URL("IYd7DHOhrWvxkwPQsRM2tOgrjbcrfvtQJipd-DlcxyVuuM9sQLdgjVk2oy26F0EmpScGLq2MowX7fhd_QJQ3ydy5cY7Y"
                      "IBi87w93IKLEdfnbJtoOPLUW0ITrJReOgo1cq9SbsxYawBgfp_gh6A5603k2-ZQwVK0JKSHuLFkuQ3U"),
        };
        const QString a2Input = u"eyJhbGciOiJSUzI1NiJ9."_s + payload;
        const QString a2Public = pemText(u"RSA PUBLIC KEY"_s, derElement(0x30, derInteger(n) + derInteger(e)));
        QCOMPARE(QelJWTSigner::verify(u"RS256", a2Input, base64URL(a2), a2Public), true);
        QByteArray a2PrivateDER = derInteger(hex("00")) + derInteger(n) + derInteger(e);
        for (const QByteArray &part : privateParts)
            a2PrivateDER += derInteger(part);
        const auto a2Signature = QelJWTSigner::sign(u"RS256", a2Input,
                                                    pemText(u"RSA PRIVATE KEY"_s, derElement(0x30, a2PrivateDER)));
        QVERIFY(a2Signature);
        QCOMPARE(*a2Signature, base64URL(a2));

        const QByteArray point = hex("04") + base64URL("f83OJ3D2xF1Bg8vub9tLe1gHMzV76e8Tus9uPHvRVEU")
            + base64URL("x_FEzRu9m36HLN_tue659LNpXW6pCyStikYjKIWI5a0");
        const QString a3Public = pemText(u"PUBLIC KEY"_s, hex("3059301306072a8648ce3d020106082a8648ce3d030107034200") + point);
        model.setToken(u"eyJhbGciOiJFUzI1NiJ9."_s + payload
                       + u".DtEhU3ljbEg8L38VWAfUAqOyKAM6-Xx-F4GawxaepmXFCgfTjDxw5djxLa8ISlSApmWQxfKTUJqPP3-Kg6NU1Q"_s);
        model.setSecret(a3Public);
        QCOMPARE(model.isSignatureValid(), true);
        QCOMPARE(model.verification(), QString());

        // The same keys as the RFC writes them, as JWKs.
        const QString a2JWK = u"{\"kty\":\"RSA\",\"n\":\""_s + QString::fromLatin1(n.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
                              + u"\",\"e\":\"AQAB\"}"_s;
        QCOMPARE(QelJWTSigner::verify(u"RS256", a2Input, base64URL(a2), a2JWK), true);
        model.setSecret(uR"({"keys":[{"kty":"EC","crv":"P-256","x":"f83OJ3D2xF1Bg8vub9tLe1gHMzV76e8Tus9uPHvRVEU",)"
                        uR"("y":"x_FEzRu9m36HLN_tue659LNpXW6pCyStikYjKIWI5a0"}]})"_s);
        QCOMPARE(model.isSignatureValid(), true);
        model.setSecret(uR"({"keys":[{"kty":"RSA","n":"AQAB","e":"AQAB"}]})"_s);
        QCOMPARE(model.isSignatureValid(), std::nullopt);
        QCOMPARE(model.verification(), u"No key in that JWK Set fits ES256"_s);
    }
};

QTEST_GUILESS_MAIN(tst_QelJWTSigner)
#include "tst_QelJWTSigner.moc"
