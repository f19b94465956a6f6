/*
 * Tests the file service with a scripted panel in place of the dialogs and with real files in a
 * temporary folder. The cases follow a request from type hints to the panel, then reading around
 * the size limit, then saving, including cancelled and failed saves. Calls that go through a
 * service object return futures, which await unwraps; readLimited is called directly where no
 * panel matters. The test methods share one folder, so the read cases remove the files they make.
 */
#include "FilePlatform/FileTypeFilters.h"
#include "FilePlatform/PanelFileAccessService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace FilePlatform;
using AppContracts::FileReadResult;
using AppContracts::FileSaveResult;
using AppContracts::FileTypeHint;

namespace {

// Stands in for the dialogs: records what was asked and gives a preset answer.
class ScriptedPanel final : public FilePanel
{
public:
    // Empty stands for a dialog the user cancelled, and is the state a new panel starts in.
    std::optional<QUrl> answer;
    QList<OpenPanelRequest> openRequests;
    QStringList suggestedNames;

    QFuture<std::optional<QUrl>> runOpenPanel(const OpenPanelRequest &request) override
    {
        openRequests.append(request);
        // The future is already finished, so the panel's part of a call never waits for a user.
        return QtFuture::makeReadyFuture(answer);
    }
    QFuture<std::optional<QUrl>> runSavePanel(const QString &suggestedName) override
    {
        suggestedNames.append(suggestedName);
        return QtFuture::makeReadyFuture(answer);
    }
};

// True only when every byte was accepted, so a short write fails the test that is setting up its
// file.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// The marker keeps a file that cannot be opened from looking like an empty one in a comparison.
QByteArray readBack(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Blocks the calling thread without running its event loop, so a future that needed this thread's
// loop to finish would hang the test.
template <typename T>
T await(QFuture<T> future)
{
    future.waitForFinished();
    return future.result();
}

} // namespace

class tst_PanelFileAccessService : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // When this fails, Qt Test skips the remaining test functions, so none of them runs without a
    // usable folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void openPanelOffersTheHintedTypes_data()
    {
        QTest::addColumn<QList<FileTypeHint>>("hints");
        QTest::addColumn<QStringList>("mimeTypes");
        QTest::addColumn<QString>("patterns");
        QTest::addRow("no hints, no restriction") << QList<FileTypeHint>{} << QStringList{} << QString();
        // The types keep the order of the hints, and all patterns join into one space-separated
        // list: two from yaml, then one from log.
        QTest::addRow("yaml and log") << QList<FileTypeHint>{FileTypeHint::yaml, FileTypeHint::log}
                                      << QStringList{"application/yaml", "text/x-log"} << "*.yaml *.yml *.log";
        QTest::addRow("repeated hint once") << QList<FileTypeHint>{FileTypeHint::json, FileTypeHint::json}
                                            << QStringList{"application/json"} << "*.json";
        QTest::addRow("text") << QList<FileTypeHint>{FileTypeHint::text} << QStringList{"text/plain"}
                              << "*.txt *.text";
    }

    void openPanelOffersTheHintedTypes()
    {
        QFETCH(QList<FileTypeHint>, hints);
        QFETCH(QStringList, mimeTypes);
        QFETCH(QString, patterns);
        const OpenPanelRequest request = openPanelRequest(hints, false);
        QCOMPARE(request.mimeTypes, mimeTypes);
        if (patterns.isEmpty()) {
            QVERIFY(request.nameFilters.isEmpty());
        } else {
            // One filter offers every type at once; it may carry the system's type names.
            QCOMPARE(request.nameFilters.size(), 1);
            // Both "*.json" and "Some name (*.json)" pass for the pattern "*.json", since the
            // descriptive part can differ between systems.
            QVERIFY2(request.nameFilters.first() == patterns
                         || request.nameFilters.first().endsWith(QStringLiteral(" (") + patterns + u')'),
                     qPrintable(request.nameFilters.first()));
        }
    }

    void chooseFileGivesThePanelsAnswer()
    {
        auto panel = std::make_shared<ScriptedPanel>();
        PanelFileAccessService service(panel);
        panel->answer = QUrl::fromLocalFile(path(QStringLiteral("chosen.json")));
        QCOMPARE(await(service.chooseFile({FileTypeHint::json})), panel->answer);
        QCOMPARE(panel->openRequests.last().allowsFolders, false);
        // Plays a cancelled dialog, which must come back as nullopt and not as the earlier answer.
        panel->answer.reset();
        QCOMPARE(await(service.chooseFile({}, true)), std::nullopt);
        QCOMPARE(panel->openRequests.last().allowsFolders, true);
        QVERIFY(panel->openRequests.last().prompt.isEmpty() && panel->openRequests.last().message.isEmpty());
        (void)service.chooseFile({}, false, {QStringLiteral("Hash"), QStringLiteral("Pick one.")});
        // The call above is not awaited, so these checks also require chooseFile to ask the panel
        // before it returns.
        QCOMPARE(panel->openRequests.last().prompt, QStringLiteral("Hash"));
        QCOMPARE(panel->openRequests.last().message, QStringLiteral("Pick one."));
    }

    void readRespectsTheLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("read");
        QTest::addRow("empty") << qint64(0) << qint64(10) << true;
        // The limit is inclusive: 10 bytes pass a limit of 10 and 11 do not.
        QTest::addRow("exactly the limit") << qint64(10) << qint64(10) << true;
        QTest::addRow("one byte over") << qint64(11) << qint64(10) << false;
        QTest::addRow("50,000,000 at the Open limit") << qint64(50'000'000) << qint64(50'000'000) << true;
        QTest::addRow("50,000,001 at the Open limit") << qint64(50'000'001) << qint64(50'000'000) << false;
        // Even an empty file is over a limit of -1, so this gives the same error as any file that
        // is too large.
        QTest::addRow("negative limit") << qint64(0) << qint64(-1) << false;
    }

    void readRespectsTheLimit()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, limit);
        QFETCH(bool, read);
        const QString file = path(QStringLiteral("sized.bin"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Resizing sets the length without writing 50 MB of data, and the end of the block
            // closes the file before the service reads it.
            QVERIFY(out.resize(size));
        }
        PanelFileAccessService service(std::make_shared<ScriptedPanel>());
        const FileReadResult result = await(service.readFile(QUrl::fromLocalFile(file), limit));
        // Removed before the checks, because a failing check returns from the function at once and
        // would leave the file behind.
        QFile::remove(file);
        if (read) {
            QVERIFY(result);
            QCOMPARE(result->byteCount, size);
            QCOMPARE(result->contents.size(), size);
            QCOMPARE(result->displayName, QStringLiteral("sized.bin"));
        } else {
            QVERIFY(!result);
            QCOMPARE(result.error().kind, CoreTypes::ErrorKind::tooLarge);
            QCOMPARE(result.error().code, QStringLiteral("file.tooLarge"));
            QVERIFY(result.error().diagnostics.isEmpty());
            // The refusal comes from comparing sizes and not from a failed system call, so there
            // is no system message to pass on.
            QCOMPARE(result.error().underlyingDescription, std::nullopt);
        }
    }

    // A file of megabytes is read in pieces side by side: each must land in its place.
    void readGivesEveryByteInItsPlace_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addRow("a kilobyte") << qsizetype(1000);
        // 13 << 20 is 13,631,488, so with the 7 extra bytes the size is not a multiple of any
        // power of two, and it stays below the limit of 20,000,000 used in the test.
        QTest::addRow("megabytes, cut unevenly") << qsizetype((13 << 20) + 7);
    }

    void readGivesEveryByteInItsPlace()
    {
        QFETCH(qsizetype, size);
        QByteArray contents(size, Qt::Uninitialized);
        // The shift binds tighter than the xor, and the cast keeps the low byte. For i = 100:
        // 791900 >> 8 is 3093, 3093 ^ 100 is 3185, and the byte is 0x71.
        for (qsizetype i = 0; i < size; ++i)
            contents[i] = char((i * 7919) >> 8 ^ i);
        const QString file = path(QStringLiteral("patterned.bin"));
        QVERIFY(writeFile(file, contents));
        const FileReadResult result = PanelFileAccessService::readLimited(QUrl::fromLocalFile(file), 20'000'000);
        QFile::remove(file);
        QVERIFY(result);
        QCOMPARE(result->byteCount, qint64(size));
        QVERIFY(result->contents == contents);
    }

    void hugeFileIsRefusedWithoutReading()
    {
        // Sparse, so it costs no disk; reading it would take far longer than the test may.
        const QString file = path(QStringLiteral("huge.bin"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // 8 GiB. The cast must come before the shift, as 8 << 30 does not fit in a 32-bit int.
            QVERIFY(out.resize(qint64(8) << 30));
        }
        QElapsedTimer clock;
        clock.start();
        const FileReadResult result = PanelFileAccessService::readLimited(QUrl::fromLocalFile(file), 50'000'000);
        QFile::remove(file);
        QVERIFY(!result);
        QCOMPARE(result.error().code, QStringLiteral("file.tooLarge"));
        // The time limit is what shows that the refusal came from the size alone, without going
        // through the contents.
        QVERIFY(clock.elapsed() < 1000);
    }

    void fileWithoutReportedSizeIsGuardedWhileReading()
    {
        // Files under /proc report a size of 0 whatever they hold.
        const QUrl status = QUrl::fromLocalFile(QStringLiteral("/proc/self/status"));
        // With a reported size of 0, a check made up front would let everything through, so the
        // limit has to hold on the bytes as they arrive.
        const FileReadResult whole = PanelFileAccessService::readLimited(status, 1'000'000);
        QVERIFY(whole);
        // Makes sure the next read, with its limit of 100, really has more than that to refuse.
        QVERIFY(whole->byteCount > 100);
        const FileReadResult limited = PanelFileAccessService::readLimited(status, 100);
        QVERIFY(!limited);
        QCOMPARE(limited.error().code, QStringLiteral("file.tooLarge"));
    }

    void unreadableItemsGiveTypedErrors_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("code");
        QTest::addRow("missing") << QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("nope.json"))) << "file.notFound";
        // A folder exists but cannot be read as a file, so its code differs from that of a missing
        // item.
        QTest::addRow("folder") << QUrl::fromLocalFile(m_dir.path()) << "file.readFailed";
        QTest::addRow("not local") << QUrl(QStringLiteral("https://127.0.0.1/a.json")) << "file.readFailed";
    }

    void unreadableItemsGiveTypedErrors()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, code);
        const FileReadResult result = PanelFileAccessService::readLimited(url, 1000);
        QVERIFY(!result);
        QCOMPARE(result.error().code, code);
    }

    void cancelledSaveWritesNothing()
    {
        auto panel = std::make_shared<ScriptedPanel>();
        PanelFileAccessService service(panel);
        // The panel has no answer set, so the save is cancelled; the listing taken now is compared
        // with the one afterwards.
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
        const FileSaveResult result = await(service.saveFile(QStringLiteral("output.json"), "{}"));
        // Cancelling counts as success and not as an error, so callers cannot tell it from a
        // finished save by this check.
        QVERIFY(result);
        QCOMPARE(panel->suggestedNames, QStringList{QStringLiteral("output.json")});
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
    }

    void saveReplacesAnExistingFile()
    {
        const QString target = path(QStringLiteral("replace.json"));
        // The old text is longer than the new one, so a save that wrote over the start without
        // shortening the file would leave a tail and fail the comparison.
        QVERIFY(writeFile(target, "old contents that are longer"));
        auto panel = std::make_shared<ScriptedPanel>();
        panel->answer = QUrl::fromLocalFile(target);
        PanelFileAccessService service(panel);
        const FileSaveResult result = await(service.saveFile(QStringLiteral("replace.json"), "new"));
        QVERIFY(result);
        QCOMPARE(readBack(target), QByteArray("new"));
    }

    void failedSaveLeavesTheOldFile()
    {
        // A folder of its own lets the last check demand that exactly one file is left in it.
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("kept.json"));
        QVERIFY(writeFile(target, "precious"));
        auto panel = std::make_shared<ScriptedPanel>();
        panel->answer = QUrl::fromLocalFile(target);
        PanelFileAccessService service(panel);

        // A file-size limit makes the write fail the way a full disk does, also as root.
        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // By default SIGXFSZ ends the process; while it is ignored, the write past the limit
        // returns an error that the service can report.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        // Only the soft limit is lowered, so the process may raise it again without privileges.
        // The save of 262,144 bytes is far beyond these 1024.
        small.rlim_cur = 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const FileSaveResult result = await(service.saveFile(QStringLiteral("kept.json"), QByteArray(256 * 1024, 'n')));
        // Limit and handler are restored before any check, since a failing check returns early and
        // would leave later tests with the small limit.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!result);
        QCOMPARE(result.error().code, QStringLiteral("file.writeFailed"));
        QVERIFY(result.error().underlyingDescription.has_value());
        QCOMPARE(readBack(target), QByteArray("precious"));
        // Hidden files are listed too, so a temporary file left over from the failed save would
        // show up here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.json")});
    }

    void saveIntoAMissingFolderFails()
    {
        auto panel = std::make_shared<ScriptedPanel>();
        panel->answer = QUrl::fromLocalFile(path(QStringLiteral("no/such/folder/out.json")));
        PanelFileAccessService service(panel);
        const FileSaveResult result = await(service.saveFile(QStringLiteral("out.json"), "{}"));
        // The save is expected to fail here and not to create the missing folders.
        QVERIFY(!result);
        QCOMPARE(result.error().code, QStringLiteral("file.writeFailed"));
    }
};

QTEST_MAIN(tst_PanelFileAccessService)
#include "tst_PanelFileAccessService.moc"
