#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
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

// One suggested follow-up question, known by its question.
struct AISuggestedTask
{
    QString title; // on the chip
    QString detail;
    QString question; // sent to the model
    bool generatesCode = false;
    bool usesAllErrors = false; // the question is about every error entry of the log

    friend bool operator==(const AISuggestedTask &, const AISuggestedTask &) = default;
};

// The suggestions of one panel. A load runs the generator in the background within a time
// budget; a failing generator (no model) or one past the budget leaves the store without
// suggestions: none is ever made up. Main thread only.
class AISuggestionStore : public QObject
{
    Q_OBJECT

public:
    using Generator = std::function<QFuture<QList<AISuggestedTask>>(const AISuggestionContext &)>;
    static constexpr qsizetype sourceLimit = 8000; // UTF-8 bytes asked about

    explicit AISuggestionStore(QObject *parent = nullptr);

    void load(const AISuggestionContext &context, std::chrono::milliseconds budget, Generator generator);
    void markUsed(const AISuggestedTask &task);
    void cancel();

    QList<AISuggestedTask> unusedTasks() const;
    bool isLoading() const { return m_loading; }
    const std::optional<AISuggestionContext> &context() const { return m_context; }

Q_SIGNALS:
    void changed();

private:
    void finish(QList<AISuggestedTask> tasks);

    QList<AISuggestedTask> m_tasks;
    QSet<QString> m_used;
    std::optional<AISuggestionContext> m_context;
    bool m_loading = false;
    int m_run = 0;
};

// The model-backed generator. It has no model to ask here, so it always fails; the store then
// shows no suggestions.
QFuture<QList<AISuggestedTask>> suggestAITasks(const AISuggestionContext &context);

} // namespace WorkspaceFeature
