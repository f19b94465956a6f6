#include "NativeEditor/ComparisonStyle.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace NativeEditor {

namespace {

QColor baseOf(ComparisonCodeLine::Change change)
{
    return change == ComparisonCodeLine::Change::added ? QColor(DesignSystem::CraftelColor::success)
                                                       : QColor(DesignSystem::CraftelColor::danger);
}

QColor atAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QTextOption optionFor(bool wraps)
{
    QTextOption option;
    option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    return option;
}

// Lays out the rows of `layout` 18 pixels apart, the glyphs centred in each; returns the rows.
int placeRows(QTextLayout& layout, qreal width)
{
    const QFontMetricsF metrics(ComparisonStyle::lineFont());
    const qreal inset = std::max<qreal>(0, (ComparisonStyle::lineHeight - metrics.height()) / 2);
    int rows = 0;
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, rows * ComparisonStyle::lineHeight + inset));
        ++rows;
    }
    layout.endLayout();
    return rows;
}

// Text whose every unit is a Latin character of one advance in the monospaced font.
bool isPlainLatin(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

} // namespace

const QFont& ComparisonStyle::lineFont()
{
    static const QFont font = DesignSystem::CraftelFont::monospaced(13);
    return font;
}

const QFont& ComparisonStyle::gutterFont()
{
    static const QFont font = DesignSystem::CraftelFont::system(13);
    return font;
}

QColor ComparisonStyle::fill(ComparisonCodeLine::Change change)
{
    return atAlpha(baseOf(change), 0.06);
}

QColor ComparisonStyle::emphasis(ComparisonCodeLine::Change change)
{
    return atAlpha(baseOf(change), 0.32);
}

qreal ComparisonStyle::naturalWidth(QStringView text)
{
    static const QFontMetricsF metrics(lineFont());
    static const qreal advance = metrics.horizontalAdvance(u'0');
    if (isPlainLatin(text))
        return qreal(text.size()) * advance;
    return metrics.horizontalAdvance(text.toString());
}

std::unique_ptr<QTextLayout> ComparisonStyle::layout(const ComparisonCodeLine& line, bool wraps, qreal width)
{
    auto layout = std::make_unique<QTextLayout>(line.text, lineFont());
    layout->setTextOption(optionFor(wraps));
    if (line.change != ComparisonCodeLine::Change::unchanged) {
        const qsizetype size = line.text.size();
        const QList<ComparisonCodeLine::Range> ranges
            = line.highlights.value_or(QList<ComparisonCodeLine::Range>{{0, size}});
        QList<QTextLayout::FormatRange> formats;
        for (const ComparisonCodeLine::Range& range : ranges) {
            // Ranges reaching outside the text are clamped to it.
            const qsizetype start = std::clamp<qsizetype>(range.start, 0, size);
            const qsizetype end = std::clamp<qsizetype>(range.end, start, size);
            if (end == start)
                continue;
            QTextLayout::FormatRange format;
            format.start = int(start);
            format.length = int(end - start);
            format.format.setBackground(emphasis(line.change));
            formats.append(format);
        }
        layout->setFormats(formats);
    }
    placeRows(*layout, wraps ? width : 1e9);
    return layout;
}

qreal ComparisonStyle::wrappedRowHeight(QStringView text, qreal naturalWidth, qreal width)
{
    if (text.isEmpty() || naturalWidth <= width)
        return minimumRowHeight;
    QTextLayout layout(text.toString(), lineFont());
    layout.setTextOption(optionFor(true));
    const int rows = placeRows(layout, width);
    return std::max(minimumRowHeight, std::ceil(rows * lineHeight) + 6);
}

} // namespace NativeEditor
