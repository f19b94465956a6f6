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

    friend bool operator==(const Frame &, const Frame &) = default;
};

struct Report
{
    std::optional<QString> type; // simple name, "panic" or "Fatal error"
    std::optional<QString> message; // never empty
    QString language;
    QList<Frame> frames; // never empty; the innermost call first

    QList<Frame> appFrames() const;

    friend bool operator==(const Report &, const Report &) = default;
};

// None when no frame was found, whatever else the text holds.
std::optional<Report> parse(const QString &text);
// The header line (type and message) and one numbered, tab-separated line per given frame.
QString copyText(const Report &report, const QList<Frame> &frames);
QString cleanFunction(QStringView name);
QString shortFile(QStringView path);

} // namespace DesktopWorkspace::QelStackTraceEngine
