/*
 * Supplies the painted surfaces and labels that the OpenAPI views are put together from. Panels
 * and cards share one surface painter and differ in corner radius, while dividers and fills draw
 * themselves in a given colour. The selectable label wraps its text and remembers the heights it
 * worked out for recent widths, since layouts ask for them repeatedly.
 */
#include "OpenAPIFeature/Tool/OpenAPIPanel.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/SurfaceCardPainter.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace OpenAPIFeature {

using DesignSystem::CraftelColor;

void paintOpenAPIPanel(QPainter &painter, const QRectF &rect)
{
    DesignSystem::paintSurfaceCard(painter, rect, 14);
}

void paintOpenAPICard(QPainter &painter, const QRectF &rect)
{
    DesignSystem::paintSurfaceCard(painter, rect, 10);
}

void clipOpenAPICard(QWidget &card)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card.rect()), 10, 10);
    // The mask also clips child widgets and is taken from the present size, so it has to be set
    // again after a resize. Its radius of 10 matches paintOpenAPICard().
    card.setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

OpenAPIPanel::OpenAPIPanel(QWidget *parent)
    : QWidget(parent)
{
}

void OpenAPIPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintOpenAPIPanel(painter, rect());
}

QLabel *openAPILabel(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color,
                     QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Text containing markup is shown literally, not rendered.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

OpenAPISelectableLabel::OpenAPISelectableLabel(const QString &text, const QFont &font,
                                               const DesignSystem::CraftelDynamicColor &color, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
    // Wrapping is what makes the label's height depend on its width, and so brings
    // heightForWidth() into use.
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

int OpenAPISelectableLabel::heightForWidth(int width) const
{
    // QLabel::setText() is not virtual, so a new text is noticed here by comparison.
    if (text() != m_measured) {
        m_heights.clear();
        m_measured = text();
    }
    const auto known = m_heights.constFind(width);
    if (known != m_heights.cend())
        return *known;
    const int height = QLabel::heightForWidth(width);
    // A window resized by dragging asks at every width on the way.
    if (m_heights.size() >= 16)
        m_heights.clear();
    // The seventeenth width empties the cache first, so it holds 16 entries at most.
    m_heights.insert(width, height);
    return height;
}

void OpenAPISelectableLabel::changeEvent(QEvent *event)
{
    // These alter the wrapped height while the text stays equal, which the comparison in
    // heightForWidth() would miss.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::ContentsRectChange)
        m_heights.clear();
    QLabel::changeEvent(event);
}

OpenAPIDivider::OpenAPIDivider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
}

void OpenAPIDivider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(CraftelColor::hairline));
}

OpenAPIFill::OpenAPIFill(DesignSystem::CraftelDynamicColor color, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_radius(radius)
{
}

void OpenAPIFill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect(), m_radius, m_radius);
    // The colour is converted at each paint, so a repaint picks up its current value.
    painter.fillPath(shape, QColor(m_color));
}

} // namespace OpenAPIFeature
