/*
 * Draws a small icon button whose colours are worked out afresh at each paint. look() maps the
 * options, the menu style and the hover state to icon size, colours and an optional background,
 * without touching the widget; paintEvent() feeds it and draws the outcome. Option and hover
 * changes therefore just store their value and ask for a repaint.
 */
#include "WorkspaceFeature/Paste/PasteChipButton.h"

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelPasteEnvironment.h"

#include <QPainter>
#include <QPainterPath>

namespace WorkspaceFeature {

using DesignSystem::CraftelColor;
using DesignSystem::LibraryIcon;

PasteChipButton::Look PasteChipButton::look(const Options &options, bool menuStyle, bool hovering)
{
    Look look;
    if (!menuStyle) {
        look.iconSize = 18;
        look.iconAccent = options.prominent ? CraftelColor::accentOn : CraftelColor::accent;
        look.foreground = options.prominent ? CraftelColor::accentOn : CraftelColor::secondaryText;
        // A prominent chip keeps its accent fill under the pointer; an idle plain one leaves the
        // background unset, and paintEvent() then fills nothing.
        if (options.prominent)
            look.background = CraftelColor::accent;
        else if (hovering)
            look.background = CraftelColor::hoverFill;
        return look;
    }
    look.iconSize = 16;
    look.iconAccent = CraftelColor::accent;
    look.foreground = options.prominent ? CraftelColor::accentOn : options.bold ? CraftelColor::primaryText : CraftelColor::secondaryText;
    // The order sets the precedence: prominent over bold over hover, so a bold chip does not
    // change when hovered.
    if (options.prominent)
        look.background = CraftelColor::accent;
    else if (options.bold)
        look.background = CraftelColor::activeFill;
    else if (hovering)
        look.background = CraftelColor::hoverFill;
    return look;
}

PasteChipButton::PasteChipButton(Options options, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_options(std::move(options))
{
    // Reachable with Tab, but a click does not take the focus from the field being edited.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover, true);
    // Passes a copy, so moving it back into m_options is harmless; this sets the tooltip and
    // accessible name from the start.
    setOptions(m_options);
    // Calling an empty std::function would throw, so without an action nothing is connected.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void PasteChipButton::setOptions(Options options)
{
    m_options = std::move(options);
    // Without a symbol the title doubles as the icon name, here and in paintEvent().
    const QString iconName = m_options.symbol.value_or(m_options.title);
    setToolTip(m_options.help.value_or(LibraryIcon::libraryName(iconName)));
    setAccessibleName(m_options.help.value_or(m_options.title));
    update();
}

void PasteChipButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Looked up at each paint, so no copy of the style has to be kept up to date.
    const bool menuStyle = DesktopWorkspace::QelEnvironment::find<DesktopWorkspace::PasteMenuStyleKey>(this);
    const Look current = look(m_options, menuStyle, m_hovering);
    const QRectF box(0, 0, 28, 26);
    if (current.background) {
        QPainterPath background;
        background.addRoundedRect(box, 6, 6);
        painter.fillPath(background, current.background->resolve());
    }
    LibraryIcon icon(m_options.symbol.value_or(m_options.title), current.iconSize, current.iconAccent, 1);
    icon.rotation += m_options.symbolRotation;
    icon.paint(painter, box, current.foreground.resolve());
}

void PasteChipButton::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PasteChipButton::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace WorkspaceFeature
