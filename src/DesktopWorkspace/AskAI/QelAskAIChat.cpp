/*
 * Runs one conversation: it turns a question or an action into a request, sends it down one of
 * three routes (direct conversion, a whole analysis, or a streamed answer) and folds the result
 * back into the message list. cancel() is the pivot, since it raises m_revision and replaces the
 * token, which makes every Task captured before it stale. A new request therefore calls cancel(),
 * then setBusy(true), and only then captures revision and token. Streamed text waits in a single
 * slot, is masked on the thread pool and reaches its message by id, while m_answersEnded exposes
 * masking results that come too late.
 */
#include "DesktopWorkspace/AskAI/QelAskAIChat.h"

#include "Engines/AI/QelAIRedaction.h"
#include "Engines/AI/QelAIText.h"
#include "Engines/AI/QelPartialAnswer.h"
#include "DesktopWorkspace/AskAI/QelAnswerPostProcessing.h"
#include "DesktopWorkspace/Tools/QelAIToolChecks.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/WhenFinished.h"

#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace DesktopWorkspace {

using namespace HostPlatform;

// What a request task captured when it started.
struct QelAskAIChat::Task
{
    quint64 revision = 0;
    CancellationToken token;
    QString cleanedQuestion;
    QelAIChatRequest request;
    std::optional<QelAIInput> input;
    QelAICompletion complete;
    // Stays true when the conversion finds nothing to do and the model is asked instead, so a
    // failure of the model then gets the direct error text too.
    bool direct = false;
};

namespace {

// The text up to and with its last line break; the whole text when it has none.
QString throughLastLineBreak(const QString &text)
{
    // Drops an unfinished last line: "one\ntw" gives "one\n", while "tw" alone comes back whole.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (Text::isNewline(text[i]))
            return text.first(i + 1);
    }
    return text;
}

QString cleaned(const QString &question)
{
    // The cut comes before the masking, so at most questionLimit characters are masked. Trimming
    // comes last, so a question of blanks only ends up empty and send() turns it away.
    const QString masked = redactForAI(AIText::firstCharacters(question, QelAskAIChat::questionLimit), u"Text");
    return Text::trimmedWhitespaceAndNewlines(masked).toString();
}

// The layer's description of a failure as the end of a sentence, or empty when it has none.
QString reasonClause(const LocalModelError &error)
{
    const QString reason = error.description();
    return reason.isEmpty() || reason.endsWith(u'.') ? reason : reason + u'.';
}

} // namespace

// m_prewarmEnabled reads the members, not the moved-from operations, which works because the
// header declares m_stream and m_complete before it. It is also settled before the body fills in
// the default stream; tested afterwards, it would be false for every chat.
QelAskAIChat::QelAskAIChat(Operations operations, QObject *parent)
    : QObject(parent)
    , m_stream(std::move(operations.stream))
    , m_complete(std::move(operations.complete))
    , m_engine(operations.engine)
    , m_prewarmEnabled(!m_stream && !m_complete)
{
    installToolAISourceChecks();
    if (!m_stream) {
        m_stream = [this](const QelAIChatRequest &request, std::function<void(const QString &)> onUpdate,
                          CancellationToken token) {
            return QelAIEngine::respondLocally(request, std::move(onUpdate), std::move(token),
                                               m_engine ? *m_engine : QelLocalChat::shared());
        };
    }
}

QelAskAIChat::~QelAskAIChat()
{
    // Continuations use this object as their context and do not run once it is gone; the token
    // tells work still running that nobody waits for it.
    m_work.cancel();
}

void QelAskAIChat::setQuestion(const QString &question)
{
    if (m_question == question)
        return;
    m_question = question;
    Q_EMIT questionChanged();
}

void QelAskAIChat::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void QelAskAIChat::setLastCompletion(std::optional<QelAIChatCompletion> completion)
{
    // Signals on every call, with no comparison against the old value as in the other setters.
    m_lastCompletion = std::move(completion);
    Q_EMIT lastCompletionChanged();
}

void QelAskAIChat::setLastRequestWasDirect(bool direct)
{
    if (m_lastRequestWasDirect == direct)
        return;
    m_lastRequestWasDirect = direct;
    Q_EMIT lastRequestWasDirectChanged();
}

void QelAskAIChat::setClearedForNewInput(bool cleared)
{
    if (m_clearedForNewInput == cleared)
        return;
    m_clearedForNewInput = cleared;
    Q_EMIT clearedForNewInputChanged();
}

void QelAskAIChat::appendMessage(QelAskAIChatMessage message)
{
    // The notice about a cleared conversation ends with the first message of the new one.
    setClearedForNewInput(false);
    m_messages.append(std::move(message));
    Q_EMIT messagesChanged();
}

// The pointer leads into m_messages, so appending, removing or clearing can leave it dangling.
// Keep the id across such steps, and across signals, and look the message up again.
QelAskAIChatMessage *QelAskAIChat::message(const QUuid &id)
{
    for (QelAskAIChatMessage &message : m_messages) {
        if (message.id == id)
            return &message;
    }
    return nullptr;
}

bool QelAskAIChat::isCurrent(const Task &task) const
{
    return !task.token.isCancelled() && task.revision == m_revision;
}

void QelAskAIChat::cancel()
{
    // Must come first: it writes the newest waiting text into its message while that request is
    // still the current one.
    showUnshownPartialNow();
    ++m_revision;
    m_work.cancel();
    // A cancelled token stays cancelled, so the next request needs a new one. Anything that copied
    // the old token still sees the cancellation.
    m_work = CancellationToken();
    m_streaming.reset();
    setBusy(false);
}

void QelAskAIChat::stop()
{
    // The comparison with the continuation below needs the newest text, so the waiting partial is
    // written first.
    showUnshownPartialNow();
    // m_streaming is empty while a direct conversion or an analysis runs, so stopping one of those
    // is a plain cancel.
    if (m_busy && m_streaming) {
        const auto [id, retry] = *m_streaming;
        QelAskAIChatMessage *target = message(id);
        // Stopped before any of the answer came, the question is still marked, with Try again.
        if (target && (!retry.continuation || target->text != *retry.continuation)) {
            target->text = settledPartialAnswer(target->text);
            target->incomplete = target->text.isEmpty() ? stoppedBeforeAnswerText() : stoppedText();
            m_continuationRequests.remove(id);
            // The retry keeps the continuation the answer started from, so Try again goes back to
            // that text and not to the stopped one.
            m_retryRequests.insert(id, retry);
            Q_EMIT messagesChanged();
        }
    }
    cancel();
}

void QelAskAIChat::reset()
{
    // Cancelling before the list is cleared lets the last partial still find its message, and
    // makes running work stale before the state it would write to is emptied.
    cancel();
    setQuestion(QString());
    if (!m_messages.isEmpty()) {
        m_messages.clear();
        Q_EMIT messagesChanged();
    }
    m_continuationRequests.clear();
    m_retryRequests.clear();
    setLastCompletion(std::nullopt);
    setLastRequestWasDirect(false);
    setClearedForNewInput(false);
}

QFuture<void> QelAskAIChat::load(const std::optional<QelAIInput> &input, const QelAskAIConfiguration &configuration)
{
    // Read before reset() empties the list. The flag itself is set after reset(), which would
    // otherwise clear it, and only if the input differs: loading an equal input again gives no
    // notice.
    const bool hadConversation = !m_messages.isEmpty();
    reset();
    if (m_input != input) {
        m_input = input;
        Q_EMIT inputChanged();
        setClearedForNewInput(hadConversation && input.has_value());
    }
    if (m_configuration != configuration) {
        m_configuration = configuration;
        Q_EMIT configurationChanged();
    }
    if (m_context) {
        m_context.reset();
        Q_EMIT contextChanged();
    }
    // Taken after reset(), whose cancel() raised the revision and replaced the token; a pair taken
    // earlier would be stale at once and the context would be dropped.
    const quint64 recorded = m_revision;
    const CancellationToken token = m_work;
    const auto prewarm = [this] {
        if (m_prewarmEnabled)
            (m_engine ? *m_engine : QelLocalChat::shared()).prewarm();
    };
    // Without an input there is no context to build, so the caller gets a future that has already
    // finished.
    if (!input) {
        prewarm();
        QPromise<void> done;
        done.start();
        done.finish();
        return done.future();
    }
    // The context is built on a pool thread from its own copy of the input; the continuation
    // returns to this object's thread before it touches a member.
    return QtConcurrent::run([input = *input] { return QelAIContext(input); })
        .then(this, [this, recorded, token, prewarm](QelAIContext context) {
            if (token.isCancelled() || recorded != m_revision)
                return;
            m_context = std::move(context);
            Q_EMIT contextChanged();
            prewarm();
        });
}

QList<QelAskAIMessage> QelAskAIChat::history() const
{
    QList<QelAskAIMessage> entries;
    for (const QelAskAIChatMessage &message : m_messages) {
        // Error lines are skipped before the cut to historyCount, so they use up none of the
        // places.
        if (message.role == QelAskAIChatMessage::Role::error)
            continue;
        entries.append({message.role == QelAskAIChatMessage::Role::user ? QStringLiteral("user")
                                                                         : QStringLiteral("assistant"),
                        AIText::firstCharacters(message.text, historyEntryLimit).toString()});
    }
    // Keeps the newest entries: with 6 the start is 6 - 4 = 2, and with 3 the max turns -1 into 0.
    return entries.mid(std::max<qsizetype>(0, entries.size() - historyCount));
}

void QelAskAIChat::send(const std::optional<QelAIAction> &action)
{
    if (m_busy)
        return;
    const QString cleanedQuestion = cleaned(m_question);
    if (!action && cleanedQuestion.isEmpty())
        return;

    Task task;
    task.cleanedQuestion = cleanedQuestion;
    task.request.question = action ? action->task : cleanedQuestion;
    task.request.action = action;
    // Taken before the user's message is appended; otherwise the question would be in the request
    // twice, once as question and once as history.
    task.request.history = history();

    QelAskAIChatMessage user;
    user.role = QelAskAIChatMessage::Role::user;
    user.text = action ? action->title : cleanedQuestion;
    appendMessage(std::move(user));
    setQuestion(QString());
    // Raises the revision, so the capture below must follow it. cancel() also clears the busy
    // flag, which is why setBusy(true) comes after.
    cancel();
    setBusy(true);
    setLastCompletion(std::nullopt);
    setLastRequestWasDirect(false);

    task.revision = m_revision;
    task.token = m_work;
    task.input = m_input;
    task.request.context = m_context;
    task.request.configuration = m_configuration;
    task.complete = m_complete;
    // Direct conversion is tried only for a typed question in which a format is recognised, and
    // only when the input has exactly one source.
    task.direct = !action && InspectionAIDirect::requestedFormat(cleanedQuestion) && m_input
                  && m_input->sources.size() == 1;

    if (!task.direct)
        return askModel(task);
    // The answer's text is put together beside the conversion: a converted input of megabytes
    // is not copied again on the main thread.
    using Converted = std::optional<std::pair<InspectionAIDirect::Reply, QString>>;
    QtConcurrent::run(QThreadPool::globalInstance(),
                      [question = task.cleanedQuestion, input = task.input]() -> std::expected<Converted, QelWorkbenchError> {
                          // Three outcomes leave this task: an error, an empty value when the
                          // question is not one for direct conversion, or the reply with its text.
                          // The text is built before the reply is moved from.
                          auto reply = InspectionAIDirect::reply(question, input);
                          if (!reply)
                              return std::unexpected(reply.error());
                          if (!*reply)
                              return Converted();
                          QString text = directAnswerText(**reply);
                          return Converted(std::in_place, std::move(**reply), std::move(text));
                      })
        .then(this, [this, task](std::expected<Converted, QelWorkbenchError> reply) {
            if (!reply) {
                if (isCurrent(task))
                    appendError(LocalModelError::generation(reply.error().message), true);
                return;
            }
            // No check for staleness is needed here, as askModel() begins with its own.
            if (!*reply)
                return askModel(task);
            if (!isCurrent(task))
                return;
            QelAskAIChatMessage answer;
            answer.role = QelAskAIChatMessage::Role::assistant;
            answer.text = std::move((*reply)->second);
            answer.directReply = std::move((*reply)->first);
            appendMessage(std::move(answer));
            setLastRequestWasDirect(true);
            setBusy(false);
        });
}

void QelAskAIChat::askModel(const Task &task)
{
    if (!isCurrent(task))
        return;
    // A given completion takes the place of streaming: the answer arrives whole, so no placeholder
    // is appended and m_streaming stays empty.
    if (task.complete) {
        QelAIEngine::analyze(task.request.context, task.request.question, task.request.action,
                             task.request.configuration, task.request.history, task.complete, task.token)
            .then(this, [this, task](QelAIChatResult<QelAIAnalysis> analysis) {
                if (!isCurrent(task))
                    return;
                if (!analysis)
                    return appendError(analysis.error(), task.direct);
                QelAskAIChatMessage answer;
                answer.role = QelAskAIChatMessage::Role::assistant;
                answer.text = addDuplicateKeyNote(analysis->text());
                answer.analysis = *analysis;
                appendMessage(std::move(answer));
                setBusy(false);
            });
        return;
    }
    // The empty message gives partials a place to land, found by id. If the answer fails before
    // any text comes, appendError() removes it again.
    QelAskAIChatMessage placeholder;
    placeholder.role = QelAskAIChatMessage::Role::assistant;
    const QUuid id = placeholder.id;
    appendMessage(std::move(placeholder));
    streamAnswer(task, task.request, id, std::nullopt, [this, task, id](const QelAIChatError &error) {
        if (isCurrent(task))
            failAnswer(id, error, task.request, std::nullopt, task.direct);
    });
}

void QelAskAIChat::streamAnswer(const Task &task, const QelAIChatRequest &request, const QUuid &id,
                                const std::optional<QString> &continuation,
                                std::function<void(QelAIChatError)> onFailure)
{
    // The stream holds this callback on its own, with no context object to end it, so it has to
    // check that the chat still exists.
    QPointer<QelAskAIChat> self(this);
    const quint64 revision = task.revision;
    m_streaming = std::pair(id, Retry{request, continuation});
    auto onPartial = [self, id, continuation, revision](const QString &text) {
        if (self)
            self->applyPartialText(text, id, continuation, revision);
    };
    m_stream(request, std::move(onPartial), task.token)
        .then(this, [this, task, request, id, continuation,
                     onFailure = std::move(onFailure)](QelAIChatResult<QelAIChatCompletion> completion) {
            // Failures are passed on unchecked; both callbacks given as onFailure test isCurrent()
            // themselves before they change anything.
            if (!completion)
                return onFailure(completion.error());
            if (!isCurrent(task))
                return;
            // The whole answer replaces whatever partial is still being masked.
            ++m_answersEnded;
            m_unshownPartial.reset();
            // Both parts count, since both are joined: 3000 new characters after a continuation of
            // 6000 make 9000, past 8192, and go to the pool.
            const qsizetype length = completion->text.size() + (continuation ? continuation->size() : 0);
            if (length < finishBesideFrom)
                return showFinishedAnswer(id, finishedText(*completion, continuation), *completion, request, continuation);
            // Masking and joining a long answer take milliseconds, so they run beside the main thread.
            QtConcurrent::run(QThreadPool::globalInstance(),
                              [done = *completion, continuation] { return finishedText(done, continuation); })
                .then(this, [this, task, request, id, continuation, done = *completion](const QString &text) {
                    // The chat stays busy while the pool works, and a stop or reset in that time
                    // makes the task stale, so the check is repeated.
                    if (isCurrent(task))
                        showFinishedAnswer(id, text, done, request, continuation);
                });
        });
}

// Static and free of members, so it can run on either thread. The order matters: mask first, then
// cut a limited answer back to its last full line, then join it to what it continues. Only an
// answer that ended by itself goes through addDuplicateKeyNote(), because a limited one is text
// that a later continuation is joined to.
QString QelAskAIChat::finishedText(const QelAIChatCompletion &completion, const std::optional<QString> &continuation)
{
    QString text = redactForAI(completion.text, u"Text");
    if (completion.reachedLimit)
        text = throughLastLineBreak(text);
    if (continuation)
        text = mergeContinuation(*continuation, text);
    if (!completion.reachedLimit)
        text = addDuplicateKeyNote(text);
    return text;
}

void QelAskAIChat::showFinishedAnswer(const QUuid &id, const QString &text, const QelAIChatCompletion &completion,
                                      const QelAIChatRequest &request, const std::optional<QString> &continuation)
{
    QelAskAIChatMessage *target = message(id);
    if (!target)
        return;
    target->text = text;
    target->analysis.reset();
    target->incomplete.reset();
    m_retryRequests.remove(id);
    m_streaming.reset();
    // A continuation that hit the limit without adding anything is not marked: if the joined text
    // equals the text before, Continue would only ask for the same again.
    target->reachedLimit = completion.reachedLimit && (!continuation || text != *continuation);
    if (target->reachedLimit)
        m_continuationRequests.insert(id, request);
    else
        m_continuationRequests.remove(id);
    Q_EMIT messagesChanged();
    // The message and the completion are in place before the busy flag falls, so a listener to
    // busyChanged sees the finished state.
    setLastCompletion(completion);
    setBusy(false);
}

void QelAskAIChat::applyPartialText(const QString &text, const QUuid &id, const std::optional<QString> &continuation,
                                    quint64 revision)
{
    // Drops text from a request that has since been cancelled, and text that comes after the
    // answer has ended.
    if (revision != m_revision || !m_busy)
        return;
    // Overwriting a waiting partial loses nothing, since each one carries the whole text so far.
    // The sequence number tells the masking job whether its partial is still the newest.
    m_unshownPartial = Partial{text, id, continuation, ++m_partialsReceived};
    if (!m_maskingPartial)
        maskUnshownPartial();
}

QString QelAskAIChat::Partial::shownText() const
{
    const QString masked = redactForAI(text, u"Text");
    return continuation ? mergeContinuation(*continuation, masked) : masked;
}

// Masking a long answer takes milliseconds and a partial comes with every token, so it runs
// beside the main thread, one at a time; partials that come meanwhile collapse into the newest.
void QelAskAIChat::maskUnshownPartial()
{
    if (!m_unshownPartial)
        return;
    m_maskingPartial = true;
    // The slot stays filled while its copy is masked, so a stop in the meantime can still show
    // that text at once.
    HostPlatform::whenFinished(
        QtConcurrent::run(QThreadPool::globalInstance(), [partial = *m_unshownPartial] { return partial.shownText(); }),
        this,
        [this, id = m_unshownPartial->id, sequence = m_unshownPartial->sequence, answer = m_answersEnded](const QString &shown) {
            m_maskingPartial = false;
            // The answer ended while this ran, so its text is dropped. The slot may already hold a
            // partial of the next answer, which could not start its own job while the flag was
            // set, so it is started here.
            if (answer != m_answersEnded)
                return maskUnshownPartial();
            // If partial 7 was masked and 8 has come since, the slot keeps 8 and the last call
            // masks it; if 7 is still the newest, the slot is emptied and the chain ends.
            if (m_unshownPartial && m_unshownPartial->sequence == sequence)
                m_unshownPartial.reset();
            showPartial(id, shown);
            maskUnshownPartial();
        });
}

void QelAskAIChat::showPartial(const QUuid &id, const QString &shown)
{
    // A message removed in the meantime is passed over in silence.
    if (QelAskAIChatMessage *target = message(id)) {
        target->text = shown;
        Q_EMIT messagesChanged();
    }
}

// Stop and a failure keep what had streamed, so the newest partial shows at once.
void QelAskAIChat::showUnshownPartialNow()
{
    // Raised even when no partial waits, so a masking job in flight cannot write into the message
    // after it has been settled. The masking below runs on the calling thread, because callers
    // read the message's text right after.
    ++m_answersEnded;
    if (const std::optional<Partial> partial = std::exchange(m_unshownPartial, std::nullopt))
        showPartial(partial->id, partial->shownText());
}

void QelAskAIChat::continueAnswer(const QUuid &id)
{
    if (m_busy)
        return;
    QelAskAIChatMessage *target = message(id);
    if (!target || !target->reachedLimit || !m_continuationRequests.contains(id))
        return;
    const QString continuation = throughLastLineBreak(target->text);
    // Works on a copy: the stored request keeps its place in m_continuationRequests until the
    // answer finishes or is marked incomplete.
    QelAIChatRequest request = m_continuationRequests.value(id);
    request.continuation = continuation;
    cancel();
    setBusy(true);
    // cancel() and setBusy() may have sent signals, so the pointer from above is not relied on.
    target = message(id);
    target->reachedLimit = false;
    Q_EMIT messagesChanged();
    streamInto(id, request, continuation);
}

void QelAskAIChat::tryAgain(const QUuid &id)
{
    if (m_busy || !m_retryRequests.contains(id) || !message(id))
        return;
    // Taken out of the map, so the offer disappears while the new attempt runs; a failure or a
    // stop can store it again under the same id.
    const Retry retry = m_retryRequests.take(id);
    cancel();
    setBusy(true);
    setLastCompletion(std::nullopt);
    QelAskAIChatMessage *target = message(id);
    target->role = QelAskAIChatMessage::Role::assistant; // an error line becomes the answer
    target->incomplete.reset();
    // Goes back to the text the attempt started from: empty for a first answer, the part before
    // the continuation otherwise. The partial that had come is thrown away.
    target->text = retry.continuation.value_or(QString());
    Q_EMIT messagesChanged();
    streamInto(id, retry.request, retry.continuation);
}

void QelAskAIChat::streamInto(const QUuid &id, const QelAIChatRequest &request, const std::optional<QString> &continuation)
{
    // The caller must have run cancel() and setBusy(true) already. Captured before cancel(), the
    // task would be stale from the start, and without the busy flag each partial would be ignored.
    Task task;
    task.revision = m_revision;
    task.token = m_work;
    task.request = request;
    streamAnswer(task, request, id, continuation, [this, task, id, request, continuation](const QelAIChatError &error) {
        if (isCurrent(task))
            failAnswer(id, error, request, continuation, false);
    });
}

void QelAskAIChat::failAnswer(const QUuid &id, const QelAIChatError &error, const QelAIChatRequest &request,
                              const std::optional<QString> &continuation, bool direct)
{
    // Comes before the test for new text: a partial still waiting in the slot would otherwise be
    // missed and the answer taken for an empty one.
    showUnshownPartialNow();
    QelAskAIChatMessage *target = message(id);
    m_streaming.reset();
    if (!target || target->text.isEmpty() || (continuation && target->text == *continuation)) {
        // Nothing new had come: a continuation can still be asked for (with Continue), a first
        // answer again (with Try again), and the failure gets its line.
        if (target && continuation) {
            target->reachedLimit = true;
            Q_EMIT messagesChanged();
        }
        if (continuation || direct)
            return appendError(error, direct);
        // The retry belongs to the error line about to be appended, not to this message, which is
        // removed if it is an empty placeholder at the end of the list.
        return appendError(error, direct, Retry{request, std::nullopt});
    }
    // What had come stays, never passed off as the whole answer.
    target->text = settledPartialAnswer(target->text);
    target->incomplete = incompleteText(error);
    target->reachedLimit = false;
    m_continuationRequests.remove(id);
    // Try again replaces Continue for this message. The stored continuation is the text before
    // this attempt, so a retry does not build on the broken part.
    m_retryRequests.insert(id, Retry{request, continuation});
    Q_EMIT messagesChanged();
    setBusy(false);
}

QString QelAskAIChat::incompleteText(const QelAIChatError &error)
{
    if (const auto *own = std::get_if<QelAskAIError>(&error))
        return QStringLiteral("This answer is incomplete. ") + own->description();
    // The error holds one of two types, and the other was ruled out above. A description "Server
    // closed" gives "This answer is incomplete: Server closed."
    const QString reason = reasonClause(std::get<LocalModelError>(error));
    if (reason.isEmpty())
        return QStringLiteral("This answer is incomplete.");
    return QStringLiteral("This answer is incomplete: ") + reason;
}

QString QelAskAIChat::stoppedText()
{
    return QStringLiteral("This answer was stopped before its end.");
}

QString QelAskAIChat::stoppedBeforeAnswerText()
{
    return QStringLiteral("This answer was stopped before any of it came.");
}

QString QelAskAIChat::clearedForNewInputText()
{
    return QStringLiteral("The input changed, so a new chat began.");
}

QString QelAskAIChat::directAnswerText(const InspectionAIDirect::Reply &reply)
{
    return reply.note + QStringLiteral("\n\n```") + reply.artifact.language + u'\n' + reply.artifact.code
           + QStringLiteral("\n```");
}

QString QelAskAIChat::errorText(const QelAIChatError &error, bool direct)
{
    // Tested first, so the fixed text wins over whatever description the error carries.
    if (direct)
        return QStringLiteral("Could not convert this input safely. Check its source format, column counts and "
                              "numeric precision. No input was changed.");
    if (const auto *own = std::get_if<QelAskAIError>(&error))
        return own->description();
    // What the server or the runtime said is the one clue the user has.
    const QString reason = reasonClause(std::get<LocalModelError>(error));
    if (reason.isEmpty())
        return QStringLiteral("The AI request failed. Check your provider settings and try again.");
    return QStringLiteral("The AI request failed: ") + reason;
}

void QelAskAIChat::appendError(const QelAIChatError &error, bool direct, std::optional<Retry> retry)
{
    // Must precede the test for an empty last message, or a placeholder whose first text is still
    // waiting would be removed along with that text.
    showUnshownPartialNow();
    if (!m_messages.isEmpty() && m_messages.back().role == QelAskAIChatMessage::Role::assistant
        && m_messages.back().text.isEmpty())
        m_messages.removeLast();
    QelAskAIChatMessage line;
    line.role = QelAskAIChatMessage::Role::error;
    line.text = errorText(error, direct);
    // Stored before the line is appended, so a listener to messagesChanged already finds
    // canTryAgain() true for it.
    if (retry)
        m_retryRequests.insert(line.id, *std::move(retry));
    appendMessage(std::move(line));
    setBusy(false);
}

} // namespace DesktopWorkspace
