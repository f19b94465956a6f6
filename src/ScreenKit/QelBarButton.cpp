#include "ScreenKit/QelBarButton.h"

#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelRibbon.h"

#include <QEvent>

namespace DesktopWorkspace {

QelBarButton::QelBarButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool QelBarButton::isRibbon() const
{
    return QelEnvironment::find<QelRibbonKey>(this);
}

bool QelBarButton::event(QEvent *event)
{
    // The ribbon flag comes from the containers: follow a move into another one.
    if (event->type() == QEvent::ParentChange)
        updateGeometry();
    return QAbstractButton::event(event);
}

} // namespace DesktopWorkspace
