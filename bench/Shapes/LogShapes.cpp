/*
 * Builds log texts of a requested size in many layouts. logShapes pairs a name and description
 * with a layout function; the shape's generate then calls logText, which fills one LineParts per
 * line from a seeded generator and a clock that moves 7 ms a line, and passes it to the layout to
 * be turned into bytes. Layouts draw nothing random themselves: whatever varies comes from the
 * line's index, level, message and clock, so the same seed and size give the same text. Stack
 * traces come from logText, or from the mixed access and Spring layout.
 */
#include "QelShapes.h"

#include <QRandomGenerator>

#include <functional>

namespace QuillboxShapes {

namespace {

// One line of a layout: the line's number, its level word, a message and the clock.
struct LineParts
{
    int index = 0;
    const char *level = "INFO";
    QByteArray message;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

QByteArray twoDigits(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}

// Carries no zone; a layout that wants one appends it. With logText's clock ranges the result is
// 23 characters, with 'T' at position 10 and the point at 19, and the java-layout line overwrites
// both by position.
QByteArray isoTime(const LineParts &p)
{
    return "2026-01-15T" + twoDigits(p.hour) + ':' + twoDigits(p.minute) + ':' + twoDigits(p.second) + '.'
        + QByteArray::number(p.millisecond).rightJustified(3, '0');
}

QByteArray clockTime(const LineParts &p)
{
    return twoDigits(p.hour) + ':' + twoDigits(p.minute) + ':' + twoDigits(p.second);
}

QByteArray lowered(const char *level)
{
    return QByteArray(level).toLower();
}

// The message of a line: about `length` bytes of words, numbers and an identifier.
QByteArray message(QRandomGenerator &random, int index, int length)
{
    static const char *words[] = {"request", "handled", "cache", "refreshed", "user", "session", "retrying",
                                  "upstream", "timeout", "connection", "opened", "closed", "queue", "drained"};
    QByteArray text = words[random.bounded(14)];
    text += " id=" + QByteArray::number(index) + " order_" + QByteArray::number(random.bounded(1000));
    // The opening part alone is at least 17 bytes ("user id=0 order_0"), so a length of 10 adds no
    // words. Otherwise the loop stops at the first word that reaches the length, at most 10 bytes
    // past it.
    while (text.size() < length) {
        text += ' ';
        text += words[random.bounded(14)];
    }
    return text;
}

const char *levelOf(QRandomGenerator &random)
{
    const int roll = random.bounded(100);
    // Rolls 0 to 2 are errors, 3 to 9 warnings, 10 to 39 debug and the rest info, so about 3, 7,
    // 30 and 60 lines in a hundred.
    return roll < 3 ? "ERROR" : roll < 10 ? "WARN" : roll < 40 ? "DEBUG" : "INFO";
}

using Layout = std::function<QByteArray(const LineParts &)>;

QByteArray javaTrace(int index)
{
    QByteArray trace = "java.lang.IllegalStateException: order " + QByteArray::number(index) + " is closed\n";
    for (int frame = 0; frame < 8; ++frame)
        trace += "\tat com.example.orders.OrderService.step" + QByteArray::number(frame) + "(OrderService.java:"
            + QByteArray::number(40 + frame) + ")\n";
    trace += "\t... 12 more\n";
    return trace;
}

QByteArray pythonTrace(int index)
{
    QByteArray trace = "Traceback (most recent call last):\n";
    // Two lines a frame, the location and the call it makes: frame 0 is in step0 and calls step1.
    // The error itself comes last, where the Java trace puts it first.
    for (int frame = 0; frame < 4; ++frame)
        trace += "  File \"/app/orders/service.py\", line " + QByteArray::number(10 + frame) + ", in step"
            + QByteArray::number(frame) + "\n    step" + QByteArray::number(frame + 1) + "(order)\n";
    trace += "ValueError: order " + QByteArray::number(index) + " is closed\n";
    return trace;
}

// Which traces follow the error lines.
enum class Traces { javaAndPython, java };

// Lines of `layout` until `bytes`; `traceShare` in a hundred of the bytes are stack traces
// after an error line, Java and Python in turn or Java alone.
QByteArray logText(const Layout &layout, qsizetype bytes, quint32 seed, int messageLength, int traceShare = 0,
                   Traces traces = Traces::javaAndPython)
{
    QRandomGenerator random(seed);
    QByteArray text;
    // The spare room takes the last line and its trace, which may begin just before the limit.
    text.reserve(bytes + 8192);
    qsizetype traceBytes = 0;
    for (int i = 0; text.size() < bytes; ++i) {
        LineParts parts;
        parts.index = i;
        parts.level = levelOf(random);
        // Index 10,000 stands at 70,000 ms, which the remainders below split into 00:01:10.000.
        // The date never moves, so after 24 hours the clock starts again at 00:00 on the same day.
        const int milliseconds = i * 7;
        parts.millisecond = milliseconds % 1000;
        parts.second = milliseconds / 1000 % 60;
        parts.minute = milliseconds / 60'000 % 60;
        parts.hour = milliseconds / 3'600'000 % 24;
        // A trace is due while traces make up less than their share of the text so far: with a
        // share of 10, 400 trace bytes in 5,000 give 40,000 < 50,000. At the first line both sides
        // are 0, so a trace never comes before index 1.
        const bool trace = traceShare > 0 && traceBytes * 100 < text.size() * traceShare;
        // Overrides the level already drawn rather than skipping the draw, so the random sequence,
        // and with it the messages, stays the same whatever the trace share.
        if (trace)
            parts.level = "ERROR";
        parts.message = message(random, i, messageLength);
        text += layout(parts);
        text += '\n';
        if (trace) {
            // The parity of the index decides, not the last trace, so two traces of one kind can
            // follow each other.
            const QByteArray lines = i % 2 && traces == Traces::javaAndPython ? pythonTrace(i) : javaTrace(i);
            text += lines;
            traceBytes += lines.size();
        }
    }
    return text;
}

Shape logShape(const char *name, const char *description, Layout layout, int messageLength = 60, int traceShare = 0,
               Traces traces = Traces::javaAndPython)
{
    return Shape{QStringLiteral("log"), QString::fromLatin1(name), QString::fromLatin1(description),
                 [=](qsizetype bytes, quint32 seed) {
                     return logText(layout, bytes, seed, messageLength, traceShare, traces);
                 }};
}

QByteArray timestampedLine(const LineParts &p)
{
    return isoTime(p) + "Z " + p.level + ' ' + p.message;
}

QByteArray springBootLine(const LineParts &p)
{
    return isoTime(p) + "+01:00 " + QByteArray(p.level).rightJustified(5) + " 4242 --- [nio-8080-exec-"
        + QByteArray::number(p.index % 10) + "] c.e.orders.OrderController            : " + p.message;
}

QByteArray accessLine(const LineParts &p)
{
    // The status follows the level: ERROR gives 500, WARN 404, the rest 200. The message is left
    // out, so the message length has no effect on these lines.
    return "10.0." + QByteArray::number(p.index % 250) + '.' + QByteArray::number(p.index % 200)
        + " - frank [15/Jan/2026:" + clockTime(p) + " +0000] \"GET /api/orders/" + QByteArray::number(p.index)
        + " HTTP/1.1\" " + (qstrcmp(p.level, "ERROR") == 0 ? "500" : qstrcmp(p.level, "WARN") == 0 ? "404" : "200")
        + ' ' + QByteArray::number(200 + p.index % 5000)
        + " \"https://example.com/\" \"Mozilla/5.0 (X11; Linux x86_64)\" 0." + QByteArray::number(p.index % 1000);
}

QByteArray jsonLine(const LineParts &p)
{
    // The message goes in unescaped, which works because message() writes only letters, digits,
    // spaces, '=' and '_'; a quote or backslash among its words would break the JSON here and in
    // the nested layout, and the quoted msg of logfmt.
    return "{\"time\":\"" + isoTime(p) + "Z\",\"level\":\"" + lowered(p.level) + "\",\"msg\":\"" + p.message
        + "\",\"entries\":" + QByteArray::number(p.index) + ",\"duration_ms\":" + QByteArray::number(p.index % 250)
        + "}";
}

// Whether line `index` of a mixed log takes the first of its two layouts: a fixed scramble
// of the index, so that runs of one layout are short (two lines on average) and irregular.
bool firstOfTwo(int index)
{
    // The unsigned product wraps at 32 bits and its top bit decides. Indexes 0 to 5 give false,
    // true, false, true, false, false; the seed plays no part.
    return (quint32(index) * 2654435761u) >> 31;
}

// Access log lines and Spring Boot lines in turn as `firstOfTwo` draws them; a Spring error
// line is followed by a Java trace.
QByteArray accessOrSpringLine(const LineParts &p)
{
    if (firstOfTwo(p.index))
        return accessLine(p);
    QByteArray line = springBootLine(p);
    // This trace depends on the drawn level alone, not on logText's trace share, which this shape
    // leaves at 0.
    if (qstrcmp(p.level, "ERROR") == 0) {
        line += '\n';
        line += javaTrace(p.index);
        // logText ends every entry with a newline, so the trace's own is dropped to avoid an empty
        // line.
        line.chop(1);
    }
    return line;
}

QByteArray jsonOrTimestampedLine(const LineParts &p)
{
    return firstOfTwo(p.index) ? jsonLine(p) : timestampedLine(p);
}

} // namespace

QList<Shape> logShapes()
{
    const auto javaLine = [](const LineParts &p) {
        QByteArray time = isoTime(p);
        // Turns 2026-01-15T00:01:10.000 into 2026-01-15 00:01:10,000 by position.
        time[10] = ' ';
        time[19] = ',';
        return time + ' ' + QByteArray(p.level).leftJustified(5) + " [worker-" + QByteArray::number(p.index % 8)
            + "] com.example.orders.OrderService - " + p.message;
    };
    // After the layout come the message length, the trace share in a hundred and the trace kinds;
    // left out, they are 60, 0 and both languages.
    return {
        logShape("timestamped", "ISO time, level word, message", timestampedLine),
        logShape("timestamped-short", "ISO time, level word, a message of 10 bytes", timestampedLine, 10),
        logShape("timestamped-long", "ISO time, level word, a message of 2,000 bytes", timestampedLine, 2000),
        logShape("stack-traces-10", "ISO time, level word, message; a tenth of the bytes Java and Python traces",
                 timestampedLine, 60, 10),
        logShape("stack-traces-50", "ISO time, level word, message; half the bytes Java and Python traces",
                 timestampedLine, 60, 50),
        logShape("java-layout", "Java's default layout: time with a comma, level, [thread], logger - message",
                 javaLine),
        logShape("spring-boot",
                 "Spring Boot's layout (time with zone, level, pid, ---, [thread], logger : message); a tenth of the "
                 "bytes Java traces",
                 springBootLine, 40, 10, Traces::java),
        logShape("logfmt", "time=, level=, msg= and two more pairs",
                 [](const LineParts &p) {
                     return "time=" + isoTime(p) + "Z level=" + lowered(p.level) + " msg=\"" + p.message
                         + "\" duration=" + QByteArray::number(p.index % 250) + "ms status=200";
                 }),
        logShape("json-lines", "one JSON object a line: time, level, msg, two numbers", jsonLine),
        logShape("json-lines-nested", "an audit log: one JSON object a line with nested actor, request and target objects",
                 [](const LineParts &p) {
                     const QByteArray n = QByteArray::number(p.index);
                     return "{\"time\":\"" + isoTime(p) + "Z\",\"level\":\"" + lowered(p.level)
                         + "\",\"event\":\"order.update\",\"actor\":{\"id\":\"u-" + QByteArray::number(p.index % 977)
                         + "\",\"roles\":[\"clerk\",\"auditor\"],\"session\":{\"ip\":\"10.0." + QByteArray::number(p.index % 250)
                         + ".7\",\"agent\":\"Mozilla/5.0\"}},\"request\":{\"method\":\"PATCH\",\"path\":\"/api/orders/" + n
                         + "\",\"headers\":{\"x-request-id\":\"r-" + n + "\"}},\"target\":{\"type\":\"order\",\"id\":" + n
                         + ",\"changes\":[{\"field\":\"status\",\"from\":\"open\",\"to\":\"paid\"}]},\"msg\":\"" + p.message + "\"}";
                 }),
        logShape("syslog-5424", "RFC 5424 syslog with structured data",
                 [](const LineParts &p) {
                     return "<165>1 " + isoTime(p) + "Z host-" + QByteArray::number(p.index % 4) + " orders "
                         + QByteArray::number(1000 + p.index % 50) + " ID47 [exampleSDID@32473 eventSource=\"App\"] "
                         + p.level + ' ' + p.message;
                 }),
        logShape("syslog-3164", "RFC 3164 syslog: month, day, time, host, tag[pid]",
                 [](const LineParts &p) {
                     return "<34>Jan 15 " + clockTime(p) + " host-" + QByteArray::number(p.index % 4) + " sshd["
                         + QByteArray::number(1000 + p.index % 50) + "]: " + p.level + ' ' + p.message;
                 }),
        logShape("access-log", "combined access log with referrer, agent and duration",
                 accessLine),
        logShape("container", "container runtime prefix (time, stream, F) before a level line",
                 [](const LineParts &p) {
                     // Six fixed digits after isoTime's three make a nine-digit fraction; only
                     // errors go to stderr.
                     return isoTime(p) + "123456Z " + (qstrcmp(p.level, "ERROR") == 0 ? "stderr" : "stdout") + " F "
                         + p.level + ' ' + p.message;
                 }),
        logShape("pod", "[pod/name/container] prefix before a timestamped line",
                 [](const LineParts &p) {
                     return "[pod/orders-7d9f" + QByteArray::number(p.index % 3) + "/app] " + timestampedLine(p);
                 }),
        logShape("windows-event", "Windows event export: level, date, source, id, category, message",
                 [](const LineParts &p) {
                     const char *level = qstrcmp(p.level, "ERROR") == 0 ? "Error"
                         : qstrcmp(p.level, "WARN") == 0                ? "Warning"
                                                                         : "Information";
                     LineParts afternoon = p;
                     // Keeps the hour in 1 to 12 for a clock with PM: 0 becomes 1, 11 becomes 12
                     // and 12 becomes 1 again.
                     afternoon.hour = p.hour % 12 + 1;
                     return QByteArray(level) + ",1/15/2026 " + clockTime(afternoon) + " PM,Service Control Manager,"
                         + QByteArray::number(7000 + p.index % 40) + ",None," + p.message;
                 }),
        logShape("mixed-access-spring",
                 "access log lines and Spring Boot lines mixed line by line; Java traces after the Spring errors",
                 accessOrSpringLine, 40),
        logShape("mixed-json-text", "JSON lines and timestamped text lines mixed line by line", jsonOrTimestampedLine),
    };
}

} // namespace QuillboxShapes
