#pragma once

#include "ScreenKit/QelControl.h"

#include <QList>

class QWidget;

namespace DesktopWorkspace {

// Renders a list of control descriptions with the kit's controls, in order: a labelled
// segmented control, a toggle chip, a labelled field, an action chip or a labelled menu. It has
// no container of its own: the caller's row or flow layout arranges the widgets. Each widget's
// object name is its control's id.
struct QelControlViews
{
    static QList<QWidget *> widgets(const QList<QelControl> &controls, QWidget *parent);
    static QWidget *widget(const QelControl &control, QWidget *parent);
};

} // namespace DesktopWorkspace
