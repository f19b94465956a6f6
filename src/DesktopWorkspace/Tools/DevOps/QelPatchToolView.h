#pragma once

#include "DesktopWorkspace/Tools/DevOps/QelDevOpsScreen.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"
#include "DesktopWorkspace/Tools/DevOps/QelPatchEngine.h"

class QLabel;
class QStackedWidget;

namespace DesktopWorkspace {

class QelDevOpsTask;
class QelKVList;
class QelPatchDiffView;
class QelPatchFileList;
class QelSegmented;
class QelWorkbenchModel;

// The git patch tool: the pasted patch read 80 ms after the last change off the main thread,
// shown as its changed files with the hunks of the selected one ("Files"), or as the text
// beside a summary with the apply command ("Raw"). A problem shows as a red status, the tinted
// line and its message under the editor, and always in the Raw view, which is the frame's
// input and output cards.
class QelPatchToolView : public QelDevOpsScreen
{
    Q_OBJECT

public:
    using Result = QelDevOpsResult<QString, QelPatchEngine::Result>;

    QelPatchToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent = nullptr);

    QStackedWidget *pages() const { return pageStack(); }
    QWidget *filesPage() const { return m_files; }
    QWidget *rawPage() const { return cards(); }
    QWidget *emptyPage() const { return m_empty; }
    QStackedWidget *summary() const { return m_summary; }
    QStackedWidget *diff() const { return m_diff; }
    QelPatchFileList *fileList() const { return m_fileList; }
    QelPatchDiffView *diffView() const { return m_diffView; }
    QLabel *filesTitle() const { return m_filesTitle; }
    Result &result() { return m_result; }

private:
    void draftChanged();
    void refresh();
    // The displayed result: none for a blank draft or before the first reading.
    const QelPatchEngine::Result *shown() const;
    QWidget *makeToolbar(QLabel **title, QelSegmented **picker);
    QWidget *makeEmptyPage();
    QWidget *makeFilesPage();
    void makeRawCards();
    void showFile(const QelPatchEngine::Report &report);
    void showSummary(const QelPatchEngine::Result *result);
    void tintEditor(const QelPatchEngine::Result *result);

    QelDevOpsViewState &m_state;
    Result m_result;
    QelDevOpsTask *m_task;

    QWidget *m_empty;
    QWidget *m_files;
    QList<QelSegmented *> m_pickers;
    QLabel *m_filesTitle = nullptr;
    QelPatchFileList *m_fileList;
    QLabel *m_diffPath;
    QLabel *m_diffBadge;
    QStackedWidget *m_diff;
    QWidget *m_binary;
    QWidget *m_noContent; // a new mode, a rename or an empty file: nothing in the file changed
    QelPatchDiffView *m_diffView;
    QStackedWidget *m_summary;
    QWidget *m_summaryEmpty;
    QWidget *m_summaryFailure = nullptr;
    QWidget *m_summaryReport;
    QelKVList *m_totals;
};

} // namespace DesktopWorkspace
