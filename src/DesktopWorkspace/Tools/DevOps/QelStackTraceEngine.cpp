/*
 * Turns pasted text into a Report in two stages. parse cuts the text into pieces at line
 * boundaries and readPiece reads them side by side, with readLine turning a line into at most one
 * Event from that line and the one above it. A single Fold then applies the events in line order,
 * since the runtime, the exception and the cause a frame belongs to depend on what came earlier.
 * sectionRows and copyText work on the finished report and give its frames and cause headings one
 * shared order.
 */
#include "DesktopWorkspace/Tools/DevOps/QelStackTraceEngine.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <array>

namespace DesktopWorkspace::QelStackTraceEngine {

namespace {

using HostPlatform::Regex;
using HostPlatform::RegexMatch;

// Looked for anywhere in a path, and in the path as written rather than the shortened one:
// shortFile turns "/srv/node_modules/express/router.js" into "express/router.js", which no longer
// holds a marker.
constexpr std::array<QStringView, 12> libraryPathMarkers{
    u"node_modules", u"node:",     u"internal/", u"site-packages",  u"dist-packages",   u"/lib/python",
    u"<frozen",      u"/usr/lib",  u"/usr/local/go/", u"/go/src/runtime", u"/System/", u"/Library/Developer/"};

// The runtime and the frameworks, then the drivers, pools and libraries a JVM application
// most often calls into: a JDBC driver's frames are no more the user's code than the JDK's.
constexpr std::array<QStringView, 40> jvmLibraryPrefixes{
    u"java.",          u"javax.",          u"jdk.",           u"sun.",          u"com.sun.",
    u"kotlin.",        u"kotlinx.",        u"scala.",         u"org.junit.",    u"org.springframework.",
    u"org.apache.",    u"io.netty.",       u"reactor.",       u"jakarta.",      u"com.mysql.",
    u"org.postgresql.", u"org.mariadb.",   u"oracle.jdbc.",   u"com.microsoft.sqlserver.", u"org.h2.",
    u"org.hibernate.", u"com.zaxxer.hikari.", u"org.mybatis.", u"org.jooq.",    u"com.fasterxml.",
    u"com.google.",    u"io.grpc.",        u"okhttp3.",       u"okio.",         u"retrofit2.",
    u"org.slf4j.",     u"ch.qos.logback.", u"org.eclipse.",   u"org.jboss.",    u"io.undertow.",
    u"org.glassfish.", u"io.micrometer.",  u"org.mockito.",   u"org.testng.",   u"net.bytebuddy."};

// Compared with the whole image name, so "Foundation" doesn't claim an app image called
// "FoundationKitDemo". readFrame tests the prefixes "libswift" and "libsystem" separately.
constexpr std::array<QStringView, 16> systemImages{
    u"libswiftCore.dylib", u"libsystem_kernel.dylib", u"libsystem_pthread.dylib", u"libdispatch.dylib",
    u"libdyld.dylib",      u"dyld",                   u"CoreFoundation",          u"Foundation",
    u"AppKit",             u"UIKitCore",              u"SwiftUI",                 u"SwiftUICore",
    u"GraphicsServices",   u"libobjc.A.dylib",        u"HIToolbox",               u"libswift_Concurrency.dylib"};

// A pasted line can make some patterns backtrack without end (a crash-report line ending in a
// long run of spaces): a search that runs past this is read as no match.
constexpr int matchTimeLimitMs = 50;

// Selects the branch of readFrame that knows the pattern's group numbers, and in Fold decides how
// strongly the frame's language counts.
enum class Pattern { python, java, javaScript, go, lldb, crashReport };

// The regex's group numbers are read by the branch of readFrame for the same kind, so a group
// added or moved here has to be changed there too. The needle must be literal text that no match
// can do without: a line lacking it is skipped before the regex runs, and its frame would be lost
// silently.
struct FramePattern
{
    Pattern kind;
    Regex regex;
    QStringView needle; // text every match holds, to skip the search on most lines
};

// Tried in this order, and the first match wins. Java and JavaScript share the needle "at " but
// not their lines: Java wants the parenthesis right after the method and at most one number, as in
// "at shop.Cart.total(Cart.java:12)", while JavaScript wants a line and a column, as in "at total
// (/srv/cart.js:12:7)".
const std::array<FramePattern, 6> &framePatterns()
{
    // Compiled on first use. Initialising a local static is thread-safe in C++, which matters
    // because the pieces of a long text may get here at the same time.
    static const std::array<FramePattern, 6> patterns{{
        {Pattern::python, Regex(uR"re(^\s*File "([^"]+)", line (\d+)(?:, in (.+))?)re"), u"File \""},
        {Pattern::java, Regex(uR"re(^\s*at ([\w$.<>/]+)\(([^():]+)(?::(\d+))?\))re"), u"at "},
        {Pattern::javaScript,
         Regex(uR"re(^\s*at (?:(.+?) \()?((?:node:|file://|/|[A-Za-z]:\\|\.{0,2}/?)[^()]*?):(\d+):(\d+)\)?\s*$)re"),
         u"at "},
        {Pattern::go, Regex(uR"re(^\s*(\S+\.go):(\d+)(?:\s+\+0x[0-9a-f]+)?\s*$)re"), u".go:"},
        {Pattern::lldb, Regex(u"frame #\\d+: 0x[0-9a-fA-F]+ (\\S+?)`(.+?)(?: at (\\S+?):(\\d+)(?::\\d+)?)?\\s*$"),
         u"frame #"},
        {Pattern::crashReport,
         Regex(uR"re(^\s*\d+\s+(\S+)\s+0x[0-9a-fA-F]+\s+(.+?)(?:\s+\+\s+\d+)?(?:\s+\(([^()]+?):(\d+)(?::\d+)?\))?\s*$)re"),
         u"0x"},
    }};
    return patterns;
}

// Group 1 is the dotted name, group 2 the message after the colon. 'Exception in thread "main"
// java.lang.IllegalStateException: closed' gives "java.lang.IllegalStateException" and "closed".
// The name must end in one of the listed words and be followed by a colon or the end of the line,
// which keeps ordinary sentences from being read as headers.
const Regex &exceptionHeaderPattern()
{
    static const Regex pattern(
        uR"re(^\s*(?:Uncaught |Exception in thread "[^"]*" )?((?:[A-Za-z_$][\w$]*\.)*[A-Za-z_$][\w$]*(?:Error|Exception|Exit|Interrupt|Warning|Failure|Fault))(?::\s*(.*))?$)re");
    return pattern;
}

// Matches only at the end of a name and only lists made of hex digits, "x", commas, dots and
// spaces, or a braced group. "main.handle(0xc000010000, 0x1)" and "load()" lose their parentheses,
// while "init(name:)" keeps them because of the other letters and the colon.
const Regex &argumentListPattern()
{
    static const Regex pattern(uR"re(\((?:0x[0-9a-f]+|\.\.\.|\{.*\}|[0-9a-fx, .]*)\)$)re");
    return pattern;
}

// Folds two outcomes into one: the outer optional is empty when the time limit was passed, the
// inner one when nothing matched. readLine keeps them apart for frame patterns, so it calls
// firstMatch itself.
std::optional<RegexMatch> search(const Regex &regex, QStringView line)
{
    const auto found = regex.firstMatch(line, 0, matchTimeLimitMs);
    return found ? *found : std::nullopt;
}

template<size_t N>
bool containsAny(QStringView text, const std::array<QStringView, N> &fragments)
{
    return std::any_of(fragments.begin(), fragments.end(), [text](QStringView f) { return text.contains(f); });
}

// An optional group that took no part in the match gives the fallback. The line must be the very
// view the match was made on, since the captured text is taken from it.
QString group(QStringView line, const RegexMatch &match, int number, QStringView fallback = {})
{
    return match.hasGroup(number) ? match.captured(line, number).toString() : fallback.toString();
}

// Lines are split at line feeds only, so text with CRLF endings leaves one carriage return on each
// line.
QStringView withoutCarriageReturn(QStringView line)
{
    return line.endsWith(u'\r') ? line.chopped(1) : line;
}

// What one line says, read without the state of the lines before it, so that pieces of a
// long trace are read on several threads; the runtime and the exception are then settled in
// line order.
struct Event
{
    // A traceback event carries nothing but its kind. Panic and fatal events carry a message,
    // header and cause events a type, a name and perhaps a message.
    enum class Kind { traceback, frame, panic, fatal, header, cause };
    Kind kind = Kind::frame;
    // Meaningful for frame events only; the others keep the default, which says nothing about
    // Python.
    Pattern pattern = Pattern::python;
    Frame frame;
    QString language; // what a frame proposes for the runtime
    std::optional<QString> type;
    QString name; // the header's name as written
    // May still be an empty string here; Fold drops empty messages before they reach the report.
    std::optional<QString> message;
};

// The match must come from the pattern of the same kind, as the group numbers differ between
// branches. `previous` and `first` serve Go alone, where the function stands on the line above.
// `language` is only a proposal that Fold may turn down.
Frame readFrame(Pattern kind, QStringView line, const RegexMatch &m, QStringView previous, bool first, QString &language)
{
    Frame frame;
    switch (kind) {
    case Pattern::python: {
        const QString path = group(line, m, 1);
        frame.function = cleanFunction(group(line, m, 3, u"<module>"));
        frame.file = shortFile(path);
        frame.line = group(line, m, 2);
        frame.isApp = !containsAny(path, libraryPathMarkers);
        language = QStringLiteral("Python");
        break;
    }
    case Pattern::java: {
        const QString method = group(line, m, 1);
        const QStringList parts = method.split(u'.', Qt::SkipEmptyParts);
        // Keeps the class and the method: "com.acme.Shop$Cart.total" becomes "Shop$Cart.total". A
        // name without a dot is kept as it is.
        frame.function = parts.size() > 1 ? parts[parts.size() - 2] + u'.' + parts.last() : method;
        frame.file = group(line, m, 2);
        // A frame such as "(Native Method)" has no number: its file is then "Native Method" and
        // its line a dash.
        frame.line = group(line, m, 3, u"\u2014");
        // Tested on the full method name, because the package is already gone from frame.function.
        frame.isApp = std::none_of(jvmLibraryPrefixes.begin(), jvmLibraryPrefixes.end(),
                                   [&method](QStringView prefix) { return method.startsWith(prefix); });
        language = method.contains(u"kotlin") || frame.file.endsWith(u".kt") ? QStringLiteral("Kotlin")
                                                                            : QStringLiteral("Java");
        break;
    }
    case Pattern::javaScript: {
        const QString location = group(line, m, 2);
        frame.function = cleanFunction(group(line, m, 1, u"<anonymous>"));
        frame.file = shortFile(location);
        frame.line = group(line, m, 3) + u':' + group(line, m, 4);
        frame.isApp = !containsAny(location, libraryPathMarkers);
        const bool node = location.startsWith(u"node:") || (location.startsWith(u'/') && !location.contains(u"http"))
                          || location.endsWith(u".ts");
        language = node ? QStringLiteral("Node.js") : QStringLiteral("JavaScript");
        break;
    }
    case Pattern::go: {
        const QString path = group(line, m, 1);
        // The file line never names its function: in a goroutine dump the call line above it does.
        const QStringView call = first ? QStringView() : HostPlatform::Text::trimmedWhitespace(previous);
        frame.function = cleanFunction(call);
        frame.file = shortFile(path);
        frame.line = group(line, m, 2);
        // The call is tested before cleaning, so "runtime.gopanic(...)" marks the frame as not the
        // user's even when the path holds no marker.
        frame.isApp = !containsAny(path, libraryPathMarkers) && !call.startsWith(u"runtime.");
        language = QStringLiteral("Go");
        break;
    }
    // Both patterns number their groups alike: image, function, source file, line. Without a
    // source position the image name stands in for the file and a dash for the line.
    case Pattern::lldb:
    case Pattern::crashReport: {
        const QString module = group(line, m, 1);
        frame.function = cleanFunction(group(line, m, 2));
        frame.file = m.hasGroup(3) ? shortFile(group(line, m, 3)) : module;
        frame.line = group(line, m, 4, u"\u2014");
        frame.isApp = std::find(systemImages.begin(), systemImages.end(), QStringView(module)) == systemImages.end()
                      && !module.startsWith(u"libswift") && !module.startsWith(u"libsystem");
        language = QStringLiteral("Swift");
        break;
    }
    }
    return frame;
}

// The tests run from the most specific to the loosest: the traceback line, frames in table order,
// panic, fatal error, and last the exception header. A line that fits none gives no event, but
// readPiece still counts it.
std::optional<Event> readLine(QStringView line, QStringView previous, bool first)
{
    if (line.startsWith(u"Traceback (most recent call last)"))
        return Event{Event::Kind::traceback};
    for (const FramePattern &pattern : framePatterns()) {
        if (!line.contains(pattern.needle))
            continue;
        // Kept as two levels of optional: a pattern that merely fails to match lets the next one
        // try, while one that runs out of time ends the work on this line.
        const auto found = pattern.regex.firstMatch(line, 0, matchTimeLimitMs);
        if (!found)
            return std::nullopt; // ran past the limit: not a frame, and not worth reading again
        if (*found) {
            Event event{Event::Kind::frame, pattern.kind};
            event.frame = readFrame(pattern.kind, line, **found, previous, first, event.language);
            return event;
        }
    }
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespace(line);
    if (trimmed.startsWith(u"panic: ")) {
        Event event{Event::Kind::panic};
        event.message = trimmed.mid(7).toString();
        return event;
    }
    // Looked for inside the line, since a source position may come first: "Cart.swift:12: Fatal
    // error: Index out of range" gives "Index out of range". The 13 is the length of the searched
    // text, as 7 is for "panic: " above.
    if (const qsizetype at = trimmed.indexOf(u"Fatal error: "); at >= 0) {
        Event event{Event::Kind::fatal};
        event.message = trimmed.mid(at + 13).toString();
        return event;
    }
    // a Java cause starts the cause's own list of frames
    static constexpr QStringView causedBy = u"Caused by: ";
    const bool cause = trimmed.startsWith(causedBy);
    const QStringView header = cause ? trimmed.sliced(causedBy.size()) : trimmed;
    const auto found = search(exceptionHeaderPattern(), header);
    if (!found || trimmed.startsWith(u"at "))
        return std::nullopt;
    Event event{cause ? Event::Kind::cause : Event::Kind::header};
    event.name = group(header, *found, 1);
    // The pattern requires at least one character in the name and no empty parts, so last() has an
    // element to return: "java.io.IOException" gives "IOException".
    event.type = event.name.split(u'.', Qt::SkipEmptyParts).last();
    if (found->hasGroup(2))
        event.message = HostPlatform::Text::trimmedWhitespace(found->captured(header, 2)).toString();
    return event;
}

// The events of the lines from `start` to `end` (a piece that begins at a line), with their
// line numbers counted from the piece's first line, and the number of lines read.
std::pair<std::vector<std::pair<int, Event>>, int> readPiece(QStringView text, qsizetype start, qsizetype end)
{
    std::vector<std::pair<int, Event>> events;
    QStringView previous;
    // Finds the line above the piece, which a Go frame at the piece's start needs for its
    // function. With "ab\ncd\nef" and start 6, the search from 4 finds the feed at 2 and the line
    // is "cd". At start 1 the search is skipped, because Qt reads a start position of -1 as the
    // end of the text.
    if (start > 0) {
        const qsizetype before = start >= 2 ? text.lastIndexOf(u'\n', start - 2) : -1;
        previous = withoutCarriageReturn(text.mid(before + 1, start - 1 - (before + 1)));
    }
    int count = 0;
    while (true) {
        // A piece ends after a line feed: the next line belongs to the next piece, except for the
        // empty line that a final line feed leaves at the end of the text.
        if (start == end && end < text.size())
            break;
        // A feed at or past `end` belongs to a later piece, so the rest up to `end` is the last
        // line. "a\n" as the whole text counts two lines, the second one empty.
        const qsizetype feed = text.indexOf(u'\n', start);
        const bool last = feed < 0 || feed >= end;
        const qsizetype stop = last ? end : feed;
        const QStringView line = withoutCarriageReturn(text.mid(start, stop - start));
        if (auto event = readLine(line, previous, start == 0))
            events.emplace_back(count, std::move(*event));
        // Lines without an event count too; parse adds these totals to number the lines of the
        // following pieces.
        ++count;
        if (last)
            break;
        previous = line;
        start = feed + 1;
    }
    return {std::move(events), count};
}

// Settles the runtime and the exception line by line: Python, Go and Swift lines take the
// runtime over, a Java frame only fills an empty one, a JavaScript frame may raise JavaScript
// to Node.js; the first header names the exception, except that in a Python traceback the
// last one does.
class Fold
{
public:
    // Must be called in line order, as an event's effect depends on what was seen before. `number`
    // counts from 1 over the whole text.
    void apply(Event &&event, int number)
    {
        switch (event.kind) {
        case Event::Kind::traceback:
            m_report.language = QStringLiteral("Python");
            m_python = true;
            // a traceback after another is the exception raised while handling that one
            if (!m_report.frames.isEmpty())
                m_pythonHeaders.resize(++m_section + 1);
            return;
        case Event::Kind::frame:
            event.frame.inputLine = number;
            event.frame.cause = m_section;
            // A frame is enough to settle this, so a snippet pasted without its "Traceback" line
            // is still turned round in finish.
            if (event.pattern == Pattern::python)
                m_python = true;
            // The first Java frame decides between Java and Kotlin: a Kotlin program's later
            // library frames would otherwise turn the language back to Java.
            if (event.pattern == Pattern::java) {
                if (m_report.language.isEmpty())
                    m_report.language = event.language;
            } else if (event.pattern == Pattern::javaScript) {
                if (m_report.language.isEmpty() || m_report.language == u"JavaScript")
                    m_report.language = event.language;
            } else {
                m_report.language = event.language;
            }
            m_report.frames.append(std::move(event.frame));
            return;
        case Event::Kind::panic:
        case Event::Kind::fatal:
            // The first exception found keeps its type and message, but the language is taken over
            // regardless.
            if (!m_report.type)
                m_report.type = event.kind == Event::Kind::panic ? QStringLiteral("panic") : QStringLiteral("Fatal error");
            if (!m_report.message)
                m_report.message = event.message;
            m_report.language = event.kind == Event::Kind::panic ? QStringLiteral("Go") : QStringLiteral("Swift");
            return;
        case Event::Kind::header:
            // Python prints the exception after its frames, so each header overwrites the one
            // before, both for its section and for the report. Elsewhere the header comes first
            // and later ones are ignored.
            if (m_python)
                m_pythonHeaders[m_section] = causeOf(event);
            if (m_report.type && !m_python)
                return;
            m_report.type = event.type;
            m_report.message = event.message;
            return;
        case Event::Kind::cause:
            if (m_python)
                return;
            m_report.causes.append(causeOf(event));
            // Frames that follow now belong to this cause: after the first "Caused by: " the
            // section is 1, which stands for causes[0].
            m_section = int(m_report.causes.size());
            return;
        }
    }

    // To be called once, after the last event, since it moves the report out.
    std::optional<Report> finish()
    {
        if (m_report.frames.isEmpty())
            return std::nullopt;
        // Python lists the outermost call first. Reversing the whole list puts the innermost first
        // and also brings the last traceback's frames to the front.
        if (m_python && m_report.frames.size() >= 2)
            std::reverse(m_report.frames.begin(), m_report.frames.end());
        if (m_python && m_section > 0) {
            // the last traceback is the one reported; each one before it led to the next
            for (Frame &frame : m_report.frames)
                frame.cause = m_section - frame.cause;
            m_report.causes.clear();
            for (int section = m_section - 1; section >= 0; --section)
                m_report.causes.append(m_pythonHeaders[section]);
        }
        if (m_report.message && m_report.message->isEmpty())
            m_report.message.reset();
        return std::move(m_report);
    }

private:
    static Cause causeOf(const Event &event)
    {
        std::optional<QString> message = event.message;
        if (message && message->isEmpty())
            message.reset();
        return {event.type.value_or(QString()), event.name, std::move(message)};
    }

    Report m_report;
    bool m_python = false;
    int m_section = 0; // the frames' cause, as they are read
    QList<Cause> m_pythonHeaders{Cause()}; // the last header of each Python traceback
};

} // namespace

// Keeps the order of the frames, and is empty when none is the user's; the caller decides what to
// show then.
QList<Frame> Report::appFrames() const
{
    QList<Frame> mine;
    for (const Frame &frame : frames) {
        if (frame.isApp)
            mine.append(frame);
    }
    return mine;
}

std::optional<Report> parse(const QString &text)
{
    // Holds one more entry than there are pieces, so that piece k runs from starts[k] to starts[k
    // + 1].
    const std::vector<qsizetype> starts =
        HostPlatform::lineAlignedPieces(text, HostPlatform::pieceCount(text.size(), 1'000'000));
    const qsizetype pieces = qsizetype(starts.size()) - 1;
    std::vector<std::pair<std::vector<std::pair<int, Event>>, int>> read(static_cast<size_t>(pieces));
    // Each piece writes only its own element of a vector sized beforehand, so no lock is needed.
    // The fold reads the results right after, and so relies on this call returning once they are
    // done.
    HostPlatform::runPieces(pieces, [&](qsizetype piece) {
        read[size_t(piece)] = readPiece(text, starts[size_t(piece)], starts[size_t(piece) + 1]);
    });
    Fold fold;
    int firstLine = 1;
    for (auto &[events, lines] : read) {
        for (auto &[line, event] : events)
            fold.apply(std::move(event), firstLine + line);
        firstLine += lines;
    }
    return fold.finish();
}

// Expects the frames in ascending order of cause, as finish leaves them. Frames with causes 0, 0,
// 1 in a report with two causes give 0, 1, -1, 2, -2. Headings start at -1 because 0 is already
// the first frame.
QList<int> sectionRows(const Report &report, const QList<Frame> &frames)
{
    QList<int> rows;
    int cause = 0;
    for (int at = 0; at < int(frames.size()); ++at) {
        for (; cause < frames[at].cause && cause < report.causes.size(); ++cause)
            rows.append(-(cause + 1));
        rows.append(at);
    }
    for (; cause < report.causes.size(); ++cause)
        rows.append(-(cause + 1));
    return rows;
}

QString copyText(const Report &report, const QList<Frame> &frames)
{
    QStringList lines;
    if (report.type)
        lines << (report.message ? *report.type + QStringLiteral(": ") + *report.message : *report.type);
    for (const int at : sectionRows(report, frames)) {
        if (at < 0) {
            lines << causeLine(report.causes[-at - 1]);
            continue;
        }
        const Frame &frame = frames[at];
        // Numbers count the given frames, not the headings. The four texts go into one arg call,
        // which replaces the markers in a single pass, so a "%2" inside a function name stays as
        // written.
        lines << QStringLiteral("%1\t%2\t%3\t%4").arg(QString::number(at + 1), frame.function, frame.file, frame.line);
    }
    return lines.join(u'\n');
}

QString causeLine(const Cause &cause)
{
    QString line = QStringLiteral("Caused by: ") + cause.name;
    if (cause.message)
        line += QStringLiteral(": ") + *cause.message;
    return line;
}

// The order matters: "async " goes before "new ", and both before the argument list. "async
// loadCart" becomes "loadCart", and "main.handle(0x1)" becomes "main.handle". Whatever ends up
// empty, such as the missing call of a Go frame on the first line, is shown as "<anonymous>".
QString cleanFunction(QStringView name)
{
    QStringView clean = HostPlatform::Text::trimmedWhitespace(name);
    if (clean.startsWith(u"async "))
        clean = clean.mid(6);
    if (clean.startsWith(u"new "))
        clean = clean.mid(4);
    if (clean == u"Object.<anonymous>")
        return QStringLiteral("<anonymous>");
    if (const auto arguments = search(argumentListPattern(), clean))
        clean.truncate(arguments->whole.start);
    return clean.isEmpty() ? QStringLiteral("<anonymous>") : clean.toString();
}

QString shortFile(QStringView path)
{
    QStringView rest = path.startsWith(u"file://") ? path.mid(7) : path;
    if (rest.startsWith(u"node:internal"))
        return QStringLiteral("node:internal");
    for (QStringView folder : {QStringView(u"node_modules/"), QStringView(u"site-packages/"), QStringView(u"dist-packages/")}) {
        // The last folder counts, so a nested package is named by itself:
        // "/a/node_modules/x/node_modules/y/i.js" gives "y/i.js".
        if (const qsizetype at = rest.lastIndexOf(folder); at >= 0)
            return rest.mid(at + folder.size()).toString();
    }
    // Steps over the leading slash only: "/home/me/shop/src/cart.js" gives "src/cart.js". Coming
    // before the "/app/" rule, it also turns "/app/src/cart.js" into "src/cart.js".
    if (const qsizetype at = rest.indexOf(u"/src/"); at >= 0)
        return rest.mid(at + 1).toString();
    if (rest.startsWith(u"/app/"))
        return rest.mid(5).toString();
    return rest.toString();
}

} // namespace DesktopWorkspace::QelStackTraceEngine
