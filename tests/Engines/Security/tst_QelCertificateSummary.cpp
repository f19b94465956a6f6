#include "Engines/Security/CertificateDetails.h"
#include "Engines/Security/QelCertificateSummary.h"
#include "Engines/Paste/PasteAnalyzer.h"
#include "HostPlatform/X509Certificate.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace DesktopWorkspace;
using V = QelCertificateSummary::Validity;

namespace {

QString fixturePath(const QString &name)
{
    return QStringLiteral(QUILLBOX_TEST_DATA "/certificates/") + name;
}

QString fixture(const QString &name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing certificate fixture");
    return QString::fromUtf8(file.readAll());
}

QDateTime utc(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone::utc());
}

// What the openssl command line says of one certificate: the oracle of the readers.
struct OpenSSLFacts
{
    QString subject; // in the viewer's form: six short names, other attributes by OID
    QString serial;
    QDateTime notBefore, notAfter;
    QString fingerprint;
    QString signature;
    QString keyBits;
    QString keyAlgorithm;
    QStringList altNames;
};

QDateTime opensslDate(QString text)
{
    text = text.simplified().remove(QStringLiteral(" GMT"));
    QDateTime date = QLocale::c().toDateTime(text, QStringLiteral("MMM d HH:mm:ss yyyy"));
    date.setTimeZone(QTimeZone::utc());
    return date;
}

OpenSSLFacts opensslFacts(const QString &name)
{
    QProcess process;
    process.start(QStringLiteral("openssl"),
                  {QStringLiteral("x509"), QStringLiteral("-in"), fixturePath(name), QStringLiteral("-noout"),
                   QStringLiteral("-nameopt"), QStringLiteral("oid,sep_comma_plus_space"), QStringLiteral("-subject"),
                   QStringLiteral("-serial"), QStringLiteral("-dates"), QStringLiteral("-fingerprint"),
                   QStringLiteral("-sha256"), QStringLiteral("-text")});
    if (!process.waitForFinished(120'000) || process.exitCode() != 0)
        qFatal("openssl x509 failed");
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const auto field = [&](const QString &pattern) {
        const auto match = QRegularExpression(pattern, QRegularExpression::MultilineOption).match(out);
        return match.hasMatch() ? match.captured(1).trimmed() : QString();
    };
    OpenSSLFacts facts;
    facts.subject = field(QStringLiteral("^subject=(.*)$"));
    for (const auto &[oid, shortName] : {std::pair{"2.5.4.3", "CN"}, {"2.5.4.10", "O"}, {"2.5.4.11", "OU"},
                                         {"2.5.4.6", "C"}, {"2.5.4.7", "L"}, {"2.5.4.8", "ST"}}) {
        facts.subject.replace(QRegularExpression(QStringLiteral("(^|, )") + QRegularExpression::escape(QLatin1String(oid)) + u'='),
                              QStringLiteral("\\1") + QLatin1String(shortName) + u'=');
    }
    facts.serial = field(QStringLiteral("^serial=(.*)$"));
    facts.notBefore = opensslDate(field(QStringLiteral("^notBefore=(.*)$")));
    facts.notAfter = opensslDate(field(QStringLiteral("^notAfter=(.*)$")));
    facts.fingerprint = field(QStringLiteral("^sha256 Fingerprint=(.*)$"));
    facts.signature = field(QStringLiteral("^\\s+Signature Algorithm: (.*)$"));
    facts.keyBits = field(QStringLiteral("Public-Key: \\((\\d+) bit\\)"));
    facts.keyAlgorithm = field(QStringLiteral("Public Key Algorithm: (.*)$"));
    const QString sans = field(QStringLiteral("X509v3 Subject Alternative Name:.*\\n\\s+(.*)$"));
    for (const QString &name : sans.split(QStringLiteral(", "), Qt::SkipEmptyParts))
        facts.altNames << name.section(u':', 1);
    return facts;
}

QString repeatedPEM(const QString &pem, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += pem + u'\n';
    return text;
}

} // namespace

class TestQelCertificateSummary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesOpenSSL_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("signature");
        QTest::addRow("RSA-2048") << "rsa2048.pem" << "RSA 2048" << "SHA-256 with RSA";
        QTest::addRow("P-256") << "p256.pem" << "ECDSA P-256" << "ECDSA with SHA-256";
        QTest::addRow("Ed25519") << "ed25519.pem" << "256 bits" << "Ed25519";
    }

    void matchesOpenSSL()
    {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(QString, signature);
        const OpenSSLFacts facts = opensslFacts(file);
        const QDateTime now = facts.notBefore.addDays(1);
        const auto parsed = QelCertificateSummary::parse(fixture(file).trimmed(), now);
        QVERIFY(parsed);
        QCOMPARE(parsed->size(), 1);
        const QelCertificateSummary &s = parsed->front();
        QCOMPARE(s.subject, facts.subject);
        QCOMPARE(s.commonName, QStringLiteral("build.example.test"));
        QCOMPARE(s.issuerName, QStringLiteral("build.example.test"));
        QCOMPARE(QString(s.serial).remove(u':'), facts.serial);
        QCOMPARE(s.notBefore, facts.notBefore);
        QCOMPARE(s.notAfter, facts.notAfter);
        QCOMPARE(s.fingerprint, facts.fingerprint);
        QCOMPARE(s.fingerprint.size(), 95);
        QCOMPARE(s.altNames, facts.altNames);
        QCOMPARE(s.key, key);
        if (!facts.keyBits.isEmpty())
            QVERIFY(s.key.endsWith(facts.keyBits));
        QCOMPARE(s.signature, signature);
        QVERIFY(s.selfSigned);
        QCOMPARE(s.validity, V::inDate);

        // Home's and Quick Paste's certificate card names the key in the same words.
        const auto card = WorkspaceFeature::PasteAnalyzer::pemReport(fixture(file).trimmed(), now);
        QVERIFY(card);
        QString cardKey;
        for (const WorkspaceFeature::PasteSection &section : card->sections) {
            if (const auto *rows = std::get_if<WorkspaceFeature::PasteSection::Rows>(&section.content)) {
                for (const WorkspaceFeature::PasteRow &row : rows->rows) {
                    if (row.key == u"Key")
                        cardKey = row.value;
                }
            }
        }
        QCOMPARE(cardKey, key);

        const auto details = CertificateDetails::parse(fixture(file), now);
        QVERIFY(details);
        const QList<CertificateDetails::Field> &rows = details->front().fields;
        QStringList labels;
        for (const auto &row : rows)
            labels << row.label;
        // With the key identifiers `openssl req -x509` adds, as openssl x509 -text lists them.
        QCOMPARE(labels, (QStringList{"Subject", "Issuer", "Serial number", "Not before (UTC)", "Not after (UTC)",
                                      "Validity", "Public key", "SHA-256 fingerprint", "Alternative names",
                                      "Basic constraints", "Subject key identifier", "Authority key identifier"}));
        // openssl x509 -text: "X509v3 Basic Constraints: critical" over "CA:TRUE".
        QCOMPARE(rows[9].value, QStringLiteral("CA:TRUE (critical)"));
        QCOMPARE(rows[0].value.count(u'\n'), 6); // seven attributes, one a line
        QVERIFY(rows[0].value.startsWith(QStringLiteral("C: DE\nST: Berlin\nL: Berlin\nO: Quill Test\nOU: Build\n")));
        QVERIFY(rows[0].value.endsWith(QStringLiteral("CN: build.example.test\nEmail: ops@example.test")));
        QCOMPARE(rows[1].value, rows[0].value);
        QCOMPARE(QString(rows[2].value).remove(u':'), facts.serial);
        QCOMPARE(rows[3].value, facts.notBefore.toUTC().toString(Qt::ISODate));
        QCOMPARE(rows[4].value, facts.notAfter.toUTC().toString(Qt::ISODate));
        QCOMPARE(rows[5].value, QStringLiteral("Within validity period"));
        QCOMPARE(rows[5].tone, CertificateDetails::Tone::success);
        QCOMPARE(rows[7].value, facts.fingerprint);
        QStringList sanLines = rows[8].value.split(u'\n');
        for (QString &line : sanLines)
            line = line.section(QStringLiteral(": "), 1);
        QCOMPARE(sanLines, facts.altNames);
        QVERIFY(rows[8].value.startsWith(QStringLiteral("DNS Name: build.example.test\n")));
        QCOMPARE(details->front().subject, QStringLiteral("build.example.test"));
    }

    void publicKeyRowOfDetails_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("row");
        QTest::addRow("RSA") << "rsa2048.pem" << QStringLiteral("RSA \u00b7 2048 bits");
        QTest::addRow("EC") << "p256.pem" << QStringLiteral("EC \u00b7 256 bits");
        QTest::addRow("Ed25519") << "ed25519.pem" << QStringLiteral("Ed25519 \u00b7 256 bits");
    }

    void publicKeyRowOfDetails()
    {
        QFETCH(QString, file);
        QFETCH(QString, row);
        const auto details = CertificateDetails::parse(fixture(file), utc(2030, 1, 1));
        QVERIFY(details);
        QCOMPARE(details->front().fields[6].value, row);
    }

    void chainKeepsOrderAndJudgesEach()
    {
        const auto parsed = QelCertificateSummary::parse(fixture(QStringLiteral("chain-expired-intermediate.pem")),
                                                         utc(2027, 6, 1));
        QVERIFY(parsed);
        QCOMPARE(parsed->size(), 3);
        QCOMPARE((*parsed)[0].id, 0);
        QCOMPARE((*parsed)[2].id, 2);
        QCOMPARE((*parsed)[0].commonName, QStringLiteral("leaf.example.test"));
        QCOMPARE((*parsed)[0].issuerName, QStringLiteral("Quill Test Intermediate"));
        QCOMPARE((*parsed)[0].validity, V::inDate);
        QCOMPARE((*parsed)[0].altNames, QStringList{QStringLiteral("leaf.example.test")});
        QCOMPARE((*parsed)[0].subject, QStringLiteral("CN=leaf.example.test"));
        QVERIFY(!(*parsed)[0].selfSigned);
        QCOMPARE((*parsed)[1].validity, V::expired);
        QCOMPARE((*parsed)[1].subject, QStringLiteral("CN=Quill Test Intermediate, O=Quill Test"));
        QCOMPARE((*parsed)[1].serial, QStringLiteral("10:00"));
        QCOMPARE((*parsed)[2].validity, V::inDate);
        QVERIFY((*parsed)[2].selfSigned);
        QVERIFY((*parsed)[2].altNames.isEmpty());

        const auto details = CertificateDetails::parse(fixture(QStringLiteral("chain-expired-intermediate.pem")),
                                                       utc(2027, 6, 1));
        QVERIFY(details);
        QCOMPARE(details->size(), 3);
        QCOMPARE((*details)[1].fields[5].value, QStringLiteral("Expired"));
        QCOMPARE((*details)[1].validity, CertificateDetails::Tone::danger);
        QCOMPARE((*details)[2].fields[8].value, QStringLiteral("\u2014"));
    }

    // A root, an intermediate and a leaf made by the openssl command line, bundled in other
    // orders: the chain is the one `openssl verify -show_chain` builds (leaf at depth 0), the
    // leaf's end date is `openssl x509 -enddate`'s, and a bundle not written leaf first says so.
    void chainFollowsIssuersNotTheOrder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("reordered");
        QTest::addColumn<qsizetype>("linked");
        QTest::addRow("leaf first") << QStringList{"leaf.pem", "int.pem", "root.pem"} << false << qsizetype(3);
        QTest::addRow("root first") << QStringList{"root.pem", "int.pem", "leaf.pem"} << true << qsizetype(3);
        QTest::addRow("intermediate first") << QStringList{"int.pem", "leaf.pem", "root.pem"} << true << qsizetype(3);
        QTest::addRow("no root") << QStringList{"int.pem", "leaf.pem"} << true << qsizetype(2);
        QTest::addRow("a stranger after the root") << QStringList{"root.pem", "other.pem", "leaf.pem", "int.pem"} << true
                                                   << qsizetype(3);
    }
    void chainFollowsIssuersNotTheOrder()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, reordered);
        QFETCH(qsizetype, linked);
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("openssl is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto openssl = [&](const QStringList &arguments) {
            QProcess process;
            process.setWorkingDirectory(dir.path());
            process.start(QStringLiteral("openssl"), arguments);
            process.waitForFinished(120'000);
            if (process.exitCode() != 0)
                qWarning("%s", process.readAllStandardError().constData());
            return std::pair(process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()));
        };
        const auto write = [&](const QString &name, const QByteArray &text) {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        const QStringList curve{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes")};
        const auto selfSigned = [&](const QString &name, const QString &subject) {
            return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + curve
                           + QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"), name + QStringLiteral(".pem"),
                                         QStringLiteral("-subj"), subject, QStringLiteral("-days"), QStringLiteral("3650"),
                                         QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE")})
                .first;
        };
        const auto issue = [&](const QString &name, const QString &subject, const QString &issuer, const QString &days,
                               const QByteArray &extensions) {
            if (openssl(QStringList{QStringLiteral("req")} + curve
                        + QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"), name + QStringLiteral(".csr"),
                                      QStringLiteral("-subj"), subject})
                        .first != 0
                || !write(name + QStringLiteral(".ext"), extensions))
                return 1;
            return openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), name + QStringLiteral(".csr"),
                            QStringLiteral("-CA"), issuer + QStringLiteral(".pem"), QStringLiteral("-CAkey"), issuer + QStringLiteral(".key"),
                            QStringLiteral("-set_serial"), QString::number(name.size() * 7919), QStringLiteral("-out"),
                            name + QStringLiteral(".pem"), QStringLiteral("-days"), days, QStringLiteral("-extfile"), name + QStringLiteral(".ext")})
                .first;
        };
        QCOMPARE(selfSigned(QStringLiteral("root"), QStringLiteral("/O=Quill Test/CN=Quill Root")), 0);
        QCOMPARE(selfSigned(QStringLiteral("other"), QStringLiteral("/O=Elsewhere/CN=Other Root")), 0);
        QCOMPARE(issue(QStringLiteral("int"), QStringLiteral("/O=Quill Test/CN=Quill Intermediate"), QStringLiteral("root"),
                       QStringLiteral("1825"),
                       "basicConstraints=critical,CA:TRUE,pathlen:0\nsubjectKeyIdentifier=hash\nauthorityKeyIdentifier=keyid\n"),
                 0);
        QCOMPARE(issue(QStringLiteral("leaf"), QStringLiteral("/CN=leaf.example.test"), QStringLiteral("int"),
                       QStringLiteral("89"), "basicConstraints=critical,CA:FALSE\nsubjectAltName=DNS:leaf.example.test\n"),
                 0);

        // The peer's chain, leaf first, by common name.
        const auto [verified, shown] = openssl({QStringLiteral("verify"), QStringLiteral("-show_chain"), QStringLiteral("-CAfile"),
                                                QStringLiteral("root.pem"), QStringLiteral("-untrusted"), QStringLiteral("int.pem"),
                                                QStringLiteral("leaf.pem")});
        QCOMPARE(verified, 0);
        QStringList peerChain;
        static const QRegularExpression depth(QStringLiteral("^depth=\\d+: .*CN = ([^,(]+?)\\s*(?:\\(untrusted\\))?$"),
                                              QRegularExpression::MultilineOption);
        for (auto match = depth.globalMatch(shown); match.hasNext();)
            peerChain << match.next().captured(1);
        QCOMPARE(peerChain, (QStringList{"leaf.example.test", "Quill Intermediate", "Quill Root"}));
        const QDateTime leafEnd = opensslDate(
            openssl({QStringLiteral("x509"), QStringLiteral("-in"), QStringLiteral("leaf.pem"), QStringLiteral("-noout"),
                     QStringLiteral("-enddate")})
                .second.section(u'=', 1));

        QString bundle;
        for (const QString &name : std::as_const(files)) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            bundle += QString::fromLatin1(file.readAll());
        }
        const auto parsed = QelCertificateSummary::parse(bundle, QDateTime::currentDateTimeUtc());
        QVERIFY(parsed);
        const QelCertificateChain chain = QelCertificateChain::of(*parsed);
        QCOMPARE(chain.certificates.size(), files.size());
        QCOMPARE(chain.reordered, reordered);
        QCOMPARE(chain.linked, linked);
        QStringList built;
        for (qsizetype i = 0; i < chain.linked; ++i)
            built << chain.certificates[i].commonName;
        QCOMPARE(built, peerChain.first(linked));
        QCOMPARE(chain.certificates.front().notAfter, std::optional(leafEnd));
        QCOMPARE(chain.certificates.front().id, qint64(files.indexOf(QStringLiteral("leaf.pem"))));
        if (files.contains(QStringLiteral("other.pem")))
            QCOMPARE(chain.certificates.back().commonName, QStringLiteral("Other Root"));

        // Home's and Quick Paste's card lists them in the same chain order, with the same roles.
        const auto card = WorkspaceFeature::PasteAnalyzer::pemReport(bundle.trimmed(), QDateTime::currentDateTimeUtc());
        QVERIFY(card);
        const QString leafTitle = QStringLiteral("Certificate %1 \u00b7 leaf").arg(files.indexOf(QStringLiteral("leaf.pem")) + 1);
        QCOMPARE(card->sections.front().title, leafTitle);
        QVERIFY(card->sections[1].title.endsWith(QStringLiteral(" \u00b7 intermediate")));
        const bool saysOrder = std::any_of(card->highlights.cbegin(), card->highlights.cend(),
                                           [](const auto &highlight) { return highlight.label == u"Order"; });
        QCOMPARE(saysOrder, reordered);
    }

    void validityAtTheBounds_data()
    {
        const QDateTime notBefore = utc(2024, 1, 1);
        const QDateTime notAfter = utc(2034, 1, 1);
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<V>("validity");
        QTest::addColumn<QString>("status");
        QTest::addRow("at notAfter") << notAfter << V::inDate << "Within validity period";
        QTest::addRow("a second later") << notAfter.addSecs(1) << V::expired << "Expired";
        QTest::addRow("at notBefore") << notBefore << V::inDate << "Within validity period";
        QTest::addRow("a second earlier") << notBefore.addSecs(-1) << V::notYetValid << "Not yet valid";
    }

    void validityAtTheBounds()
    {
        QFETCH(QDateTime, now);
        QFETCH(V, validity);
        QFETCH(QString, status);
        const QString leaf = fixture(QStringLiteral("chain-expired-intermediate.pem")).section(QStringLiteral("-----END CERTIFICATE-----"), 0, 0)
            + QStringLiteral("-----END CERTIFICATE-----");
        const auto parsed = QelCertificateSummary::parse(leaf, now);
        QVERIFY(parsed);
        QCOMPARE(parsed->front().validity, validity);
        const auto details = CertificateDetails::parse(leaf, now);
        QVERIFY(details);
        QCOMPARE(details->front().fields[5].value, status);
    }

    void failures_data()
    {
        const QString pem = fixture(QStringLiteral("p256.pem"));
        const QString body = pem.section(u'\n', 1, -3);
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("summaryMessage");
        QTest::addColumn<QString>("detailsMessage");
        const QString notValid = QStringLiteral("Not a valid X.509 certificate. Paste PEM or Base64 DER, or open a .cer / .der file.");
        const QString notValidDetails = QStringLiteral("Not a valid X.509 certificate. Paste PEM/base64 DER, or open a .cer/.der file.");
        const QString tooLarge = QStringLiteral("Use a certificate file smaller than 2 MB.");
        const QString tooMany = QStringLiteral("Inspect up to 20 certificates at once.");
        QTest::addRow("empty") << QString() << notValid << notValidDetails;
        QTest::addRow("2,000,001 bytes, no marker") << QString(2'000'001, u'A') << tooLarge << tooLarge;
        QTest::addRow("2,000,001 bytes of two-byte letters")
            << QString(1'000'000, QChar(0xe9)) + u'A' << tooLarge << tooLarge;
        QTest::addRow("21 blocks") << repeatedPEM(pem, 21) << tooMany << tooMany;
        QTest::addRow("third block without END")
            << repeatedPEM(pem, 2) + QStringLiteral("-----BEGIN CERTIFICATE-----\n") + body
            << QStringLiteral("The PEM certificate is missing its END CERTIFICATE line.")
            << QStringLiteral("The PEM certificate is missing its END CERTIFICATE marker.");
        QTest::addRow("lone BEGIN at the end") << pem + QStringLiteral("-----BEGIN CERTIFICATE-----")
                                               << QStringLiteral("The PEM certificate is missing its END CERTIFICATE line.")
                                               << QStringLiteral("The PEM certificate is missing its END CERTIFICATE marker.");
        QTest::addRow("padding stripped") << QString(body).remove(u'\n').remove(u'=') << notValid << notValidDetails;
        QTest::addRow("URL-safe alphabet")
            << QString(body).remove(u'\n').replace(u'+', u'-').replace(u'/', u'_') << notValid << notValidDetails;
        QTest::addRow("encapsulated header") << QStringLiteral("-----BEGIN CERTIFICATE-----\nProc-Type: 4,CRL\n") + body
                                                    + QStringLiteral("\n-----END CERTIFICATE-----")
                                             << notValid << notValidDetails;
        QTest::addRow("trailing byte after the DER")
            << QString::fromLatin1((QByteArray::fromBase64(QString(body).remove(u'\n').toLatin1()) + '\0').toBase64())
            << notValid << notValidDetails;
    }

    void failures()
    {
        QFETCH(QString, text);
        QFETCH(QString, summaryMessage);
        QFETCH(QString, detailsMessage);
        const auto summary = QelCertificateSummary::parse(text, utc(2030, 1, 1));
        QVERIFY(!summary);
        QCOMPARE(summary.error().message, summaryMessage);
        const auto details = CertificateDetails::parse(text, utc(2030, 1, 1));
        QVERIFY(!details);
        QCOMPARE(details.error().message, detailsMessage);
    }

    void limitsAccepted()
    {
        const QString pem = fixture(QStringLiteral("p256.pem"));
        const auto twenty = QelCertificateSummary::parse(repeatedPEM(pem, 20), utc(2030, 1, 1));
        QVERIFY(twenty);
        QCOMPARE(twenty->size(), 20);
        QCOMPARE(twenty->back().id, 19);

        // Exactly 2,000,000 bytes: the size check passes and the certificate still reads.
        QString padded = QStringLiteral("note\n") + pem;
        padded += QString(2'000'000 - padded.toUtf8().size(), u' ');
        QCOMPARE(padded.toUtf8().size(), 2'000'000);
        QVERIFY(QelCertificateSummary::parse(padded, utc(2030, 1, 1)));
        QVERIFY(CertificateDetails::parse(padded, utc(2030, 1, 1)));
    }

    void bareBase64WithLineBreaksAndIgnoredText()
    {
        const QString pem = fixture(QStringLiteral("rsa2048.pem"));
        QString body = pem.section(u'\n', 1, -3).remove(u'\n');
        QString broken;
        for (qsizetype i = 0; i < body.size(); i += 17)
            broken += body.mid(i, 17) + QStringLiteral("\r\n ");
        QVERIFY(QelCertificateSummary::parse(broken, utc(2030, 1, 1)));
        const QString privateFirst = fixture(QStringLiteral("rsa-private.pem")) + QStringLiteral("comment\n") + pem
            + QStringLiteral("trailing words");
        const auto parsed = QelCertificateSummary::parse(privateFirst, utc(2030, 1, 1));
        QVERIFY(parsed);
        QCOMPARE(parsed->size(), 1);
    }

    void helpers()
    {
        QCOMPARE(colonHexString(QByteArray::fromHex("01ab")), QStringLiteral("01:AB"));
        QCOMPARE(colonHexString({}), QString());
        QCOMPARE(signatureAlgorithmName(QStringLiteral("1.2.840.113549.1.1.10")), QStringLiteral("RSA-PSS"));
        QCOMPARE(signatureAlgorithmName(QStringLiteral("1.2.3.4")), QStringLiteral("1.2.3.4"));
        const QStringList abc = digestHexPairs(QByteArray::fromHex(
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        QCOMPARE(abc.size(), 32);
        QCOMPARE(abc.join(u':').left(11), QStringLiteral("BA:78:16:BF"));
        QCOMPARE(CertificateDetails::describeValue(std::nullopt), QStringLiteral("\u2014"));
        QCOMPARE(CertificateDetails::describeItem({QStringLiteral("2.5.4.3"), QStringLiteral("Build Server")}),
                 QStringLiteral("CN: Build Server"));
        QCOMPARE(CertificateDetails::describeItem({QString(), QStringLiteral("alone")}), QStringLiteral("alone"));
    }

    void debianCACertificate()
    {
        QFile bundle(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
        if (!bundle.open(QIODevice::ReadOnly))
            QSKIP("no CA store");
        const QString text = QString::fromUtf8(bundle.readAll());
        const QString first = text.section(QStringLiteral("-----END CERTIFICATE-----"), 0, 0) + QStringLiteral("-----END CERTIFICATE-----");
        const auto parsed = QelCertificateSummary::parse(first, QDateTime::currentDateTimeUtc());
        QVERIFY(parsed);
        QVERIFY(parsed->front().selfSigned);
        QVERIFY(!parsed->front().commonName.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestQelCertificateSummary)
#include "tst_QelCertificateSummary.moc"
