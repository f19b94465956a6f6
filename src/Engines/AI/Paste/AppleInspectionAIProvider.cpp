/*
 * Answers an inspection request with the local model, from validation to the finished text.
 * answer() moves the blocking answerNow() to a pool thread and brings statuses, partial text and
 * the outcome back through a forwarder on the main thread. answerNow() refuses or answers locally
 * where it can, then prepares the source and lets the fitting step call generate() with input that
 * it chooses. generate() builds the prompt and makes one model call, structured for fixed actions
 * and streamed for free-form ones. A continuation passes through the same path, with its earlier
 * text merged in.
 */
#include "Engines/AI/Paste/AppleInspectionAIProvider.h"

#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "Engines/AI/Paste/InspectionAIAnswers.h"
#include "Engines/AI/Paste/InspectionAIFitting.h"
#include "Engines/AI/Paste/InspectionAIInput.h"
#include "Engines/AI/Paste/InspectionAISessionPool.h"
#include "Engines/AI/PasteDirect/InspectionAIDirect.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

using namespace Qt::StringLiterals;
using HostPlatform::CancellationToken;
using HostPlatform::LocalModelError;
namespace Text = HostPlatform::Text;

namespace WorkspaceFeature {

namespace {

constexpr int excerptSummaryTokens = 150;
// Counted in UTF-8 bytes, not characters, so text outside ASCII reaches it sooner.
constexpr qsizetype preparedInputLimit = 4000;

InspectionAIOutcome cancelled()
{
    return std::unexpected(LocalModelError::cancelled());
}

// The layer's one overflow error is the inspection's; every other error passes unchanged.
InspectionAIFailure mapped(const LocalModelError &error)
{
    if (error.kind == LocalModelError::Kind::contextExceeded)
        return InspectionAIError::contextExceeded();
    return error;
}

// Lives on the main thread for one run: hands statuses on as they come and streamed text at
// most once per frame, so a fast stream never floods the view.
class RunForwarder : public QObject
{
public:
    explicit RunForwarder(InspectionAICallbacks callbacks) : m_callbacks(std::move(callbacks))
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &RunForwarder::deliver);
    }

    void status(const QString &text)
    {
        if (m_callbacks.onStatus)
            m_callbacks.onStatus(text);
    }
    // Keeps just the newest snapshot, because each one replaces the one before. After a delivery
    // at 0 ms, an offer at 5 ms starts an 11 ms timer; another at 9 ms merely replaces the pending
    // text, and that is what goes out at about 16 ms. The first offer of a run has no earlier
    // delivery and goes out at once.
    void offer(const QString &text)
    {
        m_pending = text;
        m_hasPending = true;
        if (m_timer.isActive())
            return;
        const qint64 since = m_lastDelivery.isValid() ? m_lastDelivery.elapsed() : frameMs;
        if (since >= frameMs)
            deliver();
        else
            m_timer.start(int(frameMs - since));
    }
    // Ends the wait of a running timer, so the last snapshot is delivered before the caller
    // finishes the run. Without pending text it does nothing.
    void flush()
    {
        m_timer.stop();
        deliver();
    }

private:
    static constexpr qint64 frameMs = 16;

    void deliver()
    {
        if (!m_hasPending)
            return;
        m_hasPending = false;
        m_lastDelivery.start();
        if (m_callbacks.onPartial)
            m_callbacks.onPartial(m_pending);
    }

    InspectionAICallbacks m_callbacks;
    QTimer m_timer;
    QElapsedTimer m_lastDelivery;
    QString m_pending;
    bool m_hasPending = false;
};

// At most four runs work at a time and further ones queue. The pool has its own threads because a
// run blocks its thread for the whole model call, which would hold up other work in the global
// pool. It is created on first use and never deleted.
QThreadPool &answerThreads()
{
    static QThreadPool *pool = [] {
        auto *threads = new QThreadPool;
        threads->setMaxThreadCount(4);
        return threads;
    }();
    return *pool;
}

QStringList answerLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    // Runs one step past the end so that the text after the last newline is added too. "a\nb"
    // gives "a" and "b", "a\n" gives "a" and an empty line, and empty text gives one empty line.
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index == text.size() || Text::isNewline(text.at(index))) {
            lines.append(text.sliced(start, index - start));
            start = index + 1;
        }
    }
    return lines;
}

// The continuation's view of the answer so far: cut after its last line feed.
QString answerSoFar(const QString &continuing)
{
    const qsizetype feed = continuing.lastIndexOf(u'\n');
    return feed < 0 ? continuing : continuing.first(feed + 1);
}

// Needed because answerSoFar() normally ends in a line feed, so that the last piece of the split
// is empty.
QString lastNonEmptyLine(const QString &text)
{
    const QStringList lines = text.split(u'\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (!line->isEmpty())
            return *line;
    }
    return {};
}

// Counts graphemes, so the cut does not split a combined character. Text shorter than count comes
// back whole.
QString lastCharacters(const QString &text, qsizetype count)
{
    const qsizetype total = Text::graphemeCount(text);
    return Text::graphemeSlice(text, std::max<qsizetype>(0, total - count), count).toString();
}

} // namespace

AppleInspectionAIProvider::AppleInspectionAIProvider(std::shared_ptr<InspectionAIModel> model)
    : m_model(std::move(model))
{
}

QFuture<InspectionAIOutcome> AppleInspectionAIProvider::answer(const InspectionAIRequest &request,
                                                               InspectionAICallbacks callbacks,
                                                               CancellationToken cancellation)
{
    // Shared because QPromise can only be moved, while the pool's task and the queued call that
    // finishes it both hold it.
    auto promise = std::make_shared<QPromise<InspectionAIOutcome>>();
    promise->start();
    QPointer<RunForwarder> forwarder = new RunForwarder(std::move(callbacks));
    // Captures the model and request by value and builds its own provider, so the run does not
    // depend on this object still existing.
    answerThreads().start([model = m_model, request, promise, forwarder, cancellation] {
        AppleInspectionAIProvider provider(model);
        InspectionAICallbacks relay{
            [forwarder](const QString &status) {
                // The forwarder lives on the main thread and this runs on a pool thread, so the
                // call is queued there. Calls queued to one object run in the order they were
                // posted.
                QMetaObject::invokeMethod(forwarder, [forwarder, status] {
                    if (forwarder)
                        forwarder->status(status);
                });
            },
            [forwarder](const QString &partial) {
                QMetaObject::invokeMethod(forwarder, [forwarder, partial] {
                    if (forwarder)
                        forwarder->offer(partial);
                });
            },
        };
        InspectionAIOutcome outcome = provider.answerNow(request, relay, cancellation);
        // Posted after the run's statuses and partials, so it is handled after them. flush() must
        // come before finish(), otherwise the future could finish while the last snapshot still
        // waited for its timer.
        QMetaObject::invokeMethod(forwarder, [forwarder, promise, outcome = std::move(outcome)] {
            if (forwarder) {
                forwarder->flush();
                forwarder->deleteLater();
            }
            promise->addResult(outcome);
            promise->finish();
        });
    });
    return promise->future();
}

InspectionAIOutcome AppleInspectionAIProvider::answerNow(const InspectionAIRequest &request,
                                                         const InspectionAICallbacks &callbacks,
                                                         const CancellationToken &cancellation)
{
    if (const auto message = request.validationMessage())
        return std::unexpected(InspectionAIError::unavailable(*message));
    if (const auto message = m_model->unavailableMessage())
        return std::unexpected(InspectionAIError::unavailable(*message));
    // A continuation skips the local answer, since it has to extend text that has already been
    // written. A question that can be answered locally never reaches preparation or the model.
    if (InspectionAIActions::isFreeForm(request.action) && request.continuing.isEmpty()) {
        if (auto local = InspectionAIDirect::answer(request.question, request.source))
            return *local;
    }
    const Budget sizes = budget(request.action, m_model->contextSize());
    const InspectionAIRequest ready = prepared(request);
    const auto status = [&callbacks](const QString &text) {
        if (callbacks.onStatus)
            callbacks.onStatus(text);
    };
    return fitInspectionInput(
        ready, sizes.excerptSize, status,
        [&](const QString &input, bool summarizesExcerpt) {
            return generate(input, ready, summarizesExcerpt, callbacks.onPartial, cancellation);
        },
        cancellation);
}

AppleInspectionAIProvider::Budget AppleInspectionAIProvider::budget(InspectionAIAction action, int contextSize)
{
    // Holds back 1000 tokens besides the action's output budget and counts three bytes for each
    // remaining token. With a context of 4096 and an output budget of 800 the cap is 2296 * 3 =
    // 6888 and the excerpt size 3444. A cap below 2000, even a negative one, gives excerpts of
    // 1000.
    const qsizetype cap = qsizetype(contextSize - 1000 - InspectionAIActions::outputTokenBudget(action)) * 3;
    return {cap, cap < 2000 ? 1000 : cap / 2};
}

InspectionAIRequest AppleInspectionAIProvider::prepared(const InspectionAIRequest &request)
{
    QString source = request.source;
    // Decoding comes before masking, so that the masking sees the decoded content and not the
    // encoded token. A token that does not decode is used as it was given.
    if (request.format.toUpper() == u"JWT") {
        if (auto decoded = decodeJWTForInspection(source))
            source = *decoded;
    }
    source = prepareInspectionInput(maskForInspectionAI(source), request.format, request.action, preparedInputLimit);
    // Only fixed actions are cut hard to the limit. A free-form source that is still longer stays
    // so here and is left to the fitting step.
    if (!InspectionAIActions::isFreeForm(request.action) && Text::utf8Length(source) > preparedInputLimit)
        source = capUTF8Bytes(source, preparedInputLimit);
    InspectionAIRequest result = request;
    result.source = source;
    result.question = maskForInspectionAI(request.question);
    return result;
}

QString AppleInspectionAIProvider::instruction(InspectionAIAction action, bool summarizesExcerpt)
{
    // A summary ignores the action, since it only condenses one excerpt as input for a later call.
    if (summarizesExcerpt)
        return u"Summarize this excerpt in at most 60 words. Keep errors, warnings, timestamps, identifiers, counts and "
               u"stack locations. Do not diagnose."_s;
    static const QString suffix = u" Keep prose under 150 words and code under 40 lines. Separate facts from assumptions."_s;
    switch (action) {
    case InspectionAIAction::explain:
        return u"Explain what happened, the likely cause, and how to fix it."_s + suffix;
    case InspectionAIAction::rootCause:
        return u"Rank possible causes using the error evidence. Separate facts from hypotheses and identify missing "
               u"context."_s
               + suffix;
    case InspectionAIAction::suggestFix:
        return u"Suggest a minimal code fix. If actual source is missing, clearly label the code as an illustrative "
               u"template; never pretend it is a patch to the actual source. Preserve the stack trace's programming "
               u"language."_s
               + suffix;
    case InspectionAIAction::writeTest:
        return u"Write a minimal automated test for the reported exception, including setup, a test declaration, and an "
               u"assertion for the expected failure. A lone crashing statement is not a test. For JavaScript, prefer "
               u"node:test and node:assert/strict with assert.throws; for Python use unittest and assertRaises. Use the "
               u"indicated language. If actual source is missing, clearly label the test as an illustrative template "
               u"and identify framework and source assumptions."_s
               + suffix;
    case InspectionAIAction::nextChecks:
        return u"Prioritize concrete diagnostic checks based on the error evidence. Explain what each check would "
               u"confirm or rule out."_s
               + suffix;
    case InspectionAIAction::timeline:
        return u"Build a timeline using only timestamps and events present in the data. Do not invent ordering or "
               u"causal links."_s
               + suffix;
    case InspectionAIAction::summarizeErrors:
        return u"Summarize the supplied error entries across the log. Group failure patterns, describe observed impact "
               u"and timestamps, and prioritize next checks. Do not merge unrelated events into one verified cause."_s
               + suffix;
    // The two free-form actions leave out the shared suffix: its limits on prose and code would
    // conflict with requests for whole tests, schemas or converted data.
    case InspectionAIAction::question:
        return u"Answer in short sentences or bullets. Refer to fields and values in `backticks`; use a fenced code "
               u"block only for a short excerpt or example. Do not reprint the whole input."_s;
    case InspectionAIAction::draftCode:
        return u"Reply with what the request asks for — new code, tests, a schema or the converted data — in a fenced "
               u"code block with its language, plus at most one short sentence. Never reprint the input unchanged."_s;
    }
    return {};
}

QString AppleInspectionAIProvider::prompt(const QString &input, const InspectionAIRequest &prepared,
                                          bool summarizesExcerpt)
{
    const QString instructionText = instruction(prepared.action, summarizesExcerpt);
    const QString languagePart =
        prepared.language.isEmpty() ? QString() : u" Programming language: "_s + prepared.language + u"."_s;
    // Excerpt summaries take this form even for free-form actions, so the user's question is not
    // part of their prompt.
    if (!InspectionAIActions::isFreeForm(prepared.action) || summarizesExcerpt)
        return u"Task: "_s + instructionText + u"\nDetected format: "_s + prepared.format + u"."_s + languagePart
               + u"\n\nBEGIN INSPECTED DATA\n"_s + input + u"\nEND INSPECTED DATA"_s;
    QString continuation;
    if (!prepared.continuing.isEmpty()) {
        // The unfinished last line is dropped so that the model writes it again in full. From
        // "a\nb\nhal" the text "a\nb\n" remains and "b" is named as the last line. generate() must
        // cut in the same way, or the merged answer would not fit together.
        const QString soFar = answerSoFar(prepared.continuing);
        continuation = u"\n\nYou already answered part of this; the answer stopped at the length limit. Its last part:\n"
                       u"BEGIN ANSWER SO FAR\n"_s
                       + lastCharacters(soFar, 1200) + u"\nEND ANSWER SO FAR\nThe last line written was: "_s
                       + lastNonEmptyLine(soFar)
                       + u"\nContinue with the line that comes right after it, through to the end. Do not start over, "
                         u"do not repeat lines already written, and do not open a new code block."_s;
    }
    // The request stands both before and after the input, so a long input does not separate it
    // from the instruction at the end.
    return u"Request: "_s + prepared.question + u"\n\nThe "_s + prepared.format + u" input it is about:"_s
           + languagePart + u"\nBEGIN INPUT\n"_s + input + u"\nEND INPUT\n\nNow do this request: "_s
           + prepared.question + u"\n"_s + instructionText + continuation;
}

bool AppleInspectionAIProvider::repeatsInput(const QString &answer, const QString &input)
{
    // These views point into lines, which must therefore stay alive and unchanged until the count
    // is done.
    QList<QStringView> kept;
    const QStringList lines = answerLines(answer);
    for (const QString &line : lines) {
        const QStringView trimmed = Text::trimmedSpacesAndTabs(line);
        if (Text::graphemeCount(trimmed) > 12)
            kept.append(trimmed);
    }
    // Short lines such as brackets say little, so only those above 12 graphemes count. Of five
    // such lines, three found in the input give 0.6 and count as repetition; one of two gives 0.5
    // and does not.
    if (kept.size() >= 2) {
        const auto contained =
            std::count_if(kept.begin(), kept.end(), [&](QStringView line) { return input.contains(line); });
        return double(contained) / double(kept.size()) >= 0.6;
    }
    // With fewer than two long lines the whole answer is judged instead. Up to 40 graphemes it
    // passes, because a short answer may rightly quote a value from the input.
    if (Text::graphemeCount(answer) < 41)
        return false;
    return input.contains(Text::trimmedWhitespaceAndNewlines(answer));
}

InspectionAIOutcome AppleInspectionAIProvider::generate(const QString &input, const InspectionAIRequest &prepared,
                                                        bool summarizesExcerpt,
                                                        const std::function<void(const QString &)> &onPartial,
                                                        const CancellationToken &cancellation)
{
    if (cancellation.isCancelled())
        return cancelled();
    const QString text = prompt(input, prepared, summarizesExcerpt);
    const InspectionAIAction action = prepared.action;

    if (summarizesExcerpt || !InspectionAIActions::isFreeForm(action)) {
        InspectionAIOutcome answer;
        if (summarizesExcerpt) {
            auto response = m_model->respond(text, excerptSummaryTokens, cancellation);
            answer = response ? InspectionAIOutcome(*response) : std::unexpected(mapped(response.error()));
        } else {
            const auto response = m_model->respond(text, InspectionAIAnswers::schema(action),
                                                   InspectionAIActions::outputTokenBudget(action), cancellation);
            answer = response ? InspectionAIAnswers::displayText(action, *response, prepared)
                              : std::unexpected(mapped(response.error()));
        }
        // A finished answer is discarded if the run was cancelled meanwhile, while a model error
        // is returned as it is.
        if (answer && cancellation.isCancelled())
            return cancelled();
        return answer;
    }

    const bool continuation = !prepared.continuing.isEmpty();
    const QString soFar = continuation ? answerSoFar(prepared.continuing) : QString();
    // Applied to partials and to the final text alike, so a continuation shows the whole answer
    // while it streams and not just its new part.
    const auto current = [&](const QString &snapshot) {
        return continuation ? mergeContinuation(soFar, snapshot) : snapshot;
    };
    const int limit = m_model->responseBudget(text);
    const auto streamed = m_model->stream(
        text, limit,
        [&current, onPartial, cancellation](const QString &snapshot) {
            if (!cancellation.isCancelled() && onPartial)
                onPartial(current(snapshot));
        },
        cancellation);
    if (!streamed)
        return std::unexpected(mapped(streamed.error()));
    const QString last = streamed->isEmpty() ? QString() : current(*streamed);

    QString limitText;
    QString result;
    if (!continuation) {
        result = Text::trimmedWhitespaceAndNewlines(last).toString();
        // Requests to convert, sort or clean data may rightly return many input lines, so these
        // words in the question lift the repetition check. Words match whole: "sort" counts and
        // "sorted" does not, while "regenerate" matches through its open ending.
        static const HostPlatform::Regex convertWords(
            uR"(\b(csv|tsv|json|yaml|yml|xml|markdown|table|sql|convert|format|regen\w*|rewrite|reprint|clean|fix|sort|output|only)\b)",
            HostPlatform::Regex::CaseInsensitive);
        if (repeatsInput(result, input) && !convertWords.containsMatch(prepared.question))
            return std::unexpected(InspectionAIError::unavailable(HostPlatform::PlatformWords::adapt(
                u"Apple Intelligence repeated the input instead of answering. Try again or rephrase the question."_s)));
        // The untrimmed text is measured, since trimmed whitespace was also part of what the model
        // produced.
        limitText = last;
    } else {
        // Only the new part may count against this call's limit. If the earlier text has 300
        // graphemes and the merged one 420, the last 120 are measured.
        const qsizetype dropped = Text::graphemeCount(soFar);
        limitText = Text::graphemeSlice(last, dropped, Text::graphemeCount(last)).toString();
        result = last;
    }
    // Uses the same limit that was given to stream(). The marker is added to the result only, so
    // partials never carry it.
    if (m_model->reachedResponseLimit(limitText, limit))
        return result + cutOffMarker;
    if (cancellation.isCancelled())
        return cancelled();
    return result;
}

} // namespace WorkspaceFeature
