#pragma once

#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsScreen.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"
#include "DesktopWorkspace/Tools/DevOps/QelJSONLogsEngine.h"

#include <QElapsedTimer>
#include <QPointer>

class QLabel;
class QStackedWidget;

namespace DesktopWorkspace {

class QelCodeView;
class QelDataTable;
class QelDevOpsTask;
class QelEmptyState;
class QelPopupChip;
class QelPushButton;
class QelQueryField;
class QelWorkbenchModel;

// The JSON logs tool: the jsonLogs draft read as JSON Lines into a table with a column per
// field, filtered by the filter field, with hidden columns, the selected record as indented
// JSON and the lines that were skipped. The filter, hidden columns and selected line live in
// the shared dev-ops view state. Reading runs off the main thread 80 ms after the last change,
// and so does filtering once the records are many. Main thread only.
class QelJSONLogsToolView : public QelDevOpsScreen
{
    Q_OBJECT

public:
    QelJSONLogsToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent = nullptr);
    ~QelJSONLogsToolView() override;

    // Filtering off the main thread starts above this many records.
    static constexpr qsizetype backgroundFilterRecords = 20'000;

    // Whether a reading or a filtering is pending or running.
    bool isWorking() const;
    bool showsSkipped() const;
    void setShowsSkipped(bool shows);

    QelQueryField *filterField() const { return m_filter; }
    QelPopupChip *columnsChip() const { return m_columns; }
    QStackedWidget *content() const { return m_content; }
    QelDataTable *table() const { return m_table; }
    QelCodeView *detail() const { return m_detail; }
    QWidget *skippedStrip() const { return m_strip; }
    QLabel *skippedSentence() const { return m_sentence; }
    QelPushButton *showSkippedButton() const { return m_showSkipped; }
    QWidget *skippedPopover() const { return m_popover; }
    // The fields of the shown columns, in order.
    const QStringList &shownKeys() const { return m_keys; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Filtered
    {
        quint64 reading = 0; // which published reading it was worked out for
        QString query;
        QList<int> positions;
        QString copyText;
    };

    void draftChanged();
    void readingPublished();
    void refilter();
    void applyFiltered(const Filtered &filtered);
    void refresh();
    void refreshColumns();
    void refreshSelection();
    void fillColumnsMenu();
    void toggleSkipped();
    const QelJSONLogsEngine::Parsed *shownReading() const;
    QelJSONLogsEngine::Level levelAt(int position);

    QelDevOpsViewState &m_state;
    QelDevOpsResult<QString, QelJSONLogsEngine::Parsed> m_result;
    QelDevOpsTask *m_task;
    QelLatestWork<std::optional<Filtered>> m_filterWork;
    quint64 m_reading = 0;
    Filtered m_filtered;
    QStringList m_keys;
    QList<qint8> m_levels; // by record position, worked out as rows are drawn; -1 not yet

    QelQueryField *m_filter;
    QelPopupChip *m_columns;
    QStackedWidget *m_content;
    QelEmptyState *m_empty;
    QWidget *m_running; // shown while the first reading of a text runs
    QelEmptyState *m_failure;
    QWidget *m_tableStack;
    QelDataTable *m_table;
    QelCodeView *m_detail;
    QWidget *m_strip;
    QLabel *m_sentence;
    QelPushButton *m_showSkipped;
    QPointer<QWidget> m_popover;
    QElapsedTimer m_popoverClosed;
};

} // namespace DesktopWorkspace
