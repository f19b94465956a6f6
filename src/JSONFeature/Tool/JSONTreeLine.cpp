/*
 * Measures and paints one row of the JSON tree as free functions, with no widget of its own. A
 * row's text is its key, two spaces and its value in a monospaced font, so wrapping, clipping and
 * widths are arithmetic on character counts instead of text layout. height() and idealWidth() give
 * the room that paint() then fills; they share textOffset(), textLength() and characterWidth(),
 * and a change to one side alone would cut off or misplace text.
 */
#include "JSONFeature/Tool/JSONTreeLine.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace JSONFeature {

using DesignSystem::CraftelColor;

QColor jsonKindColor(JSONTreeRow::Kind kind)
{
    // There is no default label, so a compiler that checks enum switches can point out a kind
    // added later. Null leaves the switch and gets the muted colour.
    switch (kind) {
    case JSONTreeRow::Kind::object: return QColor(32, 121, 176);
    case JSONTreeRow::Kind::array: return QColor(161, 80, 178);
    case JSONTreeRow::Kind::string: return QColor(64, 131, 70);
    case JSONTreeRow::Kind::number: return QColor(117, 85, 222);
    case JSONTreeRow::Kind::boolean: return QColor(185, 119, 19);
    case JSONTreeRow::Kind::null: break;
    }
    return CraftelColor::captionText;
}

namespace JSONTreeLine {

namespace {
const QColor keyColor(32, 121, 176);

// One coloured run of a line's text.
struct Run
{
    // A view, not a copy: the row whose key and value it points into must outlive the run.
    QStringView text;
    QColor color;
};

// Paints characters [from, to) of the runs laid end to end, the first of them at x.
void paintRuns(QPainter &painter, const std::array<Run, 3> &runs, qsizetype from, qsizetype to, qreal x, qreal baseline)
{
    qsizetype start = 0;
    for (const Run &run : runs) {
        const qsizetype end = start + run.text.size();
        // Cuts the wanted range down to this run. For key "id", the gap and value "12345", the
        // range [3, 6) skips the key, draws one space at x and then "12" one character further
        // right.
        const qsizetype a = std::max(from, start);
        const qsizetype b = std::min(to, end);
        if (a < b) {
            painter.setPen(run.color);
            painter.drawText(QPointF(x + (a - from) * characterWidth(), baseline),
                             run.text.sliced(a - start, b - a).toString());
        }
        start = end;
    }
}
} // namespace

QString badge(JSONTreeRow::Kind kind)
{
    switch (kind) {
    case JSONTreeRow::Kind::object: return QStringLiteral("{ }");
    case JSONTreeRow::Kind::array: return QStringLiteral("[ ]");
    case JSONTreeRow::Kind::string: return QStringLiteral("str");
    case JSONTreeRow::Kind::number: return QStringLiteral("num");
    case JSONTreeRow::Kind::boolean: return QStringLiteral("bool");
    case JSONTreeRow::Kind::null: break;
    }
    return QStringLiteral("null");
}

QString kindWord(JSONTreeRow::Kind kind)
{
    return JSONTreeRow::rawValue(kind);
}

QString accessibleLabel(const JSONTreeRow &row)
{
    return row.key + QStringLiteral(", ") + kindWord(row.kind) + QStringLiteral(", ") + row.value;
}

QString identifier(const JSONTreeRow &row)
{
    return QStringLiteral("json.node.") + row.pointer;
}

QString tooltip(const JSONTreeRow &row)
{
    // Qt shows no tooltip for an empty text, so the row with an empty pointer gets "$".
    return row.pointer.isEmpty() ? QStringLiteral("$") : row.pointer;
}

int leadingPadding(int depth)
{
    // Indentation stops growing at depth 16: depth 2 gives 50, while depths 16 and 40 both give
    // 330, which keeps deep rows from being pushed out of view.
    return std::min(depth, 16) * 20 + 10;
}

int textOffset(int depth)
{
    return leadingPadding(depth) + glyphWidth + spacing + badgeWidth + spacing;
}

const QFont &textFont()
{
    // Built on the first call and not at program start, when there is no application object for
    // fonts yet.
    static const DesignSystem::ApplicationOwned<QFont> font([] { return DesignSystem::CraftelFont::monospaced(13); });
    return font.get();
}

const QFont &badgeFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font(
        [] { return DesignSystem::CraftelFont::monospaced(10, QFont::DemiBold); });
    return font.get();
}

qreal characterWidth()
{
    // Measured once. One advance can stand for all columns only because the font is monospaced.
    static const qreal width = QFontMetricsF(textFont()).horizontalAdvance(u'M');
    return width;
}

int lineHeight()
{
    static const int height = int(std::ceil(QFontMetricsF(textFont()).height()));
    return height;
}

qsizetype textLength(const JSONTreeRow &row)
{
    // The 2 is the length of the gap run in paint(); the two must agree.
    return row.key.size() + 2 + row.value.size();
}

namespace {
qsizetype charactersPerLine(const JSONTreeRow &row, int width)
{
    const qreal room = width - textOffset(row.depth) - trailingPadding;
    // At least 1, even when the row is narrower than its indentation, because height() and paint()
    // divide by this.
    return std::max<qsizetype>(1, qsizetype(room / characterWidth()));
}
} // namespace

int height(const JSONTreeRow &row, int width, bool wraps)
{
    qsizetype lines = 1;
    if (wraps) {
        const qsizetype perLine = charactersPerLine(row, width);
        // Division rounded up: 25 characters at 10 per line give (25 + 9) / 10 = 3 lines.
        lines = std::max<qsizetype>(1, (textLength(row) + perLine - 1) / perLine);
    }
    // Reckoned in 64 bits, as a huge value in a narrow pane could overflow int before the clamp
    // below brings it into range.
    const qint64 text = qint64(lines) * lineHeight() + 2 * textPadding;
    return int(std::clamp<qint64>(text, minimumHeight, std::numeric_limits<int>::max() / 4));
}

int idealWidth(const JSONTreeRow &row)
{
    const qreal text = textLength(row) * characterWidth();
    // Capped before the conversion, since turning a double beyond the range of int into one is
    // undefined.
    return int(std::min<qreal>(std::ceil(textOffset(row.depth) + text + trailingPadding), 1 << 24));
}

void paint(QPainter &painter, const JSONTreeRow &row, const QRect &rect, const State &state, const QRect &clip)
{
    // Painted first so that everything else lies on top. The painter is not saved here: its pen,
    // brush, font and antialiasing stay changed for the caller.
    if (state.selected)
        painter.fillRect(rect, CraftelColor::accent.withOpacity(0.08));
    painter.setRenderHint(QPainter::Antialiasing);
    const int left = rect.left() + leadingPadding(row.depth);
    // Rows without children leave the chevron's place empty, so badges at one depth line up.
    if (row.hasChildren()) {
        const DesignSystem::LibraryIcon chevron(state.expanded ? QStringLiteral("chevron.down")
                                                               : QStringLiteral("chevron.right"),
                                                8);
        chevron.paint(painter, QRectF(left + 2, rect.top() + 8.5, 8, 8), CraftelColor::captionText);
    }
    const QColor kind = jsonKindColor(row.kind);
    const QRectF badgeRect(left + glyphWidth + spacing, rect.top() + 3 + 1, badgeWidth, badgeHeight);
    QColor fill = kind;
    fill.setAlphaF(0.1f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(badgeRect, 5, 5);
    painter.setFont(badgeFont());
    painter.setPen(kind);
    painter.drawText(badgeRect, Qt::AlignCenter, badge(row.kind));

    painter.setFont(textFont());
    const std::array<Run, 3> runs{Run{row.key, keyColor}, Run{u"  ", keyColor}, Run{row.value, kind}};
    const qreal x = rect.left() + textOffset(row.depth);
    const qreal ascent = QFontMetricsF(textFont()).ascent();
    const qsizetype length = textLength(row);
    if (!state.wraps) {
        // Only the characters inside the clip are drawn; a long value costs its visible part.
        const qsizetype from = std::max<qsizetype>(0, qsizetype((clip.left() - x) / characterWidth()) - 1);
        // One spare character on each side covers the rounding. With characters 8 wide, x at 100
        // and a clip from 500 to 899, from is 50 - 1 = 49 and to is 99 + 2 = 101.
        const qsizetype to = std::min<qsizetype>(length, qsizetype((clip.right() - x) / characterWidth()) + 2);
        paintRuns(painter, runs, from, to, x + from * characterWidth(), rect.top() + textPadding + ascent);
        return;
    }
    // The row must have the width that height() was asked about, or the lines will not match the
    // height reserved.
    const qsizetype perLine = charactersPerLine(row, rect.width());
    const qsizetype lines = (length + perLine - 1) / perLine;
    const qsizetype first = std::max<qsizetype>(0, (clip.top() - rect.top() - textPadding) / lineHeight());
    const qsizetype last = std::min<qsizetype>(lines - 1, (clip.bottom() - rect.top() - textPadding) / lineHeight());
    for (qsizetype line = first; line <= last; ++line) {
        const qreal baseline = rect.top() + textPadding + line * lineHeight() + ascent;
        // Lines break at a fixed count, even inside a word, and each starts at x under the key;
        // the last one ends at the text's length.
        paintRuns(painter, runs, line * perLine, std::min(length, (line + 1) * perLine), x, baseline);
    }
}

} // namespace JSONTreeLine

} // namespace JSONFeature
