#include "NativeEditor/ComparisonStyle.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <optional>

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

// Text whose every unit is a printable ASCII character, each of one advance in the monospaced font.
bool isPlainAscii(QStringView text)
{
    // No early exit: the loop stays simple enough to run many units at a time.
    const char16_t* units = text.utf16();
    unsigned outside = 0;
    for (qsizetype i = 0, n = text.size(); i < n; ++i)
        outside |= unsigned(char16_t(units[i] - 0x20) >= 0x5F);
    return outside == 0;
}

QFont madeLineFont()
{
    return DesignSystem::CraftelFont::monospaced(13);
}

// Asked for on any thread: measured once with a font of its own, shared only as a number.
qreal advance()
{
    static const qreal width = QFontMetricsF(madeLineFont()).horizontalAdvance(u'0');
    return width;
}

// Plain ASCII with tabs, measured by column arithmetic up to each tab stop in one pass: shaping
// every tab-indented line of a million-line comparison took seconds. None for any other text.
std::optional<qreal> tabbedAsciiWidth(QStringView text, qreal advance)
{
    // An option without its own distance puts a stop every 80 pixels.
    static const qreal tabStop = QTextOption().tabStopDistance() > 0 ? QTextOption().tabStopDistance() : 80;
    qreal x = 0;
    qsizetype run = 0;
    for (const QChar unit : text) {
        if (unit == u'\t') {
            x += qreal(run) * advance;
            run = 0;
            x = (std::floor(x / tabStop + 1e-9) + 1) * tabStop;
        } else if (char16_t(unit.unicode() - 0x20) >= 0x5F) {
            return std::nullopt;
        } else {
            ++run;
        }
    }
    return x + qreal(run) * advance;
}

// Where the rows of a wrapped plain ASCII line begin, found by column arithmetic instead of a
// text layout (measuring a hundred thousand wrapped rows must stay fast): each row ends after
// the last space that fits, or inside a word longer than a row; spaces at a row's end hang
// past it. None for any other text, which the text layout wraps.
std::optional<QList<qsizetype>> plainRowStarts(QStringView text, qreal width)
{
    if (!isPlainAscii(text))
        return std::nullopt;
    const qsizetype columns = std::max<qsizetype>(1, qsizetype(std::floor(width / advance())));
    const qsizetype size = text.size();
    QList<qsizetype> starts{0};
    for (qsizetype start = 0; size - start > columns;) {
        const qsizetype end = start + columns; // the first unit that does not fit
        qsizetype next = end;
        if (text[end] == u' ') {
            while (next < size && text[next] == u' ')
                ++next;
        } else if (const qsizetype space = text.first(end).lastIndexOf(u' '); space > start) {
            // A row of nothing but indentation cannot be laid out (the text layout puts a
            // glyph on every row), so an indented word longer than a row breaks inside it.
            qsizetype glyph = start;
            while (glyph < space && text[glyph] == u' ')
                ++glyph;
            if (glyph < space)
                next = space + 1;
        }
        if (next >= size)
            break;
        starts.append(next);
        start = next;
    }
    return starts;
}

} // namespace

const QFont& ComparisonStyle::lineFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return madeLineFont(); });
    return font.get();
}

const QFont& ComparisonStyle::gutterFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return DesignSystem::CraftelFont::system(13); });
    return font.get();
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
    static const DesignSystem::ApplicationOwned<LineMeasure> measure([] { return LineMeasure(); });
    return measure.get().naturalWidth(text);
}

ComparisonStyle::LineMeasure::LineMeasure() : m_advance(advance()) {}

qreal ComparisonStyle::LineMeasure::naturalWidth(QStringView text) const
{
    if (isPlainAscii(text))
        return qreal(text.size()) * m_advance;
    if (const std::optional<qreal> width = tabbedAsciiWidth(text, m_advance))
        return *width;
    // A font is set up on a thread only for the first line that needs shaping.
    if (!m_metrics)
        m_metrics.emplace(madeLineFont());
    return m_metrics->horizontalAdvance(text.toString());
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
    const std::optional<QList<qsizetype>> starts = wraps ? plainRowStarts(line.text, width) : std::nullopt;
    if (!starts) {
        placeRows(*layout, wraps ? width : 1e9);
        return layout;
    }
    // The rows end where the measurement broke them.
    const qreal inset = std::max<qreal>(0, (lineHeight - QFontMetricsF(lineFont()).height()) / 2);
    layout->beginLayout();
    for (qsizetype row = 0; row < starts->size(); ++row) {
        const qsizetype end = row + 1 < starts->size() ? (*starts)[row + 1] : line.text.size();
        QTextLine textLine = layout->createLine();
        textLine.setNumColumns(int(end - (*starts)[row]));
        textLine.setPosition(QPointF(0, qreal(row) * lineHeight + inset));
    }
    layout->endLayout();
    return layout;
}

qreal ComparisonStyle::wrappedRowHeight(QStringView text, qreal naturalWidth, qreal width)
{
    if (text.isEmpty() || naturalWidth <= width)
        return minimumRowHeight;
    qsizetype rows = 0;
    if (const std::optional<QList<qsizetype>> starts = plainRowStarts(text, width)) {
        rows = starts->size();
    } else {
        QTextLayout layout(text.toString(), lineFont());
        layout.setTextOption(optionFor(true));
        rows = placeRows(layout, width);
    }
    return std::max(minimumRowHeight, std::ceil(rows * lineHeight) + 6);
}

} // namespace NativeEditor
