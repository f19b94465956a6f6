/*
 * Draws a small capsule with an ok glyph and a short text, in one of two looks that differ in
 * text, sizes and shadow. The constructor turns a Look into a fixed-height row with a drop shadow,
 * and paintEvent draws the rounded background behind it.
 */
#include "DesktopWorkspace/Tools/Diff/QelDiffIdenticalBanner.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelStatusGlyph.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;

QelDiffIdenticalBanner::Look QelDiffIdenticalBanner::textLook()
{
    // The values follow the order of Look's fields, so a field added in between shifts them. A
    // shadow alpha of 31 is about 12 % of 255.
    return {QStringLiteral("No differences"), 20, 13, 10, 8, 31, 16, 3};
}

QelDiffIdenticalBanner::Look QelDiffIdenticalBanner::dataLook()
{
    return {QStringLiteral("Same data"), 15, 12.5, 14, 6, 26, 12, 2};
}

QelDiffIdenticalBanner::QelDiffIdenticalBanner(QWidget *parent)
    : QelDiffIdenticalBanner(textLook(), parent)
{
}

QelDiffIdenticalBanner::QelDiffIdenticalBanner(const Look &look, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("diff.identical"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(36);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(look.leadingPadding, 0, 14, 0);
    layout->setSpacing(look.spacing);
    layout->addWidget(new DesignSystem::CraftelStatusGlyph(DesignSystem::CraftelStatusGlyph::Kind::ok, look.glyphSize, this));
    auto *label = new QLabel(look.text, this);
    label->setFont(DesignSystem::CraftelFont::system(look.fontSize, QFont::DemiBold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, CraftelColor::primaryText.resolve());
    label->setPalette(palette);
    layout->addWidget(label);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, look.shadowAlpha));
    shadow->setBlurRadius(look.shadowBlur);
    shadow->setOffset(0, look.shadowOffset);
    // The widget takes ownership of the effect.
    setGraphicsEffect(shadow);
    // Fits the width to glyph, text and padding; the height stays 36.
    adjustSize();
}

void QelDiffIdenticalBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An inset of half the pen's 0.5 keeps the outline inside the widget. At height 36 the capsule
    // is 35.5 high and its radius 17.75, which makes the ends half circles.
    const QRectF capsule = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    const qreal radius = capsule.height() / 2;
    painter.setBrush(CraftelColor::surface.resolve());
    painter.setPen(QPen(CraftelColor::hairline.resolve(), 0.5));
    painter.drawRoundedRect(capsule, radius, radius);
}

} // namespace DesktopWorkspace
