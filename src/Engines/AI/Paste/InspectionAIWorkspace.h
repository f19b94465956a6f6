#pragma once

#include "Engines/AI/Paste/InspectionAIHandoff.h"

#include <QObject>

#include <optional>

namespace WorkspaceFeature {

// Where a hand-off is left for the main window's AI view. Main thread only.
class InspectionAIWorkspace : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(qint64 revision READ revision NOTIFY launchChanged)

public:
    // The process's one workspace, made on first use.
    static InspectionAIWorkspace &shared();

    explicit InspectionAIWorkspace(QObject *parent = nullptr);

    bool isPresented() const { return m_isPresented; }
    const std::optional<InspectionAIHandoff> &launch() const { return m_launch; }
    // Counts hand-offs, so handing over the same content twice is still a change.
    qint64 revision() const { return m_revision; }

    void launch(const InspectionAIHandoff &handoff);

Q_SIGNALS:
    void launchChanged();
    void isPresentedChanged();

private:
    bool m_isPresented = false;
    std::optional<InspectionAIHandoff> m_launch;
    qint64 m_revision = 0;
};

} // namespace WorkspaceFeature
