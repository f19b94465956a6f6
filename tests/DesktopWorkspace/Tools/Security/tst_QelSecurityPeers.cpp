// The security tools against their peers on one fixture set: certificates, a request and keys
// made by OpenSSL 3's C API when the test starts, and what that same API reads back from the
// bytes (Support/OpenSSLFixtures.h); the redactor against Python's re on the same patterns.

#include "Engines/Security/QelCertificateSummary.h"
#include "Engines/Security/QelPEMInspector.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/Crypto/QelCertificateModel.h"
#include "DesktopWorkspace/Tools/Security/QelCertificateView.h"
#include "Support/OpenSSLFixtures.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
using namespace QuillboxTest;
namespace P = DesktopWorkspace::QelPEMInspector;

namespace {

const QDateTime now = QDateTime(QDate(2026, 12, 29), QTime(9, 0), QTimeZone::utc());

struct Fixtures
{
    Key rootKey = ecKey("P-384");
    Key intermediateKey = ecKey("P-256");
    Key leafKey = rsaKey(2048);
    Key expiredKey = ed25519Key();
    Key requestKey = rsaKey(2048);
    Certificate root, intermediate, leaf, expired;
    QByteArray request;

    Fixtures()
    {
        root = makeCertificate({{{"C", "DE"}, {"O", "Quill Test"}, {"CN", "Quill Test Root"}},
                                1,
                                now.addYears(-2),
                                now.addYears(8),
                                {{NID_basic_constraints, "critical,CA:TRUE"},
                                 {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                 {NID_subject_key_identifier, "hash"}}},
                               rootKey, nullptr, rootKey);
        intermediate = makeCertificate({{{"C", "DE"}, {"O", "Quill Test"}, {"CN", "Quill Test Intermediate"}},
                                        0x1000,
                                        now.addYears(-1),
                                        now.addYears(4),
                                        {{NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
                                         {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                         {NID_subject_key_identifier, "hash"},
                                         {NID_authority_key_identifier, "keyid"},
                                         {NID_crl_distribution_points, "URI:http://crl.example.test/root.crl"},
                                         {NID_info_access, "caIssuers;URI:http://ca.example.test/root.cer"}}},
                                       intermediateKey, root, rootKey);
        leaf = makeCertificate(
            {{{"C", "DE"}, {"ST", "Berlin"}, {"O", "Quill Test"}, {"OU", "Web"}, {"CN", "leaf.example.test"}},
             0x2a3b4c,
             now.addDays(-10),
             now.addDays(80),
             {{NID_subject_alt_name, "DNS:leaf.example.test,DNS:www.leaf.example.test,DNS:api.leaf.example.test,IP:10.0.0.1,IP:2001:db8::1"},
              {NID_basic_constraints, "critical,CA:FALSE"},
              {NID_key_usage, "critical,digitalSignature,keyEncipherment"},
              {NID_ext_key_usage, "serverAuth,clientAuth"},
              {NID_subject_key_identifier, "hash"},
              {NID_authority_key_identifier, "keyid"},
              {NID_crl_distribution_points, "URI:http://crl.example.test/intermediate.crl"},
              {NID_info_access, "OCSP;URI:http://ocsp.example.test,caIssuers;URI:http://ca.example.test/intermediate.cer"},
              {NID_certificate_policies, "2.23.140.1.2.2,1.3.6.1.4.1.44947.1.1.1"}}},
            leafKey, intermediate, intermediateKey);
        expired = makeCertificate({{{"CN", "old.example.test"}},
                                   7,
                                   now.addYears(-3),
                                   now.addDays(-30),
                                   {{NID_subject_alt_name, "DNS:old.example.test"}, {NID_ext_key_usage, "codeSigning"}}},
                                  expiredKey, nullptr, expiredKey);
        request = makeRequestDER({{"C", "DE"}, {"O", "Quill Test"}, {"CN", "csr.example.test"}},
                                 "DNS:csr.example.test,DNS:api.example.test,IP:192.0.2.7", requestKey);
    }

    QString bundle() const { return pemOf(leaf) + pemOf(intermediate) + pemOf(root); }
};

const Fixtures &fixtures()
{
    static const Fixtures made;
    return made;
}

Certificate fixtureCertificate(const QString &name)
{
    const Fixtures &f = fixtures();
    if (name == u"leaf")
        return f.leaf;
    if (name == u"intermediate")
        return f.intermediate;
    if (name == u"root")
        return f.root;
    return f.expired;
}

// The values of one labelled extension of a summary, or nothing when it is not shown.
QStringList extensionValues(const QelCertificateSummary &summary, const QString &label)
{
    for (const auto &extension : summary.extensions) {
        if (extension.label == label)
            return extension.values;
    }
    return {};
}

// What the reader of `openssl x509 -text` sees under a heading, in the screen's line form.
QStringList peerExtension(const Certificate &certificate, int nid, bool oneLine)
{
    QStringList lines = printedExtension(certificate, nid);
    if (nid == NID_crl_distribution_points)
        lines = lines.filter(QRegularExpression(QStringLiteral("^URI:")));
    if (lines.isEmpty())
        return {};
    if (!oneLine)
        lines = lines.join(QStringLiteral(", ")).split(QStringLiteral(", "));
    if (extensionIsCritical(certificate, nid))
        lines.front() += QStringLiteral(" (critical)");
    return lines;
}

QStringList kvTexts(const QelKVList *list)
{
    QStringList texts;
    for (const QelKV &item : list->items()) {
        if (const auto *row = std::get_if<QelKV::Row>(&item.entry))
            texts << row->key + u'=' + row->value;
    }
    return texts;
}

} // namespace

class TestQelSecurityPeers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Certificate Inspector: every fact of a certificate's summary equals what OpenSSL reads.
    void certificateSummaryAgreesWithOpenSSL_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("position"); // in the bundle, or -1 alone
        QTest::addRow("RSA leaf signed by an EC intermediate") << "leaf" << 0;
        QTest::addRow("EC intermediate") << "intermediate" << 1;
        QTest::addRow("EC root") << "root" << 2;
        QTest::addRow("expired Ed25519") << "expired" << -1;
    }
    void certificateSummaryAgreesWithOpenSSL()
    {
        QFETCH(QString, name);
        QFETCH(int, position);
        const Certificate peer = fixtureCertificate(name);
        const auto parsed = QelCertificateSummary::parse(position < 0 ? pemOf(peer) : fixtures().bundle(), now);
        QVERIFY(parsed);
        const QelCertificateSummary &s = parsed->at(std::max(position, 0));
        // Read back from the very bytes the screen was given.
        const Certificate read = readCertificate(derOf(peer));
        QCOMPARE(s.subject, printedName(X509_get_subject_name(read.get())));
        QCOMPARE(QString(s.serial).remove(u':'),
                 QString::fromLatin1(QByteArray::number(qlonglong(ASN1_INTEGER_get(X509_get0_serialNumber(read.get()))), 16))
                     .toUpper()
                     .rightJustified(2, u'0'));
        QCOMPARE(*s.notBefore, readTime(X509_get0_notBefore(read.get())));
        QCOMPARE(*s.notAfter, readTime(X509_get0_notAfter(read.get())));
        QCOMPARE(s.fingerprint, sha256Colons(read));
        QStringList peerNames;
        for (const QString &altName : printedAltNames(read))
            peerNames << altName.section(u':', 1);
        QCOMPARE(s.altNames, peerNames);
        if (EVP_PKEY_get_base_id(X509_get0_pubkey(read.get())) != EVP_PKEY_ED25519)
            QVERIFY(s.key.endsWith(QString::number(EVP_PKEY_get_bits(X509_get0_pubkey(read.get())))));
        QCOMPARE(s.selfSigned, X509_check_issued(read.get(), read.get()) == X509_V_OK);
        QCOMPARE(s.validity == QelCertificateSummary::Validity::expired, X509_cmp_time(X509_get0_notAfter(read.get()), nullptr) < 0);

        QCOMPARE(extensionValues(s, QStringLiteral("Basic constraints")), peerExtension(read, NID_basic_constraints, true));
        QCOMPARE(extensionValues(s, QStringLiteral("Key usage")), peerExtension(read, NID_key_usage, true));
        QCOMPARE(extensionValues(s, QStringLiteral("Extended key usage")), peerExtension(read, NID_ext_key_usage, false));
        QCOMPARE(extensionValues(s, QStringLiteral("CRL distribution points")),
                 peerExtension(read, NID_crl_distribution_points, false));
        QCOMPARE(extensionValues(s, QStringLiteral("Authority info access")), peerExtension(read, NID_info_access, false));
        QCOMPARE(extensionValues(s, QStringLiteral("Certificate policies")), peerExtension(read, NID_certificate_policies, false));
        QCOMPARE(extensionValues(s, QStringLiteral("Subject key identifier")),
                 peerExtension(read, NID_subject_key_identifier, true));
        QCOMPARE(extensionValues(s, QStringLiteral("Authority key identifier")),
                 peerExtension(read, NID_authority_key_identifier, false));
    }

    // The same facts reach the screen's rows (each name on a row of its own, nothing cut) and
    // the copied output.
    void certificateScreenShowsOpenSSLFacts()
    {
        QelCertificateModel model([] { return now; });
        model.setText(fixtures().bundle());
        QelCertificateView view(model, [] { return now; });
        const auto *rows = view.findChild<QelKVList *>(QStringLiteral("certificate.details.rows"));
        QVERIFY(rows);
        const QStringList shown = kvTexts(rows);
        const QStringList names = printedAltNames(fixtures().leaf);
        QCOMPARE(names.size(), 5);
        QVERIFY2(shown.contains(u"Alt names="_s + names.front().section(u':', 1)), qPrintable(shown.join(u'|')));
        for (const QString &altName : names.mid(1))
            QVERIFY2(shown.contains(u'=' + altName.section(u':', 1)), qPrintable(altName));
        QVERIFY(shown.contains(u"Key usage="_s + peerExtension(fixtures().leaf, NID_key_usage, true).front()));
        QVERIFY(shown.contains(u"Basic constraints=CA:FALSE (critical)"));
        QVERIFY(shown.contains(u"Extended key usage=TLS Web Server Authentication"));
        QVERIFY(shown.contains(u"=TLS Web Client Authentication"));
        QVERIFY(shown.contains(u"CRL distribution points=URI:http://crl.example.test/intermediate.crl"));
        QVERIFY(shown.contains(u"Authority info access=OCSP - URI:http://ocsp.example.test"));
        QVERIFY(shown.contains(u"=CA Issuers - URI:http://ca.example.test/intermediate.cer"));
        for (const QString &text : shown) {
            if (!text.startsWith(u"SHA-256=")) // shortened by design, the whole one copied
                QVERIFY2(!text.contains(u'\u2026'), qPrintable(text));
        }

        const QString output = model.outputText();
        for (const QString &line : {u"1 · Key usage: Digital Signature, Key Encipherment (critical)"_qs,
                                    u"1 · Basic constraints: CA:FALSE (critical)"_qs,
                                    u"2 · Basic constraints: CA:TRUE, pathlen:0 (critical)"_qs,
                                    u"1 · Extended key usage: TLS Web Server Authentication\nTLS Web Client Authentication"_qs,
                                    u"1 · Authority info access: OCSP - URI:http://ocsp.example.test\nCA Issuers - URI:http://ca.example.test/intermediate.cer"_qs,
                                    u"IP Address: 10.0.0.1\nIP Address: 2001:DB8:0:0:0:0:0:1"_qs})
            QVERIFY2(output.contains(line), qPrintable(line + u"\n---\n"_s + output));
        QVERIFY(!view.status()->canFixInput());
    }

    // An expired certificate reads well: its date is the news, and its text needs no repair.
    void expiredCertificateOffersNoRepair()
    {
        QelCertificateModel model([] { return now; });
        model.setText(pemOf(fixtures().expired));
        QelCertificateView view(model, [] { return now; });
        QVERIFY(view.verdict().text.startsWith(u"Expired "));
        QCOMPARE(view.verdict().tone, QelStatusTone::error);
        QVERIFY(!view.status()->canFixInput());
        model.setText(pemOf(fixtures().expired).left(200));
        QCOMPARE(view.verdict().text, u"Not a certificate"_qs);
        QVERIFY(view.status()->canFixInput());
    }

    void tooLargeBundleSaysTheLimit()
    {
        QString bundle;
        while (bundle.size() <= 2'000'000)
            bundle += fixtures().bundle();
        const auto parsed = QelCertificateSummary::parse(bundle, now);
        QVERIFY(!parsed);
        QCOMPARE(parsed.error().title, u"Certificate file too large"_qs);
        QCOMPARE(parsed.error().message, u"Use a certificate file smaller than 2 MB."_qs);
        QelCertificateModel model([] { return now; });
        model.setText(bundle);
        QelCertificateView view(model, [] { return now; });
        QCOMPARE(view.verdict().text, u"Certificate file too large"_qs);
        QVERIFY(!view.status()->canFixInput());
    }

    // PEM / ASN.1 Inspector: the request's subject, requested names and self-signature, and
    // the keys' algorithm, curve and size, as OpenSSL reads them.
    void pemSummariesAgreeWithOpenSSL()
    {
        const QByteArray der = fixtures().request;
        const auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
        std::unique_ptr<X509_REQ, decltype(&X509_REQ_free)> request(d2i_X509_REQ(nullptr, &bytes, long(der.size())),
                                                                  X509_REQ_free);
        QVERIFY(request);
        const auto blocks = P::parse(pemBlock(der, QStringLiteral("CERTIFICATE REQUEST")));
        QVERIFY(blocks);
        const P::Summary csr = P::summary(blocks->front());
        QStringList rows;
        for (const auto &row : csr.rows)
            rows << row.key + u'=' + row.value;
        STACK_OF(X509_EXTENSION) *extensions = X509_REQ_get_extensions(request.get());
        BIO *bio = BIO_new(BIO_s_mem());
        X509V3_EXT_print(bio, sk_X509_EXTENSION_value(extensions, 0), 0, 0);
        const QStringList requested = QString::fromLatin1(bioText(bio)).split(QStringLiteral(", "));
        sk_X509_EXTENSION_pop_free(extensions, X509_EXTENSION_free);
        QStringList expected{u"Type=PKCS #10 CertificationRequest"_qs,
                             u"Subject="_qs + printedName(X509_REQ_get_subject_name(request.get()))};
        for (qsizetype i = 0; i < requested.size(); ++i)
            expected << (i == 0 ? u"Requested names="_qs : u"="_qs) + requested[i].section(u':', 1);
        expected << u"Key=RSA "_qs + QString::number(EVP_PKEY_get_bits(X509_REQ_get0_pubkey(request.get())))
                 << (X509_REQ_verify(request.get(), X509_REQ_get0_pubkey(request.get())) == 1 ? u"Signature=Verified"_qs
                                                                                              : u"Signature=?"_qs);
        QCOMPARE(rows.mid(0, rows.size() - 1), expected);

        // A request whose signature was altered no longer verifies, for OpenSSL or the page.
        QByteArray altered = der;
        altered[altered.size() - 5] = char(altered[altered.size() - 5] ^ 0x01);
        const auto *alteredBytes = reinterpret_cast<const unsigned char *>(altered.constData());
        std::unique_ptr<X509_REQ, decltype(&X509_REQ_free)> alteredRequest(
            d2i_X509_REQ(nullptr, &alteredBytes, long(altered.size())), X509_REQ_free);
        QCOMPARE(X509_REQ_verify(alteredRequest.get(), X509_REQ_get0_pubkey(alteredRequest.get())), 0);
        const P::Summary alteredSummary = P::summary(P::parse(pemBlock(altered, QStringLiteral("CERTIFICATE REQUEST")))->front());
        QCOMPARE(alteredSummary.rows[alteredSummary.rows.size() - 2].value, u"Doesn\u2019t verify"_qs);
    }

    void pemKeysAgreeWithOpenSSL_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("structure");
        QTest::addRow("RSA public") << "rsa" << "public";
        QTest::addRow("EC public") << "ec" << "public";
        QTest::addRow("P-384 public") << "p384" << "public";
        QTest::addRow("Ed25519 public") << "ed25519" << "public";
        QTest::addRow("EC PKCS #8") << "ec" << "PrivateKeyInfo";
        QTest::addRow("EC traditional") << "ec" << "type-specific";
        QTest::addRow("RSA PKCS #8") << "rsa" << "PrivateKeyInfo";
        QTest::addRow("RSA traditional") << "rsa" << "type-specific";
        QTest::addRow("P-384 PKCS #8") << "p384" << "PrivateKeyInfo";
    }
    void pemKeysAgreeWithOpenSSL()
    {
        QFETCH(QString, kind);
        QFETCH(QString, structure);
        const Key key = kind == u"rsa" ? fixtures().leafKey
                        : kind == u"ec" ? fixtures().intermediateKey
                        : kind == u"p384" ? fixtures().rootKey
                                          : fixtures().expiredKey;
        const QString pem = structure == u"public" ? publicKeyPEM(key) : privateKeyPEM(key, structure.toLatin1().constData());
        const auto blocks = P::parse(pem);
        QVERIFY(blocks);
        const P::Summary s = P::summary(blocks->front());
        QHash<QString, QString> rows;
        for (const auto &row : s.rows)
            rows.insert(row.key, row.value);
        char group[64] = {};
        size_t groupLength = 0;
        if (EVP_PKEY_get_group_name(key.get(), group, sizeof group, &groupLength) == 1)
            QVERIFY2(rows.value(QStringLiteral("Curve")).startsWith(QString::fromLatin1(group) + u' '), qPrintable(rows.value(QStringLiteral("Curve"))));
        else
            QVERIFY(!rows.contains(QStringLiteral("Curve")));
        // The size `openssl pkey -text` gives ("Private-Key: (2048 bit, 2 primes)"), for private
        // keys too; the traditional forms keep "Size" for their bytes.
        const QString sizeRow = structure == u"type-specific" ? QStringLiteral("Key size") : QStringLiteral("Size");
        if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
            QCOMPARE(rows.value(sizeRow), QString::number(EVP_PKEY_get_bits(key.get())) + u" bits"_s);
        if (structure != u"public")
            QCOMPARE(s.badge->text, u"PRIVATE"_qs);
    }

    // An encrypted PKCS #8 key names how it is protected as `openssl asn1parse` reads it: the
    // scheme, the key derivation with its hash and iterations, and the cipher.
    void encryptedKeyAgreesWithOpenSSL_data()
    {
        QTest::addColumn<QString>("cipher");
        QTest::addRow("AES-256-CBC") << "aes-256-cbc";
        QTest::addRow("AES-128-CBC") << "aes-128-cbc";
    }
    void encryptedKeyAgreesWithOpenSSL()
    {
        QFETCH(QString, cipher);
        BIO *bio = BIO_new(BIO_s_mem());
        const char passphrase[] = "quill-test";
        QVERIFY(PEM_write_bio_PKCS8PrivateKey(bio, fixtures().leafKey.get(), EVP_get_cipherbyname(cipher.toLatin1().constData()),
                                              passphrase, int(sizeof passphrase - 1), nullptr, nullptr) == 1);
        const QString pem = QString::fromLatin1(bioText(bio));
        const auto blocks = P::parse(pem);
        QVERIFY(blocks);
        QCOMPARE(blocks->front().label, u"ENCRYPTED PRIVATE KEY"_qs);
        const QByteArray &der = blocks->front().der;
        BIO *dump = BIO_new(BIO_s_mem());
        ASN1_parse_dump(dump, reinterpret_cast<const unsigned char *>(der.constData()), long(der.size()), 1, 0);
        const QString parsed = QString::fromLatin1(bioText(dump));
        // asn1parse's object names in order: the scheme, the derivation, its hash, the cipher;
        // the derivation's one small INTEGER is the iteration count.
        QStringList names;
        static const QRegularExpression object(QStringLiteral("OBJECT\\s*:(\\S+)"));
        for (auto match = object.globalMatch(parsed); match.hasNext();)
            names << match.next().captured(1);
        QCOMPARE(names.size(), 4);
        static const QRegularExpression integer(QStringLiteral("INTEGER\\s*:([0-9A-F]+)"));
        const auto count = integer.match(parsed);
        QVERIFY(count.hasMatch());
        const QString iterations = QString::number(count.captured(1).toULongLong(nullptr, 16)) + u" iterations"_s;
        QHash<QString, QString> rows;
        for (const auto &row : P::summary(blocks->front()).rows)
            rows.insert(row.key, row.value);
        QCOMPARE(rows.value(u"Encryption"_s).section(u" · "_s, 0, 0), names[0]);
        QCOMPARE(rows.value(u"Key derivation"_s), names[1] + u" · "_s + names[2] + u" · "_s + iterations);
        QCOMPARE(rows.value(u"Cipher"_s).section(u" · "_s, 0, 0), names[3]);
        QCOMPARE(names[3], cipher);
    }

    // An OpenSSH private key is OpenSSH's own format, not DER: its type, size and fingerprint
    // are what `ssh-keygen -l` prints for the same file.
    void openSSHKeyAgreesWithSSHKeygen_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addRow("ed25519") << QStringList{u"-t"_s, u"ed25519"_s, u"-N"_s, QString()};
        QTest::addRow("rsa 2048") << QStringList{u"-t"_s, u"rsa"_s, u"-b"_s, u"2048"_s, u"-N"_s, QString()};
        QTest::addRow("ecdsa P-384") << QStringList{u"-t"_s, u"ecdsa"_s, u"-b"_s, u"384"_s, u"-N"_s, QString()};
        QTest::addRow("ed25519 with a passphrase") << QStringList{u"-t"_s, u"ed25519"_s, u"-N"_s, u"quill-test"_s};
    }
    void openSSHKeyAgreesWithSSHKeygen()
    {
        QFETCH(QStringList, options);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"key"_s);
        const auto run = [](const QStringList &arguments) -> std::optional<QString> {
            QProcess process;
            process.start(u"ssh-keygen"_s, arguments);
            if (!process.waitForStarted() || !process.waitForFinished() || process.exitCode() != 0)
                return std::nullopt;
            return QString::fromUtf8(process.readAllStandardOutput());
        };
        if (!run(options + QStringList{u"-q"_s, u"-C"_s, u"quill"_s, u"-f"_s, file}))
            QSKIP("ssh-keygen is not installed");
        const std::optional<QString> listed = run({u"-l"_s, u"-E"_s, u"sha256"_s, u"-f"_s, file});
        QVERIFY(listed);
        // "256 SHA256:… quill (ED25519)"
        const QStringList peer = listed->trimmed().split(u' ');
        QFile key(file);
        QVERIFY(key.open(QIODevice::ReadOnly));
        const auto blocks = P::parse(QString::fromLatin1(key.readAll()));
        QVERIFY2(blocks, qPrintable(blocks ? QString() : blocks.error().detail));
        const P::Summary s = P::summary(blocks->front());
        QHash<QString, QString> rows;
        for (const auto &row : s.rows)
            rows.insert(row.key, row.value);
        QCOMPARE(s.title, u"OpenSSH Private Key"_qs);
        QCOMPARE(rows.value(u"Format"_s), u"openssh-key-v1, not DER"_qs);
        QCOMPARE(rows.value(u"Key size"_s), peer[0] + u" bits"_s);
        QCOMPARE(rows.value(u"Fingerprint"_s), peer[1]);
        const QHash<QString, QString> keyTypes{{u"(ED25519)"_s, u"ssh-ed25519"_s}, {u"(RSA)"_s, u"ssh-rsa"_s},
                                               {u"(ECDSA)"_s, u"ecdsa-sha2-nistp"_s + peer[0]}};
        QCOMPARE(rows.value(u"Key type"_s), keyTypes.value(peer.last()));
        QCOMPARE(rows.value(u"Encryption"_s) == u"None", options.last().isEmpty());
        QCOMPARE(rows.value(u"Values"_s), u"Hidden: private key material isn’t shown"_qs);
        QVERIFY(!blocks->front().asn1);
    }

    // The ASN.1 tree's value sizes are the lengths openssl asn1parse prints, and only the
    // algorithm identifiers among the certificate's SEQUENCEs are labelled so.
    void asn1TreeAgreesWithOpenSSL()
    {
        const QByteArray der = derOf(fixtures().leaf);
        BIO *bio = BIO_new(BIO_s_mem());
        ASN1_parse_dump(bio, reinterpret_cast<const unsigned char *>(der.constData()), long(der.size()), 1, 0);
        const QStringList lines = QString::fromLatin1(bioText(bio)).split(u'\n', Qt::SkipEmptyParts);
        const auto blocks = P::parse(pemBlock(der, QStringLiteral("CERTIFICATE")));
        QVERIFY(blocks);
        QList<const P::Node *> nodes;
        const auto walk = [&](const auto &self, const QList<P::Node> &level) -> void {
            for (const P::Node &node : level) {
                nodes << &node;
                self(self, node.children);
            }
        };
        walk(walk, blocks->front().root);
        QCOMPARE(nodes.size(), lines.size());
        static const QRegularExpression row(QStringLiteral("l=\\s*(\\d+) (?:cons|prim):\\s*(.*?)\\s*(?::(.*))?$"));
        int algorithmIdentifiers = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto match = row.match(lines[i]);
            QVERIFY(match.hasMatch());
            const P::Node &node = *nodes[i];
            if (node.tag == 0x03 || node.tag == 0x04 || node.tag == 0x02) {
                const QString length = match.captured(1);
                QCOMPARE(*node.note, length + (length == u"1" ? u" byte"_qs : u" bytes"_qs));
            }
            // An AlgorithmIdentifier is the SEQUENCE whose OID openssl names as a signature or
            // key algorithm: here the two signature algorithms and the RSA key.
            if (node.note == u"AlgorithmIdentifier") {
                ++algorithmIdentifiers;
                const QString oid = lines[i + 1].section(u':', -1).trimmed();
                QVERIFY2(oid == u"sha256WithRSAEncryption" || oid == u"ecdsa-with-SHA256" || oid == u"rsaEncryption",
                         qPrintable(oid));
            }
        }
        QCOMPARE(algorithmIdentifiers, 3);
    }

    // Secret Scanner / Redactor: the redacted copy equals Python's re applied to the same
    // patterns in the same order (an earlier rule keeps its characters), placeholder style 0.
    void redactionAgreesWithPython_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("redacted");
        QTest::addRow("AWS secret of 41 characters")
            << u"AWS_ACCESS_KEY_ID=AKIAIOSFODNN7EXAMPLE\nAWS_SECRET_ACCESS_KEY=wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEYY9\n"_qs
            << u"AWS_ACCESS_KEY_ID=[REDACTED]\nAWS_SECRET_ACCESS_KEY=[REDACTED]\n"_qs;
        QTest::addRow("AWS secret of 42 characters, quoted")
            << u"aws_secret_access_key: \"wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY+Y9\"\n"_qs
            << u"aws_secret_access_key: \"[REDACTED]\"\n"_qs;
        QTest::addRow("AWS secret of 40 characters") << u"AWS_SECRET_ACCESS_KEY=wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY\n"_qs
                                                     << u"AWS_SECRET_ACCESS_KEY=[REDACTED]\n"_qs;
        QTest::addRow("staging .env")
            << u"GITHUB_TOKEN=ghp_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8\nSTRIPE_SECRET_KEY=sk_live_4eC39HqLyjWDarjtT1zdp7dc\n"
               "SLACK_BOT_TOKEN=xoxb-1234567890-abcdefghij\nDATABASE_URL=postgres://app:Pg!s3cret@db.staging.internal:5432/app\n"
               "DB_PASSWORD=hunter2\n"_qs
            << u"GITHUB_TOKEN=[REDACTED]\nSTRIPE_SECRET_KEY=[REDACTED]\nSLACK_BOT_TOKEN=[REDACTED]\n"
               // Python's word-bound password pattern misses DB_PASSWORD; the detector reads the
               // name's words, so the value goes too.
               "DATABASE_URL=postgres://app:[REDACTED]@db.staging.internal:5432/app\nDB_PASSWORD=[REDACTED]\n"_qs;
        QTest::addRow("nginx log")
            << u"10.0.0.1 - - [29/Dec/2026:08:00:00 +0000] \"GET /health HTTP/1.1\" 200 2 \"-\" \"curl/8.5\"\n"
               "192.168.1.20 - ops@example.com [29/Dec/2026:08:00:01 +0000] \"GET /?token=abcdefgh12345678 HTTP/1.1\" 200 9\n"_qs
            << u"[IP] - - [29/Dec/2026:08:00:00 +0000] \"GET /health HTTP/1.1\" 200 2 \"-\" \"curl/8.5\"\n"
               "[IP] - [EMAIL] [29/Dec/2026:08:00:01 +0000] \"GET /?token=[REDACTED] HTTP/1.1\" 200 9\n"_qs;
    }
    void redactionAgreesWithPython()
    {
        QFETCH(QString, text);
        QFETCH(QString, redacted);
        QCOMPARE(QelSecretFinder::outputText(text, 1, u"0"), redacted);
    }
};

QTEST_MAIN(TestQelSecurityPeers)
#include "tst_QelSecurityPeers.moc"
