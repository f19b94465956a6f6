/*
 * Shows the image being read, with a box over each recognised line, and lets the user hover over
 * lines or drag out a crop. Painting prefers two bitmaps prepared in the background, the scaled
 * image and the box layer; each carries the inputs it was made from, and paintEvent uses it only
 * while those match the current state. A mismatch requests a new bitmap, whose arrival triggers
 * another repaint. Geometry starts from imageRect, which painting, hit testing and cropping share.
 * Crop positions are kept relative to the image's top left and become fractions of the image only
 * when handed to the model.
 */
#include "DesktopWorkspace/Tools/OCR/QelOCRImageCanvas.h"

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelBandedPaint.h"
#include "ScreenKit/QelColors.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRModel.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace DesktopWorkspace {

namespace {

constexpr qreal padding = 20;

// Boxes come as fractions of the image and grow by 2 on each side. With the image at (20, 20)
// sized 400 by 200, a box at 0.25, 0.5 sized 0.5 by 0.1 becomes (118, 118) sized 204 by 24. Hit
// testing uses the same rectangle, so the margin reacts too.
QRectF boxRect(const QRectF &box, const QRectF &image)
{
    return QRectF(image.left() + box.x() * image.width() - 2, image.top() + box.y() * image.height() - 2,
                  box.width() * image.width() + 4, box.height() * image.height() + 4);
}

QColor withAlpha(QColor color, qreal alpha)
{
    // Multiplies rather than replaces, so a colour that is already half transparent stays
    // proportionally fainter: 0.5 times 0.20 gives 0.10.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

QPainterPath framePath(const QRectF &image)
{
    QPainterPath frame;
    frame.addRoundedRect(image, 6, 6);
    return frame;
}

// Called from paintEvent and from the box layer's worker, so it takes resolved colours and plain
// values and touches neither widget nor model. Later lines cover earlier ones; lineAt relies on
// that order.
void paintBoxes(QPainter &painter, const QRectF &image, const QList<QelOCRLine> &lines, std::optional<int> hovered,
                bool marksUncertain, const QColor &accent, const QColor &uncertain)
{
    for (const QelOCRLine &line : lines) {
        const bool isUncertain = marksUncertain && line.confidence < QelOCRModel::lowConfidence;
        const bool isHovered = hovered == line.id;
        const QColor color = isUncertain ? uncertain : accent;
        const QRectF box = boxRect(line.box, image);
        QPainterPath ring;
        ring.addRoundedRect(box, 3.5, 3.5);
        QPainterPath inner;
        inner.addRoundedRect(box.adjusted(1, 1, -1, -1), 2.5, 2.5);
        painter.fillPath(inner, withAlpha(color, isHovered ? 0.20 : 0.08));
        // Under the path's default odd-even rule the inner shape cuts a hole, leaving a border 1
        // wide. A winding fill would cover the text.
        ring.addPath(inner);
        painter.fillPath(ring, withAlpha(color, isHovered ? 0.90 : 0.55));
    }
}

} // namespace

QelOCRImageCanvas::QelOCRImageCanvas(QelOCRModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("ocr.image"));
    // Without tracking, moves arrive only while a button is held, and hovering would not work.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A new image can need another height, so the layout is asked again as well as the paint.
    connect(&m_model, &QelModel::changed, this, [this] {
        updateGeometry();
        update();
    });
    connect(&m_scaled, &QelLatestWorkBase::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_boxLayer, &QelLatestWorkBase::valueChanged, this, qOverload<>(&QWidget::update));
}

// Drops any drag in progress even if the mode stays the same; the cursor and the signal follow
// real changes only. The member is set before the signal, so receivers already see the new mode.
void QelOCRImageCanvas::setCropping(bool on)
{
    m_cropStart.reset();
    m_cropRect.reset();
    m_pressAt.reset();
    if (m_cropping != on) {
        m_cropping = on;
        if (on)
            setCursor(Qt::CrossCursor);
        else
            unsetCursor();
        Q_EMIT croppingChanged(on);
    }
    update();
}

// An image of 800 by 600 pixels in a width of 400 is shown 360 wide, as 400 less twice the padding
// is below 800, and 270 high. No image, or a width of 40 or less, gives an empty size.
QSizeF QelOCRImageCanvas::displaySize(qreal width) const
{
    const QImage &image = m_model.image();
    if (image.isNull())
        return {};
    const QSizeF natural = image.deviceIndependentSize();
    // Never wider than the bitmap's pixel width, aspect ratio kept.
    const qreal shown = std::min({width - 2 * padding, qreal(image.width())});
    if (shown <= 0 || natural.width() <= 0)
        return {};
    return {shown, shown * natural.height() / natural.width()};
}

QRectF QelOCRImageCanvas::imageRect() const
{
    const QSizeF size = displaySize(width());
    return QRectF(QPointF((width() - size.width()) / 2, padding), size);
}

QSize QelOCRImageCanvas::sizeHint() const
{
    return {400, heightForWidth(400)};
}

int QelOCRImageCanvas::heightForWidth(int width) const
{
    // Rounded up so a fractional height is not cut off: 270 gives 310 with the padding, and no
    // image gives 40.
    return int(std::ceil(displaySize(width).height() + 2 * padding));
}

void QelOCRImageCanvas::paintEvent(QPaintEvent *)
{
    const QImage &image = m_model.image();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = imageRect();
    const QPainterPath frame = framePath(rect);
    const qreal opacity = m_model.status().kind == QelOCRModel::Status::Kind::running ? 0.55 : 1;
    const ScaledImage &scaled = m_scaled.value();
    // The image, its place and the screen's pixel ratio must all match; a bitmap made for an older
    // size would land in the wrong spot or look blurred.
    const bool scaledShown = scaled.key == image.cacheKey() && scaled.rect == rect
        && scaled.image.devicePixelRatio() == devicePixelRatioF();
    painter.save();
    if (scaledShown) {
        // Unclipped and unscaled, the image is a plain blend rather than a fill of Qt's shared pool.
        painter.setOpacity(opacity);
        painter.drawImage(scaled.origin, scaled.image);
        painter.setOpacity(1);
        painter.setClipPath(frame);
    } else {
        // Until the worker delivers, the original is scaled during painting, so the image is
        // visible at once.
        requestScaled(image, rect);
        painter.setClipPath(frame);
        painter.setOpacity(opacity);
        painter.drawImage(rect, image);
        painter.setOpacity(1);
    }
    const std::optional<Boxes> boxes = currentBoxes(rect);
    const BoxLayer &layer = m_boxLayer.value();
    const bool layerShown = boxes && layer.boxes == *boxes;
    if (boxes && !layerShown) {
        requestBoxLayer(*boxes);
        // If only the hover, colours or size changed, the boxes are painted directly so they
        // follow without delay. For a new image or new lines nothing is drawn until the layer
        // arrives.
        if (layer.boxes.image == boxes->image && layer.boxes.lines == boxes->lines)
            paintBoxes(painter, rect, boxes->lines, boxes->hovered, boxes->marksUncertain, boxes->accent, boxes->uncertain);
    }
    painter.restore();
    // The layer is clipped already; drawn unclipped and unscaled it is a plain blend.
    if (layerShown)
        painter.drawImage(layer.origin, layer.image);
    if (m_cropping) {
        painter.save();
        painter.setClipPath(frame);
        paintCropLayer(painter, rect);
        painter.restore();
    }
    painter.setPen(QPen(DesignSystem::CraftelColor::hairline.resolve(), 1));
    // The half-pixel inset keeps the 1 wide line inside the image's edge.
    painter.setBrush(Qt::NoBrush);
    qelPaintInBands(painter, rect.toAlignedRect(), [&] { painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6); });
}

void QelOCRImageCanvas::requestScaled(const QImage &image, const QRectF &rect)
{
    const qreal ratio = devicePixelRatioF();
    const std::tuple request{image.cacheKey(), rect, ratio};
    const QSize pixels = (rect.size() * ratio).toSize();
    // Each repaint before the result arrives comes through here, so an identical request must not
    // be submitted again.
    if (request == m_requested || pixels.isEmpty())
        return;
    m_requested = request;
    m_scaled.submit(true, [image, rect, pixels, ratio] {
        // The captured QImage shares its pixels and cache key with the model's image and stays
        // valid if the model moves on. The format needs an alpha channel for the corners to be
        // cleared, and the origin is rounded to a whole device pixel: at ratio 1.5, 20.5 becomes
        // 31 / 1.5.
        ScaledImage scaled{image.cacheKey(), rect,
                           image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                           QPointF((rect.topLeft() * ratio).toPoint()) / ratio};
        scaled.image.setDevicePixelRatio(ratio);
        // What lies outside the rounded frame is cleared, as the frame's clip would.
        QPainterPath outside;
        outside.addRect(QRectF(QPointF(), QSizeF(pixels) / ratio));
        outside.addPath(framePath(rect.translated(-scaled.origin)));
        QPainter painter(&scaled.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.fillPath(outside, Qt::black);
        return scaled;
    });
}

std::optional<QelOCRImageCanvas::Boxes> QelOCRImageCanvas::currentBoxes(const QRectF &image) const
{
    if (!m_model.showsBoxes() || m_model.status().kind != QelOCRModel::Status::Kind::done || m_model.lines().isEmpty())
        return std::nullopt;
    // Gathers everything the layer's look depends on, so one comparison tells whether it is stale.
    // Colours are resolved here, before the worker starts, and a changed accent makes a new
    // request.
    return Boxes{m_model.image().cacheKey(),
                 m_model.lines(),
                 m_model.hoveredLine(),
                 m_model.marksUncertain(),
                 QelChromeColors::currentAccent().resolve(),
                 qelOCRUncertainColor.resolve(),
                 image,
                 devicePixelRatioF()};
}

void QelOCRImageCanvas::requestBoxLayer(const Boxes &boxes)
{
    if (m_requestedBoxes == boxes)
        return;
    m_requestedBoxes = boxes;
    m_boxLayer.submit(true, [boxes] {
        // The layer covers the image's frame out to whole device pixels, so it lands on the
        // pixels the boxes would have been filled on.
        const QRect pixels = QRectF(boxes.rect.topLeft() * boxes.ratio, boxes.rect.size() * boxes.ratio).toAlignedRect();
        BoxLayer layer{boxes, QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied), QPointF(pixels.topLeft()) / boxes.ratio};
        layer.image.setDevicePixelRatio(boxes.ratio);
        layer.image.fill(Qt::transparent);
        QPainter painter(&layer.image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Shifts the layer so that paintBoxes can keep using widget coordinates.
        painter.translate(-layer.origin);
        painter.setClipPath(framePath(boxes.rect));
        paintBoxes(painter, boxes.rect, boxes.lines, boxes.hovered, boxes.marksUncertain, boxes.accent, boxes.uncertain);
        return layer;
    });
}

void QelOCRImageCanvas::paintCropLayer(QPainter &painter, const QRectF &image) const
{
    painter.fillRect(image, QColor(0, 0, 0, m_cropRect ? 71 : 31));
    if (!m_cropRect)
        return;
    const QRectF selection = m_cropRect->translated(image.topLeft());
    painter.fillRect(selection, QColor(255, 255, 255, 31));
    QPen pen(QelChromeColors::currentAccent().resolve(), 1.5);
    // Dash lengths count in pen widths, so dividing by 1.5 gives dashes of 5 and gaps of 3.
    pen.setDashPattern({5.0 / 1.5, 3.0 / 1.5});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(selection.adjusted(0.75, 0.75, -0.75, -0.75));
}

std::optional<int> QelOCRImageCanvas::lineAt(QPointF point) const
{
    if (m_cropping || !m_model.showsBoxes() || m_model.status().kind != QelOCRModel::Status::Kind::done)
        return std::nullopt;
    const QRectF image = imageRect();
    const QList<QelOCRLine> &lines = m_model.lines();
    // Goes backwards so that, where boxes overlap, the one painted on top is found. The result is
    // the line's id, not its index.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (boxRect(it->box, image).contains(point))
            return it->id;
    return std::nullopt;
}

void QelOCRImageCanvas::mousePressEvent(QMouseEvent *event)
{
    if (m_cropping && event->button() == Qt::LeftButton)
        m_pressAt = event->position() - imageRect().topLeft();
}

void QelOCRImageCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_cropping) {
        m_model.setHoveredLine(lineAt(event->position()));
        return;
    }
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton))
        return;
    const QRectF image = imageRect();
    const QPointF at = event->position() - image.topLeft();
    // A drag starts once it has moved 2 points.
    if (!m_cropStart && std::hypot(at.x() - m_pressAt->x(), at.y() - m_pressAt->y()) < 2)
        return;
    if (!m_cropStart)
        m_cropStart = m_pressAt;
    // Taking the smaller corner and absolute differences lets a drag go in any direction: from
    // (100, 80) to (40, 150) gives a rectangle at (40, 80) sized 60 by 70.
    const QPointF clamped(std::clamp(at.x(), 0.0, image.width()), std::clamp(at.y(), 0.0, image.height()));
    m_cropRect = QRectF(QPointF(std::min(clamped.x(), m_cropStart->x()), std::min(clamped.y(), m_cropStart->y())),
                        QSizeF(std::abs(clamped.x() - m_cropStart->x()), std::abs(clamped.y() - m_cropStart->y())));
    update();
}

void QelOCRImageCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_cropping || event->button() != Qt::LeftButton)
        return;
    m_pressAt.reset();
    if (!m_cropStart)
        return; // a click without a drag changes nothing
    const QRectF image = imageRect();
    // Copied first, because setCropping clears m_cropRect.
    const std::optional<QRectF> selection = m_cropRect;
    setCropping(false);
    if (selection && image.width() > 0 && image.height() > 0)
        m_model.crop(QRectF(selection->x() / image.width(), selection->y() / image.height(),
                            selection->width() / image.width(), selection->height() / image.height()));
}

void QelOCRImageCanvas::leaveEvent(QEvent *event)
{
    // No moves arrive once the pointer has left, so the last line would stay highlighted.
    m_model.setHoveredLine(std::nullopt);
    QWidget::leaveEvent(event);
}

bool QelOCRImageCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<int> id = lineAt(help->pos());
        const QList<QelOCRLine> &lines = m_model.lines();
        // With no line under the pointer the id is empty and equals no line's id, so the search
        // ends at end() and the tooltip is hidden.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QelOCRLine &l) { return l.id == id; });
        if (id && line != lines.end())
            QToolTip::showText(help->globalPos(), QStringLiteral("%1% confidence").arg(line->confidence), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace DesktopWorkspace
