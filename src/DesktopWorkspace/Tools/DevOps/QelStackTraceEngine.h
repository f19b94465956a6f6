#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Reads a pasted stack trace from Python, Java or Kotlin, JavaScript (browser or Node.js),
// Go, LLDB or a crash report, in one pass and without being told which: the exception, the
// runtime and every frame, marking the user's own code apart from libraries and the runtime.
// Pure; any thread.
namespace DesktopWorkspace::QelStackTraceEngine {

struct Frame
{
    QString function;
    QString file; // as shown: shortened for most runtimes
    QString line; // as written; "line:column" for JavaScript, "—" when none is named
    bool isApp = false;
    int inputLine = 0; // from 1, over the text split at line feeds
    int cause = 0;     // 0 for the reported exception's own frames, k for those of causes[k - 1]

    friend bool operator==(const Frame &, const Frame &) = default;
};

// An exception that led to the reported one ("Caused by: …" in Java, the earlier traceback
// of a chained Python one).
struct Cause
{
    QString type; // simple name
    QString name; // as written, qualified
    std::optional<QString> message; // never empty

    friend bool operator==(const Cause &, const Cause &) = default;
};

struct Report
{
    std::optional<QString> type; // simple name, "panic" or "Fatal error"
    std::optional<QString> message; // never empty
    QString language;
    QList<Frame> frames; // never empty; the innermost call first, each cause's after the exception's
    QList<Cause> causes; // the nearest first

    QList<Frame> appFrames() const;

    friend bool operator==(const Report &, const Report &) = default;
};

// None when no frame was found, whatever else the text holds.
std::optional<Report> parse(const QString &text);
// The header line (type and message) and one numbered, tab-separated line per given frame,
// each cause's frames under a line "Caused by: " and its name and message.
QString copyText(const Report &report, const QList<Frame> &frames);
// The given frames in order with each cause's heading before its frames: a frame's place in
// `frames`, or -k for the heading of cause k. A cause none of whose frames is given is still
// named, after the frames before it.
QList<int> sectionRows(const Report &report, const QList<Frame> &frames);
// "Caused by: " and the cause's name and message, as a Java trace writes it.
QString causeLine(const Cause &cause);
QString cleanFunction(QStringView name);
QString shortFile(QStringView path);

} // namespace DesktopWorkspace::QelStackTraceEngine
