/*
 * Checks the folder import and its helpers by writing files to disk, running the import over them
 * and comparing the resulting folder, its skipped list or its error message. Tests that need files
 * build their own FolderFixture, so no file from one test can turn up in another. Most imports go
 * through one wrapper around importFolder, which blocks until the whole folder has been examined
 * and calls a progress callback on the way. A file can end in three ways: listed, skipped with a
 * reason, or left out without a word. The later tests cover the pure text and path helpers, single
 * file reads and the clipboard.
 */
#include "OpenAPIFeature/Explorer/OpenAPISourceImport.h"

#include "AppContracts/ClipboardService.h"
#include "FilePlatform/PanelFileAccessService.h"
#include "HostPlatform/Cancellation.h"

#include "ExplorerFixtures.h"
#include "Support/FakeClipboard.h"

#include <QImage>
#include <QTest>
#include <QThread>

#include <chrono>

using namespace OpenAPIFeature;
namespace Import = OpenAPIFeature::OpenAPISourceImport;

namespace {

// Keeps the order of folder.files, so a comparison with a literal list checks the sorting as well
// as which files were found.
QStringList fileIDs(const OpenAPIFolder &folder)
{
    QStringList ids;
    for (const auto &file : folder.files)
        ids.append(file.id);
    return ids;
}

} // namespace

class TestOpenAPISourceImport : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests that read real files. The throttling test brings its own slower service
    // instead, so it calls importFolder directly.
    FilePlatform::PanelFileAccessService m_files;

    // Runs a whole import and returns its outcome. The default interval is the one the importer
    // itself defines; passing 0 turns throttling off, so every examined file produces a progress
    // call.
    std::expected<OpenAPIFolder, OpenAPIParseError> import(const FolderFixture &fixture,
                                                           const Import::Progress &progress = {},
                                                           qint64 interval = Import::reportIntervalMs)
    {
        return Import::importFolder(m_files, QUrl::fromLocalFile(fixture.root()), progress, interval);
    }

private Q_SLOTS:
    void walkPrunesAndFindsCandidates()
    {
        FolderFixture fixture;
        // The upper-case extension must still match, while openapi.txt is refused for its
        // extension although its text is a valid specification.
        fixture.write(u"API.YAML"_qs, specText());
        fixture.write(u"openapi.txt"_qs, specText());
        fixture.write(u"node_modules/pkg/openapi.json"_qs, specText());
        fixture.write(u".hidden/spec.yaml"_qs, specText());
        // Hidden names are passed over both as folders and as files, which is why the same text is
        // written in both places.
        fixture.write(u".spec.yaml"_qs, specText());
        fixture.write(u"sub/list.yml"_qs, specText());
        // Only a folder called exactly node_modules is pruned. This file shares the beginning of
        // that name and must survive.
        fixture.write(u"sub/node_modules.yaml"_qs, specText());
        // Has a JSON extension and contains the word openapi, but only inside a value, so it is a
        // candidate that turns out not to be a specification.
        fixture.write(u"package.json"_qs, R"({"name": "app", "description": "an openapi tool"})");
        const auto folder = import(fixture);
        QVERIFY(folder);
        QCOMPARE(folder->name, u"Specs"_qs);
        QCOMPARE(fileIDs(*folder), (QStringList{u"API.YAML"_qs, u"sub/list.yml"_qs, u"sub/node_modules.yaml"_qs}));
        // package.json must not appear here. Files that do not look like OpenAPI are dropped
        // silently; the skipped list is for those that do but cannot be used.
        QVERIFY(folder->skipped.isEmpty());
        // Three listed files with one endpoint each give 3, so a file counted twice or wrongly let
        // in would show here too.
        QCOMPARE(folder->endpointCount(), 3);
        QCOMPARE(folder->files.first().source, QString::fromUtf8(specText()));
    }

    void examinesAtMostFiveHundredCandidates()
    {
        FolderFixture fixture;
        // All 600 files are valid, so only the cap can reduce the result. The 100 beyond it are
        // not reported as skipped either.
        for (int i = 0; i < 600; ++i)
            fixture.write(u"spec%1.json"_qs.arg(i), R"({"openapi": "3.0.0", "info": {"title": "T"}, "paths": {}})");
        const auto folder = import(fixture);
        QVERIFY(folder);
        QCOMPARE(folder->files.size(), 500);
        QVERIFY(folder->skipped.isEmpty());
    }

    void sizeLimit()
    {
        FolderFixture fixture;
        fixture.write(u"valid.yaml"_qs, specText());
        // Starts like a specification but is well over the limit. It must be named in the skipped
        // list with its reason rather than vanish like an unrelated JSON file.
        fixture.writeSized(u"huge.json"_qs, "{\"openapi\": \"3.0.0\"", 60'000'000);
        // A specification padded to exactly the limit is still read.
        fixture.writeSized(u"edge.yaml"_qs, specText("Edge"), Import::byteLimit);
        const auto folder = import(fixture);
        QVERIFY(folder);
        QCOMPARE(fileIDs(*folder), (QStringList{u"edge.yaml"_qs, u"valid.yaml"_qs}));
        // The title proves that the padded file was read and parsed, not merely listed. edge.yaml
        // comes first because the list is sorted by name.
        QCOMPARE(folder->files.first().spec.title, u"Edge"_qs);
        QCOMPARE(folder->skipped,
                 (QList<OpenAPIFolder::Skipped>{{u"huge.json"_qs, u"The file is too large."_qs}}));
    }

    void linksAreNeitherFollowedNorRead()
    {
        FolderFixture fixture;
        fixture.write(u"inside.yaml"_qs, specText());
        // The link target lies outside the imported folder and is a valid specification, so it
        // would be listed as linked.yaml if the link were read.
        QFile outside(fixture.outside(u"outside.yaml"_qs));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write(specText("Outside"));
        outside.close();
        fixture.link(outside.fileName(), u"linked.yaml"_qs);
        // A link back to the root. Following it would find inside.yaml again as loop/inside.yaml,
        // and again one level deeper each time.
        fixture.link(fixture.root(), u"loop"_qs);
        const auto folder = import(fixture);
        QVERIFY(folder);
        QCOMPARE(fileIDs(*folder), QStringList{u"inside.yaml"_qs});
    }

    void folderReachedThroughLinkKeepsRelativePaths()
    {
        FolderFixture fixture;
        fixture.write(u"sub/spec.yaml"_qs, specText());
        // Here the chosen folder itself is the link, which is allowed. The name comes from the
        // link, and the ids must still be relative to it: if the walk returned resolved paths that
        // no longer began with the root, relativePath would fall back to spec.yaml and lose sub/.
        const QString alias = fixture.outside(u"Alias"_qs);
        QVERIFY(QFile::link(fixture.root(), alias));
        const auto folder = Import::importFolder(m_files, QUrl::fromLocalFile(alias));
        QVERIFY(folder);
        QCOMPARE(folder->name, u"Alias"_qs);
        QCOMPARE(fileIDs(*folder), QStringList{u"sub/spec.yaml"_qs});
    }

    void ordersLikeAFileBrowser()
    {
        FolderFixture fixture;
        // Written out of order on purpose. Sorting ignores case, so B falls between a and c, and
        // compares digits as numbers, so spec2 comes before spec10; a plain character sort would
        // put B first and spec10 before spec2.
        for (const char *name : {"spec10.yaml", "c.yaml", "spec2.yaml", "B.yaml", "a.yaml"})
            fixture.write(QString::fromLatin1(name), specText());
        // These have the openapi key but no paths, so they look right and then fail to parse. That
        // puts them in the skipped list, which must follow the same numeric order: z9 before z10.
        fixture.write(u"z10.yaml"_qs, "openapi: 3.0.0\n");
        fixture.write(u"z9.yaml"_qs, "openapi: 3.0.0\n");
        const auto folder = import(fixture);
        QVERIFY(folder);
        QCOMPARE(fileIDs(*folder), (QStringList{u"a.yaml"_qs, u"B.yaml"_qs, u"c.yaml"_qs, u"spec2.yaml"_qs,
                                                u"spec10.yaml"_qs}));
        QCOMPARE(folder->skipped.size(), 2);
        QCOMPARE(folder->skipped.at(0).path, u"z9.yaml"_qs);
        QCOMPARE(folder->skipped.at(1).path, u"z10.yaml"_qs);
    }

    void textThatIsNotUTF8()
    {
        FolderFixture fixture;
        fixture.write(u"valid.yaml"_qs, specText());
        // In UTF-8 the byte E9 opens a three-byte sequence, so without two continuation bytes
        // after it the text cannot be decoded.
        fixture.write(u"latin1.yaml"_qs, specText("Caf\xE9"));
        const auto folder = import(fixture);
        QVERIFY(folder);
        QCOMPARE(fileIDs(*folder), QStringList{u"valid.yaml"_qs});
        QVERIFY(folder->skipped.isEmpty());

        // The folder import leaves the file out silently, but reading it alone gives the reason.
        // result() waits for the read to finish.
        const auto text = Import::fileText(m_files, QUrl::fromLocalFile(fixture.path(u"latin1.yaml"_qs))).result();
        QVERIFY(!text);
        QCOMPARE(Import::errorMessage(text.error()), u"The file is not UTF-8 text."_qs);
    }

    void failsWithoutFiles_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QByteArrayList>("contents");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QStringList{} << QByteArrayList{}
                               << u"No OpenAPI 3.x files found in \u201CSpecs\u201D."_qs;
        QTest::newRow("no candidates") << QStringList{u"openapi.txt"_qs} << QByteArrayList{specText()}
                                       << u"No OpenAPI 3.x files found in \u201CSpecs\u201D."_qs;
        QTest::newRow("ordinary JSON") << QStringList{u"data.json"_qs} << QByteArrayList{R"({"name": "openapi"})"}
                                       << u"No OpenAPI 3.x files found in \u201CSpecs\u201D."_qs;
        // b.yaml is written first, yet the message names a.yaml: the first skipped file is taken
        // from the sorted list, not in order of creation or examination.
        QTest::newRow("first skipped named")
            << QStringList{u"b.yaml"_qs, u"a.yaml"_qs} << QByteArrayList{"openapi: 3.0.0\n", "openapi: 3.0.0\n"}
            << u"No OpenAPI 3.x files found in \u201CSpecs\u201D. a.yaml: Expected an OpenAPI 3.x document with a paths object."_qs;
        // The swagger key makes the file look like OpenAPI, so it is reported as skipped instead
        // of being ignored, even though a 2.0 document is never accepted.
        QTest::newRow("swagger 2.0")
            << QStringList{u"v2.json"_qs}
            << QByteArrayList{R"({"swagger": "2.0", "info": {"title": "T"}, "paths": {"/a": {"get": {}}}})"}
            << u"No OpenAPI 3.x files found in \u201CSpecs\u201D. v2.json: Expected an OpenAPI 3.x document with a paths object."_qs;
    }

    void failsWithoutFiles()
    {
        QFETCH(QStringList, names);
        QFETCH(QByteArrayList, contents);
        QFETCH(QString, message);
        FolderFixture fixture;
        // Names and contents are paired by position, so each row must give both lists the same
        // length.
        for (qsizetype i = 0; i < names.size(); ++i)
            fixture.write(names.at(i), contents.at(i));
        const auto folder = import(fixture);
        QVERIFY(!folder);
        QCOMPARE(folder.error().message, message);
    }

    // A folder that cannot be read has its own message, distinct from the one for a readable
    // folder without specifications.
    void unreadableFolder()
    {
        FolderFixture fixture;
        const auto folder = Import::importFolder(m_files, QUrl::fromLocalFile(fixture.outside(u"missing"_qs)));
        QVERIFY(!folder);
        QCOMPARE(folder.error().message, u"The folder could not be read."_qs);
    }

    void cancellationStopsWaitingExaminations()
    {
        FolderFixture fixture;
        // Must exceed what can be examined at once, so that files are still waiting when the token
        // is cancelled. With 8 threads this gives 40 files; with 1 the lower bound of 2 applies
        // and gives 16.
        const int count = 4 * std::max(2, QThread::idealThreadCount()) + 8;
        for (int i = 0; i < count; ++i)
            fixture.write(u"spec%1.yaml"_qs.arg(i), specText());
        HostPlatform::CancellationToken token;
        // The import takes no token argument. The scope is what ties the token to it, so it has to
        // stay open for the whole call.
        HostPlatform::CancellationScope scope(token);
        int reports = 0;
        bool thrown = false;
        try {
            (void)import(
                fixture,
                [&](const OpenAPIFolder &) {
                    // The interval of 0 makes the first finished file report at once, so
                    // cancellation comes while most of the files are still waiting.
                    ++reports;
                    token.cancel();
                },
                0);
        } catch (const HostPlatform::Cancelled &) {
            // Cancellation arrives as an exception, not as an error in the returned value, so
            // callers have to handle both.
            thrown = true;
        }
        QVERIFY(thrown);
        // Examinations already running when the token fell still report; the rest never start.
        QVERIFY(reports < count);
    }

    void partialFoldersAreThrottled()
    {
        FolderFixture fixture;
        // With 8 threads this is 28 files, and 28 examinations taken 8 at a time need four rounds
        // of 60 ms, about 240 ms.
        const int count = 3 * std::max(2, QThread::idealThreadCount()) + 4;
        for (int i = 0; i < count; ++i)
            fixture.write(u"spec%1.yaml"_qs.arg(i), specText());
        GatedFiles slowFiles;
        slowFiles.everyReadDelayMs = 60; // at least four rounds of examinations: well past 100 ms
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        QList<Clock::time_point> times;
        const auto folder = Import::importFolder(slowFiles, QUrl::fromLocalFile(fixture.root()), [&](const OpenAPIFolder &) {
            times.append(Clock::now());
        });
        QVERIFY(folder);
        QCOMPARE(folder->files.size(), count);
        QVERIFY(!times.isEmpty());
        // Fewer reports than files shows that results were gathered between calls. At least one
        // report is needed too, or the loop below would check nothing.
        QVERIFY(times.size() < count);
        // The import reads its clock just before it calls back, so two calls may come a hair
        // closer than 100 ms when measured here.
        auto previous = start;
        // The first report is measured from the start of the import, so it too has to wait a full
        // interval.
        for (const auto &time : times) {
            QVERIFY(time - previous >= std::chrono::milliseconds(95));
            previous = time;
        }
    }

    void everyResultReportedWithoutInterval()
    {
        FolderFixture fixture;
        for (int i = 0; i < 12; ++i)
            fixture.write(u"spec%1.yaml"_qs.arg(i), specText());
        QList<QStringList> reports;
        const auto folder = import(fixture, [&](const OpenAPIFolder &partial) { reports.append(fileIDs(partial)); }, 0);
        QVERIFY(folder);
        // One report per file, and the report at index i holds i + 1 files, so results are added
        // singly and none is lost.
        QCOMPARE(reports.size(), 12);
        // Each partial folder is already in the final order.
        for (qsizetype i = 0; i < reports.size(); ++i) {
            QCOMPARE(reports.at(i).size(), i + 1);
            QStringList inFinalOrder = fileIDs(*folder);
            // Files finish in any order, so the expected list is the final one cut down to the ids
            // seen so far. If the final order is spec0, spec1, spec2 and only spec2 and spec0 are
            // done, the report must read spec0, spec2.
            inFinalOrder.removeIf([&](const QString &id) { return !reports.at(i).contains(id); });
            QCOMPARE(reports.at(i), inFinalOrder);
        }
        QCOMPARE(reports.last(), fileIDs(*folder));
    }

    // The check is a cheap look at the text, not a parse. A YAML key counts only at the start of a
    // line, a quoted JSON key also further along it, and in both forms a colon must follow, with
    // blanks allowed before it.
    void looksLikeOpenAPI_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("looks");
        QTest::newRow("YAML key") << u"info: {}\nopenapi: 3.1.0\n"_qs << true;
        QTest::newRow("quoted swagger") << u"'swagger': '2.0'"_qs << true;
        QTest::newRow("spaced colon") << u"openapi \t: 3"_qs << true;
        QTest::newRow("one-line JSON") << uR"({"openapi":"3.0.0","paths":{}})"_qs << true;
        QTest::newRow("JSON spaced") << uR"({ "info": {}, "swagger" : "2.0" })"_qs << true;
        QTest::newRow("word in a value") << uR"({"name": "openapi tools"})"_qs << false;
        QTest::newRow("capitalised key") << u"OpenAPI: 3.0.0"_qs << false;
        QTest::newRow("indented YAML key") << u"  openapi: 3.0.0"_qs << false;
        QTest::newRow("empty") << QString() << false;
    }

    void looksLikeOpenAPI()
    {
        QFETCH(QString, text);
        QFETCH(bool, looks);
        QCOMPARE(Import::looksLikeOpenAPI(text), looks);
    }

    void relativePath_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("relative");
        QTest::newRow("below") << u"/a/Specs/sub/x.yaml"_qs << u"/a/Specs"_qs << u"sub/x.yaml"_qs;
        // The root matches only up to a separator, so SpecsMore is not inside Specs. A file
        // outside the root falls back to its bare name.
        QTest::newRow("prefix only") << u"/a/SpecsMore/x.yaml"_qs << u"/a/Specs"_qs << u"x.yaml"_qs;
        // This root already ends in a slash. Adding another before comparing would give // and
        // match nothing.
        QTest::newRow("root folder") << u"/x.yaml"_qs << u"/"_qs << u"x.yaml"_qs;
    }

    void relativePath()
    {
        QFETCH(QString, file);
        QFETCH(QString, root);
        QFETCH(QString, relative);
        QCOMPARE(Import::relativePath(file, root), relative);
    }

    void fileTextDropsByteOrderMark()
    {
        FolderFixture fixture;
        // The three bytes are the UTF-8 byte order mark. Left in the text, it would sit before the
        // key, which has to begin its line to be recognised.
        fixture.write(u"bom.yaml"_qs, "\xEF\xBB\xBF" "openapi: 3.0.0\n");
        const auto text = Import::fileText(m_files, QUrl::fromLocalFile(fixture.path(u"bom.yaml"_qs))).result();
        QVERIFY(text);
        QCOMPARE(*text, u"openapi: 3.0.0\n"_qs);
    }

    void fileTextPassesFileServiceFailures()
    {
        FolderFixture fixture;
        // One byte past the limit, the counterpart of the file of exactly byteLimit bytes that the
        // folder import accepts.
        fixture.writeSized(u"big.json"_qs, "{", Import::byteLimit + 1);
        const auto text = Import::fileText(m_files, QUrl::fromLocalFile(fixture.path(u"big.json"_qs))).result();
        QVERIFY(!text);
        // The error is a variant. Failures of the file service are carried through unchanged, with
        // their code, while other failures are kept as different alternatives.
        const auto *error = std::get_if<CoreTypes::CraftelError>(&text.error());
        QVERIFY(error);
        QCOMPARE(error->code, u"file.tooLarge"_qs);
        QCOMPARE(Import::errorMessage(text.error()), u"This file is larger than 50 MB, too large to open here."_qs);
    }

    void pasteboardText_data()
    {
        QTest::addColumn<bool>("copiesFile");
        QTest::addColumn<std::optional<QString>>("string");
        QTest::addColumn<std::optional<QString>>("expected");
        // Both a file and plain text are on the clipboard, and the file's contents win over the
        // text.
        QTest::newRow("copied file first") << true << std::optional(u"plain"_qs)
                                           << std::optional(QString::fromUtf8(specText()));
        QTest::newRow("text without mark") << false << std::optional(u"\uFEFFopenapi: 3"_qs)
                                           << std::optional(u"openapi: 3"_qs);
        // An empty string counts as no text at all, giving the same result as an empty clipboard.
        QTest::newRow("empty string") << false << std::optional(QString()) << std::optional<QString>();
        QTest::newRow("nothing") << false << std::optional<QString>() << std::optional<QString>();
    }

    void pasteboardText()
    {
        QFETCH(bool, copiesFile);
        QFETCH(std::optional<QString>, string);
        QFETCH(std::optional<QString>, expected);
        FolderFixture fixture;
        fixture.write(u"copied.yaml"_qs, specText());
        FakeClipboard clipboard;
        clipboard.text = string;
        if (copiesFile)
            clipboard.urls = {QUrl::fromLocalFile(fixture.path(u"copied.yaml"_qs))};
        const auto text = Import::pasteboardText(clipboard, m_files).result();
        // The outer value tells whether reading failed, the inner optional whether there was
        // anything to read. An empty clipboard is therefore a success holding nothing.
        QVERIFY(text);
        QCOMPARE(*text, expected);
    }

    void isDirectory()
    {
        FolderFixture fixture;
        fixture.write(u"a.yaml"_qs, specText());
        QVERIFY(Import::isDirectory(QUrl::fromLocalFile(fixture.root())));
        // A trailing slash is enough for the URL to count as a folder, without one having to
        // exist. The missing path at the end has no slash and is refused.
        QVERIFY(Import::isDirectory(QUrl(u"file:///nowhere/"_qs)));
        QVERIFY(!Import::isDirectory(QUrl::fromLocalFile(fixture.path(u"a.yaml"_qs))));
        QVERIFY(!Import::isDirectory(QUrl::fromLocalFile(fixture.outside(u"missing"_qs))));
    }
};

// Needs only a core application without a display, which works because the clipboard here is a
// fake one in memory.
QTEST_GUILESS_MAIN(TestOpenAPISourceImport)
#include "tst_opensourceimport.moc"
