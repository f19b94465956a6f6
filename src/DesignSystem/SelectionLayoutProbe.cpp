#include "DesignSystem/SelectionLayoutProbe.h"

#include "DesignSystem/SelectionMeasurement.h"

#include <QEvent>
#include <QLayout>

namespace DesignSystem {

SelectionLayoutProbe::SelectionLayoutProbe(SelectionMeasurement& measurement, QWidget* parent)
    : QWidget(parent), m_measurement(measurement)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(0, 0);
    setAccessibleName(QString());
    watch(parent);
}

void SelectionLayoutProbe::invalidate()
{
    if (m_screen && m_screen->layout())
        m_screen->layout()->invalidate();
    updateGeometry();
}

void SelectionLayoutProbe::watch(QWidget* screen)
{
    if (m_screen == screen)
        return;
    if (m_screen)
        m_screen->removeEventFilter(this);
    m_screen = screen;
    if (m_screen)
        m_screen->installEventFilter(this);
}

bool SelectionLayoutProbe::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        watch(parentWidget());
    return QWidget::event(event);
}

// Event filters run before the screen's layout sees the request, so the pass is run here first
// (a second activation then finds nothing to do), and the measurement ends after it.
bool SelectionLayoutProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_screen && event->type() == QEvent::LayoutRequest) {
        if (QLayout* layout = m_screen->layout())
            layout->activate();
        m_measurement.end();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace DesignSystem
