#pragma once

#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelHighlight.h"
#include "ScreenKit/QelTableColumn.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsScreen.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"
#include "DesktopWorkspace/Tools/DevOps/QelTimestampEngine.h"

class QStackedWidget;

namespace DesktopWorkspace {

class QelCodeView;
class QelDataTable;
class QelDevOpsTask;
class QelEmptyState;
class QelPopupChip;
class QelPushButton;
class QelSegmented;
class QelWorkbenchModel;

// The timestamp finder: every date and Unix time in the pasted text, found 80 ms after the
// last change off the main thread and listed with its local time ("Table"), or the text with
// each rewritten in one format ("Replaced"). Finds are marked in the editor as the user types,
// those of a long text beside the main thread.
class QelTimestampToolView : public QelDevOpsScreen
{
    Q_OBJECT

public:
    struct Key
    {
        QString text; // as typed
        bool compact = false;
        friend bool operator==(const Key &, const Key &) = default;
    };
    using Result = QelDevOpsResult<Key, QelTimestampEngine::Report>;

    QelTimestampToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent = nullptr);

    QStackedWidget *content() const { return m_content; }
    QelDataTable *table() const { return m_table; }
    QelCodeView *replaced() const { return m_replaced; }
    QelEmptyState *noneFound() const { return m_none; }
    QelPushButton *compactButton() const { return m_compactButton; }
    Result &result() { return m_result; }
    QTimeZone zone() const;
    // The editor's marks of a text: every find tinted, as the highlight scan finds them.
    static QList<QelHighlight> editorMarks(const QString &text, bool compact);
    // The lines of the Replaced view: each rewritten find in the string tone.
    static QList<QelCodeLine> replacedLines(const QelTimestampEngine::Replaced &replaced);

private:
    void markFinds();
    void draftChanged();
    void refresh();
    // Records what the card shows, settled once the report is of the draft and its table made.
    void reportCard(const QString &text);
    void makeOutputCard();
    QWidget *makeNoneFound();

    QelDevOpsViewState &m_state;
    Result m_result;
    QelDevOpsTask *m_task;
    QString m_taskText; // the text the waiting task was started with
    quint64 m_reportRevision = 0; // of the report last published
    // What the output card was last built for: the same again is shown as it is.
    struct Shown
    {
        quint64 report = 0;
        int view = 0;
        int format = 0;
        QTimeZone zone;
        friend bool operator==(const Shown &, const Shown &) = default;
    };
    // The table's texts of a report, made on the pool for thousands of finds.
    struct TableTexts
    {
        Shown shown; // what they were made for
        QList<QelTimestampEngine::Match> rows;
        QStringList localTimes;
        QString copyText;
    };
    static TableTexts tableTexts(const Shown &shown, const QList<QelTimestampEngine::Match> &matches);
    void showTable(const TableTexts &texts);
    static QList<QelTableColumn> tableColumns(const QTimeZone &zone);
    QString m_timeTitle; // of the table's time column

    std::optional<Shown> m_shown;
    QString m_replacedCopy; // the card's copy text of the Replaced view
    QelLatestWork<TableTexts> m_tableTexts;
    QList<QelTimestampEngine::Match> m_rows;
    QStringList m_localTimes;
    QString m_tableCopy; // of the rows

    QelSegmented *m_picker;
    QelPopupChip *m_zoneChip;
    QelPopupChip *m_formatChip;
    QStackedWidget *m_content;
    QWidget *m_waiting;
    QelEmptyState *m_empty;
    QelEmptyState *m_none = nullptr;
    QelPushButton *m_compactButton = nullptr;
    QWidget *m_noneHost;
    QelCodeView *m_replaced;
    QelDataTable *m_table;
};

} // namespace DesktopWorkspace
