#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace LogFeature {

struct LogStackFrame
{
    qint64 id = 0;     // position in its trace, from 0
    QString symbol;    // never empty; "<anonymous>" when the line names none
    QString location;  // file and line, possibly empty
    bool isLibrary = false; // the frame belongs to a library or the runtime

    // Sets isLibrary from the library markers.
    static LogStackFrame make(qint64 id, QString symbol, QString location);
    friend bool operator==(const LogStackFrame &, const LogStackFrame &) = default;
};

// A stack trace found in a log entry, as the Stack Trace Parser's reader reads it
// (QelStackTraceEngine); this side decides quickly which texts may hold one.
struct LogStackTrace
{
    QString language; // the reader's label: "Python", "Java", "Node.js", "JavaScript", ".NET", "Go", "Rust", "Swift" ...
    QString summary;  // the exception the reader headlines and its message, "Stack trace" when none is named
    QList<LogStackFrame> frames; // never empty; the innermost call first

    // "Python · 3 frames"
    QString headline() const { return headlineText(language, frames); }
    static QString headlineText(const QString &language, const QList<LogStackFrame> &frames);

    static std::optional<LogStackTrace> detect(QStringView text);
    // Whether detect finds a trace of at least `count` frames in `text`.
    static bool hasFrames(QStringView text, qsizetype count);
    // Whether detect finds nothing in `text` for want of JSON, a frame or a second line.
    // False only means detect must be asked.
    static bool isPlainLine(QStringView text);
    // The same for a text known to hold no line break, such as a part of a plain line.
    static bool isPlainLinePart(QStringView text);
    // Whether one line belongs to a stack trace (continues the entry before it).
    static bool isTraceLine(QStringView line);

    friend bool operator==(const LogStackTrace &, const LogStackTrace &) = default;
};

} // namespace LogFeature
