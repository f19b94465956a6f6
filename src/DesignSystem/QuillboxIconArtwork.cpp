#include "DesignSystem/QuillboxIconArtwork.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

namespace DesignSystem {
namespace {

QPainterPath roundedSquare(qreal x, qreal y, qreal edge, qreal radius)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(QRectF(x, y, edge, edge), radius, radius);
    return path;
}

} // namespace

void QuillboxIconArtwork::draw(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The artwork is laid out with y growing upwards, the second tile above and right of the
    // first; Qt's y grows downwards, so the tiles' y origins are mirrored about the canvas.
    const QPainterPath base = roundedSquare(100, 100, 824, 185);
    const QPainterPath first = roundedSquare(262, 1024 - 262 - 340, 340, 72);
    const QPainterPath second = roundedSquare(422, 1024 - 422 - 340, 340, 72);
    painter.fillPath(base, QColor::fromRgbF(0.1843137254901961f, 0.43529411764705883f, 0.8705882352941177f));
    painter.fillPath(first, Qt::white);
    painter.fillPath(second, QColor::fromRgbF(1.0f, 0.8313725490196079f, 0.23137254901960785f));
    // The overlap as a shape of its own rather than a clip, which an SVG document keeps.
    painter.fillPath(first.intersected(second), QColor::fromRgbF(1.0f, 0.9450980392156862f, 0.6588235294117647f));
    painter.restore();
}

QByteArray QuillboxIconArtwork::png(int edge)
{
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.scale(edge / 1024.0, edge / 1024.0);
        draw(painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray QuillboxIconArtwork::svg()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(1024, 1024));
    generator.setViewBox(QRect(0, 0, 1024, 1024));
    generator.setTitle(QStringLiteral("Quillbox"));
    {
        QPainter painter(&generator);
        draw(painter);
    }
    return bytes;
}

QList<HostPlatform::DesktopEntry::IconImage> QuillboxIconArtwork::desktopIcons()
{
    QList<HostPlatform::DesktopEntry::IconImage> icons;
    for (const int edge : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QString size = QString::number(edge) + u'x' + QString::number(edge);
        icons.append({size, QStringLiteral("png"), png(edge)});
    }
    icons.append({QStringLiteral("scalable"), QStringLiteral("svg"), svg()});
    return icons;
}

} // namespace DesignSystem
