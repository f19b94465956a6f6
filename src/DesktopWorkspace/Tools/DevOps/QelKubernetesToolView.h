#pragma once

#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"
#include "DesktopWorkspace/Tools/DevOps/QelKubernetesEngine.h"

#include <QWidget>

class QStackedWidget;

namespace DesktopWorkspace {

class QelDataTable;
class QelDevOpsColumn;
class QelEmptyState;
class QelSegmented;
class QelStatus;
class QelWorkbenchModel;
class QelYAMLInputPane;

// The Kubernetes manifest tool: the kubernetes draft on the left, checked off the main thread
// 80 ms after the last edit; on the right the resources with the checks under them, or the
// checks table, warnings first, where selecting a check marks its lines in the input. Every
// finished check clears that selection. The Resources/Checks choice and the selected check
// live in the shared dev-ops view state. Main thread only.
class QelKubernetesToolView : public QWidget
{
    Q_OBJECT

public:
    QelKubernetesToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent = nullptr);

    bool isWorking() const;
    QelStatus *status() const { return m_status; }
    QelYAMLInputPane *input() const { return m_input; }
    QelSegmented *viewPicker() const { return m_picker; }
    QStackedWidget *content() const { return m_content; }
    QelDataTable *checksTable() const { return m_checks; }
    QelDataTable *resourcesTable() const { return m_resources; }
    QWidget *resourcesView() const { return m_resourcesView; }
    QelEmptyState *failure() const { return m_failure; }

private:
    void draftChanged();
    void checkFinished();
    void refresh();
    void fillResources(const QelKubernetesEngine::Report &report);
    const QelKubernetesEngine::Result *shownResult() const;

    QelWorkbenchModel &m_model;
    QelDevOpsViewState &m_state;
    QelDevOpsResult<QString, QelKubernetesEngine::Result> m_result;
    QelDevOpsPause *m_pause;
    quint64 m_published = 0;
    quint64 m_filledFor = 0;
    QList<QelKubernetesEngine::Check> m_ordered;

    QelStatus *m_status;
    QelYAMLInputPane *m_input;
    QelSegmented *m_picker;
    QStackedWidget *m_content;
    QelEmptyState *m_empty;
    QWidget *m_running;
    QelEmptyState *m_failure = nullptr;
    QelDataTable *m_checks;
    QWidget *m_resourcesView = nullptr;
    QelDataTable *m_resources = nullptr;
};

} // namespace DesktopWorkspace
