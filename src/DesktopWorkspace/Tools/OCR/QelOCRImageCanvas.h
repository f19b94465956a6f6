#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace DesktopWorkspace {

class QelOCRModel;

// Lines read with low confidence: their boxes and the status line of a result holding them.
inline constexpr DesignSystem::CraftelDynamicColor qelOCRUncertainColor = DesignSystem::craftelDynamic(0xF08A00, 0xFF9F0A);

// The loaded image fitted to the card's width, dimmed while it is read, with the recognised
// line boxes over it and, in crop mode, the drag selection. All boxes are painted by this one
// widget; hover finds the line under the pointer.
class QelOCRImageCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit QelOCRImageCanvas(QelOCRModel &model, QWidget *parent = nullptr);

    bool isCropping() const { return m_cropping; }
    // Entering or leaving crop mode drops any selection.
    void setCropping(bool on);
    std::optional<QRectF> cropRect() const { return m_cropRect; }
    // Where the image is drawn inside the widget.
    QRectF imageRect() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void croppingChanged(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void paintBoxes(QPainter &painter, const QRectF &image) const;
    void paintCropLayer(QPainter &painter, const QRectF &image) const;
    std::optional<int> lineAt(QPointF point) const;
    QSizeF displaySize(qreal width) const;

    QelOCRModel &m_model;
    // The image scaled to its drawn size once, so hovering and cropping repaint cheaply.
    QPixmap m_scaled;
    qint64 m_scaledKey = 0;
    bool m_cropping = false;
    std::optional<QPointF> m_pressAt;
    std::optional<QPointF> m_cropStart;
    std::optional<QRectF> m_cropRect;
};

} // namespace DesktopWorkspace
