/*
 * Runs hand-written line scanners and the regular expressions they stand for over the same text,
 * and requires equal answers. A Scanner value in each data row selects the pair; bothAnswers runs
 * both sides and turns the results into strings, so that ranges, groups and yes/no answers compare
 * alike. A scanner may also answer that it is undecided, which mayLeave accepts only for certain
 * texts. One test uses fixed lines close to the edges of each expression, the other thousands of
 * random edits of matching lines.
 */
#include "Engines/Log/LogScanners_p.h"

#include "HostPlatform/Regex.h"

#include "ScannerTestData.h"

#include <QTest>

#include <random>

using namespace LogFeature;
using HostPlatform::Regex;
using HostPlatform::RegexMatch;

// Each hand-written scanner must give exactly what its expression gives: the same match
// range and the same groups, or the same yes/no.
namespace {

// The function part is lazy but may contain parentheses, while the location may not. On "at
// a(x(b)" the first try stops at the second parenthesis, so the function grows to "a(x" and the
// location is "b". A scanner that simply splits at the first parenthesis would differ.
const char16_t *const javaPattern = uR"re(^\s*at\s+(\S+?)\(([^()]+)\)\s*$)re";
// the Stack Trace Parser's
const char16_t *const traceJavaPattern = uR"re(^\s*at ([\w$.<>/]+)\(([^():]+)(?::(\d+))?\))re";
const char16_t *const tracePythonPattern = u"^\\s*File \"([^\"]+)\", line (\\d+)(?:, in (.+))?";
// Only the parts before a dot must start with a letter, an underscore or a dollar sign; the last
// part may start with a digit. So "a.1Error" matches and "1a.Error" doesn't.
const char16_t *const traceExceptionPattern =
    u"^\\s*(?:Uncaught |Unhandled exception\\. |Exception in thread \"[^\"]*\" )?((?:[A-Za-z_$][\\w$]*\\.)*[\\w$]*"
    u"(?:Error|Exception|Exit|Interrupt|Warning|Failure|Fault))(?::\\s*(.*))?$";
// A bare file name consumes its colon in the opening alternative and then needs at least one more
// character before a colon and number. So "x.js:1:2" matches and "x.js:1" doesn't, while "/a:1"
// does, because the slash alone is its opening. The closing parenthesis is optional even when one
// was opened.
const char16_t *const scriptPattern =
    uR"re(^\s*at\s+(?:(.*?)\s+\()?((?:file://|https?://|/|[A-Za-z]:\\|[^\s()]+\.(?:js|ts|jsx|tsx|mjs|cjs):).+?:\d+(?::\d+)?)\)?\s*$)re";
const char16_t *const asyncPattern = uR"re(^\s*at\s+(async .+?)\s+\((index \d+)\)\s*$)re";
// Both wildcards are greedy, so the captured call runs to the last parenthesis that only white
// space follows. At least one character must stand between "System." and the opening parenthesis,
// which rules out "System.()".
const char16_t *const runtimePattern = uR"re(^\s*at\s+((?:System|Microsoft)\..+\(.*\))\s*$)re";
// The name needs one character, which may be a space. "at  (main.go:12)" with two spaces matches
// with a space as its name, and with one space it doesn't match at all.
const char16_t *const goPattern = uR"re(^\s*at\s+(.+?)\s*\(([^()]+\.go:\d+)\)\s*$)re";
const char16_t *const dotnetPattern = uR"re(^\s*at\s+(.+?)\s+in\s+(.+?:line \d+)\s*$)re";
// The name is lazy and the location optional, and the whole must reach the end of the line. "#1 f
// at a:1 at b:2" therefore gives the name "f" and the location "a:1 at b:2", and a location that
// doesn't fit, as in "#1 f at a:1x", becomes part of the name.
const char16_t *const nativePattern =
    uR"re(^\s*#\d+\s+(?:0x[0-9a-fA-F]+\s+in\s+)?(.+?)(?:\s+at\s+(.+?:\d+(?::\d+)?))?\s*$)re";
// White space can serve as the text: "0:" followed by two spaces matches with the second space
// captured, while one space is not enough.
const char16_t *const rustPattern = uR"re(^\s*\d+:\s+(.+)$)re";
// not a raw literal: moc reads its odd count of quotes as an open string
const char16_t *const pythonPattern = u"^\\s*File \"([^\"]+)\", line (\\d+)(?:,? in (.+))?";
// At least one word character or dot must come before the ending, so "Error: x" has no match while
// "xError:" and "ErrorError:" do.
const char16_t *const summaryPattern = uR"re(^[\w.]+(?:Error|Exception):)re";
// Accepts the same names as the summary, but the line may also end right after the name instead of
// going on with a colon.
const char16_t *const headerPattern = uR"re(^[\w.]+(?:Error|Exception)(?::|$))re";
// The path before the last dot may hold hyphens, slashes and brackets, but the name after it may
// not. So "a-b.c()" matches and "a-b()" doesn't. The optional block needs exactly one space before
// its brace.
const char16_t *const callPattern = uR"re(^(?:[\w./*()\[\]-]+\.)?[\w<>*]+\([^\n]*\)(?: \{.*\})?$)re";
// Unlike in callPattern the whole name shares one character class, so hyphens are allowed right up
// to the parenthesis, and no block may follow. "a-b(c)" matches here.
const char16_t *const goFunctionPattern = uR"re(^[\w./*()\[\]-]+\([^\n]*\)$)re";
// Something must come before ".go", and the digits must end at white space or the end of the text.
// Any location in the line will do: "a.go:5x b.go:6" matches through its second one.
const char16_t *const goLocationPattern = uR"re(^.+\.go:\d+(?:\s|$))re";
// The path takes anything but white space, quotes included, so '"GET /a"x" 200 5' has the path
// '/a"x' and not '/a'. With no end anchor, the optional fields at the end are dropped or cut short
// when they don't fit: a final "12." gives the duration 12.
const char16_t *const accessPattern =
    uR"re(^(\S+)\s+\S+\s+(\S+)\s+\[([^\]]+)\]\s+"([A-Z]+)\s+(\S+)(?:\s+(HTTP/[\d.]+))?"\s+(\d{3})\s+(\d+|-)(?:\s+"([^"]*)"\s+"([^"]*)")?(?:\s+(\d+(?:\.\d+)?))?)re";

// The first part stops at a slash or a closing bracket, the second only at a bracket. "[pod/a/b/c]
// x" thus gives "pod/a" and "b/c", while "[pod/a]/b] x" fails.
const char16_t *const podPattern = uR"re(^\[(pod/[^/\]]+)/([^\]]+)\]\s(.*)$)re";
// The zone is required and an offset needs its colon, so a time ending in ".5" or "-0100" is
// turned down. White space after the F or P is required too, but the message behind it may be
// empty.
const char16_t *const containerPattern =
    uR"re(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:\.\d+)?(?:Z|[+\-]\d{2}:\d{2}))\s+(stdout|stderr)\s+[FP]\s(.*)$)re";
// The structured data is a dash or a run of adjoining bracket groups, and it isn't captured. After
// "[x] [y] z" the message is "[y] z", because the space ends the run.
const char16_t *const rfc5424Pattern =
    uR"re(^<(\d{1,3})>1\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(?:-|(?:\[(?:[^\]"\\]|\\.|"(?:[^"\\]|\\.)*")*\])+)\s?(.*)$)re";
// The category is one or two words of anything but white space, commas included, and greedy. In
// "S,1,C,D,E" it is therefore "C,D" and the message "E". The source is lazy and ends at the first
// number of up to six digits after which the rest of the line still fits.
const char16_t *const windowsPattern =
    uR"re(^(Information|Warning|Error|Critical|Verbose|Audit Success|Audit Failure)[\t,\s]+(\d{1,2}/\d{1,2}/\d{4}\s+\d{1,2}:\d{2}:\d{2}(?:\s?[AP]M)?)[\t,\s]+(.+?)[\t,\s]+(\d{1,6})[\t,\s]+(\S+(?:\s\S+)?)[\t,\s]+(.*)$)re";
// The tag excludes white space, an opening bracket and a colon, so it ends at the first of these.
// A process number, if present, must be digits in one pair of brackets followed directly by the
// colon.
const char16_t *const rfc3164Pattern =
    uR"re(^(?:<(\d{1,3})>)?([A-Z][a-z]{2}\s+\d{1,2}\s+\d{2}:\d{2}:\d{2})\s+(\S+)\s+([^\s\[:]+)(?:\[(\d+)\])?:\s?(.*)$)re";

// Picks both the expression and the scanner in bothAnswers. The inner switches there handle
// access, windows and goLocation by their default branches, so a new value needs its own case in
// the outer and the inner switch and, if it may be undecided on ASCII text, an entry in mayLeave.
enum class Scanner { java, traceJava, tracePython, traceException, script, async, dotnet, runtime, go, native, rust, python, summary, header, call, goFunction, goLocation, access, pod, container, rfc5424, rfc3164, windows };

// Turns a match into text with half-open ranges, such as "[0,7) 3:4 5:6", so that a failure shows
// which bound differs. Groups are written in order and none is left out, so the scanner must
// report a group that took no part with the same bounds as the expression does.
QString describe(const std::optional<RegexMatch> &match)
{
    if (!match)
        return u"none"_qs;
    QString text = u"[%1,%2)"_qs.arg(match->whole.start).arg(match->whole.end);
    for (const auto &group : match->groups)
        text += u" %1:%2"_qs.arg(group.start).arg(group.end);
    return text;
}

// What the expression says and what the scanner says, in the same words; the scanner's
// answer is "undecided" when it leaves the text to the expression.
std::pair<QString, QString> bothAnswers(Scanner scanner, QStringView text)
{
    // The three branches follow how the scanners hand back their result: a match as the return
    // value, a decision with the match written to an argument, or a plain yes or no.
    switch (scanner) {
    case Scanner::java:
    case Scanner::traceJava:
    case Scanner::tracePython:
    case Scanner::traceException:
    case Scanner::script:
    case Scanner::async:
    case Scanner::runtime:
    case Scanner::go:
    case Scanner::native:
    case Scanner::dotnet:
    case Scanner::rust:
    case Scanner::python:
    case Scanner::access: {
        // These are static so that each expression is compiled once, when this branch is first
        // entered. The random edits come through here thousands of times for a single row.
        static const Regex java(javaPattern);
        static const Regex traceJava(traceJavaPattern);
        static const Regex tracePython(tracePythonPattern);
        static const Regex traceException(traceExceptionPattern);
        static const Regex script(scriptPattern);
        static const Regex async(asyncPattern);
        static const Regex runtime(runtimePattern);
        static const Regex go(goPattern);
        static const Regex dotnet(dotnetPattern);
        static const Regex native(nativePattern);
        static const Regex rust(rustPattern);
        static const Regex python(pythonPattern);
        // This is the one expression in this branch that ignores case, so a request written "get
        // /a" has to be accepted by its scanner too.
        static const Regex access(accessPattern, Regex::CaseInsensitive);
        // Each case calls its scanner while building the pair, so only the chosen one runs. The
        // return type is spelled out because a lambda can't deduce it from braced lists, and the
        // pointer stays valid because it points to a static.
        const auto [regex, scanned] = [&]() -> std::pair<const Regex *, LogScanners::Outcome> {
            switch (scanner) {
            case Scanner::java: return {&java, LogScanners::javaFrame(text)};
            case Scanner::traceJava: return {&traceJava, LogScanners::traceJavaFrame(text)};
            case Scanner::tracePython: return {&tracePython, LogScanners::tracePythonFrame(text)};
            case Scanner::traceException: return {&traceException, LogScanners::traceExceptionLine(text)};
            case Scanner::script: return {&script, LogScanners::javascriptFrame(text)};
            case Scanner::async: return {&async, LogScanners::javascriptAsyncFrame(text)};
            case Scanner::runtime: return {&runtime, LogScanners::dotnetRuntimeFrame(text)};
            case Scanner::go: return {&go, LogScanners::goFrame(text)};
            case Scanner::dotnet: return {&dotnet, LogScanners::dotnetFrame(text)};
            case Scanner::native: return {&native, LogScanners::nativeFrame(text)};
            case Scanner::rust: return {&rust, LogScanners::rustFrame(text)};
            case Scanner::python: return {&python, LogScanners::pythonFrame(text)};
            default: return {&access, LogScanners::accessLog(text)};
            }
        }();
        // Two levels must be kept apart: an outcome that tests false means undecided, while a
        // decided outcome without a match reaches describe empty and becomes "none". Mixing them
        // up would hide a wrong refusal.
        return {describe(regex->firstMatch(text)), scanned ? describe(*scanned) : u"undecided"_qs};
    }
    case Scanner::pod:
    case Scanner::container:
    case Scanner::rfc5424:
    case Scanner::rfc3164:
    case Scanner::windows: {
        // All five line formats ignore case, which is why rows such as "[POD/a/b] x", "STDERR p"
        // and "jAN 5" are expected to match.
        static const Regex pod(podPattern, Regex::CaseInsensitive);
        static const Regex container(containerPattern, Regex::CaseInsensitive);
        static const Regex rfc5424(rfc5424Pattern, Regex::CaseInsensitive);
        static const Regex rfc3164(rfc3164Pattern, Regex::CaseInsensitive);
        static const Regex windows(windowsPattern, Regex::CaseInsensitive);
        using Scan = LogScanners::Decision (*)(QStringView, RegexMatch &);
        // These scanners share one signature, so the pair carries a function pointer and the call
        // is made once, below.
        const auto [regex, scan] = [&]() -> std::pair<const Regex *, Scan> {
            switch (scanner) {
            case Scanner::pod: return {&pod, LogScanners::pod};
            case Scanner::container: return {&container, LogScanners::container};
            case Scanner::rfc5424: return {&rfc5424, LogScanners::rfc5424};
            case Scanner::rfc3164: return {&rfc3164, LogScanners::rfc3164};
            default: return {&windows, LogScanners::windowsEvent};
            }
        }();
        // A new match for each call, so no group from an earlier text can be left in it.
        RegexMatch match;
        const LogScanners::Decision scanned = scan(text, match);
        // The match is read only after a yes. After a decided no it is replaced by nullopt, so
        // whatever the scanner wrote before giving up doesn't count as a difference.
        return {describe(regex->firstMatch(text)),
                scanned ? describe(*scanned ? std::optional(match) : std::nullopt) : u"undecided"_qs};
    }
    case Scanner::summary:
    case Scanner::header:
    case Scanner::call:
    case Scanner::goFunction:
    case Scanner::goLocation: {
        static const Regex summary(summaryPattern);
        static const Regex header(headerPattern);
        static const Regex call(callPattern);
        static const Regex goFunction(goFunctionPattern);
        static const Regex goLocation(goLocationPattern);
        const auto [regex, scanned] = [&]() -> std::pair<const Regex *, LogScanners::Decision> {
            switch (scanner) {
            case Scanner::summary: return {&summary, LogScanners::exceptionSummary(text)};
            case Scanner::header: return {&header, LogScanners::exceptionHeader(text)};
            case Scanner::call: return {&call, LogScanners::callLine(text)};
            case Scanner::goFunction: return {&goFunction, LogScanners::goFunctionLine(text)};
            default: return {&goLocation, LogScanners::goLocation(text)};
            }
        }();
        // Yes and no as words, so that they can share the string comparison with "undecided".
        const auto word = [](bool yes) { return yes ? u"yes"_qs : u"no"_qs; };
        return {word(regex->containsMatch(text)), scanned ? word(*scanned) : u"undecided"_qs};
    }
    }
    // Not reached while each enumerator has a case above. Two empty strings would compare as
    // equal, so a scanner without a case would pass without being tested.
    return {};
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Whether the scanner may leave `text` to its expression: text beyond ASCII, and for the
// whole-line scanners also text holding a line break.
bool mayLeave(Scanner scanner, QStringView text)
{
    // One character beyond ASCII anywhere in the text is enough, even behind the part that settles
    // the match.
    if (!isAscii(text))
        return true;
    // these leave every control character but the tab
    if (scanner == Scanner::pod || scanner == Scanner::container || scanner == Scanner::rfc5424 || scanner == Scanner::rfc3164
        || scanner == Scanner::windows)
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c < u' ' && c != u'\t'; }) || text.contains(u'\x7f');
    // The scanners absent from both lists (java, traceJava, summary, header and access) get no
    // exemption for line breaks: they must decide any ASCII text. Adding a scanner here loosens
    // its test.
    const bool wholeLine = scanner == Scanner::tracePython || scanner == Scanner::traceException || scanner == Scanner::script || scanner == Scanner::async || scanner == Scanner::runtime || scanner == Scanner::go
        || scanner == Scanner::native || scanner == Scanner::dotnet || scanner == Scanner::rust || scanner == Scanner::python || scanner == Scanner::call || scanner == Scanner::goFunction || scanner == Scanner::goLocation;
    // The range from \n to \r covers line feed, vertical tab, form feed and carriage return.
    return wholeLine && std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'\n' && c <= u'\r'; });
}

} // namespace

// Lets Scanner be a column type for addColumn and QFETCH. The macro must stand at global scope, so
// it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Scanner)

class TestLogScanners : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The fixed lines pin known edge cases by name, while the mutations look for those nobody
    // listed; both judge the answers by the same rule.
    void sameAsExpression_data();
    void sameAsExpression();
    void mutations_data();
    void mutations();
};

// Most lines are near misses that break one part of an expression at a time: a missing field, a
// doubled separator, a line break at the end, or a character beyond ASCII in one field.
void TestLogScanners::sameAsExpression_data()
{
    QTest::addColumn<Scanner>("scanner");
    QTest::addColumn<QString>("text");
    // In "at a(b)(c)" the first pair of parentheses isn't at the end of the line, so the function
    // becomes "a(b)" and the location "c".
    addTextRows(Scanner::java, "java",
         {u"\tat com.example.Worker.run(Worker.java:42)", u"at a(b)", u"  at  a.b(c)  ", u"at a(b)\n", u"at a(b)\r\n",
          u"at a(b)\v", u"at a(b)\n\n", u"at a(b) x", u"at (b)", u"at a()", u"at a(b(c)", u"at a(b)(c)",
          u"at a(x(b)", u"at a(b c)", u"at a b(c)", u"at\ta(b)", u"at\va(b)", u"\vat a(b)", u"at a\v(b)",
          u"ata(b)", u"at ", u"at", u"", u"at a(b)\t\f\r", u"at a((b)", u"at a()b)", u"at a(b))",
          u"at java.base/java.lang.Thread.run(Thread.java:833)", u"at a(b)\x0c", u"at a\u00e9(b)",
          u"at a(b)\u0085", u"at a(b)\u2028"});
    // This expression takes exactly one space after "at" and has no end anchor: "at  a(b)" fails,
    // while "at a(b c:12) x" matches with the rest ignored. After a colon only digits up to the
    // parenthesis will do, so "b:1x" fails as a whole.
    addTextRows(Scanner::traceJava, "trace java",
         {u"\tat com.example.Worker.run(Worker.java:42)", u"at a(b)", u"  at a.b(c)  ", u"at a(b:1)", u"at a(b:)",
          u"at a(b:x)", u"at a(b:1x)", u"at a(b:1", u"at a(b:1:2)", u"at a(:1)", u"at a()", u"at (b)", u"at  a(b)",
          u"at\ta(b)", u"\n\v\f\r at a(b)", u"ata(b)", u"at a(b", u"at a(b(c)", u"at a(b)(c)", u"at a b(c)",
          u"at a$1.<init>(b)", u"at java.base/java.lang.Thread.run(Thread.java:833)", u"at a-b(c)", u"at a(b c:12) x",
          u"at a(b\nc)", u"at a(b)\n", u"at a:1(b)", u"at a(b:12\u0661)", u"at \u00e9(b)", u"\u2028at a(b)",
          u"at a(\u00e9:1)", u"\tat a.b(Unknown Source)", u"\tat a.b(Native Method)", u"at ", u"at", u""});
    // After ", in" and its space one more character is needed. With nothing there, the match ends
    // behind the line number and has no function; with a second space, that space is the function.
    addTextRows(Scanner::tracePython, "trace python",
         {u"  File \"/app/x.py\", line 3, in run", u"File \"a\", line 1", u"File \"a\", line 1, in ", u"File \"a\", line 1, in  ",
          u"File \"a\", line 1,in f", u"File \"a\", line 1 in f", u"File \"a\", line x", u"File \"a\", line ", u"File \"\", line 1",
          u"File \"a, line 1", u"File \"a\" line 1", u"\tFile \"a\", line 12x", u"File  \"a\", line 1", u"file \"a\", line 1",
          u"File \"a\", line 1, in f\n", u"File \"a\", line 1, in f\v", u"\vFile \"a\", line 1", u"File \"\u00e9\", line 1",
          u"File \"a\", line \u0661", u"File \"a\", line 1, in \u00e9", u"File \"a\"b\", line 1", u"File", u""});
    addTextRows(Scanner::script, "script",
         {u"    at Object.<anonymous> (/app/index.js:3:9)", u"    at /app/index.js:3:9", u"at f (/a:1)", u"at f (/a:1",
          u"at f /a:1)", u"at f (/a:1) ", u"at (/a:1)", u"at  (/a:1)", u"at   (/a:1)", u"at f(/a:1)", u"at f  (/a:1)",
          u"at f (g) (/a:1:2)", u"at f (g (/a:1:2)", u"at a b (x.js:1:2)", u"at x.js:1:2", u"at x.js:1", u"at x.js:",
          u"at x.js:x", u"at x.js::1", u"at x.js:1:", u"at x.js:1:2:3", u"at x.jsx:1", u"at x.js1:2", u"at x.js :1",
          u"at .js:1:2", u"at a.js:1:2.js:3", u"at a.ts:b.js:1", u"at /:1", u"at /a:1x", u"at file:///a.js:1:2",
          u"at http://h/a.js:1:2", u"at https://h/a:1", u"at https:/h:1", u"at C:\\a\\b.js:1:2", u"at C:/a:1",
          u"at 1:\\a:2", u"at f (C:\\a:1)", u"at f (x.mjs:1:2)", u"at f (x.cjs:1:2)", u"at f (x.tsx:1:2)",
          u"at f (a b.js:1:2)", u"at f (a(b.js:1:2)", u"at f (a.js:1:2)\n", u"at f (\u00e9.js:1:2)", u"at f (/a:\u0661)",
          u"at f\t(/a:1)", u"at f (/a:1))", u"at", u""});
    // Between "async " and the parenthesis there must be one character for the name and then white
    // space. Three spaces in all satisfy this and two don't.
    addTextRows(Scanner::async, "async",
         {u"    at async run (index 0)", u"at async f (index 12)  ", u"at async  (index 1)", u"at async   (index 1)",
          u"at async x(index 1)", u"at async x  (index 1)", u"at async x (index )", u"at async x (index 1", u"at async x (index 1)x",
          u"at async x (index 1) (index 2)", u"at async x (y) (index 2)", u"at asyncx (index 1)", u"at  async x (index 1)",
          u"at async x\t(index 1)", u"at async x (index 1)\n", u"at async \u00e9 (index 1)", u"at async x (index \u0661)", u""});
    addTextRows(Scanner::runtime, "runtime",
         {u"   at System.Threading.Tasks.Task.Wait(Int32 ms)", u"at Microsoft.X.Y()", u"at System.()", u"at System.a()",
          u"at System.a() ", u"at System.a()x", u"at System.a(b)(c)", u"at System.a)(", u"at System.a(b", u"at Systema()",
          u"at  System.a(b) c)", u"at System.(a)", u"at System.a((b))", u"at system.a()", u"at System.a()\n",
          u"at System.\u00e9()", u"at Microsoft.()", u"at Microsoft.a()"});
    addTextRows(Scanner::go, "go",
         {u"    at main.run (main.go:12)", u"at main.run(main.go:12)", u"at  (main.go:12)", u"at   (main.go:12)",
          u"at (main.go:12)", u"at x (.go:1)", u"at x (a.go:1)", u"at x (a.go:)", u"at x (a.go:1x)", u"at x (a.go:1) ",
          u"at x (a.go:1))", u"at x ((a.go:1)", u"at x (y) (a.go:1)", u"at x (a(b.go:1)", u"at x (a b.go:1)",
          u"at x  (a.go:1)", u"at x\t(a.go:1)", u"at x (a.go:1.go:2)", u"at x (a.go:1)\n", u"at \u00e9 (a.go:1)",
          u"at x (a.go:\u0661)", u"at x (a.g:1)", u""});
    addTextRows(Scanner::dotnet, ".NET",
         {u"   at MyApp.Program.Main(String[] args) in C:\\src\\Program.cs:line 12", u"at a in b:line 1", u"at a in b:line 1  ",
          u"at  a  in  b:line 1", u"at a in :line 1", u"at a in b:line ", u"at a in b:line x", u"at a in b:line 1x",
          u"at a in b:line 1 2", u"at a inb:line 1", u"at ain b:line 1", u"at in b:line 1", u"at  in b:line 1",
          u"at   in b:line 1", u"at   in  :line 1", u"at a in  :line 1", u"at a in in b:line 1", u"at a in b in c:line 1",
          u"at a in b:line 1 in c:line 2", u"at a\tin\tb:line 7", u"at\ta in b:line 1", u"ata in b:line 1",
          u"at a in b:line 1\n", u"at a in b:line 1\r\n", u"at a\nin b:line 1", u"at a in b:lines 1", u"at a in b: line 1",
          u"at a in b:line  1", u"at a in \u00e9:line 1", u"at \u00e9 in b:line 1", u"at a in b:line \u0661", u"", u"at",
          u"at a in b:line 1\u00a0"});
    // "#1 0x1 in " shows the address being given back: taking "0x1 in " as the prefix leaves
    // nothing for the name, so the prefix is dropped and the name becomes "0x1 in".
    addTextRows(Scanner::native, "native",
         {u"#0  0x00007f in abort () at abort.c:79", u"#1  main () at main.cpp:5", u"#1 main", u"#1 main ", u"#1  ",
          u"#1 ", u"#1", u"#1  x", u"# 1 x", u"#x y", u"#12 0x1 in f", u"#1 0x1 in ", u"#1 0x1 in  ", u"#1 0x1 in",
          u"#1 0x1 inf", u"#1 0x in f", u"#1 0xg in f", u"#1 0x1in f", u"#1 0x1  in  f () at a.c:1:2", u"#1 f at a.c:1",
          u"#1 f at a.c:", u"#1 f at a.c:1:", u"#1 f at a.c:1:2:3", u"#1 f at :1", u"#1 f at  :1", u"#1 f at   :1",
          u"#1 f at a:1 ", u"#1 f at a:1x", u"#1 f at a:1 at b:2", u"#1 f  at  a:1", u"#1 at a:1", u"#1  at a:1",
          u"#1   at a:1", u"#1 f\tat\ta:1", u"#1 fat a:1", u"#1 f ata:1", u"#1 f at a:1\n", u"#1 \u00e9 at a:1",
          u"#1 f at a:\u0661", u"  #3 f", u"#1 0x1 in f at a.c:1", u"#1 0x1 in at a:1", u"#1 0x1 in  at a:1", u""});
    addTextRows(Scanner::rust, "rust",
         {u"   0: std::panicking::begin_panic", u"0: a", u"12: a b ", u"0:a", u"0 : a", u":a", u"0:", u"0: ", u"0:  ",
          u"0:\t\t", u"0: \t", u"  12:   x", u"a0: x", u"0x: a", u"0:: a", u"\t7:\tmain", u"0: a\n", u"0:\na",
          u"0: a\r\n", u"0:\v a", u"", u"0: \u00e9", u"\u0665: a", u"0:\u00a0a"});
    addTextRows(Scanner::python, "python",
         {u"  File \"/app/x.py\", line 3, in <module>", u"File \"a\", line 1", u"File \"a\", line 1 in f",
          u"File \"a\", line 1, in ", u"File \"a\", line 1 in ", u"File \"a\", line 1,in f", u"File \"a\", line 1, f",
          u"File \"a\", line x", u"File \"a\", line ", u"File \"\", line 1", u"File \"a\" line 1", u"File \"a\",line 1",
          u"File a, line 1", u"File \"a, line 1", u"\tFile \"a\", line 12x in f", u"File \"a\", line 1, in f g ",
          u"File \"a\", line 1,, in f", u"file \"a\", line 1", u"File \"a\", line 1, in f\n", u"File \"a\nb\", line 1",
          u"File \"a\", line 1, in \u00e9", u"File \"\u00e9\", line 1", u"File \"a\", line \u0661"});
    addTextRows(Scanner::summary, "summary",
         {u"java.lang.IllegalStateException: boom", u"ValueError: bad", u"Error: x", u"xError:", u"a.Error:",
          u"ErrorError:", u"x.Exception", u"x.Exception:y", u"KeyError 'x'", u"_Error:", u"9Exception:",
          u"a-b.Error:", u"a Error:", u".Error:", u"", u"Errors:", u"\u00e9Error:", u"xError: caf\u00e9",
          u"x\u00e9Error:", u"xError\u00e9:"});
    // The fixed openings include their single space, so 'Exception in thread
    // "main"java.lang.Error' and "Uncaught" with two spaces behind it both fail.
    addTextRows(Scanner::traceException, "trace exception",
         {u"java.lang.IllegalStateException: order 5 is closed", u"ValueError: order 7 is closed", u"ValueError",
          u"ValueError:", u"ValueError:   ", u"ValueError:\t x ", u"KeyboardInterrupt", u"SystemExit: 2", u"a.b.c.DiskFault",
          u"UserWarning: x", u"TestFailure", u"  \tValueError: x", u"Uncaught TypeError: x is undefined",
          u"Unhandled exception. System.InvalidOperationException: bad", u"Exception in thread \"main\" java.lang.Error: x",
          u"Exception in thread \"main\"java.lang.Error", u"Exception in thread \"a b\" Error", u"Exception in thread main Error",
          u"Uncaught  TypeError", u"Uncaught Error x", u"Uncaught", u"Error x", u"Error:x", u"a..Error", u".Error", u"a.Error.",
          u"1a.Error", u"a.1Error", u"_a.$b.Error", u"$.Error", u"a$Exception", u"Errors", u"Error s", u"ErrorError",
          u"x.Exit ", u"java.lang.RuntimeException:", u"Caused by: x.Error", u"ValueError: a\nb", u"ValueError\r",
          u"ValueError\v", u"\u00e9Error", u"ValueError: \u00e9", u"a-b.Error", u"a.b-Error: x", u"", u" ", u":"});
    addTextRows(Scanner::header, "header",
         {u"ValueError", u"ValueError\n", u"ValueError\r\n", u"ValueError\v", u"ValueError\n\n", u"ValueError:",
          u"ValueError x", u"Error", u"a.Exception", u"a.Exceptions", u"KeyError: 'x'", u"xError\x85",
          u"xError\u2028", u"x.Error ", u"", u"\u00e9Error", u"ValueError \u00e9", u"ValueError:\u00e9",
          u"ValueError\r\u00e9"});
    // The block runs to the last brace, so "a.f(x) {y} {z}" matches, but "a.f() {x" fails because
    // the text behind the last parenthesis fits nothing.
    addTextRows(Scanner::call, "call",
         {u"main.main()", u"main()", u"a.b.c(x)", u"a/b.(*T).m(0x1, 0x2)", u"pkg.Type[...].f()", u"f(x) {", u"f(x) {}",
          u"f(x) { body }", u"f(x) {body}", u"f(x){}", u"f(x)  {}", u"f(x) {} ", u"f(x) }", u"(x)", u".f()", u"a.(f)",
          u"a..f()", u"a.f(", u"a.f)", u"a.f()x", u"a.f() {x", u"a.f(x) {y} {z}", u"a.f(x)) {y}", u"<init>()",
          u"a.<init>(x)", u"*T()", u"a-b.c()", u"a-b()", u"a b()", u"a(b c)", u"a.b c()", u"[x].f()", u"[x]()",
          u"a(b) {c\td}", u"a.f(x)\n", u"a.f(x\ny)", u"a.f(x\vy)", u"a.f(x) {\v}", u"a.f(x) {\n}", u"", u"()",
          u"a.b(c).d(e)", u"a(b).c()", u"a.b(", u"a:b()", u"a.f(x\u00e9)", u"\u00e9.f()", u"a.\u00e9()"});
    // Parentheses belong to the name's characters as well, so "((a))" matches with "(" as its
    // name, while "()" and "(a)" have no second opening parenthesis to go with it.
    addTextRows(Scanner::goFunction, "go function",
         {u"main.main()", u"main.(*T).run(0xc000010000)", u"a/b.c(...)", u"()", u"(a)", u"a()", u"a(", u"a)", u"a(b)c",
          u"a b()", u"a.b[0](x)", u"a-b(c)", u"a(b\nc)", u"a(b)\n", u"a(b)\r\n", u"a<b>(c)", u"((a))", u"a(()",
          u"", u"a.b(c) {d}", u"a(b)\u00e9)", u"\u00e9(b)"});
    addTextRows(Scanner::goLocation, "go location",
         {u"/app/main.go:5 +0x1d", u"/app/main.go:5", u"/app/main.go:", u"/app/main.go:x", u"/app/main.go:5x",
          u".go:5", u"a.go:5", u"a.go:5\t", u"a.go:5\n", u"a\n.go:5", u"a.go:5x b.go:6", u"a.go:x b.go:6 c",
          u"a.go:12345 ", u"a.go: 5", u"a.go:5.go:6", u"", u"a.go:5\u00a0", u"\u00e9.go:5", u"a.go:\u0665"});
    addTextRows(Scanner::access, "access",
         {u"127.0.0.1 - - [10/Oct/2000:13:55:36 -0700] \"GET /a HTTP/1.0\" 404 2326",
          u"10.0.3.7 - - [10/Oct/2024:13:55:36 +0000] \"GET /api/items/3?q=a+b HTTP/1.1\" 200 2326 \"-\" \"bench/1.0\" 0.042",
          u"h - u [t] \"get /a\" 200 -", u"h - u [t] \"GET /a\"x\" 200 5", u"h - u [t] \"GET /a\" 200 5 \"r\" \"ua\"",
          u"h - u [t] \"GET /a\" 200 5 \"r\"", u"h - u [t] \"GET /a\" 200 5 \"r\" \"ua\" 12",
          u"h - u [t] \"GET /a\" 200 5 12.", u"h - u [t] \"GET /a\" 200 5 12.5x", u"h - u [t] \"GET /a\" 2000 5",
          u"h - u [t] \"GET /a\" 200", u"h - u [t] \"GET /a\" 200 x", u"h - u [t] \"GET /a http/1.1\" 200 5",
          u"h - u [t] \"GET /a HTTP/\" 200 5", u"h - u [t] \"GET /a HTTP/1.1x\" 200 5",
          u"h - u [t] \"GET /a HTTP/1.1\"\" 200 5", u"h - u [t] \"GET /a\"\" 200 5", u"h - u [] \"GET /a\" 200 5",
          u"h - u [a]b] \"GET /a\" 200 5", u"h - u  [t]  \"GET  /a\"  200  5", u"h\t-\tu\t[t]\t\"GET\t/a\"\t200\t5",
          u"h\v-\vu\v[t]\v\"GET\v/a\"\v200\v5", u"h - u [t] \"G3T /a\" 200 5", u"h - u [t] \"GET /a\" 200 -12",
          u"h - u [t] \"GET /a\" 200 5  \"r\"  \"u\"  7.25", u"h - u [t] \"GET /a\"b\" 200 5\" 200 6",
          u"h - [t] \"GET /a\" 200 5", u" h - u [t] \"GET /a\" 200 5", u"h - u [t] \"GET /\u00e9\" 200 5",
          u"h - u [t] \"GET /a\" 200 5 \"\" \"\"", u"h - u [t] \"GET /a\" 200 5 \"r\" \"u\"\"x\" 3",
          // brackets and quotes whose ends lie near and far past the first thirty-two units
          u"h - u [0123456789012345678901234567890] \"GET /a\" 200 5",
          u"h - u [01234567890123456789012345678901] \"GET /a\" 200 5",
          u"h - u [012345678901234567890123456789012] \"GET /a\" 200 5",
          u"h - u [t] \"GET /a\" 200 5 \"0123456789012345678901234567890\" \"01234567890123456789012345678901\" 4",
          u"h - u [t] \"GET /a\" 200 5 \"01234567890123456789012345678901234567890123456789\" \"u\" 4",
          u"h - u [t] \"GET /a\" 200 5 \"r\" \"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko)\" 4",
          u"h - u [t] \"GET /a\" 200 5 \"r\" \"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko)"});
    addTextRows(Scanner::pod, "pod",
         {u"[pod/web-7d9f/app] 2026-01-15T00:00:00.000Z INFO started", u"[POD/a/b] x", u"[pod/a/b]\tx", u"[pod/a/b] ",
          u"[pod/a/b]", u"[pod/a/b]x", u"[pod//b] x", u"[pod/a/] x", u"[pod/a] x", u"[pod/a]/b] x", u"[pod/a/b/c] x",
          u"[pod/a/b]] x", u"[pod/a/b]  x", u"[pod/a/b] x]y", u" [pod/a/b] x", u"[pod a/b] x", u"[pods/a/b] x",
          u"[pod/a/b] x\n", u"[pod/a/b] x\ny", u"[pod/a/b] x\r\n", u"[pod/a/b]\vx", u"[pod/a/b] x\f", u"[pod/a\n/b] x",
          u"[pod/\u00e9/b] x", u"[pod/a/b] \u00e9", u"[pod/a/b]\u00a0x", u"[pod/a/b] x\u2028", u"", u"[pod/"});
    addTextRows(Scanner::container, "container",
         {u"2026-01-15T00:00:00.000123456Z stdout F INFO started", u"2026-01-15t00:00:00z STDERR p x",
          u"2026-01-15T00:00:00Z stdout F ", u"2026-01-15T00:00:00Z stdout F", u"2026-01-15T00:00:00Z stdout Fx",
          u"2026-01-15T00:00:00+01:00 stdout P x", u"2026-01-15T00:00:00-0100 stdout P x", u"2026-01-15T00:00:00. stdout F x",
          u"2026-01-15T00:00:00.5 stdout F x", u"2026-01-15T00:00:00.5Zstdout F x", u"2026-01-15T00:00:00Z\tstderr\tF\tx",
          u"2026-01-15T00:00:00Z  stdout  F  x", u"2026-01-15T00:00:00Z stdoutx F x", u"2026-01-15T00:00:00Z stdin F x",
          u"2026-01-15T00:00:00Z stdout X x", u"2026-1-15T00:00:00Z stdout F x", u"2026-01-15 00:00:00Z stdout F x",
          u"2026-01-15T00:00:00Z stdout F x\n", u"2026-01-15T00:00:00Z stdout F x\r\n", u"2026-01-15T00:00:00Z stdout F\vx",
          u"2026-01-15T00:00:00Z stdout F \u00e9", u" 2026-01-15T00:00:00Z stdout F x", u"2026-01-15T00:00:00+01:0 stdout F x",
          u"", u"2026-01-15T00:00:00"});
    // Only one white space character is removed before the message: with two spaces after the dash
    // the message begins with a space, and "-msg" gives "msg". In "[a]]b" the message is "]b".
    addTextRows(Scanner::rfc5424, "RFC 5424",
         {u"<165>1 2026-01-15T00:00:00.000Z host-1 orders 1001 ID47 [exampleSDID@32473 eventSource=\"App\"] INFO ready",
          u"<1>1 t h a p m - msg", u"<1>1 t h a p m -msg", u"<1>1 t h a p m -", u"<1>1 t h a p m [x]", u"<1>1 t h a p m [x]y",
          u"<1>1 t h a p m [x] [y] z", u"<1>1 t h a p m [x", u"<1>1 t h a p m x", u"<1>1 t h a p - msg", u"<1>1 t h a p m  -  x",
          u"<1>1\tt\th\ta\tp\tm\t-\tx", u"<1234>1 t h a p m - x", u"<>1 t h a p m - x", u"<1>2 t h a p m - x",
          u"<1>1t h a p m - x", u"<1>1 t h a p m - x]", u"<1>1 t h a p m [a]]b", u"<1>1 t h a p m - x\n", u"<1>1 t h a p m\v- x",
          u"<1>1 t h a p m - \u00e9", u" <1>1 t h a p m - x", u"", u"<1>1"});
    addTextRows(Scanner::rfc3164, "RFC 3164",
         {u"<34>Jan 15 00:00:00 host-1 sshd[1001]: INFO accepted", u"Jan 15 00:00:00 host sshd: x", u"jAN 5 00:00:00 h t:x",
          u"Jan  5 00:00:00 h t[1]:", u"Jan 15 00:00:00 h t[]: x", u"Jan 15 00:00:00 h t[a]: x", u"Jan 15 00:00:00 h t[1]x: y",
          u"Jan 15 00:00:00 h t[1] : y", u"Jan 15 00:00:00 h t x: y", u"Jan 15 00:00:00 h :x", u"Jan 15 00:00:00 h t[1",
          u"Jan 155 00:00:00 h t: x", u"Jan 15 00:00:000 h t: x", u"Jan 15 0:00:00 h t: x", u"Ja 15 00:00:00 h t: x",
          u"J4n 15 00:00:00 h t: x", u"<1234>Jan 15 00:00:00 h t: x", u"<>Jan 15 00:00:00 h t: x", u"<1 Jan 15 00:00:00 h t: x",
          u"Jan\t15\t00:00:00\th\tt:\tx", u"Jan 15 00:00:00 h t:  x", u"Jan 15 00:00:00 h t: x\n", u"Jan 15 00:00:00 h\vt: x",
          u"Jan 15 00:00:00 h t: \u00e9", u"Jan 15 00:00:00 h t[1][2]: x", u"Jan 15 00:00:00 h t:x:y", u"", u"Jan"});
    // With "PMx" the time can't keep its PM, because a separator must follow it. The time then
    // ends at the seconds and the source becomes "PMx,S". In the row ending in "1,C D" the second
    // word is given up in the same way, leaving the category "C" and the message "D".
    addTextRows(Scanner::windows, "Windows event",
         {u"Information,1/15/2026 1:00:00 PM,Service Control Manager,7000,None,request id=1 handled",
          u"error\t01/15/2026 13:00:00\tDisk\t7\tDisk Check\tbad block", u"Audit Success,1/1/2026 1:00:00 AM,S,1,C,m",
          u"Audit Failure 1/1/2026 1:00:00am S 1 C D m", u"Warning,1/1/2026 1:00:00 PMx,S,1,C,m", u"Warning,1/1/2026 1:00:00PM,S,1,C,m",
          u"Warning,1/1/2026 1:00:00 P,S,1,C,m", u"Warning,1/1/2026 1:00:00,S,1,C,m", u"Warning,1/1/2026 1:00:001,S,1,C,m",
          u"Warning,1/1/2026 1:00:00,,S,1,,C,,m", u"Warning,1/1/2026 1:00:00,S 2,1,C,m", u"Warning,1/1/2026 1:00:00,S,1234567,C,m",
          u"Warning,1/1/2026 1:00:00,S,123456,C,m", u"Warning,1/1/2026 1:00:00,S,1,C", u"Warning,1/1/2026 1:00:00,S,1,C,",
          u"Warning,1/1/2026 1:00:00,S,1,C D,m", u"Warning,1/1/2026 1:00:00,S,1,C D E,m", u"Warning,1/1/2026 1:00:00,S,1,C,D,E",
          u"Warning,1/1/2026 1:00:00,S,1, ,C,m", u"Warning,1/1/2026 1:00:00,S,1,C D", u"Warning,1/1/2026 1:00:00,1,2,3,4",
          u"Warning,1/1/2026 1:00:00,S,x,C,m", u"Warning,1/1/2026 1:00:00,S,1,,,", u"Warnings,1/1/2026 1:00:00,S,1,C,m",
          u"Warning,123/1/2026 1:00:00,S,1,C,m", u"Warning,1/1/202 1:00:00,S,1,C,m", u"Warning,1/1/2026,1:00:00,S,1,C,m",
          u"Warning,1/1/2026 1:00:00,S,1,C,m\n", u"Warning,1/1/2026 1:00:00,S,1,C,\u00e9", u"Verbose,1/1/2026 1:00:00\v,S,1,C,m",
          u"Critical,1/1/2026 1:00:00,S,1,C  D,m", u"Critical,1/1/2026 1:00:00,S,1,C,D m", u"", u"Error"});
}

void TestLogScanners::sameAsExpression()
{
    QFETCH(Scanner, scanner);
    QFETCH(QString, text);
    // The expression's answer comes first in the pair. Swapping the two names would make the
    // undecided check below look at the wrong side.
    const auto [expression, scanned] = bothAnswers(scanner, text);
    // ASCII text is always decided; other text may be left to the expression
    if (scanned == u"undecided" && mayLeave(scanner, text))
        return;
    // An undecided answer that mayLeave doesn't accept also ends up here and fails, because the
    // expression's side says only "none", a range, "yes" or "no".
    QCOMPARE(scanned, expression);
}

// Each seed matches its expression, so a few edits keep the text near the border between match and
// no match. The short seeds beside the long ones make it likelier that an edit hits a separator or
// a field's only character.
void TestLogScanners::mutations_data()
{
    QTest::addColumn<Scanner>("scanner");
    QTest::addColumn<QString>("seed");
    QTest::addRow("java") << Scanner::java << u"\tat com.example.Pool.lambda$submit$0(Pool.java:88)"_qs;
    QTest::addRow("trace java") << Scanner::traceJava << u"\tat com.example.orders.OrderService.step3(OrderService.java:43)"_qs;
    QTest::addRow("trace exception") << Scanner::traceException << u"java.lang.IllegalStateException: order 5 is closed"_qs;
    QTest::addRow("trace exception opening") << Scanner::traceException << u"Exception in thread \"main\" a.Fault: x"_qs;
    QTest::addRow("trace python") << Scanner::tracePython << u"  File \"/app/orders/service.py\", line 10, in step0"_qs;
    QTest::addRow("script") << Scanner::script << u"    at Object.f (/app/node_modules/m/index.js:1105:14)"_qs;
    QTest::addRow("script name") << Scanner::script << u"    at f g (a/b.js:10:2)"_qs;
    QTest::addRow("async") << Scanner::async << u"    at async a.b (index 12)"_qs;
    QTest::addRow("runtime") << Scanner::runtime << u"   at System.a.b(c d) "_qs;
    QTest::addRow("go") << Scanner::go << u"    at main.run (m/a.go:12)"_qs;
    QTest::addRow(".NET") << Scanner::dotnet << u"   at A.B.C(String x) in /src/a b.cs:line 12"_qs;
    // Two spaces follow "in" and the path is a single letter, so small edits easily leave a field
    // empty or made of white space.
    QTest::addRow(".NET short") << Scanner::dotnet << u"at a in  i:line 1"_qs;
    QTest::addRow("native") << Scanner::native << u"#4  0x00007fab in run (x=1) at src/a.c:79:3"_qs;
    QTest::addRow("native short") << Scanner::native << u"#1 f at a:1"_qs;
    QTest::addRow("rust") << Scanner::rust << u"  12: app::main::h1a2b"_qs;
    QTest::addRow("python") << Scanner::python << u"  File \"/app/x.py\", line 3, in run"_qs;
    QTest::addRow("summary") << Scanner::summary << u"java.lang.IllegalStateException: boom"_qs;
    QTest::addRow("header") << Scanner::header << u"app.ValueError"_qs;
    QTest::addRow("call") << Scanner::call << u"a.b/c.(*T).run(x, y) {z}"_qs;
    QTest::addRow("go function") << Scanner::goFunction << u"main.(*T).run(0xc0, 0x1)"_qs;
    QTest::addRow("go location") << Scanner::goLocation << u"/app/main.go:42 +0x1d"_qs;
    QTest::addRow("access") << Scanner::access
                            << u"10.0.3.7 - u [10/Oct/2024:13:55:36 +0000] \"GET /a?q=1 HTTP/1.1\" 200 2326 \"-\" \"b/1.0\" 0.042"_qs;
    QTest::addRow("pod") << Scanner::pod << u"[pod/orders-7d9f0/app] 2026-01-15T00:00:00.000Z INFO started"_qs;
    QTest::addRow("container") << Scanner::container << u"2026-01-15T00:00:00.000123456Z stdout F INFO started"_qs;
    QTest::addRow("container zone") << Scanner::container << u"2026-01-15T00:00:00+01:00 stderr P x"_qs;
    QTest::addRow("RFC 5424") << Scanner::rfc5424 << u"<165>1 2026-01-15T00:00:00Z h-1 app 10 ID4 [a@1 b=\"c\"] INFO ok"_qs;
    QTest::addRow("RFC 5424 no data") << Scanner::rfc5424 << u"<1>1 t h a p m - x"_qs;
    QTest::addRow("RFC 3164") << Scanner::rfc3164 << u"<34>Jan 15 00:00:00 host-1 sshd[1001]: INFO accepted"_qs;
    QTest::addRow("Windows event") << Scanner::windows
                                   << u"Information,1/15/2026 1:00:00 PM,Service Control Manager,7000,None,request id=1"_qs;
    QTest::addRow("Windows event, tabs") << Scanner::windows << u"Error\t1/5/2026 13:00:00\tDisk\t7\tDisk Check\tbad"_qs;
}

// Random edits of a matching line, with the characters the expressions care about.
void TestLogScanners::mutations()
{
    QFETCH(Scanner, scanner);
    QFETCH(QString, seed);
    // Letters and digits are few and separators many. The three characters beyond ASCII at the end
    // produce texts that a scanner may leave undecided, and those rounds are skipped.
    static const QString alphabet = u" \t\v\n\r\f\"[]()-.:/_a0Ht{}<>*goZF+1,PM\u00e9\u2028\u00a0"_qs;
    // A fixed seed gives each row the same sequence of random numbers on every run, so a failure
    // can be repeated. Changing the alphabet or the order of draws changes all texts after it.
    std::mt19937 random(7);
    for (int round = 0; round < 4000; ++round) {
        // Each round starts again from the seed line, so edits don't pile up and drift away from
        // the expression.
        const QString text = randomlyEdited(seed, alphabet, random);
        const auto [expression, scanned] = bothAnswers(scanner, text);
        if (scanned == u"undecided" && mayLeave(scanner, text))
            continue;
        // Compared by hand so that the failure can carry the text percent-encoded: a line feed
        // shows as %0A, and control characters or no-break spaces stay visible in the report. The
        // first difference ends the row.
        if (scanned != expression)
            QFAIL(qPrintable(u"%1: expression %2, scanner %3"_qs.arg(text.toUtf8().toPercentEncoding(), expression, scanned)));
    }
}

// No GUI is needed here. As the class with Q_OBJECT is declared in this source file, its moc
// output is included at the very end.
QTEST_GUILESS_MAIN(TestLogScanners)
#include "tst_logscanners.moc"
