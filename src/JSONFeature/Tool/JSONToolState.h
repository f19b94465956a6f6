#pragma once

#include "CoreTypes/LiveSchedule.h"
#include "Engines/JSON/JSONTreeSnapshot.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <optional>

namespace HostPlatform {
class SerialJobs;
struct JsonError;
}

namespace JSONFeature {

// The state behind the JSON screen: it parses the input off the main thread into an outline,
// keeps which rows are open, filters them by the search and publishes what the screen shows.
// It only reads the input; Format and Minify belong to the host. Main thread only.
class JSONToolState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString outputView READ outputView WRITE setOutputView NOTIFY outputViewChanged)
    Q_PROPERTY(bool wrapsLines READ wrapsLines WRITE setWrapsLines NOTIFY wrapsLinesChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(bool isParsing READ isParsing NOTIFY isParsingChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(qsizetype lineCount READ lineCount NOTIFY lineCountChanged)

public:
    explicit JSONToolState(QObject *parent = nullptr);
    ~JSONToolState() override;

    QString outputView() const { return m_outputView; } // "Tree" or "Code"; never read here
    void setOutputView(const QString &view);
    bool wrapsLines() const { return m_wrapsLines; }
    void setWrapsLines(bool wraps);
    QString search() const { return m_search; }
    // Every assignment, also of an equal text, filters again.
    void setSearch(const QString &search);

    std::optional<qsizetype> selectedID() const { return m_selectedID; }
    const std::optional<JSONTreeSnapshot> &snapshot() const { return m_snapshot; }
    const QList<JSONTreeRow> &visibleRows() const { return m_visibleRows; }
    const QSet<qsizetype> &expanded() const { return m_expanded; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool isParsing() const { return m_isParsing; }
    bool isSearching() const { return m_isSearching; }
    qsizetype lineCount() const { return m_lineCount; }
    const CoreTypes::LiveSchedule &parseSchedule() const { return m_parseSchedule; }
    const CoreTypes::LiveSchedule &searchSchedule() const { return m_searchSchedule; }
    // For tests: the pacing of the next search or parse.
    void setSearchCost(CoreTypes::LiveSchedule::Duration cost) { m_searchSchedule.lastCost = cost; }
    void setParseCost(CoreTypes::LiveSchedule::Duration cost) { m_parseSchedule.lastCost = cost; }
    // The delay the search scheduled last, for tests of the pacing.
    CoreTypes::LiveSchedule::Duration lastSearchDelay() const { return m_lastSearchDelay; }

    // Loads the input text; a call supersedes the one still waiting or parsing.
    void load(const QString &text);
    // The action of a tree line: selects the row and opens or closes it.
    void toggle(const JSONTreeRow &row);
    void expandAll();
    void collapseAll();

    // The message of a parse failure: "Line 2, column 3 · Unexpected character" when the
    // reader knows where; columns count UTF-8 bytes.
    static QString parseErrorMessage(const HostPlatform::JsonError &error, const QString &text);
    // 1 plus the number of line feeds.
    static qsizetype countLines(QStringView text);

Q_SIGNALS:
    void outputViewChanged();
    void wrapsLinesChanged();
    void searchChanged();
    void selectedIDChanged();
    void snapshotChanged();
    void visibleRowsChanged();
    void expandedChanged();
    void errorMessageChanged();
    void isParsingChanged();
    void isSearchingChanged();
    void lineCountChanged();

private:
    struct LoadResult;
    void startParse();
    void publish(quint64 revision, const QString &text, qsizetype length, LoadResult result);
    void refreshSearch();
    void startSearch();
    void cancelSearch();
    void clearSearchFor();

    void setSelectedID(std::optional<qsizetype> id);
    void setSnapshot(std::optional<JSONTreeSnapshot> snapshot);
    void setVisibleRows(QList<JSONTreeRow> rows);
    void setExpanded(QSet<qsizetype> expanded);
    void openRowsWithChildren(const QList<JSONTreeRow> &rows);
    void setErrorMessage(std::optional<QString> message);
    void setParsing(bool parsing);
    void setSearching(bool searching);
    void setLineCount(qsizetype count);

    QString m_outputView = QStringLiteral("Tree");
    bool m_wrapsLines = false;
    QString m_search;
    std::optional<qsizetype> m_selectedID;
    std::optional<JSONTreeSnapshot> m_snapshot;
    QList<JSONTreeRow> m_visibleRows;
    QSet<qsizetype> m_expanded;
    QSet<qsizetype> m_containers; // the rows of the snapshot that have children
    std::optional<QString> m_errorMessage;
    bool m_isParsing = false;
    bool m_isSearching = false;
    qsizetype m_lineCount = 0;

    std::optional<QString> m_source; // the text whose result was published last
    qsizetype m_sourceLength = 0;    // its UTF-8 length
    qsizetype m_pendingLength = 0;
    quint64 m_revision = 0;
    QString m_pendingText;
    QTimer m_parseDelay;
    QTimer m_searchDelay;
    HostPlatform::SerialJobs *m_parses;
    HostPlatform::SerialJobs *m_searches;
    CoreTypes::LiveSchedule m_parseSchedule;
    CoreTypes::LiveSchedule m_searchSchedule;
    CoreTypes::LiveSchedule::Duration m_lastSearchDelay{0};
    // Counts changes of the open rows; a parse's own layout is used only if none came since.
    quint64 m_expansionRevision = 0;
    quint64 m_layoutRevision = 0;
};

} // namespace JSONFeature
