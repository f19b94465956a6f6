#pragma once

#include "CoreTypes/LiveSchedule.h"
#include "Engines/Log/LogRecords.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace HostPlatform {
class SerialJobs;
}

namespace LogFeature {

// The state behind the log screen: it parses the input off the main thread, narrows the rows
// by level, search and stack trace on a second background job, keeps the selection on a
// visible row and derives the visible columns. Each kind of work runs one job at a time and
// only the newest result is published. Main thread only.
class LogToolState : public QObject
{
    Q_OBJECT

public:
    static inline const QString allLevels = QStringLiteral("ALL");

    explicit LogToolState(QObject *parent = nullptr);
    ~LogToolState() override;

    LogInputFormat format() const { return m_format; }
    void setFormat(LogInputFormat format);
    // The filters: every assignment, also of an equal value, filters again.
    QString level() const { return m_level; }
    void setLevel(const QString &level);
    QString search() const { return m_search; }
    void setSearch(const QString &search);
    QString searchField() const { return m_searchField; } // empty: the raw line
    void setSearchField(const QString &field);
    bool hasStackTrace() const { return m_hasStackTrace; }
    void setHasStackTrace(bool only);

    std::optional<qint64> selectedID() const { return m_selectedID; }
    void setSelectedID(std::optional<qint64> id);
    const QSet<QString> &selectedColumns() const { return m_selectedColumns; }
    void setSelectedColumns(QSet<QString> columns);
    void showColumn(const QString &column, bool shown);

    const LogSnapshot &snapshot() const { return m_snapshot; }
    const QList<LogRow> &visibleRows() const { return m_visibleRows; }
    bool isParsing() const { return m_isParsing; }
    bool isFiltering() const { return m_isFiltering; }
    const CoreTypes::LiveSchedule &parseSchedule() const { return m_parseSchedule; }
    const CoreTypes::LiveSchedule &filterSchedule() const { return m_filterSchedule; }
    // For tests: the pacing of the next parse or filter run.
    void setParseCost(CoreTypes::LiveSchedule::Duration cost) { m_parseSchedule.lastCost = cost; }
    void setFilterCost(CoreTypes::LiveSchedule::Duration cost) { m_filterSchedule.lastCost = cost; }
    quint64 revision() const { return m_revision; }

    // Requests a parse of the text in the current format; paced by the last parse's cost
    // when `debounced`.
    void update(const QString &text, bool debounced);

    std::optional<LogRow> selectedRow() const;
    QStringList visibleColumns() const;
    bool showsProgress() const;
    // Steps the selection through the visible rows, wrapping at both ends.
    void moveSelection(int offset);
    // "1 / 10": the selection's place among the visible rows, or "0 / 0".
    QString positionText() const;

    // Level words in level order: errors, warnings, info, then the rest; ties by text.
    static QStringList levelOrder(QStringList words);
    static QList<LogRow> filterRows(const QList<LogRow> &rows, const QString &search, const QString &searchField,
                                    const QString &level, bool hasStackTrace);

Q_SIGNALS:
    void formatChanged();
    void levelChanged();
    void searchChanged();
    void searchFieldChanged();
    void hasStackTraceChanged();
    void selectedIDChanged();
    void selectedColumnsChanged();
    void snapshotChanged();
    void visibleRowsChanged();
    void isParsingChanged();
    void isFilteringChanged();

private:
    void startParse();
    void commit(quint64 revision, const QString &text, qsizetype length, LogInputFormat format, LogSnapshot snapshot);
    void scheduleFilter();
    void startFilter();
    void cancelFilter();
    void revalidateSelection();
    void setVisibleRows(QList<LogRow> rows);
    void setParsing(bool parsing);
    void setFiltering(bool filtering);

    LogInputFormat m_format = LogInputFormat::automatic;
    QString m_level = allLevels;
    QString m_search;
    QString m_searchField;
    bool m_hasStackTrace = false;
    std::optional<qint64> m_selectedID;
    QSet<QString> m_selectedColumns;
    LogSnapshot m_snapshot;
    QList<LogRow> m_visibleRows;
    bool m_isParsing = false;
    bool m_isFiltering = false;

    std::optional<QString> m_source;
    qsizetype m_sourceLength = 0; // its UTF-8 length
    std::optional<LogInputFormat> m_parsedFormat;
    quint64 m_revision = 0;
    QString m_pendingText;
    LogInputFormat m_pendingFormat = LogInputFormat::automatic;
    QTimer m_parseDelay;
    QTimer m_filterDelay;
    HostPlatform::SerialJobs *m_parses;
    HostPlatform::SerialJobs *m_filters;
    CoreTypes::LiveSchedule m_parseSchedule;
    CoreTypes::LiveSchedule m_filterSchedule;
};

} // namespace LogFeature
