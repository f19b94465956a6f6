#pragma once

#include "ScreenKit/QelDataTable.h"
#include "DesktopWorkspace/Tools/DevOps/QelKubernetesEngine.h"
#include "DesktopWorkspace/Tools/DevOps/QelManifestToolView.h"

namespace DesktopWorkspace {

// The Kubernetes manifest tool: the kubernetes draft on the left, checked off the main thread
// 80 ms after the last edit; on the right the resources with the checks under them, or the
// checks table, warnings first, where selecting a check marks its lines in the input. Every
// finished check clears that selection. The Resources/Checks choice and the selected check
// live in the shared dev-ops view state. The last check outlives the screen, so coming back to
// the tool shows it without checking again. Main thread only.
class QelKubernetesToolView : public QelManifestToolView
{
    Q_OBJECT

public:
    QelKubernetesToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent = nullptr);

    bool isWorking() const;
    QelDataTable *checksTable() const { return m_checks; }
    QelDataTable *resourcesTable() const { return m_resources; }
    QWidget *resourcesView() const { return m_resourcesView; }

    // A check's result with what the screen derives from it, all worked out off the main
    // thread: for thousands of documents the ordering, the table rows and the copy text alone
    // take longer than a frame.
    struct Checked
    {
        QelKubernetesEngine::Result result;
        QList<QelKubernetesEngine::Check> ordered;
        QList<QelTableRow> checkRows;
        QList<QelTableRow> resourceRows;
        QString copyText;
    };
    static Checked derive(const QString &text);

private:
    void checkFinished();
    void refresh();
    void fillResources(const Checked &checked);

    QelDevOpsViewState &m_state;
    QelDevOpsResult<QString, Checked> m_result;
    quint64 m_published = 0;
    quint64 m_filledFor = 0;
    QList<QelKubernetesEngine::Check> m_ordered;
    QelDataTable *m_checks;
    QWidget *m_resourcesView = nullptr;
    QelDataTable *m_resources = nullptr;
};

} // namespace DesktopWorkspace
