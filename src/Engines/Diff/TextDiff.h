#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace DiffFeature {

// Two texts compared line by line: one list of lines in reading order, each equal,
// removed or added, with its line numbers on each side. The exact comparison runs on
// the changed middle of the texts; a middle too large for it is compared position by
// position and the result says so.
struct TextDiff
{
    enum class Kind { equal, removed, added };

    struct Line
    {
        qint64 id = 0;   // index in `lines`; other results key their data about the line by it
        Kind kind = Kind::equal;
        QString text;    // without its line break; an equal line carries the old side's text
        std::optional<qint64> oldNumber; // 1-based; absent for an added line
        std::optional<qint64> newNumber; // 1-based; absent for a removed line

        friend bool operator==(const Line &, const Line &) = default;
    };

    QList<Line> lines;
    // The changed middle was too large for the exact comparison.
    bool isSimplified = false;

    TextDiff() = default;
    // With `ignoreWhitespace`, lines are compared by their words only.
    // Line texts share the buffers of `oldText` and `newText`.
    TextDiff(const QString &oldText, const QString &newText, bool ignoreWhitespace = false);
    TextDiff(QStringView oldText, QStringView newText, bool ignoreWhitespace = false)
        : TextDiff(oldText.toString(), newText.toString(), ignoreWhitespace)
    {
    }

    static bool linesMatch(QStringView left, QStringView right, bool ignoreWhitespace);

    qint64 addedCount() const;
    qint64 removedCount() const;
    // The whole comparison as one unified-diff hunk, or the empty text without changes.
    QString unifiedText() const;

    // Middle parts above these sizes are compared position by position.
    static constexpr qint64 exactLineSumLimit = 20'000;
    static constexpr double exactLineProductLimit = 4'000'000.0;

    friend bool operator==(const TextDiff &, const TextDiff &) = default;
};

} // namespace DiffFeature
