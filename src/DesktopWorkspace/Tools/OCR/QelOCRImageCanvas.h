#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRLine.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <tuple>
#include <utility>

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
    struct ScaledImage
    {
        qint64 key = 0; // the source image's cache key
        QRectF rect; // where it is drawn
        QImage image; // its corners cut to the frame, so it is drawn unclipped
        QPointF origin; // where the image is drawn, on a whole device pixel
    };

    // Everything the line boxes' look depends on.
    struct Boxes
    {
        qint64 image = 0; // the image's cache key
        QList<QelOCRLine> lines;
        std::optional<int> hovered;
        bool marksUncertain = false;
        QColor accent;
        QColor uncertain;
        QRectF rect; // where the image is drawn
        qreal ratio = 1;
        friend bool operator==(const Boxes &, const Boxes &) = default;
    };
    struct BoxLayer
    {
        Boxes boxes;
        QImage image; // the boxes alone, clipped to the image's frame, on a transparent ground
        QPointF origin; // where the layer is drawn, on a whole device pixel
    };

    // Scales `image` to fill `rect` on the pool unless that is already asked for.
    void requestScaled(const QImage &image, const QRectF &rect);
    // What the boxes show now, or nothing while they are hidden.
    std::optional<Boxes> currentBoxes(const QRectF &image) const;
    // Draws the layer of `boxes` on the pool unless that is already asked for.
    void requestBoxLayer(const Boxes &boxes);
    void paintCropLayer(QPainter &painter, const QRectF &image) const;
    std::optional<int> lineAt(QPointF point) const;
    QSizeF displaySize(qreal width) const;

    QelOCRModel &m_model;
    // The image smoothly scaled to its drawn size once, beside the main thread, so loading,
    // hovering and cropping repaint cheaply; until it arrives the image is drawn unsmoothed.
    QelLatestWork<ScaledImage> m_scaled{{}, this};
    std::tuple<qint64, QRectF, qreal> m_requested;
    // Three hundred antialiased boxes take milliseconds to fill, so they are drawn into a layer
    // beside the main thread and the canvas draws the layer. A hover or size change paints them
    // directly until its layer comes; a new result shows its boxes once their layer is drawn.
    QelLatestWork<BoxLayer> m_boxLayer{{}, this};
    std::optional<Boxes> m_requestedBoxes;
    bool m_cropping = false;
    std::optional<QPointF> m_pressAt;
    std::optional<QPointF> m_cropStart;
    std::optional<QRectF> m_cropRect;
};

} // namespace DesktopWorkspace
