#pragma once

#include "DesignSystem/ToolGlyph.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;

namespace DesignSystem {

// One tool glyph drawn at 68% of a size × size square, on a dark or light surface: white (dark)
// or primary text (light) strokes with accent parts, or one caller colour for both. `active` is
// carried for the caller and changes nothing drawn. Hidden from accessibility.
class ToolIcon : public QWidget {
    Q_OBJECT

public:
    enum class Surface { dark, light };

    ToolIcon(ToolGlyph glyph, qreal size, Surface surface, bool active = false,
             std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

    ToolGlyph glyph() const { return m_glyph; }
    void setGlyph(ToolGlyph glyph);
    qreal iconSize() const { return m_size; }
    void setIconSize(qreal size);
    Surface surface() const { return m_surface; }
    void setSurface(Surface surface);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    std::optional<QColor> color() const { return m_color; }
    void setColor(std::optional<QColor> color);

    // The edge of the drawn glyph: 68% of the square.
    static qreal glyphSize(qreal size) { return size * 0.68; }
    static void paint(QPainter& painter, const QRectF& square, ToolGlyph glyph, Surface surface,
                      const std::optional<QColor>& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ToolGlyph m_glyph;
    qreal m_size;
    Surface m_surface;
    bool m_active;
    std::optional<QColor> m_color;
};

} // namespace DesignSystem
