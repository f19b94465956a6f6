/*
 * Holds the certificate readers to the openssl command line: the same PEM goes to openssl and to
 * QelCertificateSummary, CertificateDetails and PasteAnalyzer::pemReport, and the results are
 * compared field by field. The helpers in the unnamed namespace run openssl and turn its text into
 * values of the readers' shape, so the test slots can mostly compare directly. Some slots read
 * stored fixtures, others have openssl make new certificates in a temporary folder. The time is
 * passed into each parse call, so the tests on stored certificates give the same verdict on
 * whatever day they run. Wording that openssl has no counterpart for, such as error messages and
 * row labels, is written out in the tests.
 */
#include "Engines/Security/CertificateDetails.h"
#include "Engines/Security/QelCertificateSummary.h"
#include "Engines/Paste/PasteAnalyzer.h"
#include "HostPlatform/X509Certificate.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
using V = QelCertificateSummary::Validity;

namespace {

// QUILLBOX_TEST_DATA has to be a string literal macro set by the build, because it is joined to
// the literal after it at compile time. An absolute path there keeps the result independent of the
// working directory.
QString fixturePath(const QString &name)
{
    return QStringLiteral(QUILLBOX_TEST_DATA "/certificates/") + name;
}

// Aborts the run on a missing file instead of using QVERIFY, which returns from a void function
// and so can't stand in a helper that returns a value. It also serves the _data slots, where an
// empty text would otherwise end up in the rows unnoticed.
QString fixture(const QString &name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing certificate fixture");
    return QString::fromUtf8(file.readAll());
}

// Builds the time in UTC explicitly, since a QDateTime made from only a date and a time is local
// and would move the validity bounds with the machine's time zone.
QDateTime utc(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone::utc());
}

// What the openssl command line says of one certificate: the oracle of the readers.
struct OpenSSLFacts
{
    QString subject; // in the viewer's form: six short names, other attributes by OID
    // Hex digits without separators, whereas the summary puts colons between the bytes; the
    // comparisons remove those colons first.
    QString serial;
    QDateTime notBefore, notAfter;
    QString fingerprint;
    QString signature;
    // Stays empty when openssl prints no bit count beside "Public-Key:", so a caller has to test
    // for that before comparing.
    QString keyBits;
    QString keyAlgorithm;
    // Values only, without the "DNS:" or "IP Address:" that openssl writes before each.
    QStringList altNames;
};

// Reads a time such as "Jan  1 00:00:00 2024 GMT". openssl pads a one-digit day with a second
// blank, which simplified() folds so that the single blank in the format matches. The C locale
// keeps the English month names readable under other system locales.
QDateTime opensslDate(QString text)
{
    text = text.simplified().remove(QStringLiteral(" GMT"));
    QDateTime date = QLocale::c().toDateTime(text, QStringLiteral("MMM d HH:mm:ss yyyy"));
    // toDateTime yields a local time. setTimeZone keeps the clock reading and changes only the
    // zone, so 00:00:00 stays 00:00:00 and becomes UTC; a conversion with toUTC() would shift it
    // by the machine's offset.
    date.setTimeZone(QTimeZone::utc());
    return date;
}

// Gets its facts from a single openssl run, picking each one out of the combined output with a
// pattern. A pattern that finds nothing leaves its field empty, which then shows up as a mismatch
// in the test's comparison rather than as an error here.
OpenSSLFacts opensslFacts(const QString &name)
{
    QProcess process;
    // The name option makes openssl write attribute types as OIDs and separate them with ", ",
    // which the renaming below relies on. -sha256 selects the digest for -fingerprint, and -text
    // supplies what has no option of its own here: key size, algorithms and alternative names.
    process.start(QStringLiteral("openssl"),
                  {QStringLiteral("x509"), QStringLiteral("-in"), fixturePath(name), QStringLiteral("-noout"),
                   QStringLiteral("-nameopt"), QStringLiteral("oid,sep_comma_plus_space"), QStringLiteral("-subject"),
                   QStringLiteral("-serial"), QStringLiteral("-dates"), QStringLiteral("-fingerprint"),
                   QStringLiteral("-sha256"), QStringLiteral("-text")});
    // A false result also covers an openssl that can't be started, so the tests that use this
    // helper need the program and abort without it, rather than skip.
    if (!process.waitForFinished(120'000) || process.exitCode() != 0)
        qFatal("openssl x509 failed");
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Returns the first match only. With MultilineOption ^ and $ match at each line, and since a
    // dot doesn't match a line feed, (.*) ends with its line; trimmed() drops a carriage return or
    // blanks left at the end.
    const auto field = [&](const QString &pattern) {
        const auto match = QRegularExpression(pattern, QRegularExpression::MultilineOption).match(out);
        return match.hasMatch() ? match.captured(1).trimmed() : QString();
    };
    OpenSSLFacts facts;
    facts.subject = field(QStringLiteral("^subject=(.*)$"));
    for (const auto &[oid, shortName] : {std::pair{"2.5.4.3", "CN"}, {"2.5.4.10", "O"}, {"2.5.4.11", "OU"},
                                         {"2.5.4.6", "C"}, {"2.5.4.7", "L"}, {"2.5.4.8", "ST"}}) {
        // Matching only at the start or after ", " and up to the "=" keeps digits inside a value
        // from being renamed. The escape makes the dots literal, and \1 puts back the separator
        // that the match consumed.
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
    // The names stand on the line below the heading. The first .* takes whatever follows the colon
    // there, be it "critical", a blank or nothing, so both kinds of heading match.
    const QString sans = field(QStringLiteral("X509v3 Subject Alternative Name:.*\\n\\s+(.*)$"));
    for (const QString &name : sans.split(QStringLiteral(", "), Qt::SkipEmptyParts))
        facts.altNames << name.section(u':', 1);
    return facts;
}

// One extension as `openssl x509 -text` prints it: its heading's critical mark and its lines.
struct PrintedExtension
{
    bool critical = false;
    // Without their indentation, in the order printed.
    QStringList lines;
};

// The "X509v3 extensions:" part of openssl's text, by heading.
QMap<QString, PrintedExtension> opensslExtensions(const QString &text)
{
    // Relies on indentation alone: the first line after the title sets the heading column, lines
    // at that column open an extension and deeper lines belong to the last one opened. A text
    // without the title gives an empty map.
    QMap<QString, PrintedExtension> extensions;
    const QStringList lines = text.split(u'\n');
    qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral("^\\s+X509v3 extensions:$")));
    if (at < 0)
        return extensions;
    // Leading blanks only: a heading without " critical" after it ends in a blank.
    const auto indentOf = [](const QString &line) {
        return std::find_if(line.cbegin(), line.cend(), [](QChar c) { return !c.isSpace(); }) - line.cbegin();
    };
    // Measured rather than fixed, so the depth at which openssl nests the block doesn't matter.
    // The line after the title must therefore be the first heading.
    const qsizetype headingIndent = indentOf(lines[at + 1]);
    QString heading;
    for (++at; at < lines.size(); ++at) {
        const QString &line = lines[at];
        const qsizetype indent = indentOf(line);
        // A shallower line, such as the signature algorithm after the block, ends the extensions.
        // The test for a blank line comes first because the indent of such a line is just its
        // length and says nothing about nesting.
        if (line.trimmed().isEmpty() || indent < headingIndent)
            break;
        if (indent == headingIndent) {
            const QString trimmed = line.trimmed();
            const bool critical = trimmed.endsWith(u": critical");
            // Cuts at the last colon, so "X509v3 Basic Constraints: critical" and "X509v3 Basic
            // Constraints:" both give the key "X509v3 Basic Constraints". The critical mark has to
            // be read before this, as the key no longer holds it.
            heading = trimmed.first(trimmed.lastIndexOf(u':'));
            extensions[heading].critical = critical;
        } else {
            extensions[heading].lines << line.trimmed();
        }
    }
    return extensions;
}

// The label the certificate tools give an extension openssl names by `heading`.
QString ourLabel(const QString &heading)
{
    static const QMap<QString, QString> known{{u"X509v3 Basic Constraints"_s, u"Basic constraints"_s},
                                              {u"X509v3 Key Usage"_s, u"Key usage"_s},
                                              {u"X509v3 Extended Key Usage"_s, u"Extended key usage"_s},
                                              {u"X509v3 CRL Distribution Points"_s, u"CRL distribution points"_s},
                                              {u"Authority Information Access"_s, u"Authority info access"_s},
                                              {u"X509v3 Certificate Policies"_s, u"Certificate policies"_s},
                                              {u"X509v3 Subject Key Identifier"_s, u"Subject key identifier"_s},
                                              {u"X509v3 Authority Key Identifier"_s, u"Authority key identifier"_s}};
    return known.value(heading, extensionLabel(heading));
}

// Lines as one list of values: openssl writes some lists on one line with ", " and CRL
// distribution points under a "Full Name:" line; the tools give one value a line.
QStringList normalised(const QStringList &lines)
{
    QStringList values;
    for (const QString &line : lines) {
        if (line == u"Full Name:")
            continue;
        values << line.split(QStringLiteral(", "));
    }
    return values;
}

// The added line feed keeps one block's END line from running into the next BEGIN line, whether or
// not the PEM text ends with a line feed itself.
QString repeatedPEM(const QString &pem, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += pem + u'\n';
    return text;
}

} // namespace

// Qt Test runs the private slots as tests, in order of declaration. A slot whose name ends in
// _data fills the table for the slot it is named after, which then runs once for each row and
// picks up the columns by name through QFETCH.
class TestQelCertificateSummary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The key and signature columns hold the readers' wording, which openssl doesn't print.
    // Ed25519 is the odd one: the summary's key text is only "256 bits", as the algorithm is
    // already named by the signature.
    void matchesOpenSSL_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("signature");
        QTest::addRow("RSA-2048") << "rsa2048.pem" << "RSA 2048" << "SHA-256 with RSA";
        QTest::addRow("P-256") << "p256.pem" << "ECDSA P-256" << "ECDSA with SHA-256";
        QTest::addRow("Ed25519") << "ed25519.pem" << "256 bits" << "Ed25519";
    }

    // Checks one self-signed certificate in three places: the summary, the paste card and the
    // details. Whatever openssl states is compared with openssl's output, and the remaining
    // strings are fixed expectations.
    void matchesOpenSSL()
    {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(QString, signature);
        const OpenSSLFacts facts = opensslFacts(file);
        // Judging from a day after the start date makes the in-date verdict independent of today's
        // date, as long as the fixture is valid for longer than a day.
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
        // A SHA-256 digest has 32 bytes: 64 hex digits and 31 colons make 95 characters. This
        // catches a wrong form even if both sides were empty or cut short alike.
        QCOMPARE(s.fingerprint.size(), 95);
        QCOMPARE(s.altNames, facts.altNames);
        QCOMPARE(s.key, key);
        // openssl gives no bit count for Ed25519, and "256 bits" would not end with a number
        // anyway. For the other rows the text ends in the size, as "RSA 2048" does with 2048 and
        // "ECDSA P-256" with 256.
        if (!facts.keyBits.isEmpty())
            QVERIFY(s.key.endsWith(facts.keyBits));
        QCOMPARE(s.signature, signature);
        QVERIFY(s.selfSigned);
        QCOMPARE(s.validity, V::inDate);

        // Home's and Quick Paste's certificate card names the key in the same words.
        const auto card = WorkspaceFeature::PasteAnalyzer::pemReport(fixture(file).trimmed(), now);
        QVERIFY(card);
        // Stays empty if no section has a "Key" row, so a missing row fails the comparison below
        // instead of passing unnoticed.
        QString cardKey;
        for (const WorkspaceFeature::PasteSection &section : card->sections) {
            // A section's content is a variant, and get_if returns null for the kinds without key
            // and value rows, which are passed over.
            if (const auto *rows = std::get_if<WorkspaceFeature::PasteSection::Rows>(&section.content)) {
                for (const WorkspaceFeature::PasteRow &row : rows->rows) {
                    if (row.key == u"Key")
                        cardKey = row.value;
                }
            }
        }
        QCOMPARE(cardKey, key);

        // The checks below address the rows by index, so this order is part of what is tested. A
        // row inserted before the extensions shifts the indices used here and in the other slots
        // that read fields[5], fields[6] or fields[9].
        const auto details = CertificateDetails::parse(fixture(file), now);
        QVERIFY(details);
        const QList<CertificateDetails::Field> &rows = details->front().fields;
        QStringList labels;
        for (const auto &row : rows)
            labels << row.label;
        // With the key identifiers `openssl req -x509` adds, as openssl x509 -text lists them.
        QCOMPARE(labels, (QStringList{"Subject", "Issuer", "Serial number", "Not before (UTC)", "Not after (UTC)",
                                      "Validity", "Public key", "Signature", "SHA-256 fingerprint", "Alternative names",
                                      "Basic constraints", "Subject key identifier", "Authority key identifier"}));
        // openssl x509 -text: "X509v3 Basic Constraints: critical" over "CA:TRUE".
        QCOMPARE(rows[10].value, QStringLiteral("CA:TRUE (critical)"));
        QCOMPARE(rows[0].value.count(u'\n'), 6); // seven attributes, one a line
        QVERIFY(rows[0].value.startsWith(QStringLiteral("C: DE\nST: Berlin\nL: Berlin\nO: Quill Test\nOU: Build\n")));
        QVERIFY(rows[0].value.endsWith(QStringLiteral("CN: build.example.test\nEmail: ops@example.test")));
        // The certificate is self-signed, so issuer and subject are the same name and must be
        // written alike.
        QCOMPARE(rows[1].value, rows[0].value);
        QCOMPARE(QString(rows[2].value).remove(u':'), facts.serial);
        QCOMPARE(rows[3].value, facts.notBefore.toUTC().toString(Qt::ISODate));
        QCOMPARE(rows[4].value, facts.notAfter.toUTC().toString(Qt::ISODate));
        QCOMPARE(rows[5].value, QStringLiteral("Within validity period"));
        QCOMPARE(rows[5].tone, CertificateDetails::Tone::success);
        QCOMPARE(rows[7].value, s.signature);
        QCOMPARE(rows[8].value, facts.fingerprint);
        // Each line reads "DNS Name: build.example.test". Cutting at colon plus blank, not at a
        // bare colon, removes the type and leaves the colons of an IPv6 address alone.
        QStringList sanLines = rows[9].value.split(u'\n');
        for (QString &line : sanLines)
            line = line.section(QStringLiteral(": "), 1);
        QCOMPARE(sanLines, facts.altNames);
        QVERIFY(rows[9].value.startsWith(QStringLiteral("DNS Name: build.example.test\n")));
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
        // On 1 June 2027 the intermediate has run out while the leaf and the root are still in
        // date, so one call shows that each certificate is judged by its own dates and not by
        // those of its chain.
        const auto parsed = QelCertificateSummary::parse(fixture(QStringLiteral("chain-expired-intermediate.pem")),
                                                         utc(2027, 6, 1));
        QVERIFY(parsed);
        QCOMPARE(parsed->size(), 3);
        // The id is the zero-based position in the pasted text; the chain tests rely on it to find
        // a certificate's original place after sorting.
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
        // The serial is shown byte by byte, so the two bytes 10 and 00 (4096 in decimal) keep
        // their trailing zero byte.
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
        // The row stays, with a dash for its value, instead of being left out, so the extension
        // rows after it keep their index.
        QCOMPARE((*details)[2].fields[9].value, QStringLiteral("\u2014")); // no alternative names
    }

    // A root, an intermediate and a leaf made by the openssl command line, bundled in other
    // orders: the chain is the one `openssl verify -show_chain` builds (leaf at depth 0), the
    // leaf's end date is `openssl x509 -enddate`'s, and a bundle not written leaf first says so.
    void chainFollowsIssuersNotTheOrder_data()
    {
        // The column linked is the length of the chain that starts at the leaf, not the number of
        // certificates. In the row with the stranger it is 3 of 4, and without a root it is 2,
        // because the chain ends at the last issuer present.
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
        // Runs in the temporary folder, so the file names passed to it can be relative. It gives
        // back the exit code with the standard output, and sends openssl's error text to the test
        // log on failure, since the callers compare only the code.
        const auto openssl = [&](const QStringList &arguments) {
            QProcess process;
            process.setWorkingDirectory(dir.path());
            process.start(QStringLiteral("openssl"), arguments);
            process.waitForFinished(120'000);
            if (process.exitCode() != 0)
                qWarning("%s", process.readAllStandardError().constData());
            return std::pair(process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()));
        };
        // The file object goes out of scope on return, which flushes and closes it, so the openssl
        // process started next reads the complete text.
        const auto write = [&](const QString &name, const QByteArray &text) {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        // Makes a new P-256 key for each certificate, which is much quicker than generating RSA
        // keys. -nodes leaves the key unencrypted; otherwise openssl would ask for a passphrase
        // that nobody is there to type.
        const QStringList curve{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes")};
        // Leaves name.key and name.pem in the folder. The critical CA:TRUE marks the certificate
        // as an authority, which openssl verify wants of an issuer.
        const auto selfSigned = [&](const QString &name, const QString &subject) {
            return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + curve
                           + QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"), name + QStringLiteral(".pem"),
                                         QStringLiteral("-subj"), subject, QStringLiteral("-days"), QStringLiteral("3650"),
                                         QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE")})
                .first;
        };
        // Works in two steps, first a key with a signing request, then a certificate signed with
        // the issuer's key. The result is 0 only if both steps and the writing of the extension
        // file succeed. The issuer's .pem and .key must exist already.
        const auto issue = [&](const QString &name, const QString &subject, const QString &issuer, const QString &days,
                               const QByteArray &extensions) {
            if (openssl(QStringList{QStringLiteral("req")} + curve
                        + QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"), name + QStringLiteral(".csr"),
                                      QStringLiteral("-subj"), subject})
                        .first != 0
                || !write(name + QStringLiteral(".ext"), extensions))
                return 1;
            // The extensions come from the .ext file, not from the request. The serial depends on
            // the length of the name: 3 * 7919 = 23757 for "int" and 4 * 7919 = 31676 for "leaf".
            // Names of equal length under one issuer would get the same serial.
            return openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), name + QStringLiteral(".csr"),
                            QStringLiteral("-CA"), issuer + QStringLiteral(".pem"), QStringLiteral("-CAkey"), issuer + QStringLiteral(".key"),
                            QStringLiteral("-set_serial"), QString::number(name.size() * 7919), QStringLiteral("-out"),
                            name + QStringLiteral(".pem"), QStringLiteral("-days"), days, QStringLiteral("-extfile"), name + QStringLiteral(".ext")})
                .first;
        };
        // The order matters from here on: the root signs the intermediate and the intermediate
        // signs the leaf, so each must be written before it is used. "other" signs nothing and
        // serves only as the certificate that belongs to no chain.
        QCOMPARE(selfSigned(QStringLiteral("root"), QStringLiteral("/O=Quill Test/CN=Quill Root")), 0);
        QCOMPARE(selfSigned(QStringLiteral("other"), QStringLiteral("/O=Elsewhere/CN=Other Root")), 0);
        // pathlen:0 lets the intermediate issue end certificates but no further authorities, which
        // is enough for this chain of three.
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
        // Takes the common name from a line such as "depth=1: O = Quill Test, CN = Quill
        // Intermediate (untrusted)", giving "Quill Intermediate". The capture can't contain a
        // comma or a parenthesis, and the optional group drops the mark openssl puts on
        // certificates that came from -untrusted.
        static const QRegularExpression depth(QStringLiteral("^depth=\\d+: .*CN = ([^,(]+?)\\s*(?:\\(untrusted\\))?$"),
                                              QRegularExpression::MultilineOption);
        for (auto match = depth.globalMatch(shown); match.hasNext();)
            peerChain << match.next().captured(1);
        // Makes sure the oracle itself was read correctly, so that a change in openssl's output
        // fails here and not as a puzzling chain mismatch below.
        QCOMPARE(peerChain, (QStringList{"leaf.example.test", "Quill Intermediate", "Quill Root"}));
        // The output is one line starting "notAfter=". The part after the "=" still ends in a line
        // feed, which opensslDate removes.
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
        // The real time is used because these certificates were made moments ago and start at that
        // moment; a fixed date would put them outside their validity.
        const auto parsed = QelCertificateSummary::parse(bundle, QDateTime::currentDateTimeUtc());
        QVERIFY(parsed);
        const QelCertificateChain chain = QelCertificateChain::of(*parsed);
        // Certificates outside the chain are kept, so sorting never makes a pasted certificate
        // disappear.
        QCOMPARE(chain.certificates.size(), files.size());
        QCOMPARE(chain.reordered, reordered);
        QCOMPARE(chain.linked, linked);
        QStringList built;
        // Only the first `linked` entries form the chain. What follows them has no link to the
        // leaf, as with the certificate "Other Root".
        for (qsizetype i = 0; i < chain.linked; ++i)
            built << chain.certificates[i].commonName;
        QCOMPARE(built, peerChain.first(linked));
        QCOMPARE(chain.certificates.front().notAfter, std::optional(leafEnd));
        // Sorting moves the certificates but leaves their ids alone. For "root first" the leaf
        // comes first in the chain and still has id 2, its place in the bundle.
        QCOMPARE(chain.certificates.front().id, qint64(files.indexOf(QStringLiteral("leaf.pem"))));
        if (files.contains(QStringLiteral("other.pem")))
            QCOMPARE(chain.certificates.back().commonName, QStringLiteral("Other Root"));

        // Home's and Quick Paste's card lists them in the same chain order, with the same roles.
        const auto card = WorkspaceFeature::PasteAnalyzer::pemReport(bundle.trimmed(), QDateTime::currentDateTimeUtc());
        QVERIFY(card);
        const QString leafTitle = QStringLiteral("Certificate %1 \u00b7 leaf").arg(files.indexOf(QStringLiteral("leaf.pem")) + 1);
        QCOMPARE(card->sections.front().title, leafTitle);
        QVERIFY(card->sections[1].title.endsWith(QStringLiteral(" \u00b7 intermediate")));
        // The remark about the order must appear for a reordered bundle and be absent for one
        // written leaf first, so the comparison covers both directions.
        const bool saysOrder = std::any_of(card->highlights.cbegin(), card->highlights.cend(),
                                           [](const auto &highlight) { return highlight.label == u"Order"; });
        QCOMPARE(saysOrder, reordered);
    }

    void validityAtTheBounds_data()
    {
        // These two dates repeat the validity of the leaf in the chain fixture and have to change
        // along with that file. Both bounds count as in date, so the verdict changes one second
        // outside them.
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
        // Takes the first block of the chain, which is the leaf. section drops the separator it
        // splits on, so the END line has to be added again for the block to be complete.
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
        // Keeps the Base64 lines only. Field 0 is the BEGIN line; counted from the end, -1 is the
        // empty text after the final line feed, -2 the END line and -3 the last Base64 line. The
        // fixture must therefore end in exactly one line feed.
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
        // The limit is on UTF-8 bytes, not characters: 1,000,000 letters of two bytes and one of a
        // single byte make 2,000,001 bytes in only 1,000,001 characters.
        QTest::addRow("2,000,001 bytes of two-byte letters")
            << QString(1'000'000, QChar(0xe9)) + u'A' << tooLarge << tooLarge;
        QTest::addRow("21 blocks") << repeatedPEM(pem, 21) << tooMany << tooMany;
        // One unfinished block makes the whole paste an error, although the two before it are
        // complete; the caller never gets a partial list.
        QTest::addRow("third block without END")
            << repeatedPEM(pem, 2) + QStringLiteral("-----BEGIN CERTIFICATE-----\n") + body
            << QStringLiteral("The PEM certificate is missing its END CERTIFICATE line.")
            << QStringLiteral("The PEM certificate is missing its END CERTIFICATE marker.");
        QTest::addRow("lone BEGIN at the end") << pem + QStringLiteral("-----BEGIN CERTIFICATE-----")
                                               << QStringLiteral("The PEM certificate is missing its END CERTIFICATE line.")
                                               << QStringLiteral("The PEM certificate is missing its END CERTIFICATE marker.");
        // The line breaks go as well, so that the absent "=" is the only thing left to object to.
        // The row tests something only while the fixture's Base64 ends in padding.
        QTest::addRow("padding stripped") << QString(body).remove(u'\n').remove(u'=') << notValid << notValidDetails;
        // Differs from accepted text only if the fixture's Base64 contains a "+" or a "/", which
        // matters when p256.pem is replaced.
        QTest::addRow("URL-safe alphabet")
            << QString(body).remove(u'\n').replace(u'+', u'-').replace(u'/', u'_') << notValid << notValidDetails;
        QTest::addRow("encapsulated header") << QStringLiteral("-----BEGIN CERTIFICATE-----\nProc-Type: 4,CRL\n") + body
                                                    + QStringLiteral("\n-----END CERTIFICATE-----")
                                             << notValid << notValidDetails;
        // Another kind of PEM block is named, with the tool that reads it.
        const QString elsewhere = QStringLiteral(", not a certificate. The PEM / ASN.1 Inspector reads it.");
        QTest::addRow("a CRL") << QStringLiteral("-----BEGIN X509 CRL-----\nMIIB\n-----END X509 CRL-----\n")
                               << "This is a certificate revocation list (CRL)" + elsewhere
                               << "This is a certificate revocation list (CRL)" + elsewhere;
        QTest::addRow("a request") << QStringLiteral("-----BEGIN CERTIFICATE REQUEST-----\nMIIB\n-----END CERTIFICATE REQUEST-----")
                                   << "This is a certificate request (CSR)" + elsewhere
                                   << "This is a certificate request (CSR)" + elsewhere;
        QTest::addRow("a key") << fixture(QStringLiteral("rsa-private.pem")) << "This is a private key" + elsewhere
                               << "This is a private key" + elsewhere;
        // The extra byte is added to the decoded DER and the result encoded again, so the Base64
        // is well formed and the refusal has to come from the check that the certificate ends
        // where the data ends.
        QTest::addRow("trailing byte after the DER")
            << QString::fromLatin1((QByteArray::fromBase64(QString(body).remove(u'\n').toLatin1()) + '\0').toBase64())
            << notValid << notValidDetails;
    }

    // Gives the same text to both readers. They must agree on refusing it, while their messages
    // differ slightly in wording and so have separate columns.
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

    // Certificates made by `openssl req -x509` from extension files: a seeded walk over the
    // extensions openssl writes, each critical or not. Every extension openssl x509 -text prints
    // is in the summary and in the details (the copied text), with its critical mark and the
    // lines openssl prints under it.
    void extensionsAsOpenSSLPrintsThem()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Each entry must read "name = value" with one blank on either side of the first "=",
        // because the mark is inserted by position. Adjacent literals without a comma between them
        // form a single entry.
        const QList<QByteArray> pool{
            "basicConstraints = CA:TRUE,pathlen:0",
            "keyUsage = digitalSignature,keyCertSign,cRLSign",
            "extendedKeyUsage = serverAuth,clientAuth,codeSigning",
            "subjectAltName = DNS:leaf.example.test,DNS:xn--bcher-kva.example,IP:10.0.0.1,IP:2001:db8::1,"
            "email:ann@example.test,URI:https://example.test/",
            "nameConstraints = permitted;DNS:.example.com,permitted;IP:10.0.0.0/255.0.0.0,excluded;DNS:.corp.example.com,"
            "excluded;email:.example.org",
            "policyConstraints = requireExplicitPolicy:0,inhibitPolicyMapping:1",
            "inhibitAnyPolicy = 0",
            "certificatePolicies = 2.23.140.1.2.1,1.3.6.1.4.1.99999.1",
            "policyMappings = 1.3.6.1.4.1.99999.1:1.3.6.1.4.1.99999.2",
            "crlDistributionPoints = URI:http://crl.example.test/ca.crl",
            "authorityInfoAccess = OCSP;URI:http://ocsp.example.test/,caIssuers;URI:http://ca.example.test/ca.cer",
            "subjectKeyIdentifier = hash",
            "authorityKeyIdentifier = keyid:always",
            "tlsfeature = status_request",
            "issuerAltName = URI:http://ca.example.test/",
            "nsComment = \"Made for a test\"",
            "1.2.3.4.5.6.7 = DER:01:02:03",
        };
        // The fixed seed gives the same sequence of choices on each run, so a failing combination
        // comes back when the test is repeated. Adding or moving a pool entry changes the
        // combinations.
        QRandomGenerator random(5280);
        int certificates = 0;
        for (int round = 0; round < 24; ++round) {
            QByteArray extensions;
            for (const QByteArray &line : pool) {
                // An entry is left out one time in three, so the rounds differ in which extensions
                // stand together and which are absent.
                if (random.bounded(3) == 0)
                    continue;
                const qsizetype equals = line.indexOf('=');
                // For "keyUsage = digitalSignature" the "=" is at index 9, so the first 11
                // characters are "keyUsage = " and the result is "keyUsage =
                // critical,digitalSignature", the form openssl's configuration expects.
                extensions += line.first(equals + 2) + (random.bounded(2) ? "critical," : "") + line.sliced(equals + 2) + '\n';
            }
            QFile config(folder.filePath(QStringLiteral("ext%1.cnf").arg(round)));
            QVERIFY(config.open(QIODevice::WriteOnly));
            // With prompt = no the subject is taken from [dn] and openssl asks nothing. [ext] has
            // to be the last section, because the chosen lines are appended to it.
            config.write("[req]\ndistinguished_name = dn\nprompt = no\n[dn]\nCN = leaf.example.test\n[ext]\n" + extensions);
            // Closing writes out the buffered text; openssl opens the same file next and could
            // otherwise find it empty or cut off.
            config.close();
            const QString certificate = folder.filePath(QStringLiteral("cert%1.pem").arg(round));
            QProcess req;
            req.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-new"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), folder.filePath(QStringLiteral("key.pem")),
                       QStringLiteral("-out"), certificate, QStringLiteral("-days"), QStringLiteral("30"),
                       QStringLiteral("-config"), config.fileName(), QStringLiteral("-extensions"), QStringLiteral("ext")});
            // An openssl that can't be started skips the test, while one that runs and rejects the
            // configuration fails it with openssl's own message, so a bad pool entry isn't
            // mistaken for a missing program.
            if (!req.waitForFinished(120'000) || req.exitStatus() != QProcess::NormalExit)
                QSKIP("openssl is not installed");
            QVERIFY2(req.exitCode() == 0, req.readAllStandardError().constData());
            QProcess text;
            text.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-in"), certificate,
                                                   QStringLiteral("-noout"), QStringLiteral("-text")});
            QVERIFY(text.waitForFinished(120'000));
            const QMap<QString, PrintedExtension> printed = opensslExtensions(QString::fromUtf8(text.readAllStandardOutput()));

            QFile pem(certificate);
            QVERIFY(pem.open(QIODevice::ReadOnly));
            const QString pemText = QString::fromLatin1(pem.readAll());
            const auto parsed = QelCertificateSummary::parse(pemText, QDateTime::currentDateTimeUtc());
            QVERIFY(parsed);
            const QelCertificateSummary &summary = parsed->front();
            const auto details = CertificateDetails::parse(pemText, QDateTime::currentDateTimeUtc());
            QVERIFY(details);
            // Lets the rows be looked up by label, since their index varies with the extensions
            // chosen in this round.
            QMap<QString, QString> copied;
            for (const CertificateDetails::Field &field : details->front().fields)
                copied.insert(field.label, field.value);

            // Used only in the failure message, to show which labels were there when one is
            // missing.
            QStringList ours;
            for (const QelCertificateSummary::Extension &extension : summary.extensions)
                ours << extension.label;
            for (auto it = printed.cbegin(); it != printed.cend(); ++it) {
                const QString &heading = it.key();
                const PrintedExtension &peer = it.value();
                // Alternative names are held in altNames and not in the summary's extensions, so
                // they are compared here and the general lookup below is passed over.
                if (heading == u"X509v3 Subject Alternative Name") {
                    // "DNS:leaf.example.test, IP Address:10.0.0.1, …" against the Alt names rows.
                    QStringList names;
                    // Only the type up to the first colon is cut, so an IPv6 address keeps its own
                    // colons.
                    for (const QString &name : peer.lines.join(QStringLiteral(", ")).split(QStringLiteral(", ")))
                        names << name.mid(name.indexOf(u':') + 1);
                    QStringList shown = summary.altNames;
                    for (QString &name : shown)
                        name = name.remove(QStringLiteral(" (critical)")).section(QStringLiteral(" ("), 0, 0);
                    QCOMPARE(shown, names);
                    QCOMPARE(summary.altNames.front().endsWith(u" (critical)"), peer.critical);
                    continue;
                }
                const QString label = ourLabel(heading);
                const auto found = std::find_if(summary.extensions.cbegin(), summary.extensions.cend(),
                                                [&](const auto &extension) { return extension.label == label; });
                QVERIFY2(found != summary.extensions.cend(), qPrintable(heading + u" missing from "_s + ours.join(u", ")));
                // A copy, because the mark is taken out of it below, while the last comparison of
                // the round needs the values with the mark still in place.
                QStringList lines = found->values;
                // The mark is expected at the end of the first value line and nowhere else, so an
                // extension must have at least one value, even an otherwise empty one.
                QCOMPARE(lines.front().endsWith(u" (critical)"), peer.critical);
                lines.front().remove(QStringLiteral(" (critical)"));
                // An extension openssl has no printer for is the text of its value's bytes there,
                // and their hex here.
                if (QRegularExpression(QStringLiteral("^\\d+(\\.\\d+)+$")).match(heading).hasMatch())
                    QCOMPARE(lines, QStringList{u"01:02:03"_s});
                else
                    QVERIFY2(normalised(lines) == normalised(peer.lines),
                             qPrintable(heading + u": "_s + lines.join(u" | ") + u" vs "_s + peer.lines.join(u" | ")));
                QVERIFY2(copied.contains(label), qPrintable(label));
                // The details must carry the very lines of the summary, the critical mark
                // included, joined by line feeds.
                QCOMPARE(copied.value(label), found->values.join(u'\n'));
            }
            // The loop shows that nothing openssl prints is missing; the equal count shows that
            // the summary adds nothing of its own. The alternative names are subtracted because
            // they are not in this list.
            QCOMPARE(summary.extensions.size(), printed.size() - (printed.contains(u"X509v3 Subject Alternative Name"_s) ? 1 : 0));
            ++certificates;
        }
        QCOMPARE(certificates, 24);
    }

    // An internationalised host name shows its Unicode form beside the ACE form the certificate
    // carries, as python3's idna codec decodes it.
    void internationalNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("German") << "xn--bcher-kva.example";
        QTest::addRow("Russian") << "xn--80ak6aa92e.xn--p1ai";
        QTest::addRow("Japanese") << "xn--wgv71a119e.jp";
        QTest::addRow("one label") << "www.xn--mnchen-3ya.de";
        QTest::addRow("mail domain") << "ann@xn--bcher-kva.example";
        QTest::addRow("ASCII") << "example.com";
    }

    // Python decodes the host name independently of Qt. rpartition splits at the last "@", and
    // with no "@" it leaves the first two parts empty, so a plain host name and a mail address
    // take the same path and only the domain is decoded.
    void internationalNames()
    {
        QFETCH(QString, name);
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"), QStringLiteral("import sys\nlocal, at, host = sys.argv[1].rpartition('@')\n"
                                                           "print(local + at + host.encode('ascii').decode('idna'))"),
                      name});
        if (!python.waitForFinished(120'000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
            QSKIP("python3 is not installed");
        const QString unicode = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
        const QString label = name.contains(u'@') ? QStringLiteral("Email Address") : QStringLiteral("DNS Name");
        QCOMPARE(altNameText({label, name}), unicode == name ? name : name + QStringLiteral(" (") + unicode + u')');
    }

    // The accepting side of the limits in failures_data: 20 certificates and 2,000,000 bytes pass
    // where 21 and 2,000,001 are refused. A changed limit has to be changed in both places.
    void limitsAccepted()
    {
        const QString pem = fixture(QStringLiteral("p256.pem"));
        const auto twenty = QelCertificateSummary::parse(repeatedPEM(pem, 20), utc(2030, 1, 1));
        QVERIFY(twenty);
        QCOMPARE(twenty->size(), 20);
        QCOMPARE(twenty->back().id, 19);

        // Exactly 2,000,000 bytes: the size check passes and the certificate still reads.
        QString padded = QStringLiteral("note\n") + pem;
        // Blanks take one byte each in UTF-8, so the number added is exactly the number of bytes
        // missing. The fill is computed from the encoded size, as the limit is.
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
        // Pieces of 17 characters don't line up with Base64's groups of four, so the breaks and
        // blanks fall inside groups. A reader that decoded line by line would fail on this.
        for (qsizetype i = 0; i < body.size(); i += 17)
            broken += body.mid(i, 17) + QStringLiteral("\r\n ");
        QVERIFY(QelCertificateSummary::parse(broken, utc(2030, 1, 1)));
        // A private key alone is an error, as failures_data shows, but before a certificate it is
        // passed over like the loose words around it, and only the certificate counts.
        const QString privateFirst = fixture(QStringLiteral("rsa-private.pem")) + QStringLiteral("comment\n") + pem
            + QStringLiteral("trailing words");
        const auto parsed = QelCertificateSummary::parse(privateFirst, utc(2030, 1, 1));
        QVERIFY(parsed);
        QCOMPARE(parsed->size(), 1);
    }

    void helpers()
    {
        QCOMPARE(colonHexString(QByteArray::fromHex("01ab")), QStringLiteral("01:AB"));
        // No bytes give an empty text, without a stray colon.
        QCOMPARE(colonHexString({}), QString());
        QCOMPARE(signatureAlgorithmName(QStringLiteral("1.2.840.113549.1.1.10")), QStringLiteral("RSA-PSS"));
        // An algorithm the table of names doesn't know comes back as its OID, so the row still
        // tells something.
        QCOMPARE(signatureAlgorithmName(QStringLiteral("1.2.3.4")), QStringLiteral("1.2.3.4"));
        const QStringList abc = digestHexPairs(QByteArray::fromHex(
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        QCOMPARE(abc.size(), 32);
        // Eleven characters are the first four pairs with their three colons, enough to show upper
        // case and byte order.
        QCOMPARE(abc.join(u':').left(11), QStringLiteral("BA:78:16:BF"));
        QCOMPARE(CertificateDetails::describeValue(std::nullopt), QStringLiteral("\u2014"));
        QCOMPARE(CertificateDetails::describeItem({QStringLiteral("2.5.4.3"), QStringLiteral("Build Server")}),
                 QStringLiteral("CN: Build Server"));
        // Without a label the value stands alone, with no leading ": ".
        QCOMPARE(CertificateDetails::describeItem({QString(), QStringLiteral("alone")}), QStringLiteral("alone"));
    }

    // Tries the summary on a certificate from the system's own store, one not made for these
    // tests. The test skips where the bundle doesn't exist, and expects its first certificate to
    // be a self-signed root that has a common name.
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

// The guiless main creates a QCoreApplication, so the tests need no display, yet QProcess has the
// application object it expects. Because the Q_OBJECT class is defined in a .cpp, its generated
// .moc must be included after the class or the program won't link.
QTEST_GUILESS_MAIN(TestQelCertificateSummary)
#include "tst_QelCertificateSummary.moc"
