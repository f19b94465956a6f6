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

// A stack trace found in a block of text, whatever runtime printed it.
struct LogStackTrace
{
    QString language; // "Python", "JavaScript", ".NET", "Swift", "Go", "Java", "Rust", "C / C++"
    QString summary;  // the line that names the error
    QList<LogStackFrame> frames; // never empty

    // "Python · 3 frames"
    QString headline() const { return headlineText(language, frames); }
    static QString headlineText(const QString &language, const QList<LogStackFrame> &frames);

    static std::optional<LogStackTrace> detect(QStringView text);
    // Whether detect finds a trace of at least `count` frames in `text`, read only as far
    // as those frames.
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
