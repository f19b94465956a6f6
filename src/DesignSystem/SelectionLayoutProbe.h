#pragma once

#include <QWidget>

namespace DesignSystem {

class SelectionMeasurement;

// An invisible, zero-size widget placed in a screen whose layout a selection changes. When the
// screen it sits in lays out its children, the probe lets that pass run and then ends the
// measurement, so only the first layout after a begin() records a duration.
class SelectionLayoutProbe : public QWidget {
    Q_OBJECT

public:
    // The measurement must outlive the probe.
    explicit SelectionLayoutProbe(SelectionMeasurement& measurement, QWidget* parent = nullptr);

    SelectionMeasurement& measurement() const { return m_measurement; }
    // Asks for a layout pass of the screen (what an update of the probe does).
    void invalidate();

    QSize sizeHint() const override { return {0, 0}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void watch(QWidget* screen);

    SelectionMeasurement& m_measurement;
    QWidget* m_screen = nullptr;
};

} // namespace DesignSystem
