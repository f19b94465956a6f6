/*
 * Wraps a frameless, transparent QLineEdit in a widget that paints the rounded background and
 * focus ring itself. The line edit holds the text and the focus, so text, setText and isFocused go
 * straight to it, and the wrapper repaints when that focus changes. textChanged comes from two
 * places: the user's edits, through textEdited, and setText.
 */
#include "ScreenKit/QelSearchField.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelControlPalette_p.h"
#include "ScreenKit/QelFocusRing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

namespace DesktopWorkspace {

QelSearchField::QelSearchField(const QString &placeholder, qreal width, qreal height,
                               const DesignSystem::CraftelDynamicColor &, bool mono, QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_placeholder(placeholder)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(m_edit);
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setFont(mono ? DesignSystem::CraftelFont::monospaced(12) : DesignSystem::CraftelFont::system(12));
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    applyPalette();
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this,
            &QelSearchField::applyPalette);
    // A height of 40 is cut to 26, while 22 stays 22; an infinite width leaves the field free to
    // stretch.
    const int fieldHeight = int(std::round(std::min(height, maximumHeight)));
    setFixedHeight(fieldHeight);
    if (std::isfinite(width))
        setFixedWidth(int(std::round(width)));
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_edit, &QLineEdit::textEdited, this, &QelSearchField::textChanged);
}

QString QelSearchField::text() const
{
    return m_edit->text();
}

void QelSearchField::setText(const QString &text)
{
    if (text == m_edit->text())
        return;
    // QLineEdit emits textEdited only for the user's edits, so the signal is sent by hand here.
    // The equality test above stops a listener that writes the same value back from looping.
    m_edit->setText(text);
    Q_EMIT textChanged(text);
}

bool QelSearchField::isFocused() const
{
    return m_edit->hasFocus();
}

// The palette holds plain resolved colours, so it has to be set again after each appearance
// change. The transparent base lets the painted background show.
void QelSearchField::applyPalette()
{
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, cachedToneColor(QelTone::Ink).resolve());
    palette.setColor(QPalette::PlaceholderText, Qel::placeholder.resolve());
    m_edit->setPalette(palette);
}

void QelSearchField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        applyPalette();
    QWidget::changeEvent(event);
}


bool QelSearchField::eventFilter(QObject *watched, QEvent *event)
{
    // The focus events reach the line edit, not this widget, so they are watched here to repaint
    // the ring; they are not swallowed, so the edit still handles them.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void QelSearchField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush((isFocused() ? QelControlColor::paneFill : QelControlColor::codeFill).resolve());
    painter.drawRoundedRect(area, 7, 7);
    focusRing(painter, isFocused(), area, 7);
}

} // namespace DesktopWorkspace
