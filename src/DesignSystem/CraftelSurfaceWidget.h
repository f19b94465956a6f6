#pragma once

#include "DesignSystem/CraftelSurface.h"

#include <QWidget>

namespace DesignSystem {

// A container drawn as a card surface. Its contents margins leave room for the shadow, so a
// layout set on it places children on the card itself.
class CraftelSurfaceWidget : public QWidget {
    Q_OBJECT

public:
    explicit CraftelSurfaceWidget(const CraftelSurface& surface, QWidget* parent = nullptr);

    const CraftelSurface& surface() const { return m_surface; }
    void setSurface(const CraftelSurface& surface);

    // The rectangle the card occupies, inside the shadow margins.
    QRectF surfaceRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateMargins();

    CraftelSurface m_surface;
};

} // namespace DesignSystem
