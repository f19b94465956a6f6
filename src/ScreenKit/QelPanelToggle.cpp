/*
 * Draws a button that shows or hides a pane, and a wrapper that ties it to a flag from the
 * environment. A click runs the action but does not flip the button itself; its look changes when
 * setOpen() is called. In the wrapper, the action writes the opposite flag through the binding,
 * and refresh() then reads the flag back into setOpen(), so the button shows what the binding
 * reports.
 */
#include "ScreenKit/QelPanelToggle.h"

#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelControlPalette_p.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelHoverBackground.h"
#include "ScreenKit/QelShellEnvironment.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace DesktopWorkspace {

QelPanelToggle::QelPanelToggle(const QString &noun, bool isOpen, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_noun(noun)
    , m_open(isOpen)
    , m_action(std::move(action))
    , m_background(DesktopWorkspace::hoverBackground(this, QelControlColor::clear, QelControlColor::hoverFill, 6))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

QString QelPanelToggle::title() const
{
    return (m_open ? QStringLiteral("Hide ") : QStringLiteral("Show ")) + m_noun;
}

void QelPanelToggle::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    // Title and colours are updated before the signal, so a receiver already sees the new state.
    refresh();
    Q_EMIT openChanged();
}

void QelPanelToggle::refresh()
{
    setToolTip(title());
    setAccessibleName(title());
    // A closed pane uses the same wash for both colours, so its highlight stays the same under the
    // pointer.
    if (m_open)
        m_background->setColors(QelControlColor::clear, QelControlColor::hoverFill);
    else
        m_background->setColors(QelControlColor::accentWash, QelControlColor::accentWash);
}

void QelPanelToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_background->paint(painter, QRectF(rect()));
    const DesignSystem::LibraryIcon icon(QStringLiteral("hide-input"), 18, QelControlColor::accentValue, 1);
    icon.paint(painter, QRectF(rect()), (m_open ? QelControlColor::controlText : QelControlColor::actionText).resolve());
}

// ---------------------------------------------------------------------------------------------

QelInputToggle::QelInputToggle(const QString &noun, QWidget *parent)
    : QWidget(parent)
    , m_toggle(new QelPanelToggle(noun, true, {}, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toggle);
    m_toggle->setObjectName(QStringLiteral("tool.toggleInput"));
    m_toggle->setAction([this] {
        // Writing needs both functions, while refresh() shows the button when `get` alone is set.
        // With such a binding a click changes nothing.
        if (const auto binding = QelEnvironment::find<QelInputOpenKey>(this); binding && binding->get && binding->set)
            binding->set(!binding->get());
        refresh();
    });
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(false);
    setSizePolicy(policy);
}

void QelInputToggle::refresh()
{
    const auto binding = QelEnvironment::find<QelInputOpenKey>(this);
    const bool present = binding && binding->get;
    if (present)
        m_toggle->setOpen(binding->get());
    // Without a binding it takes no space; shown again as soon as one appears.
    m_toggle->setVisible(present);
    // Only the inner button is hidden. The wrapper itself shrinks to 0 by 0, or takes the button's
    // 28 by 26 when a binding is present.
    setFixedSize(present ? m_toggle->sizeHint() : QSize(0, 0));
}

void QelInputToggle::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

bool QelInputToggle::event(QEvent *event)
{
    // The binding is looked up from this widget's place in the tree, so a new parent may bring
    // another one or none.
    if (event->type() == QEvent::ParentChange)
        refresh();
    return QWidget::event(event);
}

} // namespace DesktopWorkspace
