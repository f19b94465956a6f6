#pragma once

#include "HostPlatform/MainThreadClock.h"

#include <QFuture>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace WorkspaceFeature {

// What suggestions are asked for: compared by value, so a panel loads again only for a
// new entry or a new set of error entries.
struct AISuggestionContext
{
    QString source;
    QString format;
    std::optional<QString> allErrorsSource; // the text of every error entry of the log
    QStringList exclude;                    // titles already suggested
    int count = 3;

    friend bool operator==(const AISuggestionContext &, const AISuggestionContext &) = default;
};
size_t qHash(const AISuggestionContext &context, size_t seed = 0);

// One suggested follow-up question, known by its question.
struct AISuggestedTask
{
    QString title; // on the chip
    QString detail;
    QString question; // sent to the model
    bool generatesCode = false;
    bool usesAllErrors = false; // the question is about every error entry of the log

    // Within a chip's limits: a title and a question that are not blank, a title of at most
    // 80 characters, a detail of at most 160, a question of at most 900 UTF-8 bytes.
    bool isValidSuggestion() const;

    friend bool operator==(const AISuggestedTask &, const AISuggestedTask &) = default;
};
size_t qHash(const AISuggestedTask &task, size_t seed = 0);

// The follow-up tasks offered under one inspected entry. A load asks the generator within a
// time budget; a generator that is slow, fails or answers badly gives way to the fixed set
// of the content's format, and a good late answer still replaces that set while none of its
// chips was used. Used chips top the list up. A load or a cancel ends a run: nothing of an
// older run is applied after it. Main thread only.
class AISuggestionStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<WorkspaceFeature::AISuggestedTask> tasks READ tasks NOTIFY tasksChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QSet<QString> used READ used NOTIFY usedChanged)
    Q_PROPERTY(bool usedFallback READ usedFallback NOTIFY usedFallbackChanged)

public:
    using Tasks = QList<AISuggestedTask>;
    // Answers on the main thread; a failure is an exception in the future. Cancelling the
    // future asks the generator to stop.
    using Generator = std::function<QFuture<Tasks>(const AISuggestionContext &)>;

    static constexpr qsizetype sourceLimit = 8000;   // UTF-8 bytes asked about whole
    static constexpr qsizetype excerptLimit = 2000;  // UTF-8 bytes of a large source's excerpt
    static constexpr qsizetype mostTasks = 5;        // after top-ups
    static constexpr qsizetype mostTopUp = 2;        // added by one top-up

    explicit AISuggestionStore(QObject *parent = nullptr);
    explicit AISuggestionStore(HostPlatform::MainThreadClock &clock, QObject *parent = nullptr);
    ~AISuggestionStore() override;

    void load(const AISuggestionContext &context, std::chrono::milliseconds budget, Generator generator);
    void cancel();
    void markUsed(const AISuggestedTask &task);

    // What the chips show: the tasks whose question has not been used, in order.
    Tasks unusedTasks() const;

    const Tasks &tasks() const { return m_tasks; }
    bool isLoading() const { return m_isLoading; }
    const QSet<QString> &used() const { return m_used; }
    bool usedFallback() const { return m_usedFallback; }
    // The current run's context; for a large source its shortened copy.
    const std::optional<AISuggestionContext> &context() const { return m_context; }

    // The fixed three of a format label, whole label compared in lower case.
    static Tasks fallbackTasks(const AISuggestionContext &context);
    // Whether a first answer is good enough to show: 3 to 6 suggestions, distinct questions,
    // each within its limits.
    static bool validateSuggestions(const Tasks &tasks);
    // A large source cut to an excerpt of at most 2,000 bytes. It works on the masked source,
    // so a secret whose key only a whole document shows is masked before the cut.
    static QString sourceExcerpt(const AISuggestionContext &context);

Q_SIGNALS:
    void tasksChanged();
    void isLoadingChanged();
    void usedChanged();
    void usedFallbackChanged();

private:
    // A running piece of work: its future, and whether this store gave up on it.
    struct Task
    {
        QFuture<Tasks> future;
        std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
        void cancel();
    };

    void setTasks(Tasks tasks);
    void setLoading(bool loading);
    void setUsed(QSet<QString> used);
    void setUsedFallback(bool usedFallback);

    void applyFallback(const AISuggestionContext &context, bool keepGeneration);
    void loadLargeSource(const AISuggestionContext &context);
    void applyGenerated(const std::optional<Tasks> &result, QUuid token);
    void applyLargeFirst(const std::optional<Tasks> &result, const Tasks &fallback);
    void applyLargeSecond(const std::optional<Tasks> &result, const Tasks &fallback);
    void applyRefill(const std::optional<Tasks> &result);
    void cancelDeadline();
    // Runs `done` with the generator's answer (none for a failure) while the store lives.
    void await(Task &task, const AISuggestionContext &context,
               std::function<void(AISuggestionStore &, const std::optional<Tasks> &)> done);
    // The new tasks that repeat none of the current ones by question or by title in any case.
    Tasks withoutKnown(const Tasks &fresh) const;

    HostPlatform::MainThreadClock &m_clock;
    Tasks m_tasks;
    bool m_isLoading = false;
    QSet<QString> m_used;
    std::optional<AISuggestionContext> m_context;
    Generator m_generator;
    std::optional<Task> m_refill;
    bool m_usedFallback = false;
    std::optional<Task> m_generation;
    std::function<void()> m_deadline; // cancels the budget's wait
    QUuid m_revision = QUuid::createUuid();
};

} // namespace WorkspaceFeature

Q_DECLARE_METATYPE(WorkspaceFeature::AISuggestedTask)
