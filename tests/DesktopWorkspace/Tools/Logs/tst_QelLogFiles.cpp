/*
 * Checks which dropped paths the loader reads, in what order, and how the result is worded for the
 * user. The tests build real files in a temporary folder, which is removed when the test ends, and
 * pass their paths with a byte budget to QelLogFiles::load. A path ends up among the loaded files,
 * among the skipped names or in the overLimit count, though a blank file is in none of them.
 * QelLogModel::loadOutcome then turns these three into one sentence.
 */
#include "DesktopWorkspace/Tools/Logs/QelLogFiles.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace DesktopWorkspace;

namespace {

// Creates the parent folders first, so a test can name a nested path at once. The file is closed
// as the function returns, which puts the bytes on disk before the loader looks.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList names(const QelLogFiles::Loaded &loaded)
{
    QStringList result;
    for (const auto &file : loaded.files)
        result.append(file.name);
    return result;
}

} // namespace

class tst_QelLogFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orderOfDroppedFiles()
    {
        QTemporaryDir dir;
        for (const char *name : {"b.log", "a10.log", "a2.log"})
            write(dir.filePath(QString::fromLatin1(name)), "INFO x\n");
        // Digits compare as numbers: a2 comes before a10, where a plain string order would put a10
        // first. The order of the drop does not matter.
        const auto loaded = QelLogFiles::load({dir.filePath(u"b.log"_qs), dir.filePath(u"a10.log"_qs),
                                               dir.filePath(u"a2.log"_qs)}, QelLogFiles::kByteBudget);
        QCOMPARE(names(loaded), (QStringList{u"a2.log"_qs, u"a10.log"_qs, u"b.log"_qs}));
    }

    void folderOfManyFiles()
    {
        QTemporaryDir dir;
        const QString logs = dir.filePath(u"logs"_qs);
        // Zero padding gives f0000 to f1499, so the plain string comparison used below agrees with
        // the order by number.
        for (int i = 0; i < 1500; ++i)
            write(logs + u"/app/f%1.log"_qs.arg(i, 4, 10, QChar(u'0')), "INFO x\n");
        write(logs + u"/.hidden.log"_qs, "INFO hidden\n");
        write(logs + u"/.git/config.log"_qs, "INFO hidden\n");
        const auto loaded = QelLogFiles::load({logs}, QelLogFiles::kByteBudget);
        QCOMPARE(loaded.files.size(), 1000);
        // The search stops at the first file past the limit: 1,001 are found, 1,000 kept and 1
        // counted, not the 500 that are really left over.
        QCOMPARE(loaded.overLimit, 1);
        // of the first 1001 the enumeration yields, in name order
        QVERIFY(loaded.files.front().name.startsWith(u"logs/app/f"_qs));
        QVERIFY(std::is_sorted(loaded.files.begin(), loaded.files.end(),
                               [](const auto &a, const auto &b) { return a.name < b.name; }));
        QVERIFY(loaded.skipped.isEmpty());
        // a dropped hidden file itself is read
        QCOMPARE(names(QelLogFiles::load({logs + u"/.hidden.log"_qs}, 100)), QStringList{u".hidden.log"_qs});
    }

    void contentsAndBudget()
    {
        QTemporaryDir dir;
        // A file of nothing but white space is dropped silently: it is neither loaded nor reported
        // as skipped.
        write(dir.filePath(u"blank.log"_qs), "\n \n\t\n");
        write(dir.filePath(u"bom.log"_qs), "\xEF\xBB\xBFINFO a\n");
        write(dir.filePath(u"image.png"_qs), QByteArray("\x89PNG\r\n\x1a\n\xff\xfe", 10));
        const QString key = dir.filePath(u"key.pem"_qs);
        const QString der = dir.filePath(u"cert.der"_qs);
        QProcess openssl;
        // Makes a real binary certificate at run time, so the test needs the openssl tool on the
        // path. With -nodes the key is not encrypted and no passphrase prompt can hold up the run.
        openssl.start(u"openssl"_qs, {u"req"_qs, u"-x509"_qs, u"-newkey"_qs, u"rsa:2048"_qs, u"-nodes"_qs, u"-keyout"_qs,
                                      key, u"-subj"_qs, u"/CN=test"_qs, u"-days"_qs, u"1"_qs, u"-outform"_qs, u"DER"_qs,
                                      u"-out"_qs, der});
        QVERIFY(openssl.waitForFinished(60000));
        QCOMPARE(openssl.exitCode(), 0);
        const auto loaded = QelLogFiles::load({dir.filePath(u"blank.log"_qs), dir.filePath(u"bom.log"_qs),
                                               dir.filePath(u"image.png"_qs), der}, QelLogFiles::kByteBudget);
        QCOMPARE(names(loaded), QStringList{u"bom.log"_qs});
        // The byte order mark is gone from the text; left in, it would stand before the level of
        // the first line.
        QCOMPARE(loaded.files.front().text, u"INFO a\n"_qs);
        // Skipped names come back sorted, although the image was passed before the certificate.
        QCOMPARE(loaded.skipped, (QStringList{u"cert.der"_qs, u"image.png"_qs}));

        write(dir.filePath(u"big.log"_qs), QByteArray(20, 'x'));
        write(dir.filePath(u"small.log"_qs), QByteArray(5, 'y'));
        // With 10 bytes to spend, the 20-byte file is left out and counted, and loading goes on to
        // the 5-byte file that still fits. Running over the budget does not end the load.
        const auto budgeted = QelLogFiles::load({dir.filePath(u"big.log"_qs), dir.filePath(u"small.log"_qs)}, 10);
        QCOMPARE(names(budgeted), QStringList{u"small.log"_qs});
        QCOMPARE(budgeted.overLimit, 1);
    }

    void fifoIsNotRead()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(u"pipe.log"_qs);
        // Opening a pipe that has no writer blocks, so the loader has to tell it from a regular
        // file before it opens it. If it did not, this test would hang.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const auto loaded = QelLogFiles::load({fifo}, 100);
        QVERIFY(loaded.files.isEmpty());
        QCOMPARE(loaded.skipped, QStringList{u"pipe.log"_qs});
    }

    void outcomeTexts()
    {
        QelLogFiles::Loaded loaded;
        loaded.files = {{u"a"_qs, u"x"_qs}, {u"b"_qs, u"y"_qs}};
        QCOMPARE(QelLogModel::loadOutcome(loaded), QString());
        // Three names are spelled out and the rest counted: 5 - 3 gives "2 more".
        loaded.skipped = {u"1.bin"_qs, u"2.bin"_qs, u"3.bin"_qs, u"4.bin"_qs, u"5.bin"_qs};
        QCOMPARE(QelLogModel::loadOutcome(loaded),
                 u"Added 2 files; skipped 1.bin, 2.bin, 3.bin and 2 more: not UTF-8 text."_qs);
        loaded.files.resize(1);
        loaded.skipped.clear();
        loaded.overLimit = 3;
        QCOMPARE(QelLogModel::loadOutcome(loaded), u"Added 1 file; left out 3 file(s) past 50 MB or 1,000 files."_qs);
    }
};

// Runs without an application object, so nothing tested here may depend on an event loop.
QTEST_APPLESS_MAIN(tst_QelLogFiles)
#include "tst_QelLogFiles.moc"
