#pragma once

#include "Engines/Text/QelStatusTone.h"
#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/Logs/QelLogEngine.h"
#include "DesktopWorkspace/Tools/Logs/QelLogFiles.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace DesktopWorkspace {

// The Logs tool's state: the log text and the marks of merged files, the user's filters,
// the order, the user's log rules and the selected entry. Every change that affects the
// result asks the engine for a new projection off the main thread; only the newest one is
// published.
class QelLogModel : public QelModel
{
    Q_OBJECT

public:
    using Projection = QelLogProjection;

    struct StatusParts
    {
        QString text;
        QelStatusTone tone = QelStatusTone::none;
        QStringList facts;
        friend bool operator==(const StatusParts &, const StatusParts &) = default;
    };

    // The workspace's model: the saved rules, kept in the standard user defaults.
    explicit QelLogModel(QObject *parent = nullptr);
    // Without `rules` the saved ones when `persistsRules`, else none.
    QelLogModel(std::optional<QList<QelLogRule>> rules, bool persistsRules, QObject *parent = nullptr);
    ~QelLogModel() override;

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    const QList<QelLogSourceMark> &sources() const { return m_sources; }
    const QList<QelLogFieldFilter> &filters() const { return m_filters; }
    void setFilters(const QList<QelLogFieldFilter> &filters);
    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    const QString &level() const { return m_level; }
    void setLevel(const QString &level);
    const std::optional<QString> &trace() const { return m_trace; }
    void setTrace(const std::optional<QString> &trace);
    QelLogOrder order() const { return m_order; }
    void setOrder(QelLogOrder order);
    const QList<QelLogRule> &rules() const { return m_rules; }
    void setRules(const QList<QelLogRule> &rules);
    std::optional<int> selected() const { return m_selected; }
    void setSelected(std::optional<int> id) { update(m_selected, id); }
    bool inputOpen() const { return m_inputOpen; }
    void setInputOpen(bool open) { update(m_inputOpen, open); }
    bool isDropTargeted() const { return m_isDropTargeted; }
    void setDropTargeted(bool targeted) { update(m_isDropTargeted, targeted); }
    quint64 sourceRevision() const { return m_sourceRevision; }

    // A new log in place of the old one, with the filters reset.
    void replaceInput(const QString &text);
    // Reads dropped files and folders in the background and merges them.
    void addFiles(const QStringList &paths);
    // Merges a loaded result: each file with its mark, then the outcome in the input notice.
    void mergeLoaded(const QelLogFiles::Loaded &loaded);
    // Merges one file's text into the log under its own mark.
    void appendSource(const QString &text, const QString &name);

    // A log with files merged into it: the new text and marks, and whether the order is to
    // switch to oldest first (files added to a log that already held text).
    struct Merged
    {
        QString text;
        QList<QelLogSourceMark> sources;
        bool switchesOrder = false;
        bool changed = false;
    };
    // Pure, so the background load can build the merged log too.
    static Merged merged(const QString &text, const QList<QelLogSourceMark> &sources,
                         const QList<QelLogFiles::File> &files);
    void applyFilter(const QelLogFieldFilter &filter);
    void removeFilter(const QelLogFieldFilter &filter);

    const Projection &projection() const { return m_work->value(); }
    QelLatestWork<Projection> &work() { return *m_work; }
    // The selected entry's raw text, else those of the shown entries.
    QString copyText() const;
    QString copyLabel() const;
    QString outputText() const { return copyText(); }
    int matchCount(const QUuid &ruleID) const { return projection().ruleCounts.value(ruleID); }
    int enabledRuleCount() const;
    StatusParts statusParts() const;

    // The outcome text of a load, empty when there is nothing to report.
    static QString loadOutcome(const QelLogFiles::Loaded &loaded);

    // Asks for a new projection; with `textChanged` the shown one is dropped at once.
    void refresh(bool textChanged = false);

private:
    void textChanged(const QString &old);
    void apply(const Merged &merged);
    bool selectionIsListed() const;

    QString m_text;
    QList<QelLogSourceMark> m_sources;
    bool m_isAppending = false;
    QList<QelLogFieldFilter> m_filters;
    QString m_query;
    QString m_level = QStringLiteral("All");
    std::optional<QString> m_trace;
    QelLogOrder m_order = QelLogOrder::written;
    QList<QelLogRule> m_rules;
    bool m_persistsRules = false;
    std::optional<int> m_selected;
    bool m_inputOpen = true;
    bool m_isDropTargeted = false;
    quint64 m_sourceRevision = 0;
    std::shared_ptr<QelLogEngine> m_engine = std::make_shared<QelLogEngine>();
    QelLatestWork<Projection> *m_work;
};

// A count written for the current locale, with its grouping.
QString formatGroupedCount(qint64 count);

} // namespace DesktopWorkspace
