#pragma once

#include "Engines/AI/QelAIModelRequests.h"

#include <QObject>

#include <chrono>
#include <functional>

namespace DesktopWorkspace {

// Wakes a callback once a clock reaches an instant. The continuous one counts suspend, so a
// deadline set before the machine sleeps has passed when it wakes after it.
class QelAIDeadlineClock
{
public:
    virtual ~QelAIDeadlineClock() = default;
    virtual qint64 nowMilliseconds() const = 0;
    // Calls `wake` on the main thread once now reaches `deadline`; the returned function stops
    // that before it happens (and does nothing afterwards).
    virtual std::function<void()> sleepUntil(qint64 deadline, std::function<void()> wake) = 0;

    static QelAIDeadlineClock &continuous();
};

// The suggestion chips of the Ask AI panel for the current tool's context: up to five questions
// the model wrote for it, or three candidates the model ranked, or the first three candidates
// when the model is missing, fails, has nothing usable or misses the deadline. The first result
// of a refresh is shown; later ones, and any of an older refresh, are dropped. Main thread only.
class QelAISuggestions : public QObject
{
    Q_OBJECT

public:
    enum class Source { none, localModel, defaults };

    using Rank = std::function<QFuture<QelAIRequestResult<QStringList>>(const QelAIContext &,
                                                                        HostPlatform::CancellationToken)>;
    using Generate = std::function<QFuture<QelAIRequestResult<QList<QelAIAction>>>(const QelAIContext &,
                                                                                   HostPlatform::CancellationToken)>;

    static constexpr std::chrono::milliseconds panelTimeout{10'000};
    static constexpr qsizetype writtenLimit = 5;
    static constexpr qsizetype shownLimit = 3;

    // Either request may be left out. `clock` must outlive the model.
    QelAISuggestions(std::chrono::milliseconds timeout, Rank rank, Generate generate,
                     QelAIDeadlineClock &clock = QelAIDeadlineClock::continuous(), QObject *parent = nullptr);
    // The panel's: ten seconds, the local model's written questions and ranking.
    static QelAISuggestions *forPanel(QObject *parent = nullptr);
    ~QelAISuggestions() override;

    const QList<QelAIAction> &actions() const { return m_actions; }
    bool isLoading() const { return m_isLoading; }
    Source source() const { return m_source; }

    // Stops the work under way (the model's requests with it) and shows nothing.
    void reset();
    // Starts over for `context`; without one, or without candidates, nothing is shown.
    void refresh(const std::optional<QelAIContext> &context);

    // The first three candidates, or all of them when there are fewer.
    static QList<QelAIAction> defaultActions(const QelAIContext &context);
    // The ranked ids that name a candidate, in order, repeats kept.
    static QStringList knownIDs(const QelAIContext &context, const QStringList &ids);
    // The chips for kept ids: the ranked actions, then the defaults, then every candidate, each
    // id once, the first three.
    static QList<QelAIAction> rankedChips(const QelAIContext &context, const QStringList &kept);

Q_SIGNALS:
    void actionsChanged();
    void isLoadingChanged();
    void sourceChanged();

private:
    struct Run; // what one refresh's tasks carry

    void generated(const Run &run, const QelAIRequestResult<QList<QelAIAction>> &result);
    void startRanking(const Run &run);
    void ranked(const Run &run, const QelAIRequestResult<QStringList> &result);
    void finish(const QList<QelAIAction> &actions, Source source, quint64 revision);
    bool beforeDeadline(const Run &run) const;
    void cancelTasks();
    void setActions(const QList<QelAIAction> &actions);
    void setLoading(bool loading);
    void setSource(Source source);

    QList<QelAIAction> m_actions;
    bool m_isLoading = false;
    Source m_source = Source::none;
    std::optional<HostPlatform::CancellationToken> m_inference;
    std::function<void()> m_timer; // stops the deadline's wait
    quint64 m_revision = 0;
    std::chrono::milliseconds m_timeout;
    Rank m_rank;
    Generate m_generate;
    QelAIDeadlineClock &m_clock;
};

} // namespace DesktopWorkspace
