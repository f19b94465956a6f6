/*
 * Draws and sizes an on/off button whose state belongs to its owner: a click runs the action and
 * leaves the state alone until the owner calls setOn. That method keeps the checked flag, the
 * background colours and the change signal in step. sizeHint, resizeEvent and paintEvent each work
 * out the padding and the leading widget's room for themselves, so a change to one has to be
 * carried to the others.
 */
#include "ScreenKit/QelToggleChip.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelControlPalette_p.h"
#include "ScreenKit/QelHoverBackground.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace DesktopWorkspace {

namespace {
constexpr int chipHeight = 26;
constexpr int glyphChipWidth = 28;
constexpr qreal leadingSpacing = 6;
} // namespace

QelToggleChip::QelToggleChip(const QString &label, bool isOn, qreal horizontalPadding, std::function<void()> action,
                             QWidget *leading, QWidget *parent)
    : QAbstractButton(parent)
    , m_label(label)
    , m_on(isOn)
    , m_horizontalPadding(horizontalPadding)
    , m_action(std::move(action))
    , m_leading(leading)
    , m_background(DesktopWorkspace::hoverBackground(this, QelControlColor::clear, QelControlColor::hoverFill, 6))
{
    // The leading widget becomes the chip's child and lets mouse events through, so a click on it
    // presses the chip.
    if (m_leading) {
        m_leading->setParent(this);
        m_leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Checkable so that assistive technology hears "selected" while on.
    setCheckable(true);
    setChecked(isOn);
    setAccessibleName(label);
    setToolTip(DesignSystem::LibraryIcon::libraryName(label));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refreshColors();
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

bool QelToggleChip::isGlyphOnly() const
{
    return !m_leading && DesignSystem::LibraryIcon::hasGlyph(m_label);
}

void QelToggleChip::setOn(bool on)
{
    // Stopping here for an unchanged value means onChanged reports real changes only, and a
    // handler that sets the same state again can't loop.
    if (on == m_on)
        return;
    m_on = on;
    // Clicks don't move the checked flag, so it has to be set here. m_on changes first, so a slot
    // on the button's toggled signal already reads the new state.
    setChecked(on);
    refreshColors();
    Q_EMIT onChanged();
}

void QelToggleChip::refreshColors()
{
    // While on, both colours are the same wash, so hovering makes no difference.
    if (m_on)
        m_background->setColors(QelControlColor::accentWash, QelControlColor::accentWash);
    else
        m_background->setColors(QelControlColor::clear, QelControlColor::hoverFill);
    update();
}

QSize QelToggleChip::sizeHint() const
{
    if (isGlyphOnly())
        return QSize(glyphChipWidth, chipHeight);
    // A padding of 10 leaves 8 on each side. With text 30.4 wide and a leading widget of 14, the
    // width is 30.4 + 14 + 6 + 16 = 66.4, rounded up to 67 so the text isn't cut. A padding below
    // 2 counts as 0.
    const qreal padding = std::max<qreal>(0, m_horizontalPadding - 2);
    // Measured in the size and weight that paintEvent draws with, since the weight changes the
    // text's width.
    qreal width = QFontMetricsF(DesignSystem::CraftelFont::system(12, m_on ? QFont::DemiBold : QFont::Normal))
                      .horizontalAdvance(m_label);
    if (m_leading)
        width += m_leading->sizeHint().width() + leadingSpacing;
    return QSize(int(std::ceil(width + 2 * padding)), chipHeight);
}

void QelToggleChip::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    if (m_leading) {
        const QSize size = m_leading->sizeHint();
        const int padding = int(std::max<qreal>(0, m_horizontalPadding - 2));
        // Centred vertically: in a chip 26 high, a leading widget 14 high sits at y = 6.
        m_leading->setGeometry(padding, (height() - size.height()) / 2, size.width(), size.height());
    }
}

void QelToggleChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_background->paint(painter, QRectF(rect()));
    const QColor foreground = (m_on ? QelControlColor::accentValue : QelControlColor::controlText).resolve();
    if (isGlyphOnly()) {
        const DesignSystem::CraftelDynamicColor accent = m_on ? QelControlColor::accentValue : QelChromeColors::currentAccent();
        const DesignSystem::LibraryIcon icon(m_label, 17, accent, 1);
        icon.paint(painter, QRectF(rect()), foreground);
        return;
    }
    qreal x = std::max<qreal>(0, m_horizontalPadding - 2);
    if (m_leading)
        x += m_leading->sizeHint().width() + leadingSpacing;
    painter.setFont(DesignSystem::CraftelFont::system(12, m_on ? QFont::DemiBold : QFont::Normal));
    painter.setPen(foreground);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

} // namespace DesktopWorkspace
