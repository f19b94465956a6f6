/*
 * Measures and paints a single log line: a row of cells, then, while collapsed, a stack trace line
 * and up to two lines of extra fields. The caller stacks lines by collapsedHeight and
 * mainLineHeight before paint draws into the resulting rectangle, so the margins in all three must
 * agree. The extra fields are measured by counting characters, without building their text, which
 * keeps long lists quick to measure. Tones stand between a level or status and the palette's
 * colours.
 */
#include "WorkspaceFeature/Paste/LogTableLine.h"

#include "DesignSystem/ApplicationOwned.h"
#include "Engines/Log/LogFilter.h"
#include "Engines/Log/PasteLogLevel.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"

#include "HostPlatform/Text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

LogTableColumns LogTableColumns::of(const LogClassification &classes)
{
    return {classes.filled()};
}

// Where the message starts: a margin of 10 plus the leading columns in use. The trace and the
// extra fields are set in to this point to line up under the message.
int LogTableColumns::indent() const
{
    using namespace LogTableLine;
    return 10 + (time ? timeWidth + gap : 0) + (level ? levelWidth + gap : 0) + (method ? methodWidth + gap : 0);
}

namespace LogTableLine {

namespace {

const QFont &lineFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return CraftelFont::monospaced(12); });
    return font.get();
}

const QFont &underFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return CraftelFont::monospaced(10.5); });
    return font.get();
}

const QFont &extraFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return CraftelFont::monospaced(11); });
    return font.get();
}

const QFont &badgeFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font(
        [] { return CraftelFont::monospaced(10.5, QFont::DemiBold); });
    return font.get();
}

// Rounded up, so that heights add up in whole pixels and no text is cut.
int lineHeight(const QFont &font)
{
    return int(std::ceil(QFontMetricsF(font).height()));
}

// Measured once: line heights are asked for every line of a long list.
struct Metrics
{
    int line = lineHeight(lineFont());
    int under = lineHeight(underFont());
    int extra = lineHeight(extraFont());
    // Stands for the width of any character when extra text is measured by its length.
    qreal extraAdvance = QFontMetricsF(extraFont()).horizontalAdvance(u'0');
};

// Read on the first call and kept for the rest of the run, so the fonts have to be available by
// then.
const Metrics &metrics()
{
    static const Metrics metrics;
    return metrics;
}

// Where the fields of no column start at the end of `fields`, when `extra` was left out.
qsizetype extraStart(const LogFeature::LogSummaryRow &row)
{
    qsizetype first = row.fields.size();
    while (first > 0 && LogFeature::LogSummaryRow::column(row.fields[first - 1].nameView()) == LogFeature::LogSummaryColumn::other)
        --first;
    return first;
}

// The length of extraText without building it.
qsizetype extraLength(const LogFeature::LogSummaryRow &row)
{
    qsizetype length = 0;
    int count = 0;
    const auto add = [&](const LogFeature::LogField &field) {
        length += field.nameView().size() + 1 + field.valueView().size() + (count++ ? 2 : 0);
    };
    if (!row.extra.isEmpty()) {
        for (const LogFeature::LogField &field : row.extra)
            add(field);
    } else {
        for (qsizetype i = extraStart(row); i < row.fields.size(); ++i)
            add(row.fields[i]);
    }
    return count ? length : -1;
}

constexpr QStringView dash = u"\u2014";

// One cell's text in its colour, or the dash in the muted colour for an empty field.
void cell(QPainter &painter, const QRectF &rect, const QString &text, const CraftelDynamicColor &color,
          const PasteLogPalette &palette)
{
    // The text is cut to the width in the painter's current font, so the caller sets that first.
    painter.setPen((text.isEmpty() ? palette.muted : color).resolve());
    const QString shown = text.isEmpty() ? dash.toString() : QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, shown);
}

} // namespace

QList<QFont> fonts()
{
    return {lineFont(), underFont(), extraFont(), badgeFont()};
}

// An unrecognised level gets the plain tone, while a recognised one other than these three gets
// the info tone.
PasteTone levelTone(const QString &level)
{
    const auto name = normalizedLogLevel(level);
    if (!name)
        return PasteTone::fg;
    if (*name == u"Error")
        return PasteTone::bad;
    if (*name == u"Warn")
        return PasteTone::warn;
    if (*name == u"Debug")
        return PasteTone::dim;
    return PasteTone::info;
}

// Tested from the top down: 503 is bad, 404 a warning, 204 ok and 302 plain, as is text that is no
// whole number.
PasteTone statusTone(const QString &status)
{
    const auto number = wholeDecimalInteger(status);
    if (!number)
        return PasteTone::fg;
    if (*number >= 500)
        return PasteTone::bad;
    if (*number >= 400)
        return PasteTone::warn;
    if (*number >= 200 && *number <= 299)
        return PasteTone::ok;
    return PasteTone::fg;
}

CraftelDynamicColor toneColor(PasteTone tone, const PasteLogPalette &palette)
{
    switch (tone) {
    case PasteTone::dim:
        return palette.muted;
    case PasteTone::ok:
        return PasteLogPalette::success;
    case PasteTone::bad:
        return CraftelColor::dangerText;
    case PasteTone::warn:
        return PasteLogPalette::warning;
    case PasteTone::info:
        return CraftelColor::syntaxKey;
    default:
        return palette.primary;
    }
}

// Without a newline the whole message is returned. A message that starts with one gives an empty
// text, which cell paints as a dash.
QString firstLine(const QString &message)
{
    for (qsizetype i = 0; i < message.size(); ++i) {
        if (HostPlatform::Text::isNewline(message.at(i)))
            return message.first(i);
    }
    return message;
}

QString traceLine(const LogFeature::LogSummaryRow &row)
{
    if (!row.stackTrace)
        return {};
    QString line = u"\u21B3 "_s + row.stackTrace->headline();
    const QString &summary = row.stackTrace->summary;
    const QStringView first = HostPlatform::Text::trimmedSpacesAndTabs(firstLine(row.message));
    if (!(first.endsWith(summary) || QStringView(summary).endsWith(first)))
        line += u" \u00B7 "_s + summary;
    return line;
}

QString extraText(const LogFeature::LogSummaryRow &row)
{
    QStringList parts;
    for (const LogFeature::LogField &field : row.extraFields())
        parts.append(field.name() + u'=' + field.value());
    return parts.join(u"  "_s);
}

// The text line counts as at least 18 pixels, the badge's height. The margin is 7 above and 7
// below, or 2 below when extra fields follow closely; an open line shows none of those, so it
// keeps 7. With a 15 pixel font that makes 32 or 27.
int mainLineHeight(const LogFeature::LogSummaryRow &row, bool expanded)
{
    const bool extraBelow = !expanded && (!row.extra.isEmpty() || extraStart(row) < row.fields.size());
    return 7 + std::max(metrics().line, 18) + (extraBelow ? 2 : 7);
}

// Repeats mainLineHeight's sum, using the extra length it needs anyway, then adds the parts below
// with 7 pixels after each. It must follow paint's layout, or lines would overlap or leave gaps.
int collapsedHeight(const LogFeature::LogSummaryRow &row, const LogTableColumns &columns, int width)
{
    const Metrics &sizes = metrics();
    const qsizetype extra = extraLength(row);
    int height = 7 + std::max(sizes.line, 18) + (extra >= 0 ? 2 : 7);
    if (row.stackTrace)
        height += sizes.under + 7;
    if (extra >= 0) {
        // The font is monospaced: the text's width follows from its length.
        const qreal available = std::max(1, width - columns.indent() - 32);
        // At 500 wide with an indent of 10, 458 pixels are available: with 7 pixel characters, 65
        // of them fit in 455, and 66 need 462 and a second line. Longer text still gets two lines
        // and is cut.
        const bool twoLines = qreal(extra) * sizes.extraAdvance > available;
        height += sizes.extra * (twoLines ? 2 : 1) + 7;
    }
    return height;
}

// Returns the copy button's place whether or not it was drawn; it is drawn only under the pointer.
// The painter is saved and restored, since fonts, pens and smoothing change on the way.
QRect paint(QPainter &painter, const QRect &rect, const LogFeature::LogSummaryRow &row, const LogTableColumns &columns,
            const PasteLogPalette &palette, State state)
{
    painter.save();
    const PasteTone level = levelTone(row.level);
    // The first match wins, so the current entry's tint hides that of an open one. Striping goes
    // by the entry's id, not its line, so an entry keeps its shade under another filter and
    // neighbours may then look alike.
    if (state.current)
        painter.fillRect(rect, CraftelColor::accent.withOpacity(0.18));
    else if (state.expanded)
        painter.fillRect(rect, palette.expanded.resolve());
    else if (row.id % 2 != 0)
        painter.fillRect(rect, palette.alternate.resolve());
    else
        painter.fillRect(rect, palette.table.resolve());
    // Painted over the background so that errors and warnings keep their edge on a current or open
    // line.
    if (level == PasteTone::bad || level == PasteTone::warn)
        painter.fillRect(QRect(rect.left(), rect.top(), 2, rect.height()), toneColor(level, palette).resolve());
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), palette.divider.resolve());
    if (state.current) {
        painter.setPen(QPen(CraftelColor::accent.withOpacity(0.7), 1));
        // Moved in by half a pixel, so that the one pixel outline falls on whole pixels inside the
        // line.
        painter.drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    }

    const int mainHeight = mainLineHeight(row, state.expanded);
    const int top = rect.top() + 7;
    const int textHeight = lineHeight(lineFont());
    int x = rect.left() + 10;
    const int right = rect.right() - 10;
    painter.setFont(lineFont());
    const auto fixedCell = [&](bool shown, int width, const QString &text, const CraftelDynamicColor &color) {
        if (!shown)
            return;
        cell(painter, QRectF(x, top, width, textHeight), text, color, palette);
        x += width + gap;
    };
    fixedCell(columns.time, timeWidth, row.time, palette.secondary);
    if (columns.level) {
        const QColor tone = toneColor(level, palette).resolve();
        if (row.level.isEmpty()) {
            cell(painter, QRectF(x, top, levelWidth, textHeight), row.level, palette.primary, palette);
        } else {
            painter.setFont(badgeFont());
            const QFontMetricsF metrics(badgeFont());
            // The text gets 6 pixels on either side, but the badge never outgrows its column; a
            // longer level is cut below.
            const qreal width = std::min<qreal>(levelWidth, metrics.horizontalAdvance(row.level) + 12);
            // Centred on the text line. With text 14 tall the badge starts 2 pixels above it,
            // within the top margin of 7.
            const QRectF badge(x, top + (textHeight - 18) / 2.0, width, 18);
            QPainterPath shape;
            shape.addRoundedRect(badge, 5, 5);
            QColor fill = tone;
            fill.setAlphaF(fill.alphaF() * 0.16f);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(shape, fill);
            painter.setPen(tone);
            painter.drawText(badge.adjusted(6, 0, -6, 0), Qt::AlignCenter,
                             metrics.elidedText(row.level, Qt::ElideRight, badge.width() - 12));
            // The badge changed the font, and the cells that follow are both cut and drawn in the
            // painter's font.
            painter.setFont(lineFont());
        }
        x += levelWidth + gap;
    }
    fixedCell(columns.method, methodWidth, row.method, CraftelColor::syntaxKey);
    // Reckons the trailing cells back from the right edge, so the message takes the space that is
    // left and x can jump past it afterwards.
    int trailing = right - chevronWidth - gap - copySide - gap;
    if (columns.duration)
        trailing -= durationWidth + gap;
    if (columns.status)
        trailing -= statusWidth + gap;
    const CraftelDynamicColor messageColor = level == PasteTone::bad    ? CraftelColor::dangerText
                                             : level == PasteTone::warn ? PasteLogPalette::warning
                                                                        : palette.primary;
    const QString message = row.stackTrace ? firstLine(row.message) : row.message;
    cell(painter, QRectF(x, top, std::max(0, trailing - x), textHeight), firstLine(message), messageColor, palette);
    x = trailing + gap;
    fixedCell(columns.status, statusWidth, row.status, toneColor(statusTone(row.status), palette));
    fixedCell(columns.duration, durationWidth, row.duration, palette.secondary);
    const QRect copy(x, top + (textHeight - copySide) / 2, copySide, copySide);
    if (state.hovered)
        PasteRowCopyButton::paint(painter, copy);
    x += copySide + gap;
    LibraryIcon chevron(u"chevron.right"_s, 9, palette.muted, 1.6);
    // A quarter turn marks the open state.
    chevron.rotation += state.expanded ? 90 : 0;
    chevron.paint(painter, QRectF(x, top + (textHeight - 10) / 2.0, chevronWidth, 10), palette.muted.resolve());

    // On an open line this space belongs to the detail widget.
    if (!state.expanded) {
        int y = rect.top() + mainHeight;
        const int indent = rect.left() + columns.indent();
        const int width = std::max(0, rect.right() - 32 - indent);
        if (row.stackTrace) {
            painter.setFont(underFont());
            painter.setPen(CraftelColor::dangerText.resolve());
            const int height = lineHeight(underFont());
            painter.drawText(QRect(indent, y, width, height), Qt::AlignLeft | Qt::AlignTop,
                             QFontMetricsF(underFont()).elidedText(traceLine(row), Qt::ElideRight, width));
            // The same step collapsedHeight adds for a trace, so the extra fields start where they
            // were measured to.
            y += height + 7;
        }
        if (const QList<LogFeature::LogField> extra = row.extraFields(); !extra.isEmpty()) {
            painter.setFont(extraFont());
            const QFontMetricsF metrics(extraFont());
            const int height = lineHeight(extraFont());
            // Works back from the measured height, so painting cannot use more lines than were
            // reserved. With 27 pixels above and lines of 13, a height of 60 leaves 60 - 27 - 7 =
            // 26, which is two lines; 47 leaves 13, which is one.
            const int lines = collapsedHeight(row, columns, rect.width()) - (y - rect.top()) - 7 > height ? 2 : 1;
            // Names in the key colour, values in the secondary one, two spaces apart, over at
            // most two lines with the rest cut.
            qreal px = indent;
            int line = 0;
            for (qsizetype i = 0; i < extra.size() && line < lines; ++i) {
                // The two spaces go in front of the name from the second field on, so they are
                // measured and wrapped along with it.
                const QString parts[2] = {(i ? u"  "_s : QString()) + extra[i].name() + u'=', extra[i].value()};
                for (int p = 0; p < 2 && line < lines; ++p) {
                    painter.setPen((p == 0 ? palette.key : palette.secondary).resolve());
                    QString text = parts[p];
                    while (!text.isEmpty() && line < lines) {
                        const qreal room = indent + width - px;
                        const qreal advance = metrics.horizontalAdvance(text);
                        if (advance <= room) {
                            painter.drawText(QPointF(px, y + line * height + metrics.ascent()), text);
                            px += advance;
                            break;
                        }
                        if (line == lines - 1) {
                            painter.drawText(QPointF(px, y + line * height + metrics.ascent()),
                                             metrics.elidedText(text, Qt::ElideRight, room));
                            // Passing the last line ends the outer loops too, so nothing is drawn
                            // after the cut.
                            ++line;
                            break;
                        }
                        // Text breaks at a character, not at a word: 50 pixels of room and 7 pixel
                        // characters put 7 on this line. With no room the count is 0 and all of it
                        // moves down; the line still advances, so the loop ends.
                        const qsizetype fits = std::max<qsizetype>(0, qsizetype(room / metrics.horizontalAdvance(u'0')));
                        painter.drawText(QPointF(px, y + line * height + metrics.ascent()), text.first(std::min(fits, text.size())));
                        // The limit to the text's size matters when its characters are wider than
                        // a '0' and the estimate exceeds what is there.
                        text = text.sliced(std::min(fits, text.size()));
                        px = indent;
                        ++line;
                    }
                }
            }
        }
    }
    painter.restore();
    return copy;
}

} // namespace LogTableLine

} // namespace WorkspaceFeature
