#pragma once

#include <QWidget>

namespace DesktopWorkspace {

// The surface fill under a diff screen's whole card: ribbon, panes and what lies below them.
class QelDiffSurface : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace DesktopWorkspace
