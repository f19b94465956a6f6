#pragma once

#include <QWidget>

namespace DesktopWorkspace {

// The "No differences" capsule over the panes; clicks pass through it.
class QelDiffIdenticalBanner : public QWidget
{
    Q_OBJECT

public:
    explicit QelDiffIdenticalBanner(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace DesktopWorkspace
