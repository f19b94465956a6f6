#pragma once

#include "Engines/InputRepair/QelInputRepairEngine.h"
#include "Engines/InputRepair/QelInputRepairState.h"
#include "ScreenKit/QelLatestWork.h"
#include "ScreenKit/QelPage.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace HostPlatform {
class LocalModel;
}

namespace DesktopWorkspace {

class QelRepairModel;
class QelvarWorkspace;

// Clears a shown repair as soon as the page's AI input no longer belongs to it: an edit
// ends a fix, a review or a failure, never a repair still working. It listens to every
// change of the input, not to its first value.
class QelRepairInputWatcher : public QObject
{
    Q_OBJECT

public:
    QelRepairInputWatcher(QelvarWorkspace &workspace, std::function<std::optional<QelInputRepairState>()> repair,
                          std::function<void()> clear, QObject *parent = nullptr);

private:
    void inputMayHaveChanged();

    QelvarWorkspace &m_workspace;
    std::function<std::optional<QelInputRepairState>()> m_repair;
    std::function<void()> m_clear;
    quint64 m_seen;
};

// The window's input repair: the one repair state, the task that builds a proposal off the
// main thread (a new repair cancels the old one, its model request included), and the
// actions of the banner. Every write goes through the workspace's applyAIInput, which
// refuses an input edited meanwhile. Main thread only.
class QelInputRepairController : public QObject
{
    Q_OBJECT

public:
    // Builds the proposal for an input; runs off the main thread, polls the ambient cancellation.
    using Engine = std::function<std::expected<QelInputRepairProposal, QelInputRepairError>(const QelAIInput &)>;

    explicit QelInputRepairController(QelvarWorkspace &workspace, QObject *parent = nullptr);
    ~QelInputRepairController() override;

    // The product's engine: the rules, then the local repair model while it can run.
    static Engine standardEngine();
    // The same over `model`, asking `repair` (made when first needed) while the model can run.
    static Engine standardEngine(HostPlatform::LocalModel &model, const std::function<QelRepairModel &()> &repair);
    // A request to `model` waited for on the repair's thread; a cancelled repair stops waiting.
    static QelRepairModelCall modelCall(QelRepairModel &model);
    // Tests script the engine.
    void setEngine(Engine engine) { m_engine = std::move(engine); }

    const std::optional<QelInputRepairState> &state() const { return m_display->state(); }
    QelInputRepairDisplay *display() const { return m_display; }
    bool isWorking() const;

    // The fix action for the page in front; empty where a repair could not be written back
    // and while one is working.
    std::function<void()> fixInputAction();

    void startInputRepair();
    void approveAllRepair();
    void approveRepairHunk(QelAISource::Role role, int hunk);
    void undoRepair();
    // Also cancels a repair still working, its model request included.
    void dismissRepair();

Q_SIGNALS:
    // The state changed, and with it possibly whether a fix is offered.
    void stateChanged();

private:
    using Outcome = std::optional<std::expected<QelInputRepairProposal, QelInputRepairError>>;

    void finishInputRepair(const std::expected<QelInputRepairProposal, QelInputRepairError> &outcome);
    void setState(std::optional<QelInputRepairState> state);

    QelvarWorkspace &m_workspace;
    Engine m_engine;
    QelInputRepairDisplay *m_display;
    QelLatestWork<Outcome> m_task;
    QelPage m_page = QelPage::paste(); // the page the repair was asked on
    bool m_stoppedOnLeaving = false;   // leaving m_page stopped a working repair
    QelRepairInputWatcher *m_watcher = nullptr;
};

} // namespace DesktopWorkspace
