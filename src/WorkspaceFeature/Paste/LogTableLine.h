#pragma once

#include "Engines/Log/LogFilter.h"
#include "Engines/Paste/PasteTone.h"
#include "WorkspaceFeature/Paste/PasteLogPalette.h"

#include "Engines/Log/LogSummaryRow.h"

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace WorkspaceFeature {

// Which optional columns a log table shows: those some entry of the unfiltered list fills.
struct LogTableColumns : LogClassification::Filled
{
    static LogTableColumns of(const LogClassification &classes);
    // Where the lines under the main line start: aligned with the message column.
    int indent() const;

    friend bool operator==(const LogTableColumns &, const LogTableColumns &) = default;
};

// The colours and texts of one line of the log table, worked out the same way for the
// painted lines and the expanded one.
namespace LogTableLine {

inline constexpr int timeWidth = 116; // "10:00:00 +01:00": a clock of another zone shows its offset
inline constexpr int levelWidth = 58;
inline constexpr int methodWidth = 58;
inline constexpr int statusWidth = 50;
inline constexpr int durationWidth = 66;
inline constexpr int gap = 12;
inline constexpr int copySide = 22;
inline constexpr int chevronWidth = 10;

PasteTone levelTone(const QString &level);
PasteTone statusTone(const QString &status);
DesignSystem::CraftelDynamicColor toneColor(PasteTone tone, const PasteLogPalette &palette);
// The message up to its first line break, for entries whose trace follows on lines of its own.
QString firstLine(const QString &message);
// "↳ Java · 3 frames · NullPointerException", leaving out a summary the message already says.
QString traceLine(const LogFeature::LogSummaryRow &row);
QString extraText(const LogFeature::LogSummaryRow &row);

// The fonts the lines are drawn in.
QList<QFont> fonts();

// Heights of a collapsed line's parts at the table's fonts.
int mainLineHeight(const LogFeature::LogSummaryRow &row, bool expanded);
int collapsedHeight(const LogFeature::LogSummaryRow &row, const LogTableColumns &columns, int width);

struct State
{
    bool expanded = false;
    bool current = false;
    bool hovered = false;
};

// Paints the background, the bars and lines and the main line (with the under-lines when
// collapsed) of `row` in `rect`; returns where the copy glyph sits.
QRect paint(QPainter &painter, const QRect &rect, const LogFeature::LogSummaryRow &row, const LogTableColumns &columns,
            const PasteLogPalette &palette, State state);

} // namespace LogTableLine

} // namespace WorkspaceFeature
