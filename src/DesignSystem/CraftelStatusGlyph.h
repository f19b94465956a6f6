#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QWidget>

#include <array>

class QPainter;

namespace DesignSystem {

// The small round status mark beside a result: a tick for ok, an exclamation mark for an error,
// a warning triangle, an "i" for information and an empty ring for no status. Decorative: the
// text beside it carries the meaning, so it has no accessible name.
class CraftelStatusGlyph : public QWidget {
    Q_OBJECT

public:
    enum class Kind { ok, error, warning, info, none };
    static constexpr std::array<Kind, 5> allKinds{Kind::ok, Kind::error, Kind::warning, Kind::info, Kind::none};

    static const CraftelDynamicColor& color(Kind kind);

    CraftelStatusGlyph(Kind kind, qreal size, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    qreal glyphSize() const { return m_size; }
    void setGlyphSize(qreal size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Draws the glyph of `kind` filling `rect` (the two axes scale independently).
    static void draw(QPainter& painter, const QRectF& rect, Kind kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    qreal m_size;
};

} // namespace DesignSystem
