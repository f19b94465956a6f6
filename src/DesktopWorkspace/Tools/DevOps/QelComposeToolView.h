#pragma once

#include "ScreenKit/QelCodeLine.h"
#include "DesktopWorkspace/Tools/DevOps/QelComposeEngine.h"
#include "DesktopWorkspace/Tools/DevOps/QelManifestToolView.h"

namespace DesktopWorkspace {

class QelCodeView;
class QelComposeServiceList;

// The Docker Compose tool: the compose draft on the left, checked off the main thread 80 ms
// after the last edit; on the right the services with their dependencies and the checks, or
// the merged file. A structural fault shows in the status, the card and on its input line.
// The Services/Merged choice lives in the shared dev-ops view state. The last check outlives
// the screen, so coming back to the tool shows it without checking again. Main thread only.
class QelComposeToolView : public QelManifestToolView
{
    Q_OBJECT

public:
    QelComposeToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent = nullptr);

    bool isWorking() const;
    QelComposeServiceList *services() const { return m_services; }
    QelCodeView *merged() const { return m_merged; }

    // A check's result with what the screen shows of it, all worked out off the main thread:
    // for tens of thousands of services the tree, the copy text and the merged file's coloured
    // lines each take longer than a frame.
    struct Checked
    {
        QelComposeEngine::Result result;
        QList<std::pair<int, int>> tree;
        QString copyText;
        QList<QelCodeLine> mergedLines;
    };
    static Checked derive(const QString &text);

private:
    void refresh();

    QelDevOpsViewState &m_state;
    QelDevOpsResult<QString, Checked> m_result;
    // Results published so far, and the one each view was filled from (none yet: a result kept
    // from an earlier screen is shown before this one publishes any).
    static constexpr quint64 none = ~quint64(0);
    quint64 m_published = 0;
    quint64 m_servicesFor = none;
    quint64 m_mergedFor = none;
    QelComposeServiceList *m_services;
    QelCodeView *m_merged;
};

} // namespace DesktopWorkspace
