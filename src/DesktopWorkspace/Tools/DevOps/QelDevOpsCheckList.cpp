/*
 * Lays out and paints the check lines from one shared measure. heightForWidth() adds up
 * lineHeight() for every line with a gap between them, sizeHint() asks it at the current width,
 * and paintEvent() steps down the widget by the same heights and gap. Measuring and drawing share
 * one font and the glyph constants, so a change to either must reach both or text is cut off.
 */
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsCheckList.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>

namespace DesktopWorkspace {

namespace {

constexpr int glyphSize = 16;
constexpr int glyphSpacing = 8;
constexpr int lineSpacing = 10;

const QFont &textFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return DesignSystem::CraftelFont::system(12.5); });
    return font.get();
}

int textHeight(const QString &text, int width)
{
    // The text gets what the glyph and its gap leave: 276 of 300 pixels. The floor of 1 keeps the
    // area valid in a very narrow widget, and the huge height lets the text wrap without limit.
    const QRectF area(0, 0, std::max(width - glyphSize - glyphSpacing, 1), 1e6);
    return int(std::ceil(QFontMetricsF(textFont()).boundingRect(area, Qt::TextWordWrap, text).height()));
}

} // namespace

QelDevOpsCheckList::QelDevOpsCheckList(const QList<Line> &lines, QWidget *parent)
    : QWidget(parent)
    , m_lines(lines)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QStringList texts;
    for (const Line &line : lines)
        texts.append(line.second);
    setAccessibleName(texts.join(u'\n'));
}

int QelDevOpsCheckList::lineHeight(const QString &text, int width)
{
    return std::max(glyphSize, textHeight(text, width));
}

void QelDevOpsCheckList::paintLine(QPainter &painter, const QRect &rect, const Line &line)
{
    const int height = lineHeight(line.second, rect.width());
    DesignSystem::CraftelStatusGlyph::draw(painter, QRectF(rect.left(), rect.top() + (height - glyphSize) / 2, glyphSize, glyphSize),
                                           line.first);
    painter.setFont(textFont());
    painter.setPen(QColor(DesignSystem::CraftelColor::primaryText));
    painter.drawText(rect.adjusted(glyphSize + glyphSpacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     line.second);
}

int QelDevOpsCheckList::heightForWidth(int width) const
{
    // The gap is added only once something stands above: heights 16 and 32 give 16 + 10 + 32 = 58,
    // and no lines give 0.
    int height = 0;
    for (const Line &line : m_lines)
        height += (height ? lineSpacing : 0) + lineHeight(line.second, width);
    return height;
}

QSize QelDevOpsCheckList::sizeHint() const
{
    // Before a layout has given the widget a useful width, 300 stands in so the text does not wrap
    // into a tall sliver.
    const int width = std::max(this->width(), 300);
    return {width, heightForWidth(width)};
}

void QelDevOpsCheckList::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    int top = 0;
    for (const Line &line : m_lines) {
        const int height = lineHeight(line.second, width());
        const QRect rect(0, top, width(), height);
        if (rect.intersects(event->rect()))
            paintLine(painter, rect, line);
        top += height + lineSpacing;
    }
}

} // namespace DesktopWorkspace
