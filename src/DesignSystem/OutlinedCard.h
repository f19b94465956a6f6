#pragma once

#include <QWidget>

namespace DesignSystem {

// A card of the feature screens: the surface colour in a rounded rectangle with a 1-pixel
// hairline border drawn inside it, its children kept clear of the corners.
class OutlinedCard : public QWidget {
    Q_OBJECT

public:
    explicit OutlinedCard(qreal radius = 14, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qreal m_radius;
};

} // namespace DesignSystem
