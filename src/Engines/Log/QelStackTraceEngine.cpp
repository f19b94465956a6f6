#include "Engines/Log/QelStackTraceEngine.h"

#include "Engines/Log/LogScanners_p.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>

namespace DesktopWorkspace::QelStackTraceEngine {

namespace {

using HostPlatform::Regex;
using HostPlatform::RegexMatch;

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

constexpr std::array<QStringView, 16> systemImages{
    u"libswiftCore.dylib", u"libsystem_kernel.dylib", u"libsystem_pthread.dylib", u"libdispatch.dylib",
    u"libdyld.dylib",      u"dyld",                   u"CoreFoundation",          u"Foundation",
    u"AppKit",             u"UIKitCore",              u"SwiftUI",                 u"SwiftUICore",
    u"GraphicsServices",   u"libobjc.A.dylib",        u"HIToolbox",               u"libswift_Concurrency.dylib"};

// A pasted line can make some patterns backtrack without end (a crash-report line ending in a
// long run of spaces): a search that runs past this is read as no match.
constexpr int matchTimeLimitMs = 50;

enum class Pattern { python, dotnet, java, javaScript, javaScriptNative, firefox, go, lldb, crashReport, rust };

struct FramePattern
{
    Pattern kind;
    Regex regex;
    QStringView needle; // text every match holds, to skip the search on most lines
};

const std::array<FramePattern, 10> &framePatterns()
{
    static const std::array<FramePattern, 10> patterns{{
        {Pattern::python, Regex(uR"re(^\s*File "([^"]+)", line (\d+)(?:, in (.+))?)re"), u"File \""},
        // a .NET frame names its parameters, or nothing, where a Java one names its file
        {Pattern::dotnet, Regex(uR"re(^\s*at ([^\s()]+)\(([^()]*)\)(?: in (.+):line (\d+))?\s*$)re"), u"at "},
        {Pattern::java, Regex(uR"re(^\s*at ([\w$.<>/]+)\(([^():]+)(?::(\d+))?\))re"), u"at "},
        {Pattern::javaScript,
         Regex(uR"re(^\s*at (?:(.+?) \()?((?:node:|file://|/|[A-Za-z]:\\|\.{0,2}/?)[^()]*?):(\d+):(\d+)\)?(?:\s+\{)?\s*$)re"),
         u"at "},
        // V8's frame of a built-in, which names no file: "at Array.forEach (<anonymous>)"
        {Pattern::javaScriptNative, Regex(uR"re(^\s*at (.+?) \((<anonymous>|native)\)\s*$)re"), u"at "},
        // Firefox and Safari: "function@location:line:column", the function empty when anonymous
        {Pattern::firefox,
         Regex(uR"re(^\s*([^@\s][^@]*|)@((?:[a-z][\w+.-]*://|/)[^\s]*?):(\d+):(\d+)\s*$)re"), u"@"},
        {Pattern::go, Regex(uR"re(^\s*(\S+\.go):(\d+)(?:\s+\+0x[0-9a-f]+)?\s*$)re"), u".go:"},
        {Pattern::lldb, Regex(u"frame #\\d+: 0x[0-9a-fA-F]+ (\\S+?)`(.+?)(?: at (\\S+?):(\\d+)(?::\\d+)?)?\\s*$"),
         u"frame #"},
        {Pattern::crashReport,
         Regex(uR"re(^\s*\d+\s+(\S+)\s+0x[0-9a-fA-F]+\s+(.+?)(?:\s+\+\s+\d+)?(?:\s+\(([^()]+?):(\d+)(?::\d+)?\))?\s*$)re"),
         u"0x"},
        // the location, when the program kept its debug lines, is on the line below
        {Pattern::rust, Regex(uR"re(^\s*\d+:\s+(?:0x[0-9a-f]+ - )?(\S.*?)\s*$)re"), u": "},
    }};
    return patterns;
}

// Which of the frame patterns' needles a line holds, bit k for pattern k, found in one pass
// over the line instead of one search for each pattern (a line that is no frame is
// searched for all of them).
quint32 needlesIn(QStringView line)
{
    static const std::array<quint16, 128> byFirstUnit = [] {
        std::array<quint16, 128> table{};
        const auto &patterns = framePatterns();
        for (size_t k = 0; k < patterns.size(); ++k)
            table[patterns[k].needle.front().unicode()] |= quint16(1u << k);
        return table;
    }();
    const auto &patterns = framePatterns();
    const char16_t *units = line.utf16();
    const qsizetype n = line.size();
    quint32 found = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i];
        if (c >= 128)
            continue;
        for (quint32 open = byFirstUnit[c] & ~found; open; open &= open - 1) {
            const int k = std::countr_zero(open);
            const QStringView needle = patterns[size_t(k)].needle;
            if (n - i >= needle.size()
                && std::equal(needle.utf16(), needle.utf16() + needle.size(), units + i))
                found |= 1u << k;
        }
    }
    return found;
}

const Regex &exceptionHeaderPattern()
{
    static const Regex pattern(
        uR"re(^\s*(?:Uncaught |Unhandled exception\. |Exception in thread "[^"]*" )?((?:[A-Za-z_$][\w$]*\.)*[\w$]*(?:Error|Exception|Exit|Interrupt|Warning|Failure|Fault))(?::\s*(.*))?$)re");
    return pattern;
}

// The exception line of a Python traceback or the heading of a cause, whatever the class is
// called ("DatabaseUnavailable", "app.errors.Gone: …").
const Regex &namedExceptionPattern()
{
    static const Regex pattern(uR"re(^((?:[A-Za-z_$][\w$]*\.)*[A-Za-z_$][\w$]*)(?::\s*(.*))?$)re");
    return pattern;
}

// Whether namedExceptionPattern may match: its name holds only [\w$.] and is followed by
// ":" or the end, so a line whose leading run of ASCII name units stops at another ASCII
// unit (not ":", nor a line terminator, before which $ may match) cannot. False only
// where it certainly does not.
bool mayBeNamedException(QStringView line)
{
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == u':' || (u >= 0x0A && u <= 0x0D))
            return true;
        const bool nameUnit = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
            || u == u'_' || u == u'$' || u == u'.';
        if (!nameUnit)
            return false;
    }
    return true;
}

const Regex &rustPanicPattern()
{
    static const Regex pattern(uR"re(^thread '([^']*)'(?: \(\d+\))? panicked at (.*)$)re");
    return pattern;
}

const Regex &goroutinePattern()
{
    static const Regex pattern(uR"re(^goroutine \d+ \[[^\]]*\]:$)re");
    return pattern;
}

const Regex &rustLocationPattern()
{
    static const Regex pattern(uR"re(^\s*at (.+?):(\d+)(?::(\d+))?\s*$)re");
    return pattern;
}

const Regex &argumentListPattern()
{
    // Go writes its arguments as words, "?" after those it is unsure of, and braces around a
    // string's or a slice's words: "(0xc0000a2000, {0x4b2e1a, 0x4})"
    static const Regex pattern(uR"re(\((?:0x[0-9a-f]+|\.\.\.|\{.*\}|[0-9a-fx?, .{}]*)\)$)re");
    return pattern;
}

std::optional<RegexMatch> search(const Regex &regex, QStringView line)
{
    const auto found = regex.firstMatch(line, 0, matchTimeLimitMs);
    return found ? *found : std::nullopt;
}

// search() for an expression that starts with `literal` at the start of the text.
std::optional<RegexMatch> searchAfter(QStringView literal, const Regex &regex, QStringView line)
{
    return line.startsWith(literal) ? search(regex, line) : std::nullopt;
}

// Whether the text holds a word the exception header's name ends with, which it must hold
// to match.
bool mayHoldHeaderEnding(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView from = text.sliced(i);
        switch (text[i].unicode()) {
        case u'E':
            if (from.startsWith(u"Error") || from.startsWith(u"Exception") || from.startsWith(u"Exit"))
                return true;
            break;
        case u'I':
            if (from.startsWith(u"Interrupt"))
                return true;
            break;
        case u'W':
            if (from.startsWith(u"Warning"))
                return true;
            break;
        case u'F':
            if (from.startsWith(u"Failure") || from.startsWith(u"Fault"))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

template<size_t N>
bool containsAny(QStringView text, const std::array<QStringView, N> &fragments)
{
    return std::any_of(fragments.begin(), fragments.end(), [text](QStringView f) { return text.contains(f); });
}

// Go's toolchain and the modules a build fetched are not the user's: files under the Go root
// (wherever it is installed), the module cache and a vendor folder, and a standard package's
// file as a build without paths names it ("runtime/panic.go", "net/http/server.go"). A folder
// named internal/ is the user's own package, as any other.
bool isGoAppFrame(QStringView path)
{
    static constexpr QStringView markers[] = {u"/usr/local/go/", u"/usr/lib/go", u"/go/src/runtime/", u"/libexec/src/",
                                              u"/Go/src/", u"/pkg/mod/", u"/vendor/", u"/go/pkg/"};
    if (std::any_of(std::begin(markers), std::end(markers), [path](QStringView m) { return path.contains(m); }))
        return false;
    const bool absolute = path.startsWith(u'/') || (path.size() > 2 && path[1] == u':');
    const qsizetype slash = path.indexOf(u'/');
    return absolute || slash < 0 || path.first(slash).contains(u'.');
}

// The standard library's panic machinery and the crates the build fetched are not the user's.
bool isRustAppFrame(QStringView symbol, QStringView path)
{
    for (QStringView prefix : {QStringView(u"std::"), QStringView(u"core::"), QStringView(u"alloc::"),
                               QStringView(u"__rust"), QStringView(u"rust_"), QStringView(u"<unknown>")}) {
        if (symbol.startsWith(prefix))
            return false;
    }
    return !path.contains(u"/rustc/") && !path.contains(u"/.cargo/registry/");
}

// Whether a Rust frame line's symbol is one: a path of a crate, or a mangled or unknown name.
bool isRustSymbol(QStringView symbol)
{
    return symbol.contains(u"::") || symbol.startsWith(u'_') || symbol == u"<unknown>";
}

// Whether a line may be a .NET frame, tested without the expression: isDotnetFrame holds only
// for a line naming ":line " or whose first parentheses are empty or hold a space. Java frames,
// by far the most common "at " lines, mostly fail this.
bool mayBeDotnetFrame(QStringView line)
{
    if (line.contains(u":line "))
        return true;
    const qsizetype open = line.indexOf(u'(');
    if (open < 0)
        return false;
    const qsizetype close = line.indexOf(u')', open + 1);
    if (close < 0)
        return false;
    const QStringView inside = line.sliced(open + 1, close - open - 1);
    return inside.isEmpty() || (inside.contains(u' ') && inside != u"Native Method" && inside != u"Unknown Source");
}

// The last two of a qualified name's dot-separated parts ("Main.run" of "com.acme.Main.run"),
// empty parts skipped; the name itself when it has fewer.
QString lastTwoParts(QStringView name)
{
    qsizetype end = name.size();
    QStringView parts[2];
    int found = 0;
    while (found < 2) {
        while (end > 0 && name[end - 1] == u'.')
            --end;
        if (end == 0)
            break;
        const qsizetype start = name.lastIndexOf(u'.', end - 1) + 1;
        parts[found++] = name.sliced(start, end - start);
        end = start;
    }
    if (found < 2)
        return name.toString();
    QString joined;
    joined.reserve(parts[1].size() + 1 + parts[0].size());
    joined.append(parts[1]).append(u'.').append(parts[0]);
    return joined;
}

// The last of a qualified name's dot-separated parts, empty parts skipped.
QString lastPart(QStringView name)
{
    qsizetype end = name.size();
    while (end > 0 && name[end - 1] == u'.')
        --end;
    if (end == 0)
        return QString();
    const qsizetype start = name.lastIndexOf(u'.', end - 1) + 1;
    return name.sliced(start, end - start).toString();
}

// A .NET frame's parentheses hold its parameters; a Java one's its file, "Native Method" or
// "Unknown Source".
bool isDotnetFrame(QStringView line, const RegexMatch &m)
{
    if (m.hasGroup(3))
        return true;
    const QStringView inside = m.captured(line, 2);
    return inside.isEmpty() || (inside.contains(u' ') && inside != u"Native Method" && inside != u"Unknown Source");
}

QString group(QStringView line, const RegexMatch &match, int number, QStringView fallback = {})
{
    return match.hasGroup(number) ? match.captured(line, number).toString() : fallback.toString();
}

QStringView withoutCarriageReturn(QStringView line)
{
    return line.endsWith(u'\r') ? line.chopped(1) : line;
}

// What one line says, read without the state of the lines before it, so that pieces of a
// long trace are read on several threads; the runtime and the exception are then settled in
// line order.
struct Event
{
    enum class Kind {
        traceback, frame, panic, rustPanic, panicMessage, fatal, header, bareHeader, cause, endInner, chainLink,
        goroutine, location, subException
    };
    Kind kind = Kind::frame;
    Pattern pattern = Pattern::python;
    Frame frame;
    QString language; // what a frame proposes for the runtime
    std::optional<QString> type;
    QString name; // the header's name as written
    std::optional<QString> message;
    Cause::Relation relation = Cause::Relation::causedBy; // of a cause or a chain link
    bool swift = false; // a fatal error that names Swift
};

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
        frame.function = lastTwoParts(method);
        frame.file = group(line, m, 2);
        frame.line = group(line, m, 3, u"\u2014");
        // compared in place: a frame is tested against every prefix
        frame.isApp = std::none_of(jvmLibraryPrefixes.begin(), jvmLibraryPrefixes.end(), [&method](QStringView prefix) {
            return method.size() >= prefix.size() && method.front() == prefix.front()
                && std::equal(prefix.utf16(), prefix.utf16() + prefix.size(), method.utf16());
        });
        language = method.contains(u"kotlin") || frame.file.endsWith(u".kt") ? QStringLiteral("Kotlin")
                                                                            : QStringLiteral("Java");
        break;
    }
    case Pattern::dotnet: {
        const QString method = group(line, m, 1);
        frame.function = lastTwoParts(method);
        frame.file = m.hasGroup(3) ? shortFile(group(line, m, 3)) : QStringLiteral("\u2014");
        frame.line = group(line, m, 4, u"\u2014");
        frame.isApp = !method.startsWith(u"System.") && !method.startsWith(u"Microsoft.");
        language = QStringLiteral(".NET");
        break;
    }
    case Pattern::firefox: {
        const QString location = group(line, m, 2);
        frame.function = cleanFunction(group(line, m, 1, u"<anonymous>"));
        frame.file = shortFile(location);
        frame.line = group(line, m, 3) + u':' + group(line, m, 4);
        frame.isApp = !containsAny(location, libraryPathMarkers);
        language = QStringLiteral("JavaScript");
        break;
    }
    case Pattern::rust: {
        QString symbol = group(line, m, 1);
        // the hash rustc appends to a symbol says nothing to the reader
        static const Regex hash(uR"re(::h[0-9a-f]{16}$)re");
        if (const auto found = search(hash, symbol))
            symbol.truncate(found->whole.start);
        frame.function = symbol;
        frame.file = QStringLiteral("\u2014");
        frame.line = QStringLiteral("\u2014");
        frame.isApp = isRustAppFrame(symbol, {});
        language = QStringLiteral("Rust");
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
    case Pattern::javaScriptNative:
        frame.function = cleanFunction(group(line, m, 1));
        frame.file = group(line, m, 2);
        frame.line = QStringLiteral("\u2014");
        frame.isApp = false;
        language = QStringLiteral("JavaScript");
        break;
    case Pattern::go: {
        const QString path = group(line, m, 1);
        // The file line never names its function: in a goroutine dump the call line above it does.
        QStringView call = first ? QStringView() : HostPlatform::Text::trimmedWhitespace(previous);
        // "created by main.main in goroutine 1": the function is main.main, the goroutine's creator
        if (call.startsWith(u"created by ")) {
            call = call.sliced(11);
            if (const qsizetype in = call.indexOf(u" in goroutine "); in > 0)
                call.truncate(in);
        }
        frame.function = cleanFunction(call);
        frame.file = shortFile(path);
        frame.line = group(line, m, 2);
        frame.isApp = isGoAppFrame(path) && !call.startsWith(u"runtime.");
        language = QStringLiteral("Go");
        break;
    }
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

// Whether the first unit past the line's ASCII white space is an ASCII unit outside `allowed`,
// which rules out an expression that starts with \s* and a character of `allowed`.
template<typename Allowed>
bool startsOutside(QStringView line, Allowed allowed)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || (line[i] >= u'\t' && line[i] <= u'\r')))
        ++i;
    return i == line.size() || (line[i].unicode() < 0x80 && !allowed(line[i]));
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isRustFrameLine(QStringView line)
{
    if (startsOutside(line, isAsciiDigit))
        return false;
    static const Regex &frameLine = std::find_if(framePatterns().begin(), framePatterns().end(), [](const FramePattern &p) {
                                        return p.kind == Pattern::rust;
                                    })->regex;
    const auto found = search(frameLine, line);
    return found && isRustSymbol(found->captured(line, 1));
}

// Whether a line is one a Go file line follows in a goroutine dump: a call ("main.main()",
// "runtime.gopark(0x0?, …)") or "created by …". A file line below anything else names no frame.
bool namesGoCall(QStringView line)
{
    const QStringView call = HostPlatform::Text::trimmedWhitespace(line);
    return call.startsWith(u"created by ") || (call.endsWith(u')') && call.contains(u'('));
}

// The name and message of an exception line into the event.
void readNamed(Event &event, QStringView header, const RegexMatch &found)
{
    event.name = group(header, found, 1);
    event.type = lastPart(event.name);
    if (found.hasGroup(2))
        event.message = HostPlatform::Text::trimmedWhitespace(found.captured(header, 2)).toString();
}

// Python prints an exception group's tracebacks in a margin: "+ Exception Group Traceback …"
// opens one, "| " starts each of its lines, and "+-+---- 1 ----" or "+---- 2 ----" each
// sub-exception. The line inside the margin, or none for a line that has none.
std::optional<QStringView> insideGroupMargin(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i] == u' ')
        ++i;
    if (i + 1 >= line.size())
        return std::nullopt;
    if (line[i] == u'|' && line[i + 1] == u' ')
        return line.sliced(i + 2);
    if (line[i] == u'|' && i + 2 == line.size())
        return QStringView();
    if (line[i] == u'+' && line[i + 1] == u' ')
        return line.sliced(i + 2);
    return std::nullopt;
}

// "+-+---------------- 1 ----------------", "+---------------- 2 ----------------": the start
// of a sub-exception; the closing "+------------------------------------" and the "…" line
// that stands for those left out are none.
bool opensSubException(QStringView line)
{
    const QStringView t = HostPlatform::Text::trimmedWhitespace(line);
    if (!t.startsWith(u"+-"))
        return false;
    qsizetype i = 1;
    while (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    if (i + 1 >= t.size() || t[i] != u' ' || !t[i + 1].isDigit())
        return false;
    while (++i < t.size() && t[i].isDigit()) {
    }
    return i + 1 < t.size() && t[i] == u' ' && t[i + 1] == u'-';
}

std::optional<Event> readLine(QStringView line, QStringView previous, bool first);

std::optional<Event> readGroupLine(QStringView line, QStringView previous, bool first, bool &inMargin)
{
    inMargin = false;
    if (opensSubException(line)) {
        inMargin = true;
        return Event{Event::Kind::subException};
    }
    const std::optional<QStringView> inside = insideGroupMargin(line);
    if (!inside)
        return std::nullopt;
    inMargin = true;
    if (inside->startsWith(u"Exception Group Traceback (most recent call last)"))
        return Event{Event::Kind::traceback};
    const std::optional<QStringView> above = insideGroupMargin(previous);
    return readLine(*inside, above.value_or(previous), first);
}

std::optional<Event> readLine(QStringView line, QStringView previous, bool first)
{
    if (line.startsWith(u"Traceback (most recent call last)"))
        return Event{Event::Kind::traceback};
    if (!line.isEmpty() && (line.front() == u' ' || line.front() == u'|' || line.front() == u'+')) {
        bool inMargin = false;
        std::optional<Event> event = readGroupLine(line, previous, first, inMargin);
        if (inMargin)
            return event;
    }
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespace(line);
    // A Rust frame's location sits under its symbol, in a form a JavaScript frame shares.
    if (trimmed.startsWith(u"at ") && isRustFrameLine(previous)) {
        if (const auto found = search(rustLocationPattern(), line)) {
            Event event{Event::Kind::location, Pattern::rust};
            const QString path = group(line, *found, 1);
            event.frame.file = shortFile(path.startsWith(u"./") ? QStringView(path).mid(2) : QStringView(path));
            event.frame.line = group(line, *found, 2) + (found->hasGroup(3) ? u':' + group(line, *found, 3) : QString());
            event.name = path;
            return event;
        }
    }
    const quint32 needles = needlesIn(line);
    for (size_t k = 0; k < framePatterns().size(); ++k) {
        const FramePattern &pattern = framePatterns()[k];
        if (!(needles >> k & 1) || (pattern.kind == Pattern::dotnet && !mayBeDotnetFrame(line)))
            continue;
        if (pattern.kind == Pattern::java || pattern.kind == Pattern::python) {
            if (const LogFeature::LogScanners::Outcome scanned = pattern.kind == Pattern::java
                    ? LogFeature::LogScanners::traceJavaFrame(line)
                    : LogFeature::LogScanners::tracePythonFrame(line)) {
                if (!*scanned)
                    continue;
                Event event{Event::Kind::frame, pattern.kind};
                event.frame = readFrame(pattern.kind, line, **scanned, previous, first, event.language);
                return event;
            }
        }
        const auto found = pattern.regex.firstMatch(line, 0, matchTimeLimitMs);
        if (!found)
            return std::nullopt; // ran past the limit: not a frame, and not worth reading again
        if (!*found)
            continue;
        if ((pattern.kind == Pattern::dotnet && !isDotnetFrame(line, **found))
            || (pattern.kind == Pattern::rust && !isRustSymbol((*found)->captured(line, 1)))
            || (pattern.kind == Pattern::go && !namesGoCall(previous)))
            continue;
        Event event{Event::Kind::frame, pattern.kind};
        event.frame = readFrame(pattern.kind, line, **found, previous, first, event.language);
        return event;
    }
    if (trimmed.startsWith(u"panic: ")) {
        Event event{Event::Kind::panic};
        event.message = trimmed.mid(7).toString();
        return event;
    }
    if (const auto found = searchAfter(u"thread '", rustPanicPattern(), trimmed)) {
        Event event{Event::Kind::rustPanic};
        // "at 'message', src/main.rs:2:5" before Rust 1.73; since, "at src/main.rs:2:5:" and
        // the message on the lines below
        const QStringView rest = found->captured(trimmed, 2);
        if (rest.startsWith(u'\'')) {
            if (const qsizetype end = rest.lastIndexOf(u"', "); end > 0) {
                event.message = rest.mid(1, end - 1).toString();
                event.name = rest.mid(end + 3).toString();
            }
        } else {
            event.name = (rest.endsWith(u':') ? rest.chopped(1) : rest).toString();
        }
        return event;
    }
    if (searchAfter(u"thread '", rustPanicPattern(), HostPlatform::Text::trimmedWhitespace(previous))
        && HostPlatform::Text::trimmedWhitespace(previous).endsWith(u':') && !trimmed.isEmpty()) {
        Event event{Event::Kind::panicMessage};
        event.message = trimmed.toString();
        return event;
    }
    if (const qsizetype at = trimmed.indexOf(u"Fatal error: "); at >= 0) {
        Event event{Event::Kind::fatal};
        event.message = trimmed.mid(at + 13).toString();
        event.swift = trimmed.contains(u".swift") || trimmed.contains(u"Swift/") || trimmed.contains(u"stop reason");
        return event;
    }
    if (searchAfter(u"goroutine ", goroutinePattern(), trimmed)) {
        Event event{Event::Kind::goroutine};
        event.type = trimmed.chopped(1).toString();
        return event;
    }
    if (trimmed.startsWith(u"--- End of inner exception stack trace"))
        return Event{Event::Kind::endInner};
    if (trimmed.startsWith(u"During handling of the above exception")) {
        Event event{Event::Kind::chainLink};
        event.relation = Cause::Relation::duringHandling;
        return event;
    }
    if (trimmed.startsWith(u"The above exception was the direct cause"))
        return Event{Event::Kind::chainLink};
    // a Java cause or suppressed exception, a .NET inner exception or a Node error's [cause]
    // starts its own list of frames
    static constexpr std::pair<QStringView, Cause::Relation> causeWords[] = {
        {u"Caused by: ", Cause::Relation::causedBy}, {u"Suppressed: ", Cause::Relation::suppressed},
        {u"---> ", Cause::Relation::causedBy}, {u"[cause]: ", Cause::Relation::causedBy}};
    for (const auto &[word, relation] : causeWords) {
        if (!trimmed.startsWith(word))
            continue;
        const QStringView header = trimmed.sliced(word.size());
        const auto found = search(namedExceptionPattern(), header);
        if (!found)
            return std::nullopt;
        Event event{Event::Kind::cause};
        event.relation = relation;
        readNamed(event, header, *found);
        return event;
    }
    if (trimmed.startsWith(u"at "))
        return std::nullopt;
    std::optional<RegexMatch> header;
    if (mayHoldHeaderEnding(trimmed)) {
        if (const LogFeature::LogScanners::Outcome scanned = LogFeature::LogScanners::traceExceptionLine(trimmed))
            header = *scanned;
        else
            header = search(exceptionHeaderPattern(), trimmed);
    }
    if (const auto &found = header) {
        Event event{Event::Kind::header};
        readNamed(event, trimmed, *found);
        return event;
    }
    // Python's exception line is the class's name whatever it is called, written at the start
    // of the line below the frames
    const auto startsName = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$';
    };
    if (!line.isEmpty() && !line.front().isSpace() && !(line.front().unicode() < 0x80 && !startsName(line.front()))
        && mayBeNamedException(line)) {
        if (const auto found = search(namedExceptionPattern(), line)) {
            Event event{Event::Kind::bareHeader};
            readNamed(event, line, *found);
            return event;
        }
    }
    return std::nullopt;
}

// The events of the lines from `start` to `end` (a piece that begins at a line), with their
// line numbers counted from the piece's first line, and the number of lines read.
std::pair<std::vector<std::pair<int, Event>>, int> readPiece(QStringView text, qsizetype start, qsizetype end)
{
    std::vector<std::pair<int, Event>> events;
    QStringView previous;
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
        const qsizetype feed = text.indexOf(u'\n', start);
        const bool last = feed < 0 || feed >= end;
        const qsizetype stop = last ? end : feed;
        const QStringView line = withoutCarriageReturn(text.mid(start, stop - start));
        if (auto event = readLine(line, previous, start == 0))
            events.emplace_back(count, std::move(*event));
        ++count;
        if (last)
            break;
        previous = line;
        start = feed + 1;
    }
    return {std::move(events), count};
}

// Settles the runtime and the exception line by line: Python, Go, Rust, .NET and Swift lines
// take the runtime over, a Java frame only fills an empty one, a JavaScript frame may raise
// JavaScript to Node.js; the first header names the exception, except that in a Python
// traceback the last one does.
class Fold
{
public:
    // Whether the event opens a trace of its own after this one, which has its frames and has
    // named its exception: a runtime's opening line (a traceback no chaining line led to, a
    // Go or Rust panic, an exception line above frames), where within one trace none stands.
    bool startsAnother(const Event &event) const
    {
        if ((m_report.frames.isEmpty() && !m_report.location) || !m_report.type)
            return false;
        switch (event.kind) {
        case Event::Kind::traceback: return !m_linked;
        case Event::Kind::panic:
        case Event::Kind::rustPanic: return true;
        // Python's exception line follows its frames; a second one is another trace's
        case Event::Kind::header: return !m_python || m_last != Event::Kind::frame;
        default: return false;
        }
    }

    void apply(Event &&event, int number)
    {
        const Event::Kind previous = m_last;
        m_last = event.kind;
        switch (event.kind) {
        case Event::Kind::subException:
            // each sub-exception of a group is a traceback of its own, listed after the group's
            m_report.language = QStringLiteral("Python");
            m_python = true;
            m_pythonHeaders.resize(++m_section + 1);
            m_pythonLinks.resize(m_section + 1);
            m_pythonLinks[m_section] = Cause::Relation::subException;
            if (m_firstSub < 0)
                m_firstSub = m_section;
            m_linked = true;
            return;
        case Event::Kind::traceback:
            m_report.language = QStringLiteral("Python");
            m_python = true;
            // a traceback after another is the exception raised while handling that one; the
            // one a sub-exception opens with is that sub-exception's own
            if (!m_report.frames.isEmpty() && previous != Event::Kind::subException) {
                m_pythonHeaders.resize(++m_section + 1);
                m_pythonLinks.resize(m_section + 1);
                m_pythonLinks[m_section] = m_link;
            }
            m_link = Cause::Relation::causedBy;
            m_linked = false;
            return;
        case Event::Kind::chainLink:
            m_link = event.relation;
            m_linked = true;
            return;
        case Event::Kind::frame:
            event.frame.inputLine = number;
            event.frame.cause = m_section;
            if (event.pattern == Pattern::python)
                m_python = true;
            if (event.pattern == Pattern::java) {
                if (m_report.language.isEmpty())
                    m_report.language = event.language;
            } else if (event.pattern == Pattern::javaScriptNative) {
                if (m_report.language.isEmpty())
                    m_report.language = event.language;
            } else if (event.pattern == Pattern::javaScript || event.pattern == Pattern::firefox) {
                if (m_report.language.isEmpty() || m_report.language == u"JavaScript")
                    m_report.language = event.language;
            } else {
                m_report.language = event.language;
            }
            m_report.frames.append(std::move(event.frame));
            return;
        case Event::Kind::location:
            // a Rust location completes the frame named on the line above it
            if (previous == Event::Kind::frame && !m_report.frames.isEmpty()) {
                Frame &frame = m_report.frames.last();
                frame.file = event.frame.file;
                frame.line = event.frame.line;
                frame.isApp = isRustAppFrame(frame.function, event.name);
            }
            return;
        case Event::Kind::panic:
        case Event::Kind::rustPanic:
        case Event::Kind::fatal:
            if (!m_report.type) {
                m_report.type = event.kind == Event::Kind::fatal ? QStringLiteral("Fatal error") : QStringLiteral("panic");
                m_report.name = m_report.type;
            }
            if (!m_report.message)
                m_report.message = event.message;
            if (event.kind == Event::Kind::rustPanic && !m_report.location && !event.name.isEmpty()) {
                m_report.location = event.name;
                m_panicLine = number;
            }
            if (event.kind == Event::Kind::panic)
                m_report.language = QStringLiteral("Go");
            else if (event.kind == Event::Kind::rustPanic)
                m_report.language = QStringLiteral("Rust");
            else if (event.swift)
                m_report.language = QStringLiteral("Swift");
            return;
        case Event::Kind::panicMessage:
            if (!m_report.message || m_report.message->isEmpty())
                m_report.message = event.message;
            return;
        case Event::Kind::goroutine:
            // the first goroutine is the one that panicked; each after it is listed apart
            if (!m_goroutine) {
                m_goroutine = true;
                return;
            }
            m_report.causes.append({*event.type, *event.type, std::nullopt, Cause::Relation::goroutine});
            m_section = int(m_report.causes.size());
            return;
        case Event::Kind::bareHeader:
            // only right below a Python traceback's frames, or as the heading of a group's
            // sub-exception that is a group itself
            if (!m_python || (previous != Event::Kind::frame && previous != Event::Kind::subException))
                return;
            [[fallthrough]];
        case Event::Kind::header:
            if (m_python)
                m_pythonHeaders[m_section] = causeOf(event);
            if (m_report.type && !m_python)
                return;
            m_report.type = event.type;
            m_report.name = event.name;
            m_report.message = event.message;
            return;
        case Event::Kind::cause:
            if (m_python)
                return;
            m_report.causes.append(causeOf(event));
            m_outer.append(m_section);
            m_section = int(m_report.causes.size());
            return;
        case Event::Kind::endInner:
            // a .NET inner exception's frames end here; the outer one's follow
            if (!m_outer.isEmpty())
                m_section = m_outer.takeLast();
            return;
        }
    }

    std::optional<Report> finish()
    {
        // Rust without RUST_BACKTRACE prints only the place it panicked at: that is its one frame
        if (m_report.frames.isEmpty() && m_report.language == u"Rust" && m_report.location) {
            static const Regex place(uR"re(^(.+?):(\d+(?::\d+)?)$)re");
            if (const auto found = search(place, *m_report.location)) {
                Frame frame;
                frame.function = QStringLiteral("\u2014");
                frame.file = shortFile(found->captured(*m_report.location, 1));
                frame.line = found->captured(*m_report.location, 2).toString();
                frame.isApp = isRustAppFrame({}, *m_report.location);
                frame.inputLine = m_panicLine;
                m_report.frames.append(std::move(frame));
            }
        }
        if (m_report.frames.isEmpty())
            return std::nullopt;
        if (m_python && m_report.frames.size() >= 2)
            std::reverse(m_report.frames.begin(), m_report.frames.end());
        if (m_python && m_section > 0) {
            // The last traceback before any sub-exception is the one reported; each one before
            // it led to the next. A group's sub-exceptions follow, in the order written.
            const int top = m_firstSub < 0 ? m_section : m_firstSub - 1;
            const auto causeOfSection = [top](int section) { return section <= top ? top - section : section; };
            for (Frame &frame : m_report.frames)
                frame.cause = causeOfSection(frame.cause);
            m_report.causes.clear();
            for (int k = 1; k <= m_section; ++k) {
                const int section = k <= top ? top - k : k;
                Cause cause = m_pythonHeaders[section];
                cause.relation = k <= top ? m_pythonLinks[section + 1] : m_pythonLinks[section];
                m_report.causes.append(std::move(cause));
            }
            if (m_firstSub >= 0) {
                const Cause &group = m_pythonHeaders[top];
                m_report.type = group.type.isEmpty() ? std::nullopt : std::optional(group.type);
                m_report.name = group.name.isEmpty() ? std::nullopt : std::optional(group.name);
                m_report.message = group.message;
            }
        }
        // a .NET inner exception's frames are printed above the outer one's
        std::stable_sort(m_report.frames.begin(), m_report.frames.end(),
                         [](const Frame &a, const Frame &b) { return a.cause < b.cause; });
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
        return {event.type.value_or(QString()), event.name, std::move(message), event.relation};
    }

    Report m_report;
    bool m_python = false;
    bool m_goroutine = false;
    Event::Kind m_last = Event::Kind::traceback;
    int m_section = 0; // the frames' cause, as they are read
    QList<int> m_outer; // the sections the open .NET inner exceptions were read in
    QList<Cause> m_pythonHeaders{Cause()}; // the last header of each Python traceback
    // how each Python traceback is linked to the one before it
    QList<Cause::Relation> m_pythonLinks{Cause::Relation::causedBy};
    Cause::Relation m_link = Cause::Relation::causedBy;
    bool m_linked = false; // a chaining line was read since the last traceback
    int m_panicLine = 0; // where Rust's panic line names the place
    int m_firstSub = -1; // the section of an exception group's first sub-exception
};

} // namespace

QList<Frame> Report::appFrames() const
{
    QList<Frame> mine;
    for (const Frame &frame : frames) {
        if (frame.isApp)
            mine.append(frame);
    }
    return mine;
}

const Frame &Report::thrownFrame() const
{
    if (language == u"Rust") {
        for (const Frame &frame : frames) {
            if (frame.cause == 0 && frame.isApp)
                return frame;
        }
    }
    return frames.first();
}

std::optional<Cause> Report::rootCause() const
{
    const auto own = std::find_if(causes.cbegin(), causes.cend(),
                                  [](const Cause &cause) { return cause.relation == Cause::Relation::anotherTrace; });
    for (auto cause = std::make_reverse_iterator(own); cause != causes.crend(); ++cause) {
        if (cause->relation == Cause::Relation::causedBy || cause->relation == Cause::Relation::duringHandling)
            return *cause;
    }
    return std::nullopt;
}

bool looksLikeTrace(const QString &text)
{
    // call lines of runtimes this reader knows by other lines, or does not know: PHP and gdb
    // ("#0 …"), Ruby ("from app.rb:3:in …"), an indented "at …" naming a call or a line
    static const Regex callLine(
        uR"re(^\s*(?:#\d+\s+\S|from \S+:\d+:in )|^\S+:\d+:in [`']|^\s+at \S.*(?:\(|:\d+)|^Stack trace:$)re");
    constexpr int kLinesRead = 200;
    int read = 0;
    for (qsizetype start = 0; start <= text.size() && read < kLinesRead; ++read) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (search(callLine, withoutCarriageReturn(QStringView(text).mid(start, end - start))))
            return true;
        start = end + 1;
    }
    return false;
}

QList<Report> parseEach(const QString &text)
{
    const std::vector<qsizetype> starts =
        HostPlatform::lineAlignedPieces(text, HostPlatform::pieceCount(text.size(), 1'000'000));
    const qsizetype pieces = qsizetype(starts.size()) - 1;
    std::vector<std::pair<std::vector<std::pair<int, Event>>, int>> read(static_cast<size_t>(pieces));
    HostPlatform::runPieces(pieces, [&](qsizetype piece) {
        read[size_t(piece)] = readPiece(text, starts[size_t(piece)], starts[size_t(piece) + 1]);
    });
    QList<Report> reports;
    Fold fold;
    int firstLine = 1;
    for (auto &[events, lines] : read) {
        for (auto &[line, event] : events) {
            if (fold.startsAnother(event)) {
                if (std::optional<Report> report = fold.finish())
                    reports.append(*std::move(report));
                fold = Fold();
            }
            fold.apply(std::move(event), firstLine + line);
        }
        firstLine += lines;
    }
    if (std::optional<Report> report = fold.finish())
        reports.append(*std::move(report));
    return reports;
}

std::optional<Report> parse(const QString &text)
{
    QList<Report> reports = parseEach(text);
    if (reports.isEmpty())
        return std::nullopt;
    Report report = std::move(reports.first());
    for (qsizetype k = 1; k < reports.size(); ++k) {
        Report &other = reports[k];
        // the other trace's own frames go under its heading, its causes' under theirs
        const int heading = int(report.causes.size()) + 1;
        report.causes.append({other.type.value_or(QStringLiteral("Stack trace")),
                              other.name.value_or(other.type.value_or(QStringLiteral("Stack trace"))), other.message,
                              Cause::Relation::anotherTrace, other.language});
        report.causes.append(other.causes);
        for (Frame &frame : other.frames) {
            frame.cause += heading;
            report.frames.append(std::move(frame));
        }
    }
    return report;
}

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
        lines << QStringLiteral("%1\t%2\t%3\t%4").arg(QString::number(at + 1), frame.function, frame.file, frame.line);
    }
    return lines.join(u'\n');
}

namespace {

QString relationWords(Cause::Relation relation)
{
    switch (relation) {
    case Cause::Relation::causedBy: return QStringLiteral("Caused by: ");
    case Cause::Relation::duringHandling: return QStringLiteral("During handling of: ");
    case Cause::Relation::suppressed: return QStringLiteral("Suppressed: ");
    case Cause::Relation::goroutine: return QString();
    case Cause::Relation::anotherTrace: return QString();
    case Cause::Relation::subException: return QStringLiteral("Sub-exception: ");
    }
    return QString();
}

// "Another trace (Java): "
QString headingWords(const Cause &cause)
{
    if (cause.relation == Cause::Relation::anotherTrace)
        return cause.language.isEmpty() ? QStringLiteral("Another trace: ")
                                        : QStringLiteral("Another trace (%1): ").arg(cause.language);
    return relationWords(cause.relation);
}

} // namespace

QString causeLine(const Cause &cause)
{
    QString line = headingWords(cause) + cause.name;
    if (cause.message)
        line += QStringLiteral(": ") + *cause.message;
    return line;
}

QString causeHeading(const Cause &cause)
{
    return headingWords(cause) + cause.type;
}

QString cleanFunction(QStringView name)
{
    QStringView clean = HostPlatform::Text::trimmedWhitespace(name);
    if (clean.startsWith(u"async "))
        clean = clean.mid(6);
    // Firefox marks a frame an await resumed with "async*"
    if (clean.startsWith(u"async*"))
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
        if (const qsizetype at = rest.lastIndexOf(folder); at >= 0)
            return rest.mid(at + folder.size()).toString();
    }
    if (const qsizetype at = rest.indexOf(u"/src/"); at >= 0)
        return rest.mid(at + 1).toString();
    if (rest.startsWith(u"/app/"))
        return rest.mid(5).toString();
    return rest.toString();
}

} // namespace DesktopWorkspace::QelStackTraceEngine
