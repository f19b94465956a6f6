#pragma once

#include "Engines/OpenAPI/OpenAPIParser.h"
#include "Engines/OpenAPI/OpenAPISpec.h"
#include "OpenAPIFeature/Explorer/EndpointGroup.h"
#include "OpenAPIFeature/Explorer/OpenAPIFolder.h"
#include "OpenAPIFeature/Explorer/OpenAPINavigatorIndex.h"
#include "OpenAPIFeature/Explorer/OpenAPIRequestDraft.h"

#include <QFuture>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace AppContracts {
class FileAccessService;
}

namespace OpenAPIFeature {

// What the OpenAPI explorer shows and what the user chose there. Every load, of a text or a
// folder, takes a new revision, and only the newest load's results are applied; older ones
// run to their end and are dropped. Main thread only; parsing and imports run on the pool.
class OpenAPIToolState : public QObject
{
    Q_OBJECT

public:
    explicit OpenAPIToolState(std::shared_ptr<AppContracts::FileAccessService> files, QObject *parent = nullptr);

    bool isEditorPresented() const { return m_isEditorPresented; }
    void setEditorPresented(bool presented);
    bool isFilePresented() const { return m_isFilePresented; }
    void setFilePresented(bool presented);
    bool isFolderImport() const { return m_isFolderImport; }
    void setFolderImport(bool folderImport);
    const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    // "GET /pets": the selected endpoint; empty when none.
    const QString &selectedID() const { return m_selectedID; }
    void setSelectedID(const QString &id);
    const std::optional<OpenAPISpec> &loaded() const { return m_loaded; }
    // The text last handed to a load by the screen, so it is not loaded twice.
    const std::optional<QString> &loadedSource() const { return m_loadedSource; }
    void setLoadedSource(const std::optional<QString> &source);
    const std::optional<OpenAPIFolder> &folder() const { return m_folder; }
    const QString &selectedFileID() const { return m_selectedFileID; }
    void setSelectedFileID(const QString &id);
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // The screen's own failures: the open panel, a file read or the clipboard.
    void setErrorMessage(const std::optional<QString> &message);
    const QSet<QString> &collapsedGroups() const { return m_collapsedGroups; }
    void setCollapsedGroups(const QSet<QString> &groups);
    // By draft key: the endpoint id, or the file id, a line feed and the endpoint id.
    const QMap<QString, OpenAPIRequestDraft> &drafts() const { return m_drafts; }
    void setDrafts(const QMap<QString, OpenAPIRequestDraft> &drafts);
    void setDraft(const QString &key, const OpenAPIRequestDraft &draft);
    const QString &detailTab() const { return m_detailTab; }
    void setDetailTab(const QString &tab);
    const QString &bodyTab() const { return m_bodyTab; }
    void setBodyTab(const QString &tab);
    const QString &language() const { return m_language; }
    void setLanguage(const QString &language);
    const QString &responseStatus() const { return m_responseStatus; }
    void setResponseStatus(const QString &status);
    const QString &responseTab() const { return m_responseTab; }
    void setResponseTab(const QString &tab);

    // The navigator's groups for the current search. The index behind them comes with each
    // loaded specification and folder from the pool, which builds it beside the parse; it is
    // built here only on the first call after one arrives without it, and kept.
    QList<EndpointGroup> navigatorGroups();
    const std::optional<OpenAPINavigatorIndex> &navigatorIndex() const { return m_navigatorIndex; }

    // Parses `text` on the pool. True when its result was applied as a specification (also
    // one without operations); false for a parse error or when a newer load came first.
    QFuture<bool> load(const QString &text);
    // Imports a folder on the pool, showing the folder found so far while it runs.
    QFuture<void> loadFolder(const QUrl &folder);
    // Back to nothing loaded. Takes a new revision, so no load still running shows its result.
    void clear();

Q_SIGNALS:
    void isEditorPresentedChanged();
    void isFilePresentedChanged();
    void isFolderImportChanged();
    void searchChanged();
    void selectedIDChanged();
    void loadedChanged();
    void loadedSourceChanged();
    void folderChanged();
    void selectedFileIDChanged();
    void errorMessageChanged();
    void collapsedGroupsChanged();
    void draftsChanged();
    void detailTabChanged();
    void bodyTabChanged();
    void languageChanged();
    void responseStatusChanged();
    void responseTabChanged();

private:
    // A new specification or folder with its navigator index, when the pool built it already.
    void setLoaded(std::optional<OpenAPISpec> spec, std::optional<OpenAPINavigatorIndex> index = std::nullopt);
    void setFolder(std::optional<OpenAPIFolder> folder, std::optional<OpenAPINavigatorIndex> index = std::nullopt);
    // A text load's result, applied: true for a specification.
    bool apply(std::expected<OpenAPISpec, OpenAPIParser::Error> parsed, std::optional<OpenAPINavigatorIndex> index);
    void publish(const OpenAPIFolder &folder, const OpenAPINavigatorIndex &index, int revision);

    std::shared_ptr<AppContracts::FileAccessService> m_files;

    bool m_isEditorPresented = false;
    bool m_isFilePresented = false;
    bool m_isFolderImport = false;
    QString m_search;
    QString m_selectedID;
    std::optional<OpenAPISpec> m_loaded;
    std::optional<QString> m_loadedSource;
    std::optional<OpenAPIFolder> m_folder;
    QString m_selectedFileID;
    std::optional<QString> m_errorMessage;
    QSet<QString> m_collapsedGroups;
    QMap<QString, OpenAPIRequestDraft> m_drafts;
    QString m_detailTab = QStringLiteral("Request");
    QString m_bodyTab = QStringLiteral("Auto");
    QString m_language = QStringLiteral("cURL");
    QString m_responseStatus;
    QString m_responseTab = QStringLiteral("Example");

    std::optional<OpenAPINavigatorIndex> m_navigatorIndex;
    int m_loadRevision = 0;
    QSet<QString> m_publishedFileIDs;
};

} // namespace OpenAPIFeature
