/*
 * Runs a regular expression in a JavaScript worker and turns the JSON answer into matches, groups
 * and replaced text. evaluate sends one request with a deadline; an answer goes through
 * readAnswer, while a failed call becomes a Result built by failed. Both routes hand back the
 * input text when there is no replaced text, and both can report the same time-limit message.
 */
#include "DesktopWorkspace/Engines/QelJSRegex.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Signposter.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

// The input goes back as the replaced text, so a failed run leaves it unchanged. A nullopt error
// marks a run that has no message to give.
QelJSRegex::Result failed(std::optional<QString> error, const QString &text, double milliseconds = 0)
{
    return {std::move(error), {}, text, milliseconds};
}

// An absent or non-number field gives the fallback; a fraction is cut toward zero.
qsizetype integerOf(const HostPlatform::JsonValue *value, qsizetype fallback)
{
    return value && value->isNumber() ? qsizetype(value->toDouble()) : fallback;
}

} // namespace

QelJSRegex::QelJSRegex()
    : QelJSRegex(standardSetup())
{
}

QelJSRegex::QelJSRegex(HostPlatform::JavaScriptWorkerSetup setup)
    : m_worker(std::make_shared<HostPlatform::JavaScriptWorker>(std::move(setup)))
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
    // Tenths are cut, not rounded: a limit of 1550 ms gives 1 and 550 / 100 = 5, so "1.5 s".
    return u"Stopped after %1.%2 s: this pattern is too slow on this text"_s.arg(timeLimitMs / 1000).arg(timeLimitMs % 1000 / 100);
}

QelJSRegex::Result QelJSRegex::evaluate(const QString &pattern, const QString &flags, const QString &text,
                                        const QString &replacement) const
{
    // Work that is already cancelled returns before the worker is called.
    if (HostPlatform::isCancelled())
        return failed(std::nullopt, text);
    using HostPlatform::JsonValue;
    JsonValue::Object request{{u"op"_s, u"regex"_s}, {u"p"_s, pattern}, {u"f"_s, flags}, {u"s"_s, text}, {u"r"_s, replacement}};
    QElapsedTimer clock;
    clock.start();
    auto interval = HostPlatform::Signposter::shared().beginInterval(u"Regex evaluate"_s);
    // The margin on top of the limit leaves time for an answer flagged slow to arrive before the
    // call itself ends as timedOut.
    const auto answer = m_worker->call(std::move(request), timeLimitMs + killMarginMs);
    interval.end();
    const double milliseconds = double(clock.nsecsElapsed()) / 1e6;
    if (!answer) {
        switch (answer.error()) {
        case HostPlatform::JavaScriptWorkerFailure::unavailable:
            return failed(u"JavaScript is unavailable"_s, text);
        case HostPlatform::JavaScriptWorkerFailure::timedOut:
            return failed(timeLimitMessage(), text, milliseconds);
        case HostPlatform::JavaScriptWorkerFailure::unreadable:
            return failed(std::nullopt, text, milliseconds);
        case HostPlatform::JavaScriptWorkerFailure::ended:
            return failed(u"JavaScript could not evaluate this expression"_s, text);
        }
    }
    return readAnswer(*answer, text, milliseconds);
}

QelJSRegex::Result QelJSRegex::readAnswer(const HostPlatform::JsonValue &answer, const QString &text, double milliseconds)
{
    if (!answer.isObject())
        return failed(std::nullopt, text, milliseconds);
    if (const auto *error = answer.find(u"error"); error && error->isString())
        return failed(error->toString(), text, milliseconds);
    Result result;
    result.milliseconds = milliseconds;
    // A slow answer is still read to its end, so matches and replaced text it carries are kept
    // beside the message.
    if (const auto *slow = answer.find(u"slow"); slow && slow->isBool() && slow->toBool())
        result.error = timeLimitMessage();
    const auto *replaced = answer.find(u"r");
    result.replaced = replaced && replaced->isString() ? replaced->toString() : text;
    for (const HostPlatform::JsonValue &item : answer.value(u"m").toArray()) {
        Match match;
        match.index = integerOf(item.find(u"i"), 0);
        match.text = item.value(u"t").toString();
        match.groupCount = int(integerOf(item.find(u"n"), 1));
        for (const HostPlatform::JsonValue &entry : item.value(u"g").toArray()) {
            Group group;
            group.name = entry.value(u"k").toString();
            // Only a string sets the value: null or an absent field leaves the default, while an
            // empty string is stored as a real value.
            if (const auto *value = entry.find(u"v"); value && value->isString())
                group.value = value->toString();
            // A negative start is not stored, so the index keeps its default.
            if (const auto *start = entry.find(u"p"); start && start->isNumber() && start->toDouble() >= 0)
                group.index = qsizetype(start->toDouble());
            match.groups.append(std::move(group));
        }
        result.matches.append(std::move(match));
    }
    return result;
}

} // namespace DesktopWorkspace
