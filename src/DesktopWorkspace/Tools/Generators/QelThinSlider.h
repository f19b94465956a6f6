#pragma once

#include <QWidget>

namespace DesktopWorkspace {

// A slim slider: a 4-point track with the accent filled up to the value's share of the range,
// 20 points high, as wide as offered. Dragging anywhere on it sets the value under the pointer;
// it draws a value outside its range clamped, and steps only within the range.
class QelThinSlider : public QWidget
{
    Q_OBJECT

public:
    QelThinSlider(double value, double lower, double upper, QWidget *parent = nullptr);

    double value() const { return m_value; }
    // Shows `value` without reporting it.
    void setValue(double value);
    double lower() const { return m_lower; }
    double upper() const { return m_upper; }
    // The filled share of the track, 0...1.
    double fraction() const;

    // One step up to at most the upper bound; a value already there or above is left alone.
    void increment();
    // One step down to at least the lower bound; a value already there or below is left alone.
    void decrement();

    QSize sizeHint() const override { return {160, 20}; }

Q_SIGNALS:
    // The user moved the slider.
    void valueEdited(double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void dragTo(double x);
    void edit(double value);

    double m_value;
    double m_lower;
    double m_upper;
};

} // namespace DesktopWorkspace
