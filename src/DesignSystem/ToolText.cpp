/*
 * Breaks text into lines, measures them and draws them, eliding where a line limit or the width
 * cuts the text. Height, drawing and the test for a cut all go through `layoutLines`, so what is
 * measured is what is painted. The widget adds size hints for layouts and a tooltip that shows the
 * whole text when part of it is hidden.
 */
#include "DesignSystem/ToolText.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

namespace DesignSystem {
namespace {

QFont spaced(const ToolTextStyle& style)
{
    QFont font = style.font;
    if (style.letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return font;
}

// One shown line: its text, its top relative to the text's top, and its natural width before any
// eliding.
struct Line {
    QString text;
    qreal y = 0;
    qreal width = 0;
};

// Breaks the text into the lines that are shown, the last one elided when the limit cuts it.
QList<Line> layoutLines(const ToolTextStyle& style, const QString& text, qreal width, qreal* height,
                        bool* elided = nullptr)
{
    const QFont font = spaced(style);
    const QFontMetricsF metrics(font);
    QList<Line> lines;
    qreal y = 0;
    // Each newline starts a new paragraph with its own layout. An empty text gives one empty
    // paragraph, so it still takes up a line.
    const QStringList paragraphs = text.split(QChar(u'\n'));
    bool cut = false;
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(style.wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Without wrapping the width is practically unlimited, so a paragraph stays one line
            // and is elided further down if it is too wide.
            line.setLineWidth(style.wraps ? std::max<qreal>(width, 1) : 1e9);
            // Checked only once a further line exists, so a text of exactly `maximumLines` lines
            // is not cut. Zero or less means no limit.
            if (style.maximumLines > 0 && lines.size() == style.maximumLines) {
                cut = true;
                break;
            }
            // Spacing goes between lines only. With a font height of 15 and a spacing of 3, three
            // lines start at 0, 18 and 36, and the total is 51.
            if (!lines.isEmpty())
                y += style.lineSpacing;
            lines.append({paragraph.mid(line.textStart(), line.textLength()), y, line.naturalTextWidth()});
            y += metrics.height();
        }
        layout.endLayout();
        if (cut)
            break;
    }
    if (elided)
        *elided = cut;
    if (cut && !lines.isEmpty()) {
        Line& last = lines.last();
        // The ellipsis is appended first because the last line may fit by itself and would then
        // show no sign of the cut. If the two together are too wide, `elidedText` shortens them to
        // one ellipsis.
        last.text = metrics.elidedText(last.text + QStringLiteral("\u2026"), Qt::ElideRight, width);
    }
    // At a width of zero or less the lines are left whole and do not count as elided for their
    // width.
    if (!style.wraps && !lines.isEmpty() && width > 0) {
        for (Line& line : lines) {
            if (line.width > width) {
                line.text = metrics.elidedText(line.text, Qt::ElideRight, width);
                if (elided)
                    *elided = true;
            }
        }
    }
    if (height)
        *height = lines.isEmpty() ? metrics.height() : y;
    return lines;
}

} // namespace

bool ToolTextStyle::cuts(const QString& text, qreal width) const
{
    bool elided = false;
    layoutLines(*this, text, width, nullptr, &elided);
    return elided;
}

qreal ToolTextStyle::height(const QString& text, qreal width) const
{
    qreal h = 0;
    layoutLines(*this, text, width, &h);
    return h;
}

qreal ToolTextStyle::idealWidth(const QString& text) const
{
    const QFontMetricsF metrics(spaced(*this));
    qreal width = 0;
    // The widest paragraph as it would be without wrapping; the line limit plays no part.
    for (const QString& line : text.split(QChar(u'\n')))
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

void ToolTextStyle::draw(QPainter& painter, const QString& text, const QRectF& rect, const QColor& color) const
{
    const QFont font = spaced(*this);
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    for (const Line& line : layoutLines(*this, text, rect.width(), nullptr)) {
        // Measured again because eliding changes the text but leaves the stored width, which would
        // misplace centred and right-aligned lines.
        const qreal lineWidth = metrics.horizontalAdvance(line.text);
        qreal x = rect.left();
        if (alignment & Qt::AlignHCenter)
            x += (rect.width() - lineWidth) / 2;
        else if (alignment & Qt::AlignRight)
            x += rect.width() - lineWidth;
        // `drawText` with a point takes the baseline, so the ascent is added to the line's top.
        painter.drawText(QPointF(x, rect.top() + line.y + metrics.ascent()), line.text);
    }
    painter.restore();
}

ToolText::ToolText(const QString& text, const ToolTextStyle& style, const CraftelDynamicColor& color, QWidget* parent)
    : PaintedText(text, parent), m_style(style), m_color(color)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(style.wraps);
    setSizePolicy(policy);
}

void ToolText::setStyle(const ToolTextStyle& style)
{
    m_style = style;
    // Starts from the current policy, so changes the caller made to it survive; only the
    // height-for-width flag follows the style.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(style.wraps);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

void ToolText::setColor(const CraftelDynamicColor& color)
{
    m_color = color;
    update();
}

QSize ToolText::sizeHint() const
{
    const qreal width = std::ceil(m_style.idealWidth(text()));
    // Height is measured one pixel wider, so rounding does not push the last word onto another
    // line.
    return {int(width), int(std::ceil(m_style.height(text(), width + 1)))};
}

QSize ToolText::minimumSizeHint() const
{
    const QFontMetricsF metrics(m_style.font);
    // Wrapping text may shrink to any width, while a single line keeps room for at least its
    // ellipsis.
    return {m_style.wraps ? 0 : int(std::ceil(metrics.horizontalAdvance(QStringLiteral("\u2026")))),
            int(std::ceil(metrics.height()))};
}

int ToolText::heightForWidth(int width) const
{
    return int(std::ceil(m_style.height(text(), width)));
}

bool ToolText::event(QEvent* event)
{
    // A text cut with an ellipsis shows itself whole on hover.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // Tested against the current width at each hover, so the answer follows resizing. A
        // tooltip set by the caller takes precedence and is left to QWidget.
        if (m_style.cuts(text(), width()))
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void ToolText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The colour is resolved at each paint, not stored as a fixed value.
    m_style.draw(painter, text(), QRectF(rect()), m_color.resolve());
}

} // namespace DesignSystem
