/*
 * Decides which suggestion chips a refresh ends up showing. Each refresh starts by resetting, then
 * lets a deadline wait race the model: the written questions come first, and ranking follows when
 * these yield nothing usable. The routes to a result meet in finish, which lets one through per
 * refresh by checking the revision and the loading flag. What a refresh needs travels in a Run, so
 * its callbacks never read the context of a newer one.
 */
#include "Engines/AI/QelAISuggestions.h"

#include "HostPlatform/ContinuousClock.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace DesktopWorkspace {

using HostPlatform::CancellationToken;

namespace {

// Timers count only while the machine is awake, so a long wait is taken in short steps and
// the continuous clock is read after each: a deadline that passed during a suspend is met
// within a step of waking.
constexpr qint64 longestStep = 1000;

class ContinuousDeadlineClock final : public QelAIDeadlineClock
{
public:
    qint64 nowMilliseconds() const override { return HostPlatform::continuousClockMilliseconds(); }

    // The timer has no parent and deletes itself after waking or being stopped. The stop function
    // holds it through a QPointer, so calling that late finds null and does nothing.
    std::function<void()> sleepUntil(qint64 deadline, std::function<void()> wake) override
    {
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // With 2500 ms to go, the steps are 1000, 1000 and 500. A deadline already past gives 0,
        // which still fires from the event loop and not inside sleepUntil.
        const auto arm = [this, timer, deadline] {
            timer->start(int(std::clamp<qint64>(deadline - nowMilliseconds(), 0, longestStep)));
        };
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, deadline, wake = std::move(wake), arm] {
            if (nowMilliseconds() < deadline) {
                arm();
                return;
            }
            // Deletion is deferred, so the timer still exists while wake runs. That matters
            // because wake can reach finish and cancelTasks, which call the stop function on this
            // same timer.
            timer->deleteLater();
            wake();
        });
        arm();
        QPointer<QTimer> guard(timer);
        return [guard] {
            if (guard) {
                guard->stop();
                guard->deleteLater();
            }
        };
    }
};

} // namespace

QelAIDeadlineClock &QelAIDeadlineClock::continuous()
{
    static ContinuousDeadlineClock clock;
    return clock;
}

// The token here and the one in m_inference are copies: cancelTasks cancels that one, while
// generated and ranked test this one.
struct QelAISuggestions::Run
{
    QelAIContext context;
    qint64 deadline = 0;
    quint64 revision = 0;
    CancellationToken token;
};

QelAISuggestions::QelAISuggestions(std::chrono::milliseconds timeout, Rank rank, Generate generate,
                                   QelAIDeadlineClock &clock, QObject *parent)
    : QObject(parent)
    , m_timeout(timeout)
    , m_rank(std::move(rank))
    , m_generate(std::move(generate))
    , m_clock(clock)
{
}

QelAISuggestions *QelAISuggestions::forPanel(QObject *parent)
{
    return new QelAISuggestions(
        panelTimeout,
        [](const QelAIContext &context, CancellationToken token) { return rankAIActions(context, token); },
        [](const QelAIContext &context, CancellationToken token) { return writeAISuggestions(context, token); },
        QelAIDeadlineClock::continuous(), parent);
}

// The requests under way run to their end and find nobody to publish to.
QelAISuggestions::~QelAISuggestions()
{
    if (m_timer)
        m_timer();
}

QList<QelAIAction> QelAISuggestions::defaultActions(const QelAIContext &context)
{
    return context.candidates.first(std::min(shownLimit, context.candidates.size()));
}

// Drops ids the model made up: with candidates a, b and c, the answer c, x, c gives c, c. An empty
// result makes ranked fall back to the defaults.
QStringList QelAISuggestions::knownIDs(const QelAIContext &context, const QStringList &ids)
{
    QSet<QString> candidateIDs;
    for (const QelAIAction &action : context.candidates)
        candidateIDs.insert(action.id);
    QStringList kept;
    for (const QString &id : ids) {
        if (candidateIDs.contains(id))
            kept.append(id);
    }
    return kept;
}

// For candidates a, a, a, b, c the defaults hold just one distinct id, so the full list at the end
// is what supplies b and c. The first action with a given id wins.
QList<QelAIAction> QelAISuggestions::rankedChips(const QelAIContext &context, const QStringList &kept)
{
    const QList<QelAIAction> joined = context.rankedActions(kept) + defaultActions(context) + context.candidates;
    QList<QelAIAction> chips;
    QSet<QString> seen;
    for (const QelAIAction &action : joined) {
        if (chips.size() == shownLimit)
            break;
        if (seen.contains(action.id))
            continue;
        seen.insert(action.id);
        chips.append(action);
    }
    return chips;
}

// The revision moves on first, so a result still on its way from the older refresh no longer
// matches in finish.
void QelAISuggestions::reset()
{
    ++m_revision;
    cancelTasks();
    setActions({});
    setSource(Source::none);
    setLoading(false);
}

void QelAISuggestions::refresh(const std::optional<QelAIContext> &context)
{
    reset();
    if (!context || context->candidates.isEmpty())
        return;
    if (!m_rank && !m_generate) {
        setActions(defaultActions(*context));
        setSource(Source::defaults);
        return;
    }
    // Shared, because the timer and the model callbacks run after this function has returned.
    // Written questions and ranking use up the same deadline; the second request gets no fresh
    // time.
    auto run = std::make_shared<Run>(Run{*context, m_clock.nowMilliseconds() + m_timeout.count(), m_revision, {}});
    // Must come before any callback can run, since finish drops results while nothing is loading.
    setLoading(true);

    QPointer<QelAISuggestions> self(this);
    m_timer = m_clock.sleepUntil(run->deadline, [self, run] {
        if (self)
            self->finish(defaultActions(run->context), Source::defaults, run->revision);
    });
    m_inference = run->token;
    if (m_generate) {
        m_generate(run->context, run->token).then(this, [self, run](QelAIRequestResult<QList<QelAIAction>> result) {
            if (self)
                self->generated(*run, result);
        });
    } else {
        startRanking(*run);
    }
}

void QelAISuggestions::generated(const Run &run, const QelAIRequestResult<QList<QelAIAction>> &result)
{
    if (run.token.isCancelled())
        return;
    if (!result) {
        // A failed written request stands for the model as a whole: no ranking is tried.
        finish(defaultActions(run.context), Source::defaults, run.revision);
        return;
    }
    // The clock is read here because the timer may wake up to a step late, and a result could slip
    // in before it. An empty or late list goes on to ranking, where ranked checks the deadline
    // again.
    if (!result->isEmpty() && beforeDeadline(run)) {
        finish(result->first(std::min(writtenLimit, result->size())), Source::localModel, run.revision);
        return;
    }
    startRanking(run);
}

void QelAISuggestions::startRanking(const Run &run)
{
    // Without a ranking request, an empty list takes the usual path through ranked and ends in the
    // defaults.
    if (!m_rank) {
        ranked(run, QStringList());
        return;
    }
    auto carried = std::make_shared<Run>(run);
    QPointer<QelAISuggestions> self(this);
    m_rank(run.context, run.token).then(this, [self, carried](QelAIRequestResult<QStringList> result) {
        if (self)
            self->ranked(*carried, result);
    });
}

void QelAISuggestions::ranked(const Run &run, const QelAIRequestResult<QStringList> &result)
{
    if (run.token.isCancelled())
        return;
    const QStringList kept = result ? knownIDs(run.context, *result) : QStringList();
    if (!result || kept.isEmpty() || !beforeDeadline(run)) {
        finish(defaultActions(run.context), Source::defaults, run.revision);
        return;
    }
    finish(rankedChips(run.context, kept), Source::localModel, run.revision);
}

// Clearing the loading flag closes the gate for this revision, so whichever of timer and model
// comes second is dropped. Cancelling at the end stops the loser.
void QelAISuggestions::finish(const QList<QelAIAction> &actions, Source source, quint64 revision)
{
    if (revision != m_revision || !m_isLoading)
        return;
    setLoading(false);
    setActions(actions);
    setSource(source);
    cancelTasks();
}

// Strictly before: the exact deadline counts as late, matching the timer, which wakes at that same
// instant.
bool QelAISuggestions::beforeDeadline(const Run &run) const
{
    return m_clock.nowMilliseconds() < run.deadline;
}

void QelAISuggestions::cancelTasks()
{
    if (m_inference) {
        m_inference->cancel();
        m_inference.reset();
    }
    // The member is emptied before the stop function runs, so a repeated call finds nothing to
    // stop.
    if (m_timer) {
        std::exchange(m_timer, {})();
    }
}

void QelAISuggestions::setActions(const QList<QelAIAction> &actions)
{
    if (m_actions == actions)
        return;
    m_actions = actions;
    Q_EMIT actionsChanged();
}

void QelAISuggestions::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void QelAISuggestions::setSource(Source source)
{
    if (m_source == source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
}

} // namespace DesktopWorkspace
