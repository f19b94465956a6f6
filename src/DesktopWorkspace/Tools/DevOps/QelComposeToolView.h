#pragma once

#include "DesktopWorkspace/Tools/DevOps/QelComposeEngine.h"
#include "DesktopWorkspace/Tools/DevOps/QelManifestToolView.h"

namespace DesktopWorkspace {

class QelCodeView;
class QelDevOpsTask;
class QelDevOpsColumn;

// The Docker Compose tool: the compose draft on the left, checked off the main thread 80 ms
// after the last edit; on the right the services with their dependencies and the checks, or
// the merged file. A structural fault shows in the status, the card and on its input line.
// The Services/Merged choice lives in the shared dev-ops view state. Main thread only.
class QelComposeToolView : public QelManifestToolView
{
    Q_OBJECT

public:
    QelComposeToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent = nullptr);

    bool isWorking() const;
    QelDevOpsColumn *services() const { return m_services; }
    QelCodeView *merged() const { return m_merged; }

private:
    void refresh();
    void fillServices(const QelComposeEngine::Report &report);

    QelDevOpsViewState &m_state;
    QelDevOpsResult<QString, QelComposeEngine::Result> m_result;
    QelDevOpsTask *m_task;
    quint64 m_published = 0;   // results published so far
    quint64 m_servicesFor = 0; // the result the Services view was filled from
    quint64 m_mergedFor = 0;
    QelDevOpsColumn *m_services = nullptr;
    QelCodeView *m_merged;
};

} // namespace DesktopWorkspace
