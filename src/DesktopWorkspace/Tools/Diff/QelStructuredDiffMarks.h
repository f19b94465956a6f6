#pragma once

#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/JSON/QelPathLines.h"
#include "Engines/Diff/QelStructuredDiff.h"
#include "ScreenKit/QelHighlight.h"
#include "ScreenKit/QelLineTint.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace DesktopWorkspace {

// Where the field changes of a data comparison sit in the two source texts: a tint on the line
// of each changed value and, on that line, the value itself picked out. Pure functions of the
// texts and the change list, safe on any thread.
namespace QelStructuredDiffMarks {

enum class Side { none, original, changed };

struct Marks
{
    QelLineTints tints;             // by 0-based line
    QList<QelHighlight> highlights; // in the order found
    friend bool operator==(const Marks &, const Marks &) = default;
};

struct ErrorPlace
{
    Side side = Side::none;
    int line = 1; // from 1; meaningless without a side
    friend bool operator==(const ErrorPlace &, const ErrorPlace &) = default;
};

// The value backgrounds: removed red on the original side, added green on the changed one.
inline constexpr std::uint32_t originalBackground = 0xF6C2BD;
inline constexpr std::uint32_t changedBackground = 0xB7E1C4;

// Where each value of a JSON or YAML text starts; none for the other formats. The one full
// pass over a side, independent of the changes, so it can run beside the comparison.
std::optional<QelPathLines> pathLines(QStringView text);
std::optional<QelPathLines> pathLines(QStringView text, QelDataFormat format);

// Marks only JSON and YAML texts; the others have no path-to-line map.
Marks sourceMarks(QStringView text, const std::optional<QelPathLines> &lines,
                  const QList<QelStructuredDiff::Change> &changes, bool isOriginal);
Marks sourceMarks(QStringView text, const QList<QelStructuredDiff::Change> &changes, bool isOriginal);

// The editor's highlight function: the format's colouring of the current text (none past
// 200,000 units), then `valueHighlights`.
std::function<QList<QelHighlight>(const QString &)> highlighter(QStringView text,
                                                                QList<QelHighlight> valueHighlights);
// The same for a text whose format is known already.
std::function<QList<QelHighlight>(const QString &)> highlighter(QelDataFormat format,
                                                                QList<QelHighlight> valueHighlights);

// The side a comparison failure names ("Original isn’t valid JSON: …") and the line its reader
// message points at, line 1 when it names none.
ErrorPlace errorLocation(const QString &message);

// What the change table's find bar matches: the path, then the old and new values' JSON.
QString searchText(const QelStructuredDiff::Change &change);
// The most of a value a table cell shows.
inline constexpr qsizetype shownValueLimit = 2000;
// A value as the table shows it: compact JSON, "—" when absent.
QString valueText(const std::optional<QelJSON> &value);
// The same cut after about `limit` units with "…": what a table cell can show of a value of
// megabytes, written without writing the rest.
QString shownValueText(const std::optional<QelJSON> &value, qsizetype limit = shownValueLimit);
// The change table's badge word: "ADDED", "REMOVED" or "CHANGED".
QString kindText(QelStructuredDiff::Kind kind);
// The change table as text, for Copy Output and Save Output: its header, then one line per
// change, the cells of each line separated by tabs; empty without changes.
QString changesText(const QList<QelStructuredDiff::Change> &changes);

} // namespace QelStructuredDiffMarks

} // namespace DesktopWorkspace
