#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>

namespace WorkspaceFeature {

// The grip above the card that moves the borderless panel: a press and drag moves the
// window (through the window manager where it can), a double click resets its place.
class QuickPasteDragHandle : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize fixedSize{120, 24};

    explicit QuickPasteDragHandle(QWidget *parent = nullptr);

    void setOnReset(std::function<void()> action) { m_onReset = std::move(action); }
    void setDrawsGrabber(bool draws);
    bool isHovering() const { return m_hovering; }

    // The capsule's and the bar's white, by hover.
    static double capsuleAlpha(bool hovering) { return hovering ? 0.14 : 0.04; }
    static double barAlpha(bool hovering) { return hovering ? 0.85 : 0.55; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void setHovering(bool hovering);

    std::function<void()> m_onReset = [] {};
    bool m_drawsGrabber = true;
    bool m_hovering = false;
    bool m_pressed = false;
    bool m_movingByHand = false;
    QPoint m_pressGlobal;
    QPoint m_windowAtPress;
};

} // namespace WorkspaceFeature
