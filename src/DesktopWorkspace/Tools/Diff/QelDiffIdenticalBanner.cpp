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

QelDiffIdenticalBanner::QelDiffIdenticalBanner(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("diff.identical"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(36);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 14, 0);
    layout->setSpacing(8);
    layout->addWidget(new DesignSystem::CraftelStatusGlyph(DesignSystem::CraftelStatusGlyph::Kind::ok, 20, this));
    auto *label = new QLabel(QStringLiteral("No differences"), this);
    label->setFont(DesignSystem::CraftelFont::system(13, QFont::DemiBold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, CraftelColor::primaryText.resolve());
    label->setPalette(palette);
    layout->addWidget(label);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 31));
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 3);
    setGraphicsEffect(shadow);
    adjustSize();
}

void QelDiffIdenticalBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    const qreal radius = capsule.height() / 2;
    painter.setBrush(CraftelColor::surface.resolve());
    painter.setPen(QPen(CraftelColor::hairline.resolve(), 0.5));
    painter.drawRoundedRect(capsule, radius, radius);
}

} // namespace DesktopWorkspace
