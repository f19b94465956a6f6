/*
 * Runs whole texts through the analyzer and checks the reports for PEM certificates, git patches,
 * TOML and cron lines. For corpus and certificate files, openssl, git or python3 reads the same
 * text as an independent reference. The checks that need no such program come first, so they count
 * even where it is missing and the rest is skipped. The files are found through
 * QUILLBOX_SOURCE_DIR, which the build has to define as a string literal.
 */
#include "Engines/Paste/PasteAnalyzer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// A fixed time, given to the analyzer and used again for the expected tone of the expiry date.
// With the real clock the results would change as the certificates age.
const QDateTime kNow = QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
// The macro is joined to the path as adjacent literals. The closing slash is needed, since folder
// and file names are appended directly.
const QString kCorpus = QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/DesktopWorkspace/Shell/data/corpus/");
const QString kCertificates = QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/Engines/Security/data/certificates/");

// Opened without text mode, so line endings reach the analyzer as they are stored. A file that
// can't be opened gives an empty text.
QString fileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// No result becomes a default report, so the tests need not unwrap an optional: each begins by
// comparing the label and fails there.
PasteReport automatic(const QString &text)
{
    return PasteAnalyzer::analyze(text, std::nullopt, SQLDialect::automatic, kNow).value_or(PasteReport{});
}

// The default value stands for a run that did not take place; the other fields mean something only
// when ran is set.
struct PeerRun
{
    bool ran = false; // the program was found, and ended of itself
    int exitCode = -1;
    QString output;
    QString errors;
};

// A peer run on `input` in the temporary folder (never inside a repository).
PeerRun peer(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return {};
    QProcess process;
    process.setWorkingDirectory(QDir::tempPath());
    process.start(program, arguments);
    process.write(input);
    // Ends the input once the buffered text is written. Without it a program that reads to the
    // end, like the python3 call below, would wait until the time limit.
    process.closeWriteChannel();
    // Two minutes is the limit. Past it the run counts as not made, and the QProcess destructor
    // ends the program.
    if (!process.waitForFinished(120'000))
        return {};
    return {true, process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// One row for each file of a folder of the detection corpus.
void addCorpusRows(const QString &folder)
{
    QTest::addColumn<QString>("path");
    for (const QString &name : QDir(kCorpus + folder).entryList(QDir::Files))
        QTest::addRow("%s", qPrintable(name)) << kCorpus + folder + u'/' + name;
}

// Gives the first row with that key, or null if there is none or the section holds no rows. The
// pointer leads into the section, so it is valid only while that lives unchanged; callers verify
// it before use.
const PasteRow *row(const PasteSection &section, const QString &key)
{
    const auto *rows = std::get_if<PasteSection::Rows>(&section.content);
    if (!rows)
        return nullptr;
    for (const PasteRow &candidate : rows->rows)
        if (candidate.key == key)
            return &candidate;
    return nullptr;
}

} // namespace

class tst_PastePEMPatchTOMLReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void certificateCardAgreesWithOpenSSL_data();
    void certificateCardAgreesWithOpenSSL();
    void undecodableCertificateKeepsItsText();
    void patchCountsAgreeWithGit_data();
    void patchCountsAgreeWithGit();
    void tomlIsReadAsTOML_data();
    void tomlIsReadAsTOML();
    void crontabLineShowsItsSchedule_data();
    void crontabLineShowsItsSchedule();
};

void tst_PastePEMPatchTOMLReports::certificateCardAgreesWithOpenSSL_data()
{
    QTest::addColumn<QString>("path");
    QTest::addRow("EC with every kind of alternative name") << kCertificates + u"p256.pem"_s;
    QTest::addRow("RSA 2048") << kCertificates + u"rsa2048.pem"_s;
    QTest::addRow("chain") << kCertificates + u"chain-expired-intermediate.pem"_s;
    QTest::addRow("server certificate") << kCorpus + u"certificate/shop-ec.pem"_s;
}

void tst_PastePEMPatchTOMLReports::certificateCardAgreesWithOpenSSL()
{
    QFETCH(QString, path);
    const QString text = fileText(path);
    const PasteReport report = automatic(text);
    QCOMPARE(report.label, u"PEM certificate"_s);
    QVERIFY(report.detected);
    QCOMPARE(report.detected->kind, TextDetection::Kind::certificate);
    QVERIFY(!report.sections.isEmpty());
    const PasteSection &first = report.sections.first();
    QVERIFY(first.title.startsWith(u"Certificate"_s));
    QCOMPARE(report.sections.last().title, u"PEM"_s); // the text stays, in the code font

    // openssl reads the first certificate of the text.
    const PeerRun printed = peer(u"openssl"_s, {u"x509"_s, u"-noout"_s, u"-subject"_s, u"-enddate"_s, u"-ext"_s,
                                                u"subjectAltName"_s, u"-nameopt"_s, u"multiline"_s},
                                 text.toUtf8());
    if (!printed.ran)
        QSKIP("openssl is not installed");
    QVERIFY2(printed.exitCode == 0, qPrintable(printed.errors));
    // With "-nameopt multiline" openssl prints each part of the subject on its own line, so the
    // common name is all that follows the first "= ".
    QString commonName;
    QString notAfter;
    QStringList dnsNames;
    for (const QString &line : printed.output.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u"commonName"_s))
            commonName = trimmed.section(u"= "_s, 1);
        else if (trimmed.startsWith(u"notAfter="_s))
            notAfter = trimmed.mid(9).simplified();
        // The alternative names share one line, separated by a comma and a space. Entries of other
        // kinds, such as IP addresses, are left out here.
        for (const QString &name : trimmed.split(u", "_s))
            if (name.startsWith(u"DNS:"_s))
                dnsNames.append(name.mid(4));
    }
    const PasteRow *subject = row(first, u"Subject"_s);
    QVERIFY(subject);
    QCOMPARE(subject->value, commonName);
    const PasteRow *until = row(first, u"Valid until"_s);
    QVERIFY(until);
    const QDateTime expiry = QDateTime::fromString(notAfter, u"MMM d HH:mm:ss yyyy 'GMT'"_s);
    QVERIFY(expiry.isValid());
    // The quoted 'GMT' in the format is only literal text, so expiry was read as local time. Its
    // date and time are taken over as UTC before comparing.
    QCOMPARE(QDateTime::fromString(until->value, Qt::ISODate), QDateTime(expiry.date(), expiry.time(), Qt::UTC));
    // A certificate that ends exactly at kNow already counts as expired.
    QCOMPARE(until->tone, expiry <= kNow ? PasteTone::bad : PasteTone::ok);
    const PasteRow *names = row(first, u"Alternative names"_s);
    QVERIFY(names);
    // Compares whole entries, so a name that is merely part of a longer one does not pass. The
    // card may list more names than openssl's DNS entries.
    for (const QString &name : dnsNames)
        QVERIFY2(names->value.split(u", "_s).contains(name), qPrintable(name));
}

void tst_PastePEMPatchTOMLReports::undecodableCertificateKeepsItsText()
{
    // The frame is that of a certificate, but the body is far too short to be one. The label
    // stays, the summary counts blocks, and the text is the only section left.
    const QString text = u"-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----"_s;
    const PasteReport report = automatic(text);
    QCOMPARE(report.label, u"PEM certificate"_s);
    QCOMPARE(report.summary, u"1 block"_s);
    QCOMPARE(report.sections.size(), 1);
    QCOMPARE(report.sections.first().title, u"PEM"_s);
}

void tst_PastePEMPatchTOMLReports::patchCountsAgreeWithGit_data()
{
    addCorpusRows(u"gitPatch"_s);
}

void tst_PastePEMPatchTOMLReports::patchCountsAgreeWithGit()
{
    QFETCH(QString, path);
    const QString text = fileText(path);
    const PasteReport report = automatic(text);
    QCOMPARE(report.label, u"Git patch"_s);
    QCOMPARE(report.sections.first().title, u"Patch"_s);
    QVERIFY(std::holds_alternative<PasteSection::Lines>(report.sections.first().content));

    // With --numstat git prints the counts instead of applying the patch, and "-" makes it read
    // from standard input, so no repository or target file is needed.
    const PeerRun numstat = peer(u"git"_s, {u"apply"_s, u"--numstat"_s, u"-"_s}, text.toUtf8());
    if (!numstat.ran)
        QSKIP("git is not installed");
    QVERIFY2(numstat.exitCode == 0, qPrintable(numstat.errors));
    qsizetype files = 0;
    qsizetype added = 0;
    qsizetype removed = 0;
    for (const QString &line : numstat.output.split(u'\n', Qt::SkipEmptyParts)) {
        // Each line holds added, removed and path, separated by tabs. For a binary file git prints
        // "-" in place of both counts, which toLongLong turns into 0.
        const QStringList fields = line.split(u'\t');
        ++files;
        added += fields.value(0).toLongLong();
        removed += fields.value(1).toLongLong();
    }
    // One file with three lines added and one removed gives "1 file · +3 −1". The minus is the
    // typographic sign, not a hyphen.
    QCOMPARE(report.summary, u"%1 %2 · +%3 −%4"_s.arg(files).arg(files == 1 ? u"file"_s : u"files"_s).arg(added).arg(removed));
}

void tst_PastePEMPatchTOMLReports::tomlIsReadAsTOML_data()
{
    addCorpusRows(u"toml"_s);
}

void tst_PastePEMPatchTOMLReports::tomlIsReadAsTOML()
{
    // Python's tomllib reads each one; the card names it TOML, where it once read the first
    // table header as a JSON array.
    QFETCH(QString, path);
    const QString text = fileText(path);
    const PasteReport report = automatic(text);
    QCOMPARE(report.label, u"TOML"_s);
    // The first section hands back the pasted text itself, trimmed but not laid out anew.
    QCOMPARE(report.sections.first().resolvedCopyText(), PasteAnalyzer::trimmed(text));
    const PeerRun read = peer(u"python3"_s, {u"-c"_s, u"import sys, tomllib; tomllib.loads(sys.stdin.read())"_s},
                              text.toUtf8());
    if (!read.ran)
        QSKIP("python3 is not installed");
    // A missing module also ends python3 with an error code, so this has to be tested before the
    // exit code.
    if (read.errors.contains(u"No module named 'tomllib'"_s))
        QSKIP("python3 has no tomllib");
    QVERIFY2(read.exitCode == 0, qPrintable(read.errors));
}

void tst_PastePEMPatchTOMLReports::crontabLineShowsItsSchedule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("schedule");
    QTest::addRow("user crontab") << u"*/15 9-17 * * 1-5 /usr/local/bin/backup.sh"_s << u"*/15 9-17 * * 1-5"_s;
    // The sixth field is the user of a system crontab; neither it nor the command belongs to the
    // schedule.
    QTest::addRow("system crontab") << u"0 3 * * * root /usr/bin/x"_s << u"0 3 * * *"_s;
    QTest::addRow("redirected output") << u"30 2 * * 0 /opt/rotate --keep 7 >> /var/log/rotate.log 2>&1"_s
                                       << u"30 2 * * 0"_s;
    QTest::addRow("expression alone") << u"*/5 * * * *"_s << u"*/5 * * * *"_s;
}

void tst_PastePEMPatchTOMLReports::crontabLineShowsItsSchedule()
{
    QFETCH(QString, text);
    QFETCH(QString, schedule);
    const PasteReport report = automatic(text);
    QCOMPARE(report.label, u"Cron"_s);
    QCOMPARE(report.summary, schedule);
    QVERIFY(report.detected);
    // An empty detected input stands for the whole text. Otherwise it must hold the five schedule
    // fields alone, without the user or the command.
    QCOMPARE(report.detected->input.isEmpty() ? text : report.detected->input, schedule);
}

// No application object is created. The blocking QProcess calls in peer work without an event
// loop.
QTEST_APPLESS_MAIN(tst_PastePEMPatchTOMLReports)
#include "tst_PastePEMPatchTOMLReports.moc"
