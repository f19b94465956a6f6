/*
 * Checks the inspector's parse, summary and visibleRows functions against openssl's command line,
 * fixture files and hand-built DER written as hex. Text goes into P::parse, which gives either a
 * list of blocks or an error carrying a title, a detail, a status and sometimes a line. The tests
 * then walk a block's node tree directly, flatten it through flat, or hand the block to
 * P::summary. Most hand-built DER is first wrapped by pemOf, since the parser takes text and not
 * bytes. The tests share no mutable state, so they can run alone or in any order.
 */
#include "Engines/Security/QelPEMInspector.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/objects.h>

using namespace DesktopWorkspace;
namespace P = DesktopWorkspace::QelPEMInspector;

namespace {

QString fixturePath(const QString &name)
{
    // QUILLBOX_TEST_DATA has to be a string literal macro, because it is joined to the folder name
    // by literal concatenation at compile time.
    return QStringLiteral(QUILLBOX_TEST_DATA "/certificates/") + name;
}

QString fixture(const QString &name)
{
    QFile file(fixturePath(name));
    // QVERIFY expands to a bare return and can't be used in a function that returns a value.
    // qFatal ends the whole run, so a missing file can't pass on as empty input.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return QString::fromUtf8(file.readAll());
}

QString pemOf(const QByteArray &der, const QString &label = QStringLiteral("TEST"))
{
    return QStringLiteral("-----BEGIN %1-----\n%2\n-----END %1-----\n").arg(label, QString::fromLatin1(der.toBase64()));
}

// Lists the nodes with nothing collapsed. The result holds pointers, so the block must outlive the
// list; both callers keep the parse result in a local for that reason.
QList<const P::Node *> flat(const P::Block &block)
{
    return P::visibleRows(block.root, {});
}

// How openssl asn1parse names a tag, in the inspector's words.
QString opensslTagName(QString name)
{
    // asn1parse marks octet strings it prints as hex with "[HEX DUMP]" after the tag name. The row
    // pattern leaves that marker in the name, so it has to go before the lookup.
    name.remove(QRegularExpression(QStringLiteral("\\s*\\[HEX DUMP\\]$")));
    static const QHash<QString, QString> names{
        {"SEQUENCE", "SEQUENCE"}, {"SET", "SET"}, {"INTEGER", "INTEGER"}, {"OBJECT", "OBJECT ID"},
        {"BIT STRING", "BIT STRING"}, {"OCTET STRING", "OCTET STRING"}, {"NULL", "NULL"}, {"BOOLEAN", "BOOLEAN"},
        {"UTF8STRING", "UTF8String"}, {"PRINTABLESTRING", "PrintableString"}, {"IA5STRING", "IA5String"},
        {"UTCTIME", "UTCTime"}, {"GENERALIZEDTIME", "GeneralizedTime"}, {"T61STRING", "T61String"},
        {"BMPSTRING", "BMPString"},
    };
    // A context tag is printed as "cont [ 0 ]", which becomes "[0]".
    static const QRegularExpression context(QStringLiteral("^cont \\[ (\\d+) \\]$"));
    if (const auto match = context.match(name); match.hasMatch())
        return u'[' + match.captured(1) + u']';
    // A name the table lacks is passed through as openssl spells it, so the comparison still takes
    // place and shows both spellings if they differ.
    return names.value(name, name);
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot named with the suffix _data first, to
// fill the table its partner reads. QFETCH finds a column by name, so a variable there must have
// the name and type given to addColumn.
class TestQelPEMInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Offsets, depths, lengths, tags and OIDs against openssl asn1parse -i.
    void treeMatchesOpenSSL_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *name : {"rsa2048.pem", "p256.pem", "ed25519.pem", "ec-public.pem", "request.csr", "rsa-private.pem"})
            QTest::addRow("%s", name) << QString::fromLatin1(name);
    }

    // Pairs the two listings by position: asn1parse prints one line per value, parents before
    // children, and flat must give the same order. By default asn1parse doesn't look inside octet
    // or bit strings, so a parser that did would fail on the row count.
    void treeMatchesOpenSSL()
    {
        QFETCH(QString, file);
        const auto blocks = P::parse(fixture(file));
        // The conditional keeps the message from reading error() when the parse succeeded and
        // there is none.
        QVERIFY2(blocks, blocks ? "" : qPrintable(blocks.error().detail));
        QCOMPARE(blocks->size(), 1);
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), {QStringLiteral("asn1parse"), QStringLiteral("-i"), QStringLiteral("-in"), fixturePath(file)});
        // waitForFinished also returns false when the program couldn't start, so this test fails
        // without openssl on the path, whereas legacyEncryptedKeys skips.
        QVERIFY(openssl.waitForFinished(120'000));
        const QStringList lines = QString::fromUtf8(openssl.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        const QList<const P::Node *> nodes = flat(blocks->front());
        // Has to come before the loop, which uses one index for both lists.
        QCOMPARE(nodes.size(), lines.size());
        QCOMPARE(blocks->front().nodeCount, int(lines.size()));
        // "2:d=1 hl=2 l= 9 prim: OBJECT :rsaEncryption" gives offset 2, depth 1, header length 2,
        // length 9, "prim", "OBJECT" and "rsaEncryption". The space after "prim:" absorbs the
        // indentation that -i adds, and the lazy name group stops at the first colon that starts a
        // value. The header length is captured but not compared.
        static const QRegularExpression row(
            QStringLiteral("^\\s*(\\d+):d=(\\d+)\\s+hl=(\\d+) l=\\s*(\\d+) (cons|prim):\\s*(.*?)\\s*(?::(.*))?$"));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto match = row.match(lines[i]);
            QVERIFY2(match.hasMatch(), qPrintable(lines[i]));
            const P::Node &node = *nodes[i];
            QCOMPARE(node.offset, match.captured(1).toLongLong());
            QCOMPARE(node.depth, match.captured(2).toInt());
            QCOMPARE(node.length, match.captured(4).toLongLong());
            // Bit 0x20 of the identifier byte marks a constructed value: 0x30 (SEQUENCE) has it,
            // 0x02 (INTEGER) doesn't.
            QCOMPARE(bool(node.tag & 0x20), match.captured(5) == u"cons");
            QCOMPARE(node.name, opensslTagName(match.captured(6)));
            // Value sizes are the contents' length as asn1parse counts it, the unused-bits byte
            // of a BIT STRING included.
            if (node.tag == 0x02 || node.tag == 0x03 || node.tag == 0x04)
                QVERIFY2(node.note->startsWith(match.captured(4).trimmed() + (match.captured(4).trimmed() == u"1" ? QStringLiteral(" byte") : QStringLiteral(" bytes"))),
                         qPrintable(lines[i] + QStringLiteral(" ~ ") + *node.note));
            if (node.tag == 0x06) {
                // The node holds the dotted form while asn1parse prints a name where it knows one,
                // so the OID is turned into openssl's text first: 1.2.840.113549.1.1.1 becomes
                // rsaEncryption. The 1 accepts dotted input alone; the 0 in OBJ_obj2txt asks for
                // the name and falls back to numbers.
                ASN1_OBJECT *object = OBJ_txt2obj(node.value->toLatin1().constData(), 1);
                QVERIFY(object);
                char name[128];
                OBJ_obj2txt(name, sizeof name, object, 0);
                // Freed before the comparison, because a failing QCOMPARE returns from the
                // function at once.
                ASN1_OBJECT_free(object);
                QCOMPARE(QString::fromLatin1(name), match.captured(7));
            }
        }
    }

    void privateValuesNeverRendered()
    {
        const auto blocks = P::parse(fixture(QStringLiteral("rsa-private.pem")));
        QVERIFY(blocks);
        const P::Block &block = blocks->front();
        QCOMPARE(block.label, QStringLiteral("PRIVATE KEY"));
        for (const P::Node *node : flat(block)) {
            // INTEGER, BIT STRING and OCTET STRING are the types that can carry key material here.
            // OIDs and NULLs aren't held to this rule.
            if (node->tag == 0x02 || node->tag == 0x03 || node->tag == 0x04) {
                QVERIFY(!node->value);
                // The size stays visible although the value is withheld. The singular matters for
                // one-byte values such as the key's version number.
                QVERIFY(node->note->endsWith(node->length == 1 ? QStringLiteral(" byte \u00b7 hidden")
                                                               : QStringLiteral(" bytes \u00b7 hidden")));
            }
        }
        const P::Summary summary = P::summary(block);
        QCOMPARE(summary.title, QStringLiteral("RSA private key"));
        QCOMPARE(summary.badge->text, QStringLiteral("PRIVATE"));
        QCOMPARE(summary.badge->kind, P::BadgeKind::err);
        // The key's size in bits, as `openssl pkey -text` opens ("Private-Key: (2048 bit, 2
        // primes)"), and no fingerprint of the private bytes.
        for (const auto &row : summary.rows) {
            QVERIFY(row.key != u"SHA-256");
            if (row.key == u"Size")
                QCOMPARE(row.value, QStringLiteral("2048 bits"));
        }
        // This notice takes the last place, where the summaries of public blocks have their
        // SHA-256 row.
        QCOMPARE(summary.rows.back().value, QStringLiteral("Hidden: private key material isn\u2019t shown"));
        // Nothing of the key's own bytes in any text: its modulus starts deep inside the octet string.
        const QString hex = QString::fromLatin1(block.der.mid(40, 16).toHex(' '));
        for (const auto &row : summary.rows)
            QVERIFY(!row.value.contains(hex));
    }

    void summaries_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("shortText");
        // Row names in display order. summaryDetails reads rows by index and relies on this order,
        // so moving a row means changing both tests.
        QTest::addColumn<QStringList>("keys");
        QTest::addRow("EC public key") << "ec-public.pem" << "EC public key" << "P-256" << "P-256"
                                       << QStringList{"Type", "Algorithm", "Curve", "Size", "SHA-256"};
        QTest::addRow("certificate") << "rsa2048.pem" << "build.example.test" << "X.509" << "Certificate"
                                     << QStringList{"Type", "Issuer", "Valid until", "Key", "Signature", "SHA-256"};
        QTest::addRow("CSR") << "request.csr" << "Certificate request" << "CSR" << "CSR"
                             << QStringList{"Type", "Subject", "Requested names", "Key", "Signature", "SHA-256"};
    }

    void summaries()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QString, badge);
        QFETCH(QString, shortText);
        QFETCH(QStringList, keys);
        const auto blocks = P::parse(fixture(file));
        QVERIFY(blocks);
        const P::Summary s = P::summary(blocks->front());
        QCOMPARE(s.title, title);
        QCOMPARE(s.badge->text, badge);
        QCOMPARE(s.shortText, shortText);
        // Comparing the collected list checks the names, their order and their number in one step.
        QStringList shown;
        for (const auto &row : s.rows)
            shown << row.key;
        QCOMPARE(shown, keys);
        // The copy text is the full fingerprint: 32 bytes make 64 hex digits, plus 31 separators,
        // 95 characters. The displayed value is shortened with an ellipsis.
        QCOMPARE(s.rows.back().copy->size(), 95);
        QVERIFY(s.rows.back().value.contains(QStringLiteral("\u2026")));
    }

    void summaryDetails()
    {
        // The parse result is a temporary that ends with this statement; just the Summary is kept.
        const P::Summary certificate = P::summary(P::parse(fixture(QStringLiteral("rsa2048.pem")))->front());
        QCOMPARE(certificate.rows[3].value, QStringLiteral("RSA 2048"));
        QCOMPARE(certificate.rows[4].value, QStringLiteral("SHA-256 with RSA"));
        const P::Summary ec = P::summary(P::parse(fixture(QStringLiteral("ec-public.pem")))->front());
        QCOMPARE(ec.rows[1].value, QStringLiteral("ecPublicKey \u00b7 1.2.840.10045.2.1"));
        QCOMPARE(ec.rows[2].value, QStringLiteral("prime256v1 (P-256)"));
        QCOMPARE(ec.rows[3].value, QStringLiteral("256 bits"));
        const P::Summary csr = P::summary(P::parse(fixture(QStringLiteral("request.csr")))->front());
        // openssl req -text -verify: the subject, no extension request, "self-signature verify OK".
        QCOMPARE(csr.rows[1].value, QStringLiteral("C=DE, ST=Berlin, L=Berlin, O=Quill Test, OU=Build, CN=build.example.test, "
                                                   "1.2.840.113549.1.9.1=ops@example.test"));
        // With no names requested the row stays and shows a dash, so the indices of the rows after
        // it don't shift.
        QCOMPARE(csr.rows[2].value, QStringLiteral("\u2014"));
        QCOMPARE(csr.rows[3].value, QStringLiteral("P-256"));
        QCOMPARE(csr.rows[4].value, QStringLiteral("Verified"));
        // Bare Base64 without markers: a SEQUENCE holding the INTEGER 10. There is no label to
        // take a title from, so a generic title is used and the badge stays unset.
        const P::Summary bare = P::summary(P::parse(QString::fromLatin1(QByteArray::fromHex("300302010a").toBase64()))->front());
        QCOMPARE(bare.title, QStringLiteral("DER data"));
        QVERIFY(!bare.badge);
        // An empty SEQUENCE gives the summary nothing to recognise, so the title is made from the
        // label with its words recased: CRL becomes "Crl". The first row keeps the label as
        // written.
        const P::Summary crl = P::summary(P::parse(pemOf(QByteArray::fromHex("3000"), QStringLiteral("X509 CRL")))->front());
        QCOMPARE(crl.title, QStringLiteral("X509 Crl"));
        QCOMPARE(crl.rows[0].value, QStringLiteral("X509 CRL"));
        // "EC" keeps its capitals in the recased title; further down, "OPENSSH" likewise gets its
        // own spelling.
        const P::Summary ecPrivate = P::summary(P::parse(pemOf(QByteArray::fromHex("3000"), QStringLiteral("EC PRIVATE KEY")))->front());
        QCOMPARE(ecPrivate.title, QStringLiteral("EC Private Key"));
        // openssl ecparam -name secp384r1: "ASN1 OID: secp384r1", "NIST CURVE: P-384".
        const P::Summary parameters = P::summary(P::parse(pemOf(QByteArray::fromHex("06052b81040022"), QStringLiteral("EC PARAMETERS")))->front());
        // The block is a lone OID with no SEQUENCE around it. Its bytes 2b 81 04 00 22 read as
        // 1.3, then 1 * 128 + 4 = 132, then 0 and 34: 1.3.132.0.34, which is secp384r1.
        QCOMPARE(parameters.rows[1].key, QStringLiteral("Curve"));
        QCOMPARE(parameters.rows[1].value, QStringLiteral("secp384r1 (P-384)"));
        const P::Summary openssh = P::summary(P::parse(pemOf(QByteArray::fromHex("3000"), QStringLiteral("OPENSSH PRIVATE KEY")))->front());
        QCOMPARE(openssh.title, QStringLiteral("OpenSSH Private Key"));
        // A PKCS #1 key under the SubjectPublicKeyInfo label fails the shape test.
        const P::Summary pkcs1 = P::summary(P::parse(pemOf(QByteArray::fromHex("300602010502010a"), QStringLiteral("PUBLIC KEY")))->front());
        // The bytes hold two INTEGERs, 5 and 10, where a SubjectPublicKeyInfo has an algorithm
        // SEQUENCE and a BIT STRING. The title therefore falls back to the recased label.
        QCOMPARE(pkcs1.title, QStringLiteral("Public Key"));
    }

    // Keys openssl encrypts the legacy way (Proc-Type 4,ENCRYPTED and DEK-Info above the
    // body): `openssl rsa`/`openssl ec` ask for the passphrase and read the key with it, and
    // `openssl asn1parse` finds no DER. The inspector says the key is encrypted, and with what.
    void legacyEncryptedKeys_data()
    {
        QTest::addColumn<QStringList>("generate"); // the openssl command that writes the plain key
        QTest::addColumn<QString>("tool");          // the one that encrypts it
        QTest::addColumn<QString>("cipherOption");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("cipher");
        const QStringList rsa{QStringLiteral("genrsa"), QStringLiteral("1024")};
        const QStringList ec{QStringLiteral("ecparam"), QStringLiteral("-name"), QStringLiteral("prime256v1"),
                             QStringLiteral("-genkey"), QStringLiteral("-noout")};
        // The last column is the cipher name openssl writes into DEK-Info, which isn't always the
        // option's spelling: -des3 gives DES-EDE3-CBC.
        QTest::addRow("RSA, AES-256") << rsa << "rsa" << "-aes256" << "RSA PRIVATE KEY" << "AES-256-CBC";
        QTest::addRow("RSA, triple DES") << rsa << "rsa" << "-des3" << "RSA PRIVATE KEY" << "DES-EDE3-CBC";
        QTest::addRow("EC, AES-128") << ec << "ec" << "-aes128" << "EC PRIVATE KEY" << "AES-128-CBC";
    }

    void legacyEncryptedKeys()
    {
        QFETCH(QStringList, generate);
        QFETCH(QString, tool);
        QFETCH(QString, cipherOption);
        QFETCH(QString, label);
        QFETCH(QString, cipher);
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("openssl is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Runs openssl inside the temporary directory, so the bare name key.pem resolves there,
        // and returns the exit code with standard output.
        const auto run = [&](const QStringList &arguments, const QByteArray &input = {}) {
            QProcess openssl;
            openssl.setWorkingDirectory(dir.path());
            openssl.start(QStringLiteral("openssl"), arguments);
            openssl.write(input);
            // Closing the channel signals end of input. Without it, a command that reads its key
            // from standard input would wait until the timeout.
            openssl.closeWriteChannel();
            openssl.waitForFinished(120'000);
            return std::pair(openssl.exitCode(), openssl.readAllStandardOutput());
        };
        // No -out is given, so the plain key arrives on standard output and is piped into the next
        // command instead of being written to a file here.
        const auto [generated, plain] = run(generate);
        QCOMPARE(generated, 0);
        QStringList encrypt{tool, cipherOption, QStringLiteral("-passout"), QStringLiteral("pass:s3cret"),
                            QStringLiteral("-out"), QStringLiteral("key.pem")};
        // Current openssl makes `openssl rsa` write PKCS #8 by default, which has no Proc-Type
        // header. `openssl ec` writes the traditional form without being told.
        if (tool == u"rsa")
            encrypt << QStringLiteral("-traditional");
        QCOMPARE(run(encrypt, plain).first, 0);
        QFile file(dir.filePath(QStringLiteral("key.pem")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString pem = QString::fromLatin1(file.readAll());
        // Confirms that openssl really produced the legacy format before the inspector is judged
        // on it.
        QVERIFY2(pem.contains(u"Proc-Type: 4,ENCRYPTED"), qPrintable(pem.left(120)));
        // The peer: the passphrase opens it, a wrong one doesn't, and asn1parse finds no DER in it.
        const QStringList read{tool, QStringLiteral("-in"), QStringLiteral("key.pem"), QStringLiteral("-noout")};
        QCOMPARE(run(read + QStringList{QStringLiteral("-passin"), QStringLiteral("pass:s3cret")}).first, 0);
        QVERIFY(run(read + QStringList{QStringLiteral("-passin"), QStringLiteral("pass:wrong")}).first != 0);
        QVERIFY(run({QStringLiteral("asn1parse"), QStringLiteral("-in"), QStringLiteral("key.pem")}).first != 0);

        const auto blocks = P::parse(pem);
        QVERIFY2(blocks, qPrintable(blocks ? QString() : blocks.error().title + u' ' + blocks.error().detail));
        QCOMPARE(blocks->size(), 1);
        const P::Block &block = blocks->front();
        QCOMPARE(block.label, label);
        // DEK-Info holds the cipher name, a comma and the initialisation vector; encryptedWith
        // must be the name alone.
        QCOMPARE(block.encryptedWith, cipher);
        // The decoded body is ciphertext, so the parse succeeds with no tree instead of reporting
        // invalid DER.
        QVERIFY(!block.asn1);
        QVERIFY(block.root.isEmpty());
        const P::Summary summary = P::summary(block);
        QCOMPARE(summary.badge->text, QStringLiteral("ENCRYPTED"));
        QCOMPARE(summary.shortText, QStringLiteral("Encrypted ") + label);
        QCOMPARE(summary.rows[1].key, QStringLiteral("Encryption"));
        QVERIFY(summary.rows[1].value.startsWith(cipher));
    }

    void reader_data()
    {
        QTest::addColumn<QByteArray>("der");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("failure"); // empty: reads
        // 0x80 announces an indefinite length, which BER allows and DER doesn't.
        QTest::addRow("length 0x80") << QByteArray::fromHex("3080") << "TEST" << "A length field is malformed.";
        // 0x84 means four length bytes follow, here with the value 1. The row reads although the
        // length isn't in its shortest form. The next row also encodes 1 but takes five bytes, one
        // more than is accepted.
        QTest::addRow("length 0x84") << QByteArray::fromHex("04840000000100") << "TEST" << QString();
        QTest::addRow("length 0x85") << QByteArray::fromHex("0485000000000100") << "TEST" << "A length field is malformed.";
        // Low five bits all set mean the tag number continues in further bytes. 0xBF & 0x1F is
        // 0x1F too, so the class and constructed bits make no difference.
        QTest::addRow("high tag 0x1F") << QByteArray::fromHex("1f0100") << "TEST" << "High tag numbers aren\u2019t supported.";
        QTest::addRow("high tag 0xBF") << QByteArray::fromHex("bf0100") << "TEST" << "High tag numbers aren\u2019t supported.";
        // The INTEGER 02 01 05 is complete and a lone ff follows. As a tag, ff would be a high tag
        // number, yet the expected message is about missing data, so that check has to run first.
        QTest::addRow("one byte after the last node") << QByteArray::fromHex("020105ff") << "TEST"
                                                      << "A value runs past the end of the data.";
        // The SEQUENCE has three content bytes, 02 02 05: the INTEGER claims two bytes and one is
        // left.
        QTest::addRow("past its container") << QByteArray::fromHex("3003020205") << "TEST" << "A value runs past its container.";
        QByteArray nested;
        // Builds from the inside out: 30 00, then 30 02 30 00, and so on. The 25 SEQUENCEs sit at
        // depths 0 to 24, and the limit applies even though the innermost is empty. The largest
        // length written is 48, which fits the one-byte form.
        for (int i = 0; i < 25; ++i)
            nested = QByteArray::fromHex("30") + char(nested.size()) + nested;
        QTest::addRow("depth 24 empty node") << nested << "TEST" << "The ASN.1 nesting limit was reached.";
        QByteArray many;
        for (int i = 0; i < 2001; ++i)
            many += QByteArray::fromHex("0500");
        QTest::addRow("2,001 nodes") << many << "TEST" << "Inspect up to 2,000 nodes per block.";
        // Two bytes per NULL, so 4,000 bytes are exactly 2,000 nodes, the largest number that
        // reads. It also shows that several values may stand side by side at the top level.
        QTest::addRow("2,000 nodes") << many.left(4000) << "TEST" << QString();
    }

    void reader()
    {
        QFETCH(QByteArray, der);
        QFETCH(QString, label);
        QFETCH(QString, failure);
        const auto blocks = P::parse(pemOf(der, label));
        if (failure.isEmpty()) {
            QVERIFY(blocks);
            return;
        }
        QVERIFY(!blocks);
        QCOMPARE(blocks.error().detail, failure);
        QCOMPARE(blocks.error().status, QStringLiteral("Invalid DER"));
        // DER errors carry no line number, because a byte position in the decoded data isn't tied
        // to a line of text. Errors in the PEM text do carry one, as splitting checks.
        QVERIFY(!blocks.error().line);
        if (failure.startsWith(u"Inspect up to 2,000"))
            QCOMPARE(blocks.error().title, QStringLiteral("Too many ASN.1 nodes"));
    }

    // Only a SEQUENCE that is an algorithm identifier (RFC 5280's AlgorithmIdentifier) is
    // labelled so; name attributes, extensions and usage lists are SEQUENCEs of their own.
    void algorithmIdentifierLabel_data()
    {
        QTest::addColumn<QByteArray>("inner");
        QTest::addColumn<QString>("note");
        QTest::addRow("rsaEncryption, NULL") << QByteArray::fromHex("300d06092a864886f70d0101010500") << "AlgorithmIdentifier";
        QTest::addRow("ecPublicKey, P-256") << QByteArray::fromHex("301306072a8648ce3d020106082a8648ce3d030107") << "AlgorithmIdentifier";
        QTest::addRow("Ed25519") << QByteArray::fromHex("300506032b6570") << "AlgorithmIdentifier";
        QTest::addRow("ecdsa-with-SHA256") << QByteArray::fromHex("300a06082a8648ce3d040302") << "AlgorithmIdentifier";
        // 1.1.1 isn't a known algorithm, but an OID followed by NULL is enough for the label.
        QTest::addRow("unknown OID, NULL") << QByteArray::fromHex("3006060229010500") << "AlgorithmIdentifier";
        QTest::addRow("CN attribute") << QByteArray::fromHex("300906035504030c026162") << "9 bytes";
        QTest::addRow("extension") << QByteArray::fromHex("300c0603551d13040530030101ff") << "12 bytes";
        QTest::addRow("critical extension") << QByteArray::fromHex("300f0603551d130101ff040530030101ff") << "15 bytes";
        // Two OIDs in a row have the same shape as ecPublicKey with its curve, and the single
        // usage below has the shape of Ed25519. Shape alone can't separate them, so the label has
        // to depend on which OID comes first.
        QTest::addRow("extended key usages") << QByteArray::fromHex("301406082b0601050507030106082b06010505070302")
                                             << "20 bytes";
        QTest::addRow("one usage") << QByteArray::fromHex("300a06082b06010505070301") << "10 bytes";
    }
    void algorithmIdentifierLabel()
    {
        QFETCH(QByteArray, inner);
        QFETCH(QString, note);
        // Wraps the tested SEQUENCE in an outer one. A single length byte works for contents below
        // 128 bytes; the longest row here has 22.
        const QByteArray der = QByteArray::fromHex("30") + char(inner.size()) + inner;
        const auto blocks = P::parse(pemOf(der));
        QVERIFY(blocks);
        QCOMPARE(blocks->front().root.front().children.front().note, note);
    }

    void nodesAndNotes()
    {
        const auto blocks = P::parse(QString::fromLatin1(QByteArray::fromHex("3003020105").toBase64()));
        QVERIFY(blocks);
        const P::Block &block = blocks->front();
        QCOMPARE(block.label, QStringLiteral("DER"));
        QCOMPARE(block.nodeCount, 2);
        const P::Node &sequence = block.root.front();
        // An id is the block's index followed by the child index at each level: "0.0" is the first
        // root node of block 0, and "0.0.0" its first child.
        QCOMPARE(sequence.id, QStringLiteral("0.0"));
        QCOMPARE(sequence.length, 3);
        QCOMPARE(sequence.note, QStringLiteral("3 bytes"));
        const P::Node &integer = sequence.children.front();
        QCOMPARE(integer.id, QStringLiteral("0.0.0"));
        // Offsets count from the start of the block's DER to the node's tag byte, here past 30 03.
        // Lengths leave the header out, so the SEQUENCE above has 3 and not 5.
        QCOMPARE(integer.offset, 2);
        QCOMPARE(integer.value, QStringLiteral("05"));
        QCOMPARE(integer.note, QStringLiteral("1 byte"));

        // One byte more than the preview shows: eight bytes appear, then an ellipsis.
        const QByteArray nine = QByteArray::fromHex("0209010203040506070809");
        QCOMPARE(P::parse(pemOf(nine))->front().root.front().value, QStringLiteral("01 02 03 04 05 06 07 08\u2026"));
        // The node is copied, not bound by reference, because the parse result it belongs to is
        // gone after this statement.
        const P::Node hidden = P::parse(pemOf(nine, QStringLiteral("EC PRIVATE KEY")))->front().root.front();
        QVERIFY(!hidden.value);
        QCOMPARE(hidden.note, QStringLiteral("9 bytes \u00b7 hidden"));

        const P::Node algorithm = P::parse(pemOf(QByteArray::fromHex("300f300d06092a864886f70d0101010500")))->front().root.front();
        QCOMPARE(algorithm.note, QStringLiteral("15 bytes"));
        QCOMPARE(algorithm.children.front().note, QStringLiteral("AlgorithmIdentifier"));
        QCOMPARE(algorithm.children.front().children.front().note, QStringLiteral("rsaEncryption"));
        // 88 37 is one base-128 number: 8 * 128 + 55 = 1079. From 80 upwards the first arc is 2
        // and the second is the rest, 1079 - 80 = 999.
        QCOMPARE(P::objectIdentifierText(QByteArray::fromHex("8837")), QStringLiteral("2.999"));
        // 88 has its continuation bit set and nothing follows, so there is no text to give.
        QVERIFY(!P::objectIdentifierText(QByteArray::fromHex("88")));
        QCOMPARE(P::hexPreview({}), QString());
        const P::Node context = P::parse(pemOf(QByteArray::fromHex("a0020500")))->front().root.front();
        QCOMPARE(context.name, QStringLiteral("[0]"));
        // 0x41 is in the application class, for which the name is just the raw tag byte in hex.
        QCOMPARE(P::parse(pemOf(QByteArray::fromHex("4100")))->front().root.front().name, QStringLiteral("Tag 0x41"));
    }

    void splitting()
    {
        const QString certificate = fixture(QStringLiteral("p256.pem"));
        // Text before and between blocks is skipped. Block ids count from 0, and node ids start
        // with them, which keeps the nodes of two identical certificates apart.
        const auto two = P::parse(QStringLiteral("intro\n") + certificate + QStringLiteral("between\n") + certificate);
        QVERIFY(two);
        QCOMPARE(two->size(), 2);
        QCOMPARE(two->back().id, 1);
        QCOMPARE(two->back().root.front().id, QStringLiteral("1.0"));

        // Windows line ends, as opened files keep them.
        const auto crlf = P::parse(QString(certificate).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
        QVERIFY(crlf);
        QCOMPARE(crlf->front().label, QStringLiteral("CERTIFICATE"));
        const auto indented = P::parse(QString(certificate).replace(QStringLiteral("-----BEGIN"), QStringLiteral(" \t-----BEGIN")));
        QVERIFY(indented);

        // An END line with another label doesn't close the block. The error points at the last
        // line of the text, counting the empty one after a final newline.
        const auto unclosed = P::parse(QString(certificate).replace(QStringLiteral("END CERTIFICATE"), QStringLiteral("END PUBLIC KEY")));
        QVERIFY(!unclosed);
        QCOMPARE(unclosed.error().title, QStringLiteral("PEM block isn\u2019t closed"));
        QCOMPARE(unclosed.error().detail, QStringLiteral("Add \u201c-----END CERTIFICATE-----\u201d at the end."));
        QCOMPARE(unclosed.error().status, QStringLiteral("Missing END line"));
        QCOMPARE(unclosed.error().line, int(certificate.split(u'\n').size()));

        const auto badBody = P::parse(QStringLiteral("x\n-----BEGIN TEST-----\n!!!!\n-----END TEST-----"));
        QVERIFY(!badBody);
        QCOMPARE(badBody.error().title, QStringLiteral("Not valid Base64"));
        QCOMPARE(badBody.error().line, 3);
        // The header line is kept out of the Base64; the body MAA= decodes to 30 00. Proc-Type
        // without a DEK-Info line doesn't make the parse fail.
        QVERIFY(P::parse(QStringLiteral("-----BEGIN TEST-----\nProc-Type: 4,ENCRYPTED\nMAA=\n-----END TEST-----")));

        const auto notPEM = P::parse(QStringLiteral("hello world!"));
        QVERIFY(!notPEM);
        QCOMPARE(notPEM.error().status, QStringLiteral("Not PEM"));

        const QString block = pemOf(QByteArray::fromHex("0500"));
        // Twenty blocks are the most that are accepted; one more is refused.
        QVERIFY(P::parse(block.repeated(20)));
        const auto tooMany = P::parse(block.repeated(21));
        QVERIFY(!tooMany);
        QCOMPARE(tooMany.error().title, QStringLiteral("Too many blocks"));
        // A bad node in a later block is reported before the count.
        QCOMPARE(P::parse(block.repeated(21) + pemOf(QByteArray::fromHex("1f00"))).error().title, QStringLiteral("Unsupported DER"));
    }

    void collapsing()
    {
        const P::Block block = P::parse(fixture(QStringLiteral("ec-public.pem")))->front();
        const qsizetype all = P::visibleRows(block.root, {}).size();
        // A collapsed node stays visible and hides its descendants, so collapsing the root leaves
        // one row.
        QCOMPARE(P::visibleRows(block.root, {QStringLiteral("0.0")}).size(), 1);
        // "0.0.0" is the algorithm SEQUENCE. Its two OIDs, ecPublicKey and the curve, disappear
        // while its sibling, the key's BIT STRING, stays.
        QCOMPARE(P::visibleRows(block.root, {QStringLiteral("0.0.0")}).size(), all - 2);
    }
};

// Provides a main with a QCoreApplication, so no display is needed. The moc output is included
// below because a Q_OBJECT class declared in a source file needs its generated code in the same
// translation unit.
QTEST_GUILESS_MAIN(TestQelPEMInspector)
#include "tst_QelPEMInspector.moc"
