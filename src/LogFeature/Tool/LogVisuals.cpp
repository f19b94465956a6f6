/*
 * Chooses the log screen's colours and draws its field rows and level badges. A field's value
 * colour depends first on the summary column its name maps to, then on its type. In LogFieldRow,
 * height() and paint() lay out the same shortened text with the same font and value width, so a
 * row must be painted at the width it was measured for. The badge likewise shares its font and
 * sizeFor() between measuring and drawing. The drawing functions take any painter, so a badge can
 * be drawn without creating its widget.
 */
#include "LogFeature/Tool/LogVisuals.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "Engines/Log/LogSummaryRow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace LogFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {
const QColor green(40, 115, 68);
const QColor amber(171, 104, 19);
const QColor nameColor(40, 115, 167);

// Built on first use and then shared; sizeFor() measures with the font that paint() draws with.
const QFont &badgeFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font(
        [] { return CraftelFont::monospaced(10, QFont::DemiBold); });
    return font.get();
}

const QFont &fieldFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return CraftelFont::monospaced(11); });
    return font.get();
}

// Accepts one optional sign followed by ASCII digits only: "+200" gives 200 and "-5" gives -5,
// while "", "+", " 200" and "2e2" give nothing. A number too large for qint64 gives nothing as
// well.
std::optional<qint64> wholeNumber(QStringView text)
{
    QStringView digits = text;
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.sliced(1);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    // A plus is cut off, but a minus stays in the parsed text, which keeps the sign and lets the
    // lowest qint64 value through.
    const qint64 value = text.startsWith(u'+') ? digits.toLongLong(&ok) : text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The value column: what is left of the row after the paddings, the name column and the gap.
int valueWidth(int width)
{
    // A row 600 wide leaves 600 - 12 - 180 - 12 - 12 = 384. The floor of 20 keeps the line width
    // positive in very narrow rows.
    return std::max(20, width - 12 - LogFieldRow::nameColumnWidth - 12 - 12);
}

// Lays out the value wrapped within `width`; long values stop at what a screen can show.
QTextLayout *layoutValue(QTextLayout &layout, int width)
{
    layout.setFont(fieldFont());
    QTextOption option;
    // Breaks inside a word when it has to, so a long token without spaces still stays within the
    // width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // QTextLayout doesn't stack its lines by itself; without a position of its own each line
        // would be drawn over the first.
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return &layout;
}

QString shownValue(const LogField &field)
{
    // A value of megabytes would take seconds to lay out; the list shows its start.
    constexpr qsizetype limit = 20000;
    QString text = field.formatted();
    if (text.size() > limit)
        text = text.first(limit) + QStringLiteral("…");
    // A text layout breaks lines only at line separators.
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}
} // namespace

// The word is ranked as passed, so callers upper-case it first, as valueColor() does. Words
// outside the first three ranks get the neutral colour.
QColor logLevelColor(QStringView level)
{
    switch (LogSummaryRow::levelRank(level)) {
    case 0: return logErrorColor;
    case 1: return amber;
    case 2: return QColor(33, 118, 172);
    default: return CraftelColor::tertiaryText;
    }
}

// 204 is green, 404 amber and 503 red. Codes such as 301, and texts that aren't whole numbers,
// such as "200 OK", get the neutral colour.
QColor logStatusColor(QStringView status)
{
    const auto code = wholeNumber(status);
    if (code && *code >= 200 && *code <= 299)
        return green;
    if (code && *code >= 400 && *code <= 499)
        return amber;
    if (code && *code >= 500 && *code <= 599)
        return logErrorColor;
    return CraftelColor::tertiaryText;
}

// Type names are matched exactly; objects, arrays and any other type share the caption colour.
QColor logValueTypeColor(QStringView type)
{
    if (type == u"string")
        return green;
    if (type == u"number")
        return QColor(112, 85, 211);
    if (type == u"boolean")
        return QColor(165, 101, 21);
    return CraftelColor::captionText;
}

namespace LogFieldRow {

QString typeBadge(QStringView type)
{
    if (type == u"string")
        return QStringLiteral("str");
    if (type == u"number")
        return QStringLiteral("num");
    if (type == u"boolean")
        return QStringLiteral("bool");
    if (type == u"object")
        return QStringLiteral("{ }");
    if (type == u"array")
        return QStringLiteral("[ ]");
    return type.toString();
}

// Here `level` is the level of the whole entry, not of this field. The column goes before the
// type: a level field holding "error" is coloured by its rank, not green as a string.
QColor valueColor(const LogField &field, const std::optional<QString> &level)
{
    switch (LogSummaryRow::column(field.nameView())) {
    case LogSummaryColumn::level: return logLevelColor(field.value().toUpper());
    case LogSummaryColumn::status: return logStatusColor(field.valueView());
    case LogSummaryColumn::message:
        // A message turns red only in an entry of the top rank; otherwise it goes on to the name
        // and type checks below.
        if (LogSummaryRow::levelRank(level.value_or(QString())) == 0)
            return logErrorColor;
        break;
    default: break;
    }
    if (field.nameView().compare(u"error", Qt::CaseInsensitive) == 0)
        return logErrorColor;
    return logValueTypeColor(field.type());
}

int height(const LogField &field, int width)
{
    QTextLayout layout(shownValue(field));
    layoutValue(layout, valueWidth(width));
    // The minimum of 17 is the height of the badge, and 18 adds 9 above and 9 below. A value 14
    // high gives a row of 35, one 40.2 high gives 41 + 18 = 59.
    return int(std::ceil(std::max<qreal>(layout.boundingRect().height(), 17))) + 18;
}

// Changes the painter's pen, brush, font and antialiasing without restoring them. The rect should
// be as high as height() returns for its width, since the value isn't clipped here.
void paint(QPainter &painter, const LogField &field, const std::optional<QString> &level, const QRect &rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QString type = field.type();
    const QColor typeColor = logValueTypeColor(type);
    const QRectF badge(rect.left() + 12, rect.top() + 9, 28, 17);
    QColor fill = typeColor;
    fill.setAlphaF(0.1f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(badge, 3, 3);
    painter.setFont(CraftelFont::monospaced(9, QFont::DemiBold));
    painter.setPen(typeColor);
    painter.drawText(badge, Qt::AlignCenter, typeBadge(type));

    painter.setFont(fieldFont());
    painter.setPen(nameColor);
    // From the row's left edge the badge spans 12 to 40 and the name 48 to 192, which is where the
    // name column ends; the value starts at 204.
    const QRectF name(badge.right() + 8, rect.top() + 9, nameColumnWidth - 36, 17);
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(fieldFont()).elidedText(field.name(), Qt::ElideRight, name.width()));

    QTextLayout layout(shownValue(field));
    layoutValue(layout, valueWidth(rect.width()));
    painter.setPen(valueColor(field, level));
    layout.draw(&painter, QPointF(rect.left() + 12 + nameColumnWidth + 12, rect.top() + 9 + 1));

    QColor line = CraftelColor::hairline;
    line.setAlphaF(line.alphaF() * 0.5f);
    // QRect::bottom() is the last pixel row inside the rect, so the line belongs to this row and
    // doesn't touch the next.
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), line);
}

} // namespace LogFieldRow

LogLevelBadge::LogLevelBadge(const QString &level, QWidget *parent) : QWidget(parent), m_level(level)
{
    // With a fixed policy, layouts give the badge exactly its sizeHint().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LogLevelBadge::setLevel(const QString &level)
{
    if (m_level == level)
        return;
    m_level = level;
    // The width depends on the word, so layouts must ask for the size again; update() is still
    // needed for a word of equal width.
    updateGeometry();
    update();
}

QSize LogLevelBadge::sizeFor(const QString &level)
{
    const QFontMetricsF metrics(badgeFont());
    // Rounds up so that the text isn't cut, then adds 6 on each side and 3 above and below: a word
    // 30.4 wide gives 31 + 12 = 43.
    return QSize(int(std::ceil(metrics.horizontalAdvance(level))) + 12, int(std::ceil(metrics.height())) + 6);
}

QSize LogLevelBadge::sizeHint() const
{
    return sizeFor(m_level);
}

void LogLevelBadge::paint(QPainter &painter, const QString &level, const QPointF &topLeft)
{
    const QRectF box(topLeft, sizeFor(level));
    const QColor color = logLevelColor(level);
    QColor fill = color;
    fill.setAlphaF(0.1f);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 4, 4);
    painter.setFont(badgeFont());
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, level);
}

void LogLevelBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Centres the tag vertically when the widget is higher than it: 24 against 20 puts it at y =
    // 2.
    paint(painter, m_level, QPointF(0, (height() - sizeFor(m_level).height()) / 2.0));
}

} // namespace LogFeature
