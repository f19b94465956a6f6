#pragma once

#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"
#include "DesktopWorkspace/Tools/DevOps/QelPatchEngine.h"

#include <QWidget>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelDevOpsTask;
class QelKVList;
class QelPaneCard;
class QelPatchDiffView;
class QelPatchFileList;
class QelSegmented;
class QelShownOutput;
class QelStatus;
class QelTextArea;
class QelWorkbenchModel;

// The git patch tool: the pasted patch read 80 ms after the last change off the main thread,
// shown as its changed files with the hunks of the selected one ("Files"), or as the text
// beside a summary with the apply command ("Raw"). A problem shows as a red status, the tinted
// line and its message under the editor, and always in the Raw view.
class QelPatchToolView : public QWidget
{
    Q_OBJECT

public:
    using Result = QelDevOpsResult<QString, QelPatchEngine::Result>;

    QelPatchToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent = nullptr);

    QelStatus *status() const { return m_status; }
    QelTextArea *editor() const { return m_editor; }
    QStackedWidget *pages() const { return m_pages; }
    QWidget *filesPage() const { return m_files; }
    QWidget *rawPage() const { return m_raw; }
    QWidget *emptyPage() const { return m_empty; }
    QStackedWidget *summary() const { return m_summary; }
    QStackedWidget *diff() const { return m_diff; }
    QelPatchFileList *fileList() const { return m_fileList; }
    QelPatchDiffView *diffView() const { return m_diffView; }
    QLabel *filesTitle() const { return m_filesTitle; }
    QWidget *inlineError() const { return m_inlineError; }
    Result &result() { return m_result; }

private:
    void draftChanged();
    void refresh();
    // The displayed result: none for a blank draft or before the first reading.
    const QelPatchEngine::Result *shown() const;
    QWidget *makeToolbar(QLabel **title, QelSegmented **picker);
    QWidget *makeEmptyPage();
    QWidget *makeFilesPage();
    QWidget *makeRawPage();
    void showFile(const QelPatchEngine::Report &report);
    void showSummary(const QelPatchEngine::Result *result);
    void tintEditor(const QelPatchEngine::Result *result);

    QelWorkbenchModel &m_model;
    QelDevOpsViewState &m_state;
    Result m_result;
    QelShownOutput *m_shownOutput;
    QelDevOpsTask *m_task;

    QelStatus *m_status;
    QStackedWidget *m_pages;
    QWidget *m_empty;
    QWidget *m_files;
    QWidget *m_raw;
    QList<QelSegmented *> m_pickers;
    QLabel *m_filesTitle = nullptr;
    QelPatchFileList *m_fileList;
    QLabel *m_diffPath;
    QLabel *m_diffBadge;
    QStackedWidget *m_diff;
    QWidget *m_binary;
    QelPatchDiffView *m_diffView;
    QelTextArea *m_editor;
    QVBoxLayout *m_inputColumn;
    QWidget *m_inlineError = nullptr;
    QStackedWidget *m_summary;
    QWidget *m_summaryEmpty;
    QWidget *m_summaryFailure = nullptr;
    QWidget *m_summaryReport;
    QelKVList *m_totals;
};

} // namespace DesktopWorkspace
