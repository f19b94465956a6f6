#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Reads a pasted stack trace from Python, Java or Kotlin, JavaScript (V8, Node.js, Firefox
// or Safari), Go, Rust, .NET, LLDB or a crash report, in one pass and without being told
// which: the exception, the runtime and every frame, marking the user's own code apart from
// libraries and the runtime. Pure; any thread.
namespace DesktopWorkspace::QelStackTraceEngine {

struct Frame
{
    QString function;
    QString file; // as shown: shortened for most runtimes
    QString line; // as written; "line:column" for JavaScript and Rust, "—" when none is named
    bool isApp = false;
    int inputLine = 0; // from 1, over the text split at line feeds
    int cause = 0;     // 0 for the reported exception's own frames, k for those of causes[k - 1]

    friend bool operator==(const Frame &, const Frame &) = default;
};

// A part of the trace after the reported exception's own frames: an exception that led to it
// ("Caused by: …" in Java, an inner exception in .NET, the earlier traceback of a chained
// Python one), one suppressed beside it, one of a Python exception group's, or another
// goroutine of a Go dump.
struct Cause
{
    // anotherTrace: a trace of its own pasted after the reported one, with its own exception,
    // runtime and causes (those listed after it are its own); subException: one of the
    // exceptions a Python exception group holds
    enum class Relation { causedBy, duringHandling, suppressed, goroutine, anotherTrace, subException };

    QString type; // simple name; for a goroutine, its heading ("goroutine 7 [chan receive]")
    QString name; // as written, qualified
    std::optional<QString> message; // never empty
    Relation relation = Relation::causedBy;
    QString language; // another trace's runtime; empty for the other relations

    friend bool operator==(const Cause &, const Cause &) = default;
};

struct Report
{
    std::optional<QString> type; // simple name, "panic" or "Fatal error"
    std::optional<QString> message; // never empty
    QString language;
    std::optional<QString> name; // as written, qualified; with `type`
    QList<Frame> frames; // never empty; the innermost call first, each cause's after the exception's
    QList<Cause> causes; // the nearest first
    // The place the runtime names for the failure, as written ("src/main.rs:2:5" of a Rust
    // panic); none where it names only frames.
    std::optional<QString> location;

    QList<Frame> appFrames() const;
    // The frame the failure is shown at: the first, except that a Rust panic's first frames
    // are the standard library's panic machinery, so there the user's innermost frame is.
    const Frame &thrownFrame() const;
    // The exception at the bottom of the chain of causes, when the reported one has a cause
    // (another trace's causes are its own).
    std::optional<Cause> rootCause() const;

    friend bool operator==(const Report &, const Report &) = default;
};

// None when no frame was found, whatever else the text holds; a Rust panic printed without
// its backtrace has the place it names as its one frame, its function unnamed ("—"). Traces pasted one after another
// (a Python, then a Java one) each keep their own exception, runtime and frames: the first is
// the report, each other one a Cause::Relation::anotherTrace with its frames and causes.
std::optional<Report> parse(const QString &text);
// The same traces, each as a report of its own, in the order they were written.
QList<Report> parseEach(const QString &text);
// Whether a text none of whose frames `parse` reads still looks like a stack trace (an
// exception line above numbered or indented call lines): one of a runtime this reader does
// not know, which must not be given another's name.
bool looksLikeTrace(const QString &text);
// The header line (type and message) and one numbered, tab-separated line per given frame,
// each cause's frames under its causeLine.
QString copyText(const Report &report, const QList<Frame> &frames);
// The given frames in order with each cause's heading before its frames: a frame's place in
// `frames`, or -k for the heading of cause k. A cause none of whose frames is given is still
// named, after the frames before it.
QList<int> sectionRows(const Report &report, const QList<Frame> &frames);
// The cause's heading as its runtime writes it: "Caused by: ", "Suppressed: " or "During
// handling of: " and its name and message, or the goroutine's heading.
QString causeLine(const Cause &cause);
// The same, shortened to the simple name, for a table's heading row.
QString causeHeading(const Cause &cause);
QString cleanFunction(QStringView name);
QString shortFile(QStringView path);

} // namespace DesktopWorkspace::QelStackTraceEngine
