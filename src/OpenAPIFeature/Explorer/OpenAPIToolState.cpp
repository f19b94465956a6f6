/*
 * Carries a specification text or a folder from a pool thread into the explorer's observable state
 * on the main thread. A load takes a revision, does its parsing and index building on the pool,
 * then queues a closure that compares the revision before touching any field. Text results pass
 * through apply(), folder results, partial and final, through publish(). Both end in setLoaded()
 * and setFolder(), which share one navigator index, so the order in which those two are called
 * decides whether the index survives.
 */
#include "OpenAPIFeature/Explorer/OpenAPIToolState.h"

#include "Engines/OpenAPI/OpenAPIParser.h"
#include "OpenAPIFeature/Explorer/OpenAPISourceImport.h"

#include "AppContracts/FileAccessService.h"
#include "HostPlatform/ObservedValue.h"
#include "HostPlatform/ParallelPieces.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

namespace OpenAPIFeature {

using HostPlatform::storeIfChanged;

namespace {

// Runs `work` on the main thread when the state still exists by then.
template <typename Work>
void onMainThread(QPointer<OpenAPIToolState> state, Work work)
{
    // The call is posted to the application object, not to the state, because the state may be
    // gone by the time it runs. Calls posted from one thread arrive in posting order, so a
    // folder's partial results come before its final one.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state, work = std::move(work)]() mutable {
            // The pointer is tested here, on the main thread, where the state lives; the pool
            // threads only pass it along. When the state is gone the work is dropped unrun, and a
            // promise it held is cancelled once its last owner lets go.
            if (state)
                work(*state);
        },
        Qt::QueuedConnection);
}

} // namespace

OpenAPIToolState::OpenAPIToolState(std::shared_ptr<AppContracts::FileAccessService> files, QObject *parent)
    : QObject(parent), m_files(std::move(files))
{
}

// Expands to a setter's whole body: the signal goes out only when storeIfChanged reports a change,
// so a handler that sets the same value again does not start a loop of signals.
#define QUILLBOX_STORE(field, value, signal)                                                                           \
    if (storeIfChanged(field, value))                                                                                  \
        Q_EMIT signal();

void OpenAPIToolState::setEditorPresented(bool presented) { QUILLBOX_STORE(m_isEditorPresented, presented, isEditorPresentedChanged) }
void OpenAPIToolState::setFilePresented(bool presented) { QUILLBOX_STORE(m_isFilePresented, presented, isFilePresentedChanged) }
void OpenAPIToolState::setFolderImport(bool folderImport) { QUILLBOX_STORE(m_isFolderImport, folderImport, isFolderImportChanged) }
void OpenAPIToolState::setSearch(const QString &search) { QUILLBOX_STORE(m_search, search, searchChanged) }
void OpenAPIToolState::setSelectedID(const QString &id) { QUILLBOX_STORE(m_selectedID, id, selectedIDChanged) }
void OpenAPIToolState::setLoadedSource(const std::optional<QString> &source) { QUILLBOX_STORE(m_loadedSource, source, loadedSourceChanged) }
void OpenAPIToolState::setSelectedFileID(const QString &id) { QUILLBOX_STORE(m_selectedFileID, id, selectedFileIDChanged) }
void OpenAPIToolState::setErrorMessage(const std::optional<QString> &message) { QUILLBOX_STORE(m_errorMessage, message, errorMessageChanged) }
void OpenAPIToolState::setCollapsedGroups(const QSet<QString> &groups) { QUILLBOX_STORE(m_collapsedGroups, groups, collapsedGroupsChanged) }
void OpenAPIToolState::setDrafts(const QMap<QString, OpenAPIRequestDraft> &drafts) { QUILLBOX_STORE(m_drafts, drafts, draftsChanged) }
void OpenAPIToolState::setDetailTab(const QString &tab) { QUILLBOX_STORE(m_detailTab, tab, detailTabChanged) }
void OpenAPIToolState::setBodyTab(const QString &tab) { QUILLBOX_STORE(m_bodyTab, tab, bodyTabChanged) }
void OpenAPIToolState::setLanguage(const QString &language) { QUILLBOX_STORE(m_language, language, languageChanged) }
void OpenAPIToolState::setResponseStatus(const QString &status) { QUILLBOX_STORE(m_responseStatus, status, responseStatusChanged) }
void OpenAPIToolState::setResponseTab(const QString &tab) { QUILLBOX_STORE(m_responseTab, tab, responseTabChanged) }

#undef QUILLBOX_STORE

// Changes one entry in place, so a caller need not copy the whole map for setDrafts(). An equal
// draft already under the key returns early without a signal; a missing key counts as a change,
// even for a default draft.
void OpenAPIToolState::setDraft(const QString &key, const OpenAPIRequestDraft &draft)
{
    HostPlatform::assertMainThread();
    auto found = m_drafts.constFind(key);
    if (found != m_drafts.cend() && *found == draft)
        return;
    m_drafts.insert(key, draft);
    Q_EMIT draftsChanged();
}

// A specification or folder is never compared: every assignment notifies. The index is that of
// the folder while there is one, else that of the specification, so each assignment replaces
// it only when it was the replaced value's. A replaced document is freed on the pool: its
// thousands of operations take longer than a frame to free.
void OpenAPIToolState::setLoaded(std::optional<OpenAPISpec> spec, std::optional<OpenAPINavigatorIndex> index)
{
    HostPlatform::assertMainThread();
    HostPlatform::releaseInBackground(std::exchange(m_loaded, std::move(spec)));
    // With a folder present the index describes that folder and stays untouched, and an index
    // passed in is discarded. publish() relies on this when it drops the old specification after
    // setting the folder.
    if (!m_folder)
        HostPlatform::releaseInBackground(std::exchange(m_navigatorIndex, std::move(index)));
    Q_EMIT loadedChanged();
}

void OpenAPIToolState::setFolder(std::optional<OpenAPIFolder> folder, std::optional<OpenAPINavigatorIndex> index)
{
    HostPlatform::assertMainThread();
    // Read before the exchange, since afterwards the old folder can no longer be seen. Going from
    // no folder to no folder leaves the index alone, as it then belongs to the specification; from
    // a folder to none it is replaced, normally by nothing.
    const bool hadFolder = m_folder.has_value();
    HostPlatform::releaseInBackground(std::exchange(m_folder, std::move(folder)));
    if (m_folder || hadFolder)
        HostPlatform::releaseInBackground(std::exchange(m_navigatorIndex, std::move(index)));
    Q_EMIT folderChanged();
}

QList<EndpointGroup> OpenAPIToolState::navigatorGroups()
{
    HostPlatform::assertMainThread();
    if (!m_navigatorIndex) {
        // The folder comes first here for the same reason as in the setters: while there is one,
        // the index is the folder's. With neither a folder nor a specification nothing is stored
        // and the list is empty.
        if (m_folder)
            m_navigatorIndex.emplace(*m_folder);
        else if (m_loaded)
            m_navigatorIndex.emplace(*m_loaded);
        else
            return {};
    }
    return m_navigatorIndex->groups(m_search);
}

// Drops the folder at once but leaves the earlier specification, its selected endpoint and its
// drafts in place until the parse ends, so that apply() can still compare the selection with the
// new endpoints.
QFuture<bool> OpenAPIToolState::load(const QString &text)
{
    HostPlatform::assertMainThread();
    const int revision = ++m_loadRevision;
    setFolder(std::nullopt);
    setSelectedFileID(QString());

    // Shared because both the pool's closure and the main thread's need it, and a QPromise cannot
    // be copied.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    QPointer<OpenAPIToolState> self(this);
    QThreadPool::globalInstance()->start([self, text, revision, promise] {
        auto parsed = OpenAPIParser::parse(text);
        std::optional<OpenAPINavigatorIndex> index;
        if (parsed)
            index.emplace(*parsed);
        onMainThread(self, [parsed = std::move(parsed), index = std::move(index), revision,
                            promise](OpenAPIToolState &state) mutable {
            // The revision is compared first, so an outdated result never reaches apply() and
            // yields false. With loads 4 and 5 started in turn, the counter stands at 5 and the
            // result of load 4 is dropped, whichever parse ends first.
            promise->addResult(state.m_loadRevision == revision && state.apply(std::move(parsed), std::move(index)));
            promise->finish();
        });
    });
    return future;
}

// Runs only for the current revision, so no folder has been published since load() removed the old
// one. setLoaded() therefore takes the index over together with the specification.
bool OpenAPIToolState::apply(std::expected<OpenAPISpec, OpenAPIParser::Error> parsed,
                             std::optional<OpenAPINavigatorIndex> index)
{
    if (!parsed) {
        setLoaded(std::nullopt);
        setSelectedID(QString());
        setErrorMessage(OpenAPIParser::errorMessage(parsed.error()));
        return false;
    }
    const auto &endpoints = parsed->endpoints;
    // Must be worked out before the move below, because the endpoints are a reference into the
    // parsed result. A selection of "GET /pets" survives an edited text that still has that
    // endpoint; otherwise it is cleared.
    const bool keepsSelection = std::any_of(endpoints.cbegin(), endpoints.cend(),
                                            [&](const auto &endpoint) { return endpoint.id() == m_selectedID; });
    const bool hasEndpoints = !endpoints.isEmpty();
    setLoaded(std::move(*parsed), std::move(index));
    if (!keepsSelection)
        setSelectedID(QString());
    setDrafts({});
    setErrorMessage(hasEndpoints ? std::nullopt
                                 : std::optional<QString>(QStringLiteral("The specification contains no HTTP operations.")));
    return true;
}

// Leaves the folder or specification shown before in place until the first partial result or the
// end of the import. Selection, drafts and collapsed groups are reset at once, since they refer to
// the earlier content.
QFuture<void> OpenAPIToolState::loadFolder(const QUrl &folder)
{
    HostPlatform::assertMainThread();
    const int revision = ++m_loadRevision;
    setSelectedID(QString());
    setSelectedFileID(QString());
    setDrafts({});
    setCollapsedGroups({});
    // Has to be emptied for each import: a file id left over from an earlier one would count as
    // seen, and its group would start open.
    m_publishedFileIDs.clear();

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    QPointer<OpenAPIToolState> self(this);
    // The file service is captured as a shared pointer of its own, so the import can run to its
    // end even if the state is destroyed meanwhile.
    QThreadPool::globalInstance()->start([self, files = m_files, folder, revision, promise] {
        auto progress = [self, revision](const OpenAPIFolder &partial) {
            // The index is built in the capture list, on the importing thread, and travels with
            // its copy of the partial folder. The main thread only stores the two.
            onMainThread(self, [partial, index = OpenAPINavigatorIndex(partial), revision](OpenAPIToolState &state) {
                state.publish(partial, index, revision);
            });
        };
        auto imported = OpenAPISourceImport::importFolder(*files, folder, progress);
        std::optional<OpenAPINavigatorIndex> index;
        if (imported)
            index.emplace(*imported);
        onMainThread(self, [imported = std::move(imported), index = std::move(index), revision,
                            promise](OpenAPIToolState &state) {
            if (imported)
                state.publish(*imported, *index, revision);
            else if (state.m_loadRevision == revision) {
                // The folder goes first. If setLoaded() ran while a folder was still there, it
                // would keep the index; in this order whichever of the two owned the index takes
                // it along.
                state.setFolder(std::nullopt);
                state.setLoaded(std::nullopt);
                state.setErrorMessage(imported.error().description());
            }
            promise->finish();
        });
    });
    return future;
}

void OpenAPIToolState::publish(const OpenAPIFolder &folder, const OpenAPINavigatorIndex &index, int revision)
{
    if (revision != m_loadRevision)
        return;
    QSet<QString> collapsed = m_collapsedGroups;
    for (const OpenAPIFolder::File &file : folder.files) {
        // Each file is collapsed only at its first appearance. If the first partial result holds
        // a, the user opens it, and the next holds a and b, only "file:b" is added and a stays
        // open.
        if (!m_publishedFileIDs.contains(file.id)) {
            m_publishedFileIDs.insert(file.id);
            collapsed.insert(QStringLiteral("file:") + file.id);
        }
    }
    // Set ahead of the folder, so that listeners to folderChanged() already find the new files
    // collapsed.
    setCollapsedGroups(collapsed);
    setFolder(folder, index);
    if (m_loaded)
        setLoaded(std::nullopt);
    setErrorMessage(std::nullopt);
}

void OpenAPIToolState::clear()
{
    HostPlatform::assertMainThread();
    // Raised even when nothing is loaded, because a load may still be under way.
    ++m_loadRevision;
    if (m_loaded)
        setLoaded(std::nullopt);
    if (m_folder)
        setFolder(std::nullopt);
    setSelectedID(QString());
    setSelectedFileID(QString());
    setErrorMessage(std::nullopt);
    setLoadedSource(std::nullopt);
    setDrafts({});
}

} // namespace OpenAPIFeature
