#include "DesktopWorkspace/Shell/QelInputRepairController.h"

#include "Engines/AI/QelAskAI.h"
#include "DesktopWorkspace/AskAI/QelRepairModel.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/LocalModel/LocalModel.h"

#include <QThread>

namespace DesktopWorkspace {

namespace {

constexpr int cancellationPollMilliseconds = 20;

// One request to the shared repair model, waited for here on the repair's own thread. A
// cancelled repair stops waiting at once and stops the model's answer.
std::expected<QelRepairAnswer, QelInputRepairError> askRepairModel(QelRepairModel &model, const QString &format,
                                                                   const QString &text, const QString &error)
{
    HostPlatform::CancellationToken answer;
    QFuture<QelAIChatResult<QelRepairFix>> future = model.fix(format, text, error, answer);
    while (!future.isFinished()) {
        if (HostPlatform::isCancelled()) {
            answer.cancel();
            future.cancel();
            throw HostPlatform::Cancelled();
        }
        QThread::msleep(cancellationPollMilliseconds);
    }
    const QelAIChatResult<QelRepairFix> result = future.result();
    if (result)
        return QelRepairAnswer{result->answer, result->note};
    if (isCancellation(result.error()))
        throw HostPlatform::Cancelled();
    if (const auto *ask = std::get_if<QelAskAIError>(&result.error()))
        return std::unexpected(*ask);
    return std::unexpected(QelRepairModelFault{std::get<HostPlatform::LocalModelError>(result.error()).message});
}

} // namespace

QelRepairInputWatcher::QelRepairInputWatcher(QelvarWorkspace &workspace,
                                             std::function<std::optional<QelInputRepairState>()> repair,
                                             std::function<void()> clear, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_repair(std::move(repair))
    , m_clear(std::move(clear))
    , m_seen(workspace.aiInputRevision())
{
    connect(&m_workspace, &QelvarWorkspace::aiInputMayHaveChanged, this, &QelRepairInputWatcher::inputMayHaveChanged);
}

void QelRepairInputWatcher::inputMayHaveChanged()
{
    // The signal also comes when nothing the input is made of changed.
    const quint64 revision = m_workspace.aiInputRevision();
    if (revision == m_seen)
        return;
    m_seen = revision;
    // The input itself is built only with a repair on screen to compare it with.
    const std::optional<QelInputRepairState> state = m_repair();
    if (state && !state->matches(m_workspace.aiInput()))
        m_clear();
}

QelInputRepairController::QelInputRepairController(QelvarWorkspace &workspace, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_display(new QelInputRepairDisplay(
          {
              [this] { undoRepair(); },
              [this] { dismissRepair(); },
              [this] { approveAllRepair(); },
              [this](QelAISource::Role role, int hunk) { approveRepairHunk(role, hunk); },
          },
          this))
    , m_task(Outcome(), this)
{
    connect(&m_task, &QelLatestWorkBase::valueChanged, this, [this] {
        if (m_task.value())
            finishInputRepair(*m_task.value());
    });
    // A repair belongs to the page it was asked on: leaving the page ends it, a working one
    // with its model request, so that its banner never stands over another tool's input. A
    // fix stopped that way says so when its page is back.
    connect(&m_workspace, &QelvarWorkspace::pageChanged, this, [this] {
        if (m_workspace.page() == m_page && std::exchange(m_stoppedOnLeaving, false)) {
            setState(QelInputRepairState{QelInputRepairState::Failed{QelInputRepairMessages::stoppedOnLeaving}});
            return;
        }
        if (m_display->present() && m_workspace.page() != m_page) {
            const bool working = isWorking();
            dismissRepair();
            m_stoppedOnLeaving = working;
        }
    });
}

QelInputRepairController::~QelInputRepairController() = default;

QelInputRepairController::Engine QelInputRepairController::standardEngine()
{
    return standardEngine(HostPlatform::LocalModel::shared(), &QelRepairModel::shared);
}

QelInputRepairController::Engine QelInputRepairController::standardEngine(HostPlatform::LocalModel &model,
                                                                           const std::function<QelRepairModel &()> &repair)
{
    QelInputRepairOptions options;
    // What the last look at a server found is not held against it: the fix asks again, so the
    // first fix after the server is back reaches it.
    options.modelCanRun = !model.reasonBeforeAsking().has_value();
    if (options.modelCanRun) {
        // Made here, on the main thread, before any repair thread asks it.
        options.fix = modelCall(repair());
    }
    return [options](const QelAIInput &input) { return proposeInputRepair(input, options); };
}

QelRepairModelCall QelInputRepairController::modelCall(QelRepairModel &model)
{
    return [model = &model](const QString &format, const QString &text, const QString &error) {
        return askRepairModel(*model, format, text, error);
    };
}

bool QelInputRepairController::isWorking() const
{
    return state() && std::holds_alternative<QelInputRepairState::Working>(state()->value);
}

std::function<void()> QelInputRepairController::fixInputAction()
{
    if (!m_workspace.acceptsRepair() || isWorking())
        return {};
    return [this] { startInputRepair(); };
}

void QelInputRepairController::startInputRepair()
{
    if (!m_workspace.acceptsRepair())
        return;
    const std::optional<QelAIInput> input = m_workspace.aiInput();
    if (!input)
        return;
    m_page = m_workspace.page();
    m_stoppedOnLeaving = false;
    setState(QelInputRepairState{QelInputRepairState::Working{}});
    const Engine engine = m_engine ? m_engine : standardEngine();
    // A newer submission cancels the running one; only the newest outcome is published.
    m_task.submit(true, [engine, input = *input]() -> Outcome { return engine(input); });
}

void QelInputRepairController::finishInputRepair(
    const std::expected<QelInputRepairProposal, QelInputRepairError> &outcome)
{
    if (!isWorking())
        return; // dismissed meanwhile: the result has no banner to go to
    if (!outcome) {
        setState(QelInputRepairState{QelInputRepairState::Failed{repairFailureMessage(outcome.error())}});
        return;
    }
    const QelInputRepairProposal &proposal = *outcome;
    if (proposal.needsReview) {
        setState(QelInputRepairState{QelInputRepairState::Review{proposal, proposal}});
        return;
    }
    if (m_workspace.applyAIInput(proposal))
        setState(QelInputRepairState{QelInputRepairState::Fixed{proposal}});
    else
        setState(QelInputRepairState{QelInputRepairState::Failed{QelInputRepairMessages::changedWhileFixing}});
}

void QelInputRepairController::approveAllRepair()
{
    const auto *review = state() ? std::get_if<QelInputRepairState::Review>(&state()->value) : nullptr;
    if (!review)
        return;
    const QelInputRepairProposal offered = review->offered;
    if (m_workspace.applyAIInput(review->pending))
        setState(QelInputRepairState{QelInputRepairState::Fixed{offered}});
    else
        setState(QelInputRepairState{QelInputRepairState::Failed{QelInputRepairMessages::editedWhileWaiting}});
}

void QelInputRepairController::approveRepairHunk(QelAISource::Role role, int hunk)
{
    const auto *review = state() ? std::get_if<QelInputRepairState::Review>(&state()->value) : nullptr;
    if (!review)
        return;
    const std::optional<QelInputRepairProposal::Approval> approval = review->pending.approvingHunk(role, hunk);
    if (!approval)
        return;
    const QelInputRepairProposal offered = review->offered;
    if (!m_workspace.applyAIInput(approval->applied)) {
        setState(QelInputRepairState{QelInputRepairState::Failed{QelInputRepairMessages::editedWhileWaiting}});
        return;
    }
    if (approval->remaining.changes.isEmpty())
        setState(QelInputRepairState{QelInputRepairState::Fixed{offered}});
    else
        setState(QelInputRepairState{QelInputRepairState::Review{approval->remaining, offered}});
}

void QelInputRepairController::undoRepair()
{
    const auto *fixed = state() ? std::get_if<QelInputRepairState::Fixed>(&state()->value) : nullptr;
    if (!fixed)
        return;
    if (m_workspace.applyAIInput(fixed->proposal.inverse()))
        setState(std::nullopt);
    else
        setState(QelInputRepairState{QelInputRepairState::Failed{QelInputRepairMessages::editedAfterFix}});
}

void QelInputRepairController::dismissRepair()
{
    if (isWorking())
        m_task.cancel();
    setState(std::nullopt);
}

void QelInputRepairController::setState(std::optional<QelInputRepairState> state)
{
    const bool had = m_display->present();
    m_display->setState(std::move(state));
    // The watcher exists exactly while a state does.
    if (m_display->present() && !had) {
        m_watcher = new QelRepairInputWatcher(
            m_workspace, [this] { return m_display->state(); }, [this] { setState(std::nullopt); }, this);
    } else if (!m_display->present() && m_watcher) {
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
    Q_EMIT stateChanged();
}

} // namespace DesktopWorkspace
