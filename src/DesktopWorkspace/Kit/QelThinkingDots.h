#pragma once

#include <QWidget>

class QVariantAnimation;

namespace DesktopWorkspace {

// Three dots whose opacities pulse one after the other while the answer is being written:
// each an eighth of a 1.2-second cycle behind the one before, between 0.25 and 1.
class QelThinkingDots : public QWidget
{
    Q_OBJECT

public:
    explicit QelThinkingDots(QWidget *parent = nullptr);

    // The opacity of dot `index` at `phase` (0 to 1) of the cycle.
    static qreal opacity(int index, qreal phase);
    QSize sizeHint() const override { return {23, 5}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_cycle;
};

} // namespace DesktopWorkspace
