#pragma once

#include <QAbstractButton>

namespace DesktopWorkspace {

// What the tool bar's buttons share: a fixed size that takes tab focus, and a compact face or,
// inside a QelRibbonKey container, a ribbon face; the size follows a move into another container.
class QelBarButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit QelBarButton(QWidget *parent = nullptr);

    // Whether it draws the ribbon face, as its containers ask.
    bool isRibbon() const;

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
};

} // namespace DesktopWorkspace
