/*
 * Runs the suggestion list through its states: loading, generated, fallback, topped up. Each
 * request goes through await, which hands the answer to an apply method on the store. load and
 * cancel change m_revision, and callbacks carry the revision they began under, so an answer from
 * an ended run is dropped. m_refill is set just while a top-up runs, which tells its loading state
 * from that of a first list. Sources over sourceLimit take a separate path of two smaller requests
 * and no deadline.
 */
#include "Engines/AI/Suggestions/AISuggestionStore.h"

#include "Engines/AI/Paste/InspectionAIInput.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Text.h"

#include <QFutureWatcher>
#include <QHash>
#include <QPointer>
#include <QPromise>

#include <algorithm>
#include <stdexcept>

namespace WorkspaceFeature {

// Covers the same fields as operator==, as a hash key must: equal contexts have to hash alike. A
// field added to the struct is compared automatically but has to be added here by hand.
size_t qHash(const AISuggestionContext &context, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, context.source);
    seed = combine(seed, context.format);
    // The flag keeps an absent text and a present but empty one from feeding the same values,
    // since value_or turns both into an empty string.
    seed = combine(seed, context.allErrorsSource.has_value() ? 1 : 0);
    seed = combine(seed, context.allErrorsSource.value_or(QString()));
    seed = combine(seed, context.exclude.size());
    for (const QString &title : context.exclude)
        seed = combine(seed, title);
    return combine(seed, context.count);
}

size_t qHash(const AISuggestedTask &task, size_t seed)
{
    return qHashMulti(seed, task.title, task.detail, task.question, task.generatesCode, task.usesAllErrors);
}

// The limits are inclusive and measured on the untrimmed text: a title of 80 characters passes,
// one of 81 fails. The question is counted in bytes, so 450 two-byte letters already fill it. An
// empty detail is accepted.
bool AISuggestedTask::isValidSuggestion() const
{
    using namespace HostPlatform;
    return !Text::trimmedWhitespaceAndNewlines(title).isEmpty() && !Text::trimmedWhitespaceAndNewlines(question).isEmpty()
           && Text::graphemeCount(title) <= 80 && Text::graphemeCount(detail) <= 160 && Text::utf8Length(question) <= 900;
}

// The shared flag is what silences the callback. A cancelled future still finishes, and without
// the flag await would pass on an empty result, which the apply methods treat as a failure.
void AISuggestionStore::Task::cancel()
{
    *cancelled = true;
    future.cancel();
}

AISuggestionStore::AISuggestionStore(QObject *parent)
    : AISuggestionStore(HostPlatform::MainThreadClock::system(), parent)
{
}

AISuggestionStore::AISuggestionStore(HostPlatform::MainThreadClock &clock, QObject *parent)
    : QObject(parent), m_clock(clock)
{
}

// Stops the same work as cancel() but sets no observed field, so no change signal goes out during
// destruction.
AISuggestionStore::~AISuggestionStore()
{
    if (m_refill)
        m_refill->cancel();
    if (m_generation)
        m_generation->cancel();
    cancelDeadline();
}

// --- Observed fields: each tells only of a change ---

void AISuggestionStore::setTasks(Tasks tasks)
{
    // The member is assigned before the signal, so a slot that reads tasks() gets the new list.
    // The other setters follow the same order.
    if (tasks == m_tasks)
        return;
    m_tasks = std::move(tasks);
    Q_EMIT tasksChanged();
}

void AISuggestionStore::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void AISuggestionStore::setUsed(QSet<QString> used)
{
    if (used == m_used)
        return;
    m_used = std::move(used);
    Q_EMIT usedChanged();
}

void AISuggestionStore::setUsedFallback(bool usedFallback)
{
    if (usedFallback == m_usedFallback)
        return;
    m_usedFallback = usedFallback;
    Q_EMIT usedFallbackChanged();
}

// --- Runs ---

void AISuggestionStore::cancel()
{
    HostPlatform::assertMainThread();
    // Reset as well as cancelled, because a set m_refill means a running top-up: left in place, it
    // would block later top-ups and make the next run look as if it were not waiting.
    if (m_refill) {
        m_refill->cancel();
        m_refill.reset();
    }
    // Callbacks already on their way hold the old id and fail their comparison from here on. The
    // shown tasks and used questions stay; load() clears those itself.
    m_revision = QUuid::createUuid();
    if (m_generation)
        m_generation->cancel();
    cancelDeadline();
    setLoading(false);
}

// Empties m_deadline before calling the stop function, so a second call does nothing.
void AISuggestionStore::cancelDeadline()
{
    if (const auto stop = std::exchange(m_deadline, {}))
        stop();
}

void AISuggestionStore::load(const AISuggestionContext &context, std::chrono::milliseconds budget, Generator generator)
{
    // Must come before the token is read below, because it replaces m_revision. A token taken
    // earlier would make the new run discard its own answer.
    cancel();
    setUsed({});
    m_context = context;
    m_generator = std::move(generator);
    // Exactly 8000 bytes is still sent whole; 8001 takes the excerpt path.
    if (HostPlatform::Text::utf8Length(context.source) > sourceLimit) {
        loadLargeSource(context);
        return;
    }
    const QUuid token = m_revision;
    setTasks({});
    setUsedFallback(false);
    setLoading(true);
    // A new Task brings a new flag. The previous run's callback keeps its own shared flag, which
    // stays true.
    m_generation.emplace();
    await(*m_generation, context, [token](AISuggestionStore &store, const std::optional<Tasks> &result) {
        store.applyGenerated(result, token);
    });
    // The budget bounds the wait for chips, not the model: a later good answer may still come.
    m_deadline = m_clock.after(budget, [weak = QPointer(this), token, context] {
        if (!weak)
            return;
        weak->m_deadline = {};
        // Still loading with no top-up means the first list has not arrived. Passing true leaves
        // the generator running, so its answer can replace the fallback later.
        if (weak->m_revision == token && weak->m_isLoading && !weak->m_refill)
            weak->applyFallback(context, true);
    });
}

// Accepts an answer in two situations: the run is still waiting, or the fallback is showing and
// untouched. A failed or invalid answer brings in the fallback only while waiting; after that it
// changes nothing.
void AISuggestionStore::applyGenerated(const std::optional<Tasks> &result, QUuid token)
{
    if (m_revision != token || !m_context)
        return;
    // A top-up also loads; only a run still waiting for its first list may take this answer.
    const bool waiting = m_isLoading && !m_refill;
    if (!result) {
        if (waiting)
            applyFallback(*m_context, false);
        return;
    }
    // If the budget ran out, loading is false and usedFallback true: a good late answer then
    // replaces the chips, but not once one has been used.
    if (!waiting && !(m_usedFallback && m_used.isEmpty()))
        return;
    if (!validateSuggestions(*result)) {
        if (waiting)
            applyFallback(*m_context, false);
        return;
    }
    setTasks(*result);
    setLoading(false);
    setUsedFallback(false);
    cancelDeadline();
}

// keepGeneration is true only from the deadline. After a failed or rejected answer there is
// nothing left to wait for, so the task is cancelled.
void AISuggestionStore::applyFallback(const AISuggestionContext &context, bool keepGeneration)
{
    setTasks(fallbackTasks(context));
    setLoading(false);
    setUsedFallback(true);
    if (!keepGeneration && m_generation)
        m_generation->cancel();
    cancelDeadline();
}

// A large source: one suggestion from an excerpt first, shown with fallback entries, then two
// more in a smaller second request that replace the untouched fallback entries.
void AISuggestionStore::loadLargeSource(const AISuggestionContext &context)
{
    AISuggestionContext shortened = context;
    shortened.source = sourceExcerpt(context);
    m_context = shortened;
    // Captured by value in both callbacks, so the second step can recognise the placeholders that
    // the first one put in the list.
    const Tasks fallback = fallbackTasks(context);
    setTasks({});
    setUsedFallback(false);
    setLoading(true);
    const QUuid token = m_revision;
    AISuggestionContext first = shortened;
    first.count = 1;
    m_generation.emplace();
    await(*m_generation, first, [token, fallback, shortened](AISuggestionStore &store, const std::optional<Tasks> &result) {
        if (store.m_revision != token)
            return;
        // A failed first request does not end the run: the placeholders go up and the second
        // request is still sent. Loading stays true until that one is answered.
        store.applyLargeFirst(result, fallback);
        AISuggestionContext second = shortened;
        // The titles now on show replace the caller's exclusions, placeholders included, so the
        // second answer is asked to differ from those too.
        second.exclude.clear();
        for (const AISuggestedTask &task : std::as_const(store.m_tasks))
            second.exclude.append(task.title);
        second.count = 2;
        store.m_generation.emplace();
        store.await(*store.m_generation, second, [token, fallback](AISuggestionStore &store, const std::optional<Tasks> &result) {
            if (store.m_revision == token)
                store.applyLargeSecond(result, fallback);
        });
    });
}

// With answer A and fallback F1, F2, F3 the list becomes A, F1, F2; without an answer it is F1,
// F2, F3. Only the first task of the answer is used, however many came.
void AISuggestionStore::applyLargeFirst(const std::optional<Tasks> &result, const Tasks &fallback)
{
    if (!result || result->isEmpty()) {
        setTasks(fallback);
        return;
    }
    const AISuggestedTask &first = result->first();
    Tasks tasks{first};
    for (const AISuggestedTask &entry : fallback.first(std::min<qsizetype>(2, fallback.size()))) {
        if (entry.question != first.question)
            tasks.append(entry);
    }
    setTasks(std::move(tasks));
}

// Swaps new tasks into the places of unused placeholders and keeps the order of the rest. From A,
// F1, F2 with answers B, C the list becomes A, B, C. Had F1 been used, it would be A, F1, B, with
// C dropped and usedFallback true because F1 remains.
void AISuggestionStore::applyLargeSecond(const std::optional<Tasks> &result, const Tasks &fallback)
{
    setLoading(false);
    const Tasks fresh = withoutKnown(result.value_or(Tasks()));
    auto next = fresh.cbegin();
    Tasks merged;
    bool fallbackLeft = false;
    for (const AISuggestedTask &task : std::as_const(m_tasks)) {
        if (fallback.contains(task) && !m_used.contains(task.question) && next != fresh.cend()) {
            merged.append(*next++);
            continue;
        }
        merged.append(task);
    }
    for (const AISuggestedTask &task : std::as_const(merged))
        fallbackLeft = fallbackLeft || fallback.contains(task);
    setTasks(std::move(merged));
    setUsedFallback(fallbackLeft);
}

// --- Used chips and top-ups ---

void AISuggestionStore::markUsed(const AISuggestedTask &task)
{
    HostPlatform::assertMainThread();
    QSet<QString> used = m_used;
    used.insert(task.question);
    setUsed(std::move(used));
    // With three tasks, the first use leaves two unused and asks for nothing; the second leaves
    // one and starts a top-up. A list of five is full. An existing m_refill keeps two top-ups from
    // running at once.
    if (unusedTasks().size() >= 2 || m_tasks.size() > mostTasks - 1 || m_refill || !m_context || !m_generator
        || HostPlatform::Text::utf8Length(m_context->source) > sourceLimit)
        return;
    AISuggestionContext more = *m_context;
    more.exclude.clear();
    for (const AISuggestedTask &shown : std::as_const(m_tasks))
        more.exclude.append(shown.title);
    const QUuid token = m_revision;
    setLoading(true);
    m_refill.emplace();
    await(*m_refill, more, [token](AISuggestionStore &store, const std::optional<Tasks> &result) {
        if (store.m_revision == token)
            store.applyRefill(result);
    });
}

// Three shown tasks leave room for min(5 - 3, 2) = 2, four leave room for 1. A failure counts as
// an empty answer: the list stays and loading ends.
void AISuggestionStore::applyRefill(const std::optional<Tasks> &result)
{
    const Tasks kept = withoutKnown(result.value_or(Tasks()));
    const qsizetype room = std::min(mostTasks - m_tasks.size(), mostTopUp);
    if (room > 0 && !kept.isEmpty())
        setTasks(m_tasks + kept.first(std::min(room, kept.size())));
    setLoading(false);
    // Lets a later markUsed start another top-up.
    m_refill.reset();
}

// Questions are compared exactly, titles in lower case, both against one set. New tasks are not
// compared with each other, so a repeat within the answer passes.
AISuggestionStore::Tasks AISuggestionStore::withoutKnown(const Tasks &fresh) const
{
    QSet<QString> known;
    for (const AISuggestedTask &task : m_tasks) {
        known.insert(task.question);
        known.insert(task.title.toLower());
    }
    Tasks kept;
    for (const AISuggestedTask &task : fresh) {
        if (!known.contains(task.question) && !known.contains(task.title.toLower()))
            kept.append(task);
    }
    return kept;
}

AISuggestionStore::Tasks AISuggestionStore::unusedTasks() const
{
    Tasks unused;
    for (const AISuggestedTask &task : m_tasks) {
        if (!m_used.contains(task.question))
            unused.append(task);
    }
    return unused;
}

// Turns a future into one call of `done`. The callback captures the cancelled flag and not the
// Task, because m_generation and m_refill may be replaced or reset before the future finishes.
void AISuggestionStore::await(Task &task, const AISuggestionContext &context,
                              std::function<void(AISuggestionStore &, const std::optional<Tasks> &)> done)
{
    // The watcher is the store's child: a store that goes away takes its pending answers with it.
    auto *watcher = new QFutureWatcher<Tasks>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [weak = QPointer(this), watcher, cancelled = task.cancelled, done = std::move(done)] {
                watcher->deleteLater();
                if (!weak || *cancelled)
                    return;
                std::optional<Tasks> result;
                const QFuture<Tasks> future = watcher->future();
                // A cancelled future or a thrown exception leaves result empty, so callers see one
                // kind of failure.
                if (!future.isCanceled()) {
                    try {
                        result = future.result();
                    } catch (...) {
                    }
                }
                done(*weak, result);
            });
    if (m_generator) {
        task.future = m_generator(context);
    } else {
        // Without a generator, a future that has already failed is watched instead, so the
        // fallback arrives by the usual route.
        QPromise<Tasks> nothing;
        nothing.start();
        nothing.setException(std::make_exception_ptr(std::runtime_error("no generator")));
        nothing.finish();
        task.future = nothing.future();
    }
    // Set after connecting, so that the finished signal of a future that is already done is not
    // missed.
    watcher->setFuture(task.future);
}

// --- Excerpts of large sources ---

QString AISuggestionStore::sourceExcerpt(const AISuggestionContext &context)
{
    using namespace HostPlatform;
    const QString masked = maskForInspectionAI(context.source);
    const QString prepared = prepareInspectionInput(masked, context.format, InspectionAIAction::explain, excerptLimit);
    if (Text::utf8Length(prepared) <= excerptLimit)
        return prepared;
    // Index excerptLimit is the first byte left out. If a two-byte letter sits at 1999 and 2000,
    // byte 2000 has the form 10xxxxxx and the cut by bytes is given up for one by characters. The
    // size test comes first, since a shorter array has no such byte.
    const QByteArray bytes = masked.toUtf8();
    // A byte that continues a character means the cut would split it.
    if (bytes.size() <= excerptLimit || (quint8(bytes.at(excerptLimit)) & 0xC0) != 0x80)
        return QString::fromUtf8(bytes.first(std::min<qsizetype>(excerptLimit, bytes.size())));
    return Text::graphemeSlice(masked, 0, 1000).toString();
}

} // namespace WorkspaceFeature
