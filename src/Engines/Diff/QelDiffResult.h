#pragma once

#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/Diff/QelStructuredDiff.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace DesktopWorkspace {

// What the Diff tool compares two texts as. `automatic` is "Data": the format each text is
// detected to hold.
enum class QelDiffCompare : int { text, json, yaml, xml, toml, csv, automatic };
// Raw values 0 to 6; anything else is none.
std::optional<QelDiffCompare> qelDiffCompareFromRaw(int raw);

// How finely the changed text of a pair of lines is marked.
enum class QelDiffGranularity : int { line, word, character };

// A half-open range of UTF-16 offsets within one line.
struct QelDiffRange
{
    qsizetype lower = 0;
    qsizetype upper = 0;
    friend bool operator==(const QelDiffRange &, const QelDiffRange &) = default;
};

// What one pane of the side-by-side view paints, in 1-based line numbers of that pane's text.
struct QelDiffSide
{
    QSet<qint64> tinted;                      // changed lines
    QHash<qint64, QList<QelDiffRange>> spans; // marked offsets within a line
    QHash<qint64, qint64> fillersBefore;      // rows of no line directly above a line
    qint64 trailingFillers = 0;               // rows of no line after the last line
    friend bool operator==(const QelDiffSide &, const QelDiffSide &) = default;
};

// One finished comparison of two texts: the unified and side-by-side rows, the counts of the
// status line, the decorations of both panes and the runs that navigation steps through.
//
// Line numbers are carried as 1-based integers, 0 meaning "this side has no line"; the views
// write them as decimals (numberText). Colours are 24-bit RGB.
struct QelDiffResult
{
    static constexpr quint32 removedFill = 0xFCE8E6;
    static constexpr quint32 addedFill = 0xE6F4EA;
    static constexpr quint32 emptyHalfFill = 0xF7F7F9;
    static constexpr quint32 removedHighlight = 0xF6C2BD;
    static constexpr quint32 addedHighlight = 0xB7E1C4;
    // Above this many cells the middle is aligned by the bounded Myers search.
    static constexpr qint64 tableCellLimit = 4'000'000;
    static constexpr int myersEditLimit = 1'500;

    // A piece of a line's text; never empty (an empty line is the one part " ").
    struct Part
    {
        QString text;
        std::optional<quint32> highlight;
        friend bool operator==(const Part &, const Part &) = default;
    };

    struct UnifiedRow
    {
        qint64 id = 0;
        qint64 a = 0; // original line number, 0 for none
        qint64 b = 0; // modified line number, 0 for none
        QString sign; // " ", "−" (U+2212) or "+"
        std::optional<quint32> fill;
        QList<Part> parts;
        friend bool operator==(const UnifiedRow &, const UnifiedRow &) = default;
    };

    struct Pair
    {
        qint64 id = 0;
        qint64 a = 0;
        qint64 b = 0;
        std::optional<quint32> left;
        std::optional<quint32> right;
        QList<Part> leftParts;
        QList<Part> rightParts;
        friend bool operator==(const Pair &, const Pair &) = default;
    };

    // One step of the line edit script, with 0-based line indexes.
    struct LineEdit
    {
        enum class Kind { same, insert, remove };
        Kind kind = Kind::same;
        qint64 original = -1; // same and remove
        qint64 modified = -1; // same and insert
        static LineEdit same(qint64 a, qint64 b) { return {Kind::same, a, b}; }
        static LineEdit insert(qint64 b) { return {Kind::insert, -1, b}; }
        static LineEdit remove(qint64 a) { return {Kind::remove, a, -1}; }
        friend bool operator==(const LineEdit &, const LineEdit &) = default;
    };

    std::optional<QList<QelStructuredDiff::Change>> structured;
    std::optional<QString> structuredError;
    // Compared with the format detected, a side was not valid in it (structuredError says
    // why): Text Diff compares the texts as text then.
    bool comparedAsText = false;
    // The formats detected in the two texts by a comparison as data; none otherwise.
    std::optional<QelDataFormat> originalFormat;
    std::optional<QelDataFormat> modifiedFormat;
    QList<UnifiedRow> unified;
    QList<UnifiedRow> display; // unified rows, ordered by pairs inside each change block
    QList<Pair> pairs;
    qint64 added = 0;
    qint64 removed = 0;
    qint64 unchanged = 0;
    qint64 changedLines = 0;
    qint64 addedOnly = 0;
    qint64 removedOnly = 0;
    QelDiffSide left;
    QelDiffSide right;
    QString sourceOriginal;
    QString sourceModified;
    qint64 lineDigits = 1;
    QList<QelDiffRange> unifiedChanges;
    QList<QelDiffRange> pairChanges;

    // Compares two texts line by line. Pure; polls the ambient cancellation of its task and,
    // when cancelled, returns no rows, no counts and empty sides, keeping the sources and
    // lineDigits.
    static QelDiffResult compute(const QString &original, const QString &modified, bool ignoreWhitespace,
                                 bool ignoreCase, QelDiffGranularity granularity);
    static QelDiffResult empty() { return {}; }

    // The text Copy and Save give: a unified diff that patch -p1 and git apply take for the
    // file "original", headed "--- a/original" and "+++ b/original", its hunks with three lines of context and every
    // line ended by a line feed; only the headers when nothing changed.
    QString unifiedText() const;
    // Whether any rows, pairs or structured outcome are present.
    bool isPublished() const;

    // A 1-based line number as the panes write it; 0 is the empty text.
    static QString numberText(qint64 number);
    // The decorations of one pane from the pairs.
    static QelDiffSide buildSide(const QelDiffResult &result, bool leftPane);
    // The runs of consecutive true flags.
    static QList<QelDiffRange> changeRuns(const QList<bool> &flags);
    // The edit script for KA[aLo, aHi) against KB[bLo, bHi) (line keys as numbers) with at most
    // `limit` edits, in absolute indexes; none beyond the limit or when cancelled.
    static std::optional<QList<LineEdit>> myersEditScript(const QList<int> &ka, const QList<int> &kb, qint64 aLo,
                                                          qint64 aHi, qint64 bLo, qint64 bHi, int limit);
    // The whole line edit script of two texts (the first steps of compute).
    static QList<LineEdit> editScript(const QString &original, const QString &modified, bool ignoreWhitespace,
                                      bool ignoreCase);

    friend bool operator==(const QelDiffResult &, const QelDiffResult &) = default;
};

} // namespace DesktopWorkspace
