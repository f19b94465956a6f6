#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesignSystem/PaintedText.h"

#include <QFont>

class QPainter;

namespace DesignSystem {

// How the tool components set a piece of text: font, extra spacing between lines, wrapping, a
// line limit (the last line that fits is cut with an ellipsis) and the alignment of the lines.
struct ToolTextStyle {
    QFont font;
    qreal lineSpacing = 0; // added between lines
    bool wraps = true;
    int maximumLines = 0; // 0: no limit
    Qt::Alignment alignment = Qt::AlignLeft;
    qreal letterSpacing = 0;

    // The height the text needs at `width`.
    qreal height(const QString& text, qreal width) const;
    // Whether the text is cut with an ellipsis at `width` (the line limit, or a line that doesn't wrap).
    bool cuts(const QString& text, qreal width) const;
    // The width of the longest line when nothing wraps.
    qreal idealWidth(const QString& text) const;
    // Draws the text from the top of `rect`, in `color`.
    void draw(QPainter& painter, const QString& text, const QRectF& rect, const QColor& color) const;
};

// A piece of text in a palette colour, resolved when painted. The views of the design system use
// it for their captions and titles; it takes no input, and shows its whole text on hover when cut.
class ToolText : public PaintedText {
    Q_OBJECT

public:
    ToolText(const QString& text, const ToolTextStyle& style, const CraftelDynamicColor& color,
             QWidget* parent = nullptr);

    const ToolTextStyle& style() const { return m_style; }
    void setStyle(const ToolTextStyle& style);
    void setColor(const CraftelDynamicColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_style.wraps; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ToolTextStyle m_style;
    CraftelDynamicColor m_color;
};

} // namespace DesignSystem
