#pragma once

#include "Engines/Contracts/ToolKind.h"
#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"
#include "HostPlatform/Cancellation.h"

#include <QTimer>

#include <optional>

class QAbstractTableModel;
class QLabel;
class QTableView;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelSearchField;
class QelWorkbenchModel;

// The generic screen of a workbench tool: the kind's input panes on the left, the output card
// on the right (mode menu, query row, notes, and the preview, table, failure, code or empty
// state of the output), the status in the page's tool bar. Every change of the kind's draft
// restarts a 100 ms pause after which the model refreshes the kind; a change during the pause
// or the refresh makes the model drop that result. Main thread only.
class QelWorkbenchView : public QelToolScreen
{
    Q_OBJECT

public:
    QelWorkbenchView(ToolKind tool, QelWorkbenchModel &model, QWidget *parent = nullptr);
    ~QelWorkbenchView() override;

    ToolKind tool() const { return m_tool; }
    // The weights of the columns as laid out now.
    QList<qreal> columnWeights() const;
    // The rows the table shows: those the filter keeps, at most maximumRows.
    QList<QStringList> shownRows() const;
    static constexpr int maximumRows = 2000;

    // What the filter searches in: each row's cells joined by single spaces, case-folded.
    static QStringList searchTexts(const QList<QStringList> &rows);
    // A row is kept when its search text contains `search`, in any case; at most maximumRows.
    static QList<QStringList> filteredRows(const QList<QStringList> &rows, const QStringList &texts,
                                           const QString &search);

    QList<QelTextArea *> editors() const { return m_editors; }
    QWidget *content() const { return m_content; }

private:
    void modelChanged();
    void restartRefresh();
    void showOutput();
    void refilter();
    QWidget *makeInputPane(const QString &title, const QString &identifier, QString QelWorkbenchDraft::*field, bool isInput);
    QWidget *makeTableArea(const QelWorkbenchOutput &output);

    ToolKind m_tool;
    QelWorkbenchModel &m_model;
    QelWorkbenchDraft m_draft;
    std::optional<QelWorkbenchOutput> m_shownOutput;
    QTimer m_debounce;
    HostPlatform::CancellationToken m_caller;

    QList<QelTextArea *> m_editors;
    QelSearchField *m_fileName = nullptr;
    QWidget *m_modeMenu = nullptr;
    QWidget *m_queryField = nullptr;
    QLabel *m_notes;
    QVBoxLayout *m_contentLayout;
    QWidget *m_content = nullptr;
    QelSearchField *m_filter = nullptr;
    QAbstractTableModel *m_table = nullptr;
    QStringList m_searchTexts;
};

} // namespace DesktopWorkspace
