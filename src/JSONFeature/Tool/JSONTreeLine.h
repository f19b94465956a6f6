#pragma once

#include "Engines/JSON/JSONTreeSnapshot.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace JSONFeature {

// The colour of a value kind, in tree lines and in the kind legend.
QColor jsonKindColor(JSONTreeRow::Kind kind);

// How one outline row is drawn: chevron, kind badge, then key and value, indented by depth.
// Text is monospaced, so a line's width and its wrapped lines follow from character counts
// and a value of any length is laid out only as far as it shows.
namespace JSONTreeLine {

QString badge(JSONTreeRow::Kind kind);
QString kindWord(JSONTreeRow::Kind kind);
// "key, kind word, value"
QString accessibleLabel(const JSONTreeRow &row);
// "json.node." followed by the row's pointer.
QString identifier(const JSONTreeRow &row);
// The pointer, or "$" for the root.
QString tooltip(const JSONTreeRow &row);
// 10 plus 20 per level, the depth capped at 16.
int leadingPadding(int depth);

constexpr int minimumHeight = 27;
constexpr int trailingPadding = 12;
constexpr int glyphWidth = 12;
constexpr int spacing = 8;
constexpr int badgeWidth = 38;
constexpr int badgeHeight = 19;
constexpr int textPadding = 4;
// Where the key starts, from the leading edge of the line.
int textOffset(int depth);

const QFont &textFont();
const QFont &badgeFont();
qreal characterWidth();
int lineHeight();

// The characters of "key  value".
qsizetype textLength(const JSONTreeRow &row);
// The height of the line laid out `width` wide; wrapped or on one line.
int height(const JSONTreeRow &row, int width, bool wraps);
// The width the line needs on one line.
int idealWidth(const JSONTreeRow &row);

struct State
{
    bool expanded = false;
    bool selected = false;
    bool wraps = false;
};
void paint(QPainter &painter, const JSONTreeRow &row, const QRect &rect, const State &state, const QRect &clip);

} // namespace JSONTreeLine

} // namespace JSONFeature
