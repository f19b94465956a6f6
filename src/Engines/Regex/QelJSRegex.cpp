/*
 * Sends a pattern, flags, text and replacement to a JavaScript worker as one JSON line and turns
 * the answer line into a Result. evaluate() goes through Worker::call, which holds a mutex and
 * remembers the last text sent, then passes the line to readAnswer(). A missing or mistyped field
 * in the answer falls back to a default, so a partial answer still gives a usable result. Failures
 * become results too, with the test text standing as the replaced text.
 */
#include "Engines/Regex/QelJSRegex.h"

#include "Engines/JSON/QelJSON.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/NodeRuntime.h"
#include "HostPlatform/Signposter.h"

#include <QElapsedTimer>
#include <QMutex>

#include <limits>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

QelJSRegex::Result failed(std::optional<QString> error, const QString &text, double milliseconds = 0)
{
    return {std::move(error), {}, text, milliseconds};
}

// The range check comes before the cast because converting a double that does not fit the integer
// type is undefined. A value such as 1e20 gives the fallback.
qsizetype integerOf(const QelJSON *value, qsizetype fallback)
{
    if (!value || !value->isNumber())
        return fallback;
    const double number = value->toNumber();
    return number >= -1e15 && number <= 1e15 ? qsizetype(number) : fallback; // NaN compares false

}

std::optional<QString> stringOf(const QelJSON *value)
{
    return value && value->isString() ? std::optional(value->toString()) : std::nullopt;
}

// The request as one JSON line. Texts go as JSON strings, unpaired surrogates as escapes;
// without `text` the worker takes the text of the request before.
QByteArray requestLine(const QString &pattern, const QString &flags, const QString *text, const QString &replacement)
{
    QString line;
    line.reserve((text ? text->size() : 0) + pattern.size() + replacement.size() + 48);
    line += u"{\"op\":\"regex\",\"p\":"_s;
    QelJSON::appendQuoted(pattern, line);
    line += u",\"f\":"_s;
    QelJSON::appendQuoted(flags, line);
    // Leaving the key out, rather than sending an empty string, is what tells the worker to reuse
    // its text; an empty text is sent as "".
    if (text) {
        line += u",\"s\":"_s;
        QelJSON::appendQuoted(*text, line);
    }
    line += u",\"r\":"_s;
    QelJSON::appendQuoted(replacement, line);
    line += u'}';
    return line.toUtf8();
}

} // namespace

// The worker with the test text it was last sent, so an unchanged text is not sent again.
struct QelJSRegex::Worker
{
    explicit Worker(HostPlatform::JavaScriptWorkerSetup setup)
        : client(std::move(setup))
    {
    }

    HostPlatform::JavaScriptWorker client;
    QMutex mutex;
    std::optional<QString> sentText;

    std::expected<QByteArray, HostPlatform::JavaScriptWorkerFailure>
    call(const QString &pattern, const QString &flags, const QString &text, const QString &replacement, int timeLimitMs)
    {
        QMutexLocker locker(&mutex); // one request at a time keeps the text the worker holds known
        // The shared-data test is tried first because it is instant, while comparing two long
        // equal texts reads them both.
        const bool same = sentText && (sentText->isSharedWith(text) || *sentText == text);
        auto answer = client.call(requestLine(pattern, flags, same ? nullptr : &text, replacement), timeLimitMs);
        // This compares the raw end of the line, so the worker must write needText last and
        // without spaces. The second call carries the full text and has a time limit of its own.
        if (same && answer && answer->endsWith(",\"needText\":true}")) // a fresh process holds no text yet
            answer = client.call(requestLine(pattern, flags, &text, replacement), timeLimitMs);
        // After a failure it is unknown which text the worker holds, so the record is cleared and
        // the next call sends the text in full.
        if (answer)
            sentText = text;
        else
            sentText.reset();
        return answer;
    }
};

QelJSRegex::QelJSRegex()
    : QelJSRegex(standardSetup())
{
}

// Copies of a QelJSRegex share this worker, and with it the mutex and the remembered text.
QelJSRegex::QelJSRegex(HostPlatform::JavaScriptWorkerSetup setup)
    : m_worker(std::make_shared<Worker>(std::move(setup)))
{
}

HostPlatform::JavaScriptWorkerSetup QelJSRegex::standardSetup()
{
    HostPlatform::JavaScriptWorkerSetup setup;
    setup.script = HostPlatform::javaScriptWorkerScript(u"worker.mjs");
    return setup;
}

QString QelJSRegex::timeLimitMessage()
{
    // Integer division gives seconds and tenths: 1500 / 1000 = 1 and 1500 % 1000 / 100 = 5, shown
    // as 1.5.
    return u"Stopped after %1.%2 s: this pattern is too slow on this text"_s.arg(timeLimitMs / 1000).arg(timeLimitMs % 1000 / 100);
}

QelJSRegex::Result QelJSRegex::evaluate(const QString &pattern, const QString &flags, const QString &text,
                                        const QString &replacement) const
{
    // A cancelled call returns no error and no matches, and never reaches the worker.
    if (HostPlatform::isCancelled())
        return failed(std::nullopt, text);
    QElapsedTimer clock;
    clock.start();
    auto interval = HostPlatform::Signposter::shared().beginInterval(u"Regex evaluate"_s);
    // The limit passed is 1500 + 150 = 1650 ms, so a match loop that stops itself at 1500 ms still
    // has time to send what it found.
    const auto answer = m_worker->call(pattern, flags, text, replacement, timeLimitMs + killMarginMs);
    interval.end();
    const double milliseconds = double(clock.nsecsElapsed()) / 1e6;
    if (!answer) {
        switch (answer.error()) {
        case HostPlatform::JavaScriptWorkerFailure::unavailable:
            return failed(HostPlatform::nodeProblem().value_or(u"JavaScript is unavailable"_s), text);
        case HostPlatform::JavaScriptWorkerFailure::timedOut:
            return failed(timeLimitMessage(), text, milliseconds);
        // An unreadable answer is reported without an error, as readAnswer() does for a line it
        // cannot parse.
        case HostPlatform::JavaScriptWorkerFailure::unreadable:
            return failed(std::nullopt, text, milliseconds);
        case HostPlatform::JavaScriptWorkerFailure::ended:
            // An older Node starts and then ends on the worker's first request.
            return failed(HostPlatform::nodeProblem().value_or(u"JavaScript could not evaluate this expression"_s), text);
        }
    }
    return readAnswer(*answer, text, milliseconds);
}

QelJSRegex::Result QelJSRegex::readAnswer(QByteArrayView line, const QString &text, double milliseconds)
{
    const auto parsed = QelJSON::parseUtf8(line);
    if (!parsed || !parsed->isObject())
        return failed(std::nullopt, text, milliseconds);
    const QelJSON &answer = *parsed;
    if (const auto error = stringOf(answer.find(u"error")))
        return failed(*error, text, milliseconds);
    Result result;
    result.milliseconds = milliseconds;
    // Unlike an error answer, a slow one does not return here: the matches found before the stop
    // are read as usual and stand beside the message.
    if (const QelJSON *slow = answer.find(u"slow"); slow && slow->isBool() && slow->toBool())
        result.error = timeLimitMessage();
    result.replaced = stringOf(answer.find(u"r")).value_or(text);
    const QelJSON *matches = answer.find(u"m");
    if (!matches || !matches->isArray())
        return result;
    result.matches.reserve(matches->size());
    for (const QelJSON &item : matches->items()) {
        Match match;
        match.index = integerOf(item.find(u"i"), 0);
        match.text = stringOf(item.find(u"t")).value_or(QString());
        // A missing number counts as 1, the whole match alone; the clamp keeps the cast to int
        // within range.
        match.groupCount = int(std::clamp<qsizetype>(integerOf(item.find(u"n"), 1), 0, std::numeric_limits<int>::max()));
        if (const QelJSON *groups = item.find(u"g"); groups && groups->isArray()) {
            for (const QelJSON &entry : groups->items()) {
                Group group;
                group.name = stringOf(entry.find(u"k")).value_or(QString());
                group.value = stringOf(entry.find(u"v"));
                // A missing or negative position leaves the index empty, so it cannot be mistaken
                // for a group at 0.
                if (const qsizetype start = integerOf(entry.find(u"p"), -1); start >= 0)
                    group.index = start;
                match.groups.append(std::move(group));
            }
        }
        result.matches.append(std::move(match));
    }
    // The count is never below the matches kept: 1000 matches with a count of 2500 give 2500, and
    // with no count they give 1000.
    result.count = std::max(result.matches.size(), integerOf(answer.find(u"count"), 0));
    if (const QelJSON *counted = answer.find(u"counted"); counted && counted->isBool())
        result.counted = counted->toBool();
    return result;
}

} // namespace DesktopWorkspace
