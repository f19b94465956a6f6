#pragma once

#include "DesktopWorkspace/Tools/DevOps/QelComposeEngine.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"

#include <QWidget>

class QStackedWidget;

namespace DesktopWorkspace {

class QelCodeView;
class QelDevOpsColumn;
class QelEmptyState;
class QelSegmented;
class QelStatus;
class QelWorkbenchModel;
class QelYAMLInputPane;

// The Docker Compose tool: the compose draft on the left, checked off the main thread 80 ms
// after the last edit; on the right the services with their dependencies and the checks, or
// the merged file. A structural fault shows in the status, the card and on its input line.
// The Services/Merged choice lives in the shared dev-ops view state. Main thread only.
class QelComposeToolView : public QWidget
{
    Q_OBJECT

public:
    QelComposeToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent = nullptr);

    bool isWorking() const;
    QelStatus *status() const { return m_status; }
    QelYAMLInputPane *input() const { return m_input; }
    QelSegmented *viewPicker() const { return m_picker; }
    QStackedWidget *content() const { return m_content; }
    QelDevOpsColumn *services() const { return m_services; }
    QelCodeView *merged() const { return m_merged; }
    QelEmptyState *failure() const { return m_failure; }

private:
    void draftChanged();
    void refresh();
    void fillServices(const QelComposeEngine::Report &report);
    const QelComposeEngine::Result *shownResult() const;

    QelWorkbenchModel &m_model;
    QelDevOpsViewState &m_state;
    QelDevOpsResult<QString, QelComposeEngine::Result> m_result;
    QelDevOpsPause *m_pause;
    quint64 m_published = 0; // results published so far
    quint64 m_servicesFor = 0; // the result the Services view was filled from
    quint64 m_mergedFor = 0;

    QelStatus *m_status;
    QelYAMLInputPane *m_input;
    QelSegmented *m_picker;
    QStackedWidget *m_content;
    QelEmptyState *m_empty;
    QWidget *m_running;
    QelEmptyState *m_failure = nullptr;
    QelDevOpsColumn *m_services = nullptr;
    QelCodeView *m_merged;
};

} // namespace DesktopWorkspace
