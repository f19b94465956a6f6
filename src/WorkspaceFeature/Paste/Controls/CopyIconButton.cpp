/*
 * Copies a stored text to the clipboard on a click and confirms it with a check mark that goes
 * away by itself. One flag carries the state: the click handler sets it, a timer clears it, and
 * painting picks the glyph from it.
 */
#include "WorkspaceFeature/Paste/Controls/CopyIconButton.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

CopyIconButton::CopyIconButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
    , m_text(text)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(u"Copy"_s);
    setAccessibleName(u"Copy"_s);
    setFont(DesignSystem::CraftelFont::system(10.5));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &CopyIconButton::copy);
}

QString CopyIconButton::iconName() const
{
    return m_copied ? u"checkmark"_s : u"doc.on.doc"_s;
}

void CopyIconButton::copy()
{
    // A clipboard the desktop refuses is not reported: the mark shows all the same.
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_text);
    setCopied(true);
    // Each click starts its own timer, and the first to fire clears the mark: after clicks at 0
    // and 1000 ms it goes at 1500 ms, and the timer due at 2500 ms finds it already off. As a
    // child of the button, a pending timer is deleted with it.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        setCopied(false);
        timer->deleteLater();
    });
    timer->start(checkMarkMilliseconds);
}

void CopyIconButton::setCopied(bool copied)
{
    // Overlapping clicks and timers end here without a needless repaint.
    if (m_copied == copied)
        return;
    m_copied = copied;
    update();
}

void CopyIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The glyph follows the button's 10.5-pixel font, as a symbol set in that font would.
    const DesignSystem::LibraryIcon icon(iconName(), font().pixelSize() > 0 ? font().pixelSize() + 1 : 11.5);
    const QColor ink = DesignSystem::CraftelColor::tertiaryText;
    icon.paint(painter, QRectF(rect()), isDown() ? ink.darker(130) : ink);
}

} // namespace WorkspaceFeature
