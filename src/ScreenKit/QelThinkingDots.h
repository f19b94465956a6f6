#pragma once

#include <QWidget>

#include <functional>

class QTimer;

namespace DesktopWorkspace {

// Three dots that rise and brighten one after the other while an answer is being written:
// a 1.2-second cycle, each dot an eighth of it behind the one before. All motion is read from
// the clock, so every dots view on screen moves in step; the frame timer runs only while the
// view is shown.
class QelThinkingDots : public QWidget
{
    Q_OBJECT

public:
    // Seconds since 1 January 2001, UTC.
    using Clock = std::function<double()>;

    explicit QelThinkingDots(QWidget *parent = nullptr);
    QelThinkingDots(Clock clock, QWidget *parent);

    static double referenceSeconds();
    // How far dot `index` is raised and lit at `seconds`: 0 at rest to 1 at its height.
    static double level(int index, double seconds);
    // 0.25 at rest to 1.
    static double opacity(int index, double seconds) { return 0.25 + 0.75 * level(index, seconds); }
    // Upward, in points.
    static double lift(int index, double seconds) { return 2 * level(index, seconds); }

    bool isAnimating() const;
    QSize sizeHint() const override { return {23, 7}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Clock m_clock;
    QTimer *m_frames;
};

} // namespace DesktopWorkspace
