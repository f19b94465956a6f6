/*
 * Keeps one panel's suggestions and decides which background result may fill them. A load numbers
 * its run, starts a deadline and watches the generator's future; whichever comes first ends the
 * loading through finish(), and the other then finds the run closed. Listeners get a bare
 * changed() and read the state back.
 */
#include "WorkspaceFeature/InspectionAISuggestions/AISuggestionStore.h"

#include <QPromise>
#include <QTimer>

#include <exception>
#include <stdexcept>

namespace WorkspaceFeature {

AISuggestionStore::AISuggestionStore(QObject *parent)
    : QObject(parent)
{
}

void AISuggestionStore::load(const AISuggestionContext &context, std::chrono::milliseconds budget, Generator generator)
{
    // Moves the run number on, so a run still in flight can't fill the lists cleared below.
    cancel();
    m_used.clear();
    m_tasks.clear();
    m_context = context;
    m_loading = true;
    Q_EMIT changed();
    const int run = ++m_run;
    if (context.source.toUtf8().size() > sourceLimit || !generator) {
        finish({});
        return;
    }
    // The newest run alone may publish; a late answer or the deadline of an old run is dropped.
    QTimer::singleShot(budget, this, [this, run] {
        if (run == m_run && m_loading)
            finish({});
    });
    auto *watcher = new QFutureWatcher<QList<AISuggestedTask>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, run] {
        watcher->deleteLater();
        if (run != m_run || !m_loading)
            return;
        QList<AISuggestedTask> tasks;
        try {
            // result() rethrows the generator's exception; the catch leaves the list empty, so a
            // failure ends like an empty answer.
            tasks = watcher->future().result();
        } catch (...) {
        }
        finish(std::move(tasks));
    });
    watcher->setFuture(generator(context));
}

void AISuggestionStore::finish(QList<AISuggestedTask> tasks)
{
    m_tasks = std::move(tasks);
    m_loading = false;
    Q_EMIT changed();
}

void AISuggestionStore::markUsed(const AISuggestedTask &task)
{
    m_used.insert(task.question);
    Q_EMIT changed();
}

void AISuggestionStore::cancel()
{
    // The future itself keeps running; its answer is dropped because its number is now old.
    ++m_run;
    if (m_loading) {
        m_loading = false;
        Q_EMIT changed();
    }
}

QList<AISuggestedTask> AISuggestionStore::unusedTasks() const
{
    QList<AISuggestedTask> unused;
    for (const AISuggestedTask &task : m_tasks) {
        if (!m_used.contains(task.question))
            unused.append(task);
    }
    return unused;
}

QFuture<QList<AISuggestedTask>> suggestAITasks(const AISuggestionContext &)
{
    QPromise<QList<AISuggestedTask>> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(std::runtime_error("no model to suggest tasks")));
    promise.finish();
    return promise.future();
}

} // namespace WorkspaceFeature
