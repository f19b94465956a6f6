/*
 * Draws a small fixed-size button that shows either a wand or a turning arc. Which one is settled
 * in the constructor, so showing the other state takes a new button. While a fix runs the button
 * is disabled, and a timer moves the angle that paintEvent reads for the arc.
 */
#include "WorkspaceFeature/Paste/PasteFixWithAIButton.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelToolTip.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

PasteFixWithAIButton::PasteFixWithAIButton(bool fixing, bool fixedBefore, bool recognizedText,
                                           const std::optional<QString> &unavailable, QWidget *parent)
    : QAbstractButton(parent)
    , m_fixing(fixing)
{
    setObjectName(u"ai.fix"_s);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setEnabled(!fixing);
    setAccessibleName(fixedBefore ? u"Fix again"_s : u"Fix with AI"_s);
    const QString does = recognizedText ? u"Compare the text with the image and fix what OCR misread"_s
                                        : u"Repair the input so it parses"_s;
    // The reason is added on a second line, and the button stays enabled with it, since only a
    // running fix disables it.
    DesktopWorkspace::qelSetToolTip(this, unavailable ? does + u'\n' + *unavailable : does);
    if (fixing) {
        m_spin = new QTimer(this);
        m_spin->setInterval(80);
        connect(m_spin, &QTimer::timeout, this, [this] {
            // Twelve steps of 30 degrees at 80 ms make one turn in about a second; the angle stays
            // within 0 to 330.
            m_angle = (m_angle + 30) % 360;
            update();
        });
        m_spin->start();
    }
}

void PasteFixWithAIButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = CraftelColor::accent;
    fill.setAlphaF(0.1f);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(capsule, fill);
    const QColor accent = CraftelColor::accent;
    if (!m_fixing) {
        LibraryIcon(u"wand.and.sparkles"_s, 14, CraftelColor::accent).paint(painter, QRectF(rect()), accent);
        return;
    }
    // The mini indicator: a three-quarter arc turning about the middle.
    const QRectF ring(QPointF(width() / 2.0 - 5, height() / 2.0 - 5), QSizeF(10, 10));
    painter.setPen(QPen(accent, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus sign turns
    // the arc clockwise: at 30 degrees it starts at -480.
    painter.drawArc(ring, -m_angle * 16, 270 * 16);
}

} // namespace WorkspaceFeature
