/*
 * Drives the state object behind the tool through loads of pasted text and of folders, and checks
 * what it holds before, during and after each one. Loads run in the background and return futures,
 * while results and signals reach the test as its event loop turns, so the tests wait by
 * processing events. Much of the code is about overlap: a newer load, a clear or the end of the
 * state must make an older result count for nothing. Folder tests hold one file back at a gate to
 * see a partly loaded folder, and must release it before waiting for the load to end.
 */
#include "OpenAPIFeature/Explorer/OpenAPIToolState.h"

#include "ExplorerFixtures.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

using namespace OpenAPIFeature;

namespace {

QString spec(const char *title, const char *path = "/pets")
{
    return QString::fromUtf8(specText(title, path));
}

// A valid document whose paths object is empty, so it loads and yet has nothing to show.
const QString noOperations = u"openapi: 3.0.0\ninfo:\n  title: Empty\npaths: {}\n"_qs;

// Waits while events keep being processed, since a plain blocking wait would stop this thread from
// taking in results. A load that takes over 20 seconds ends the whole test program, as there is no
// value to return.
template <typename T>
T finished(const QFuture<T> &future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 20'000))
        qFatal("load did not finish");
    // A folder load gives QFuture<void>, which has no result to read.
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

} // namespace

class TestOpenAPIToolState : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests that need no delay. Tests that set a slow or gated file make their own
    // object, so their settings do not leak into others.
    std::shared_ptr<GatedFiles> m_files = std::make_shared<GatedFiles>();

private Q_SLOTS:
    void initialValues()
    {
        OpenAPIToolState state(m_files);
        QCOMPARE(state.detailTab(), u"Request"_qs);
        QCOMPARE(state.bodyTab(), u"Auto"_qs);
        QCOMPARE(state.language(), u"cURL"_qs);
        QCOMPARE(state.responseTab(), u"Example"_qs);
        QVERIFY(state.responseStatus().isEmpty());
        QVERIFY(!state.loaded() && !state.folder() && !state.errorMessage());
        QVERIFY(state.navigatorGroups().isEmpty());
    }

    void equalValuesNotifyNobody()
    {
        OpenAPIToolState state(m_files);
        QSignalSpy search(&state, &OpenAPIToolState::searchChanged);
        QSignalSpy collapsed(&state, &OpenAPIToolState::collapsedGroupsChanged);
        state.setSearch(u"pets"_qs);
        state.setSearch(u"pets"_qs);
        state.setCollapsedGroups({u"a"_qs});
        state.setCollapsedGroups({u"a"_qs});
        // Two calls with the same value give one signal: the first changes the value and the
        // second finds nothing to change.
        QCOMPARE(search.size(), 1);
        QCOMPARE(collapsed.size(), 1);
    }

    void textLoads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::newRow("specification") << spec("Pets") << true << true << std::optional<QString>();
        // An error message does not mean that the load failed: this document is applied and held,
        // and the message is set beside it.
        QTest::newRow("no operations") << noOperations << true << true
                                       << std::optional(u"The specification contains no HTTP operations."_qs);
        QTest::newRow("empty") << QString() << false << false
                               << std::optional(u"Paste or open an OpenAPI specification first."_qs);
        QTest::newRow("no paths") << u"openapi: 3.0.0\n"_qs << false << false
                                  << std::optional(u"Expected an OpenAPI 3.x document with a paths object."_qs);
    }

    void textLoads()
    {
        QFETCH(QString, text);
        QFETCH(bool, applied);
        QFETCH(bool, loaded);
        QFETCH(std::optional<QString>, error);
        OpenAPIToolState state(m_files);
        // Selected before there is a document. The selection outlives the load only if the new
        // document has GET /pets, so the failed loads clear it as well.
        state.setSelectedID(u"GET /pets"_qs);
        QCOMPARE(finished(state.load(text)), applied);
        QCOMPARE(state.loaded().has_value(), loaded);
        QCOMPARE(state.errorMessage(), error);
        QCOMPARE(state.selectedID(), QString(text == spec("Pets") ? u"GET /pets"_qs : QString()));
    }

    void onlyTheNewestTextLoadApplies()
    {
        OpenAPIToolState state(m_files);
        // A large first text, so it usually finishes last; either way it must change nothing.
        QString large = spec("First");
        for (int i = 0; i < 2000; ++i)
            large += u"  /p%1:\n    get:\n      responses: {}\n"_qs.arg(i);
        // Both loads start before any event is processed, so the first cannot have been applied
        // when the second replaces it.
        const QFuture<bool> first = state.load(large);
        const QFuture<bool> second = state.load(spec("Second"));
        QVERIFY(finished(second));
        // A replaced load still finishes, with false as its result, so a caller waiting for it is
        // not left hanging.
        QVERIFY(!finished(first));
        QCOMPARE(state.loaded()->title, u"Second"_qs);
        // A single endpoint shows that none of the 2000 extra paths of the first text got in.
        QCOMPARE(state.loaded()->endpoints.size(), 1);
    }

    void reloadKeepsSelectionWhileTheEndpointExists()
    {
        OpenAPIToolState state(m_files);
        QVERIFY(finished(state.load(spec("A", "/pets"))));
        state.setSelectedID(u"GET /pets"_qs);
        // The selection is an id of method and path, so it carries over to another document that
        // has the same endpoint. The next one has only /dogs, and the selection is cleared.
        QVERIFY(finished(state.load(spec("B", "/pets"))));
        QCOMPARE(state.selectedID(), u"GET /pets"_qs);
        QVERIFY(finished(state.load(spec("C", "/dogs"))));
        QVERIFY(state.selectedID().isEmpty());
    }

    void draftsKeptAndDropped()
    {
        OpenAPIToolState state(m_files);
        QVERIFY(finished(state.load(spec("A"))));
        OpenAPIRequestDraft draft;
        draft.server = u"https://x.test"_qs;
        state.setDraft(u"GET /pets"_qs, draft);
        state.setSelectedID(u"GET /pets"_qs);
        state.setSelectedID(QString());
        // This text has no paths object, so the load fails. The document is dropped but the drafts
        // stay, so a mistake in the text does not cost the user their input. Only the next
        // successful load drops them.
        QVERIFY(!finished(state.load(u"openapi: 3.0.0\n"_qs)));
        QCOMPARE(state.drafts().size(), 1);
        QVERIFY(!state.loaded());
        QVERIFY(finished(state.load(spec("B"))));
        QVERIFY(state.drafts().isEmpty());

        state.setDraft(u"GET /pets"_qs, draft);
        state.clear();
        QVERIFY(state.drafts().isEmpty());
        QVERIFY(!state.loaded() && !state.errorMessage() && !state.loadedSource());
    }

    // A dropped document (and the index made of it) is freed on the pool, not kept: soon
    // after, a string read from it has no other owner.
    void droppedDocumentsAreFreed_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::addRow("cleared") << false;
        QTest::addRow("replaced by another") << true;
    }
    void droppedDocumentsAreFreed()
    {
        QFETCH(bool, replaced);
        OpenAPIToolState state(m_files);
        QVERIFY(finished(state.load(spec("A", "/cats"))));
        // Copying a QString shares its data with the original, so this string is not detached as
        // long as the document still holds the path.
        QString path = state.loaded()->endpoints.value(0).path;
        // Without this check the test would prove nothing: if the data were not shared to begin
        // with, the wait below would succeed at once.
        QVERIFY(!path.isDetached());
        if (replaced)
            QVERIFY(finished(state.load(spec("B", "/dogs"))));
        else
            state.clear();
        // The freeing happens on another thread some time later, so this has to be retried. The
        // text itself stays valid because path now owns it alone.
        QTRY_VERIFY(path.isDetached());
        QCOMPARE(path, u"/cats"_qs);
    }

    void clearDropsARunningLoad()
    {
        OpenAPIToolState state(m_files);
        const QFuture<bool> load = state.load(spec("Late"));
        state.clear();
        // clear() counts like a newer load: the running one ends with false and its document is
        // not applied.
        QVERIFY(!finished(load));
        QVERIFY(!state.loaded());
    }

    void textLoadKeepsCollapsedGroups()
    {
        OpenAPIToolState state(m_files);
        // Set before there is a document, and left alone by a text load. A folder load does change
        // this set, as it collapses the files it brings.
        state.setCollapsedGroups({u"Endpoints"_qs});
        QVERIFY(finished(state.load(spec("A"))));
        QCOMPARE(state.collapsedGroups(), QSet<QString>{u"Endpoints"_qs});
    }

    // The navigator reads the groups as soon as a document arrives; the index must be there by
    // then, built on the pool for that very document.
    void indexArrivesWithEachLoad()
    {
        OpenAPIToolState state(m_files);
        QStringList seen;
        // The checks run inside the signal, because looking after the load would not show whether
        // the index was already there when listeners were told.
        connect(&state, &OpenAPIToolState::loadedChanged, this, [&] {
            if (state.loaded()) {
                QVERIFY(state.navigatorIndex());
                // value(0) gives a default object when a list is empty, so a missing group shows
                // up as an empty path in the comparison below and not as a crash.
                seen.append(state.navigatorIndex()->groups(u"").value(0).endpoints.value(0).path);
            }
        });
        QVERIFY(finished(state.load(spec("A", "/cats"))));
        QVERIFY(finished(state.load(spec("B", "/dogs"))));
        // Exactly two entries also show that the signal came once per load while a document was
        // held.
        QCOMPARE(seen, (QStringList{u"/cats"_qs, u"/dogs"_qs}));
        state.setSearch(u"zzz"_qs);
        QVERIFY(state.navigatorGroups().isEmpty());
        state.setSearch(u"dog"_qs);
        QCOMPARE(state.navigatorGroups().size(), 1);
        state.clear();
        QVERIFY(!state.navigatorIndex());
        QVERIFY(state.navigatorGroups().isEmpty());
    }

    void indexArrivesWithEachFolderPublication()
    {
        FolderFixture fixture;
        fixture.write(u"a.yaml"_qs, specText("A"));
        fixture.write(u"b.yaml"_qs, specText("B"));
        auto files = std::make_shared<GatedFiles>();
        // With b.yaml held at the gate, the first folder published can only contain a.yaml.
        files->slowName = u"a.yaml"_qs;
        files->gatedName = u"b.yaml"_qs;
        OpenAPIToolState state(files);
        QVERIFY(finished(state.load(spec("Text"))));
        QList<qsizetype> groupCounts;
        connect(&state, &OpenAPIToolState::folderChanged, this, [&] {
            // The signal also matters when the folder goes away, and then there is no index to
            // check.
            if (!state.folder())
                return;
            // A failing QVERIFY here leaves only the lambda, but the test is still recorded as
            // failed.
            QVERIFY(state.navigatorIndex());
            groupCounts.append(state.navigatorIndex()->groups(u"").size());
        });
        // Dropping the text's document leaves the folder's index alone.
        connect(&state, &OpenAPIToolState::loadedChanged, this, [&] {
            if (state.folder())
                QVERIFY(state.navigatorIndex());
        });
        const QFuture<void> load = state.loadFolder(QUrl::fromLocalFile(fixture.root()));
        // The gate must not open before the partial folder has been seen, or both files could
        // arrive together and the first count would be 2.
        QTRY_VERIFY(state.folder());
        files->gate.release();
        finished(load);
        QCOMPARE(groupCounts.first(), 1);
        QCOMPARE(groupCounts.last(), 2);
        QCOMPARE(state.navigatorGroups().last().name, u"B"_qs);
    }

    void folderLoad()
    {
        FolderFixture fixture;
        fixture.write(u"b.yaml"_qs, specText("B"));
        fixture.write(u"a.yaml"_qs, specText("A"));
        OpenAPIToolState state(m_files);
        QVERIFY(finished(state.load(spec("Text"))));
        OpenAPIRequestDraft draft;
        state.setDraft(u"GET /pets"_qs, draft);
        state.setSelectedID(u"GET /pets"_qs);
        const QFuture<void> load = state.loadFolder(QUrl::fromLocalFile(fixture.root()));
        // Checked before any event is processed: drafts and selection are dropped by the call
        // itself, not when the files arrive.
        QVERIFY(state.drafts().isEmpty() && state.selectedID().isEmpty());
        QVERIFY(state.loaded()); // shown until the first folder arrives
        finished(load);
        QVERIFY(!state.loaded());
        QCOMPARE(state.folder()->files.size(), 2);
        // Each file of a new folder starts out collapsed, under the same id as its navigator
        // group.
        QCOMPARE(state.collapsedGroups(), (QSet<QString>{u"file:a.yaml"_qs, u"file:b.yaml"_qs}));
        const QList<EndpointGroup> groups = state.navigatorGroups();
        QCOMPARE(groups.size(), 2);
        // b.yaml was written first, so the order of the groups does not come from the order of
        // writing.
        QCOMPARE(groups.first().name, u"A"_qs);
    }

    void folderFailure()
    {
        FolderFixture fixture;
        OpenAPIToolState state(m_files);
        QVERIFY(finished(state.load(spec("Text"))));
        // The folder holds no files. The text's document is gone afterwards even though nothing
        // took its place.
        finished(state.loadFolder(QUrl::fromLocalFile(fixture.root())));
        QVERIFY(!state.loaded() && !state.folder());
        QCOMPARE(state.errorMessage(), std::optional(u"No OpenAPI 3.x files found in \u201CSpecs\u201D."_qs));
    }

    void textLoadDuringAnImport()
    {
        FolderFixture fixture;
        fixture.write(u"a.yaml"_qs, specText("A"));
        fixture.write(u"b.yaml"_qs, specText("B"));
        auto files = std::make_shared<GatedFiles>();
        files->slowName = u"a.yaml"_qs;
        files->gatedName = u"b.yaml"_qs;
        OpenAPIToolState state(files);
        const QFuture<void> folder = state.loadFolder(QUrl::fromLocalFile(fixture.root()));
        QTRY_VERIFY(state.folder()); // a partial folder with a.yaml
        const QFuture<bool> text = state.load(spec("Text"));
        // The partial folder disappears as soon as the text load is called, before its result is
        // known.
        QVERIFY(!state.folder());
        // Released only now, so the rest of the import goes on after it was replaced. Its future
        // still finishes, but b.yaml must not bring the folder back.
        files->gate.release();
        QVERIFY(finished(text));
        finished(folder);
        QVERIFY(!state.folder());
        QCOMPARE(state.loaded()->title, u"Text"_qs);
    }

    void collapseMemoryAcrossPublications()
    {
        FolderFixture fixture;
        fixture.write(u"A.yaml"_qs, specText("A"));
        fixture.write(u"B.yaml"_qs, specText("B"));
        fixture.write(u"C.yaml"_qs, specText("C"));
        auto files = std::make_shared<GatedFiles>();
        files->slowName = u"B.yaml"_qs;
        files->gatedName = u"C.yaml"_qs;
        OpenAPIToolState state(files);
        const QFuture<void> load = state.loadFolder(QUrl::fromLocalFile(fixture.root()));
        // There is no folder until the first publication, hence the 0. Two files means that A and
        // B are in and C is still held at the gate.
        QTRY_COMPARE(state.folder() ? state.folder()->files.size() : 0, 2);
        QCOMPARE(state.collapsedGroups(), (QSet<QString>{u"file:A.yaml"_qs, u"file:B.yaml"_qs}));
        state.setCollapsedGroups({u"file:B.yaml"_qs}); // the user expands A
        files->gate.release();
        finished(load);
        QCOMPARE(state.folder()->files.size(), 3);
        // A publication collapses only files that were not there before. C is added, while A stays
        // expanded as the user left it.
        QCOMPARE(state.collapsedGroups(), (QSet<QString>{u"file:B.yaml"_qs, u"file:C.yaml"_qs}));
    }

    void resultsAfterTheStateIsGoneAreDropped()
    {
        auto state = std::make_unique<OpenAPIToolState>(m_files);
        const QFuture<bool> load = state->load(spec("Gone"));
        state.reset();
        // Waits directly on the future: finished() would go on to read a result, and a canceled
        // load has none.
        QTRY_VERIFY(load.isFinished());
        QVERIFY(load.isCanceled());
    }
};

QTEST_GUILESS_MAIN(TestOpenAPIToolState)
#include "tst_openapitoolstate.moc"
