/*
 * Keeps the latest hand-off and tells listeners about it, marking the workspace as presented on
 * the first launch.
 */
#include "Engines/AI/Paste/InspectionAIWorkspace.h"

#include "HostPlatform/Cancellation.h"

namespace WorkspaceFeature {

InspectionAIWorkspace &InspectionAIWorkspace::shared()
{
    static InspectionAIWorkspace workspace;
    return workspace;
}

InspectionAIWorkspace::InspectionAIWorkspace(QObject *parent)
    : QObject(parent)
{
}

void InspectionAIWorkspace::launch(const InspectionAIHandoff &handoff)
{
    HostPlatform::assertMainThread();
    // Content and count are stored before the signal, so directly connected slots read both new.
    m_launch = handoff;
    ++m_revision;
    Q_EMIT launchChanged();
    if (!m_isPresented) {
        m_isPresented = true;
        Q_EMIT isPresentedChanged();
    }
}

} // namespace WorkspaceFeature
