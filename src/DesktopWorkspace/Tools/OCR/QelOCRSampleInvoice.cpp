/*
 * Paints one fixed invoice on a 1000 × 620 canvas, either through a painter the caller supplies or
 * into a new image. sampleInvoiceImage prepares a scaled image and hands its painter to
 * sampleInvoice, so both routes give the same layout. Positions are logical units, and text goes
 * through helpers that place it by its top-left corner or its right edge.
 */
#include "DesktopWorkspace/Tools/OCR/QelOCRModel.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

namespace DesktopWorkspace {

namespace {

QFont systemFont(int pixelSize, bool bold = false)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The text's top-left corner at `origin`.
void drawText(QPainter &painter, const QString &text, const QFont &font, const QColor &color, QPointF origin)
{
    painter.setFont(font);
    painter.setPen(color);
    // QPainter takes the baseline for a point, so the ascent turns the wanted top edge into one.
    painter.drawText(QPointF(origin.x(), origin.y() + QFontMetricsF(font).ascent()), text);
}

// The text ending at x = `right`.
void drawRightAligned(QPainter &painter, const QString &text, const QFont &font, const QColor &color, qreal right,
                      qreal top)
{
    drawText(painter, text, font, color, {right - QFontMetricsF(font).horizontalAdvance(text), top});
}

} // namespace

bool QelOCRModel::sampleInvoice(QPainter &painter)
{
    const QColor black(Qt::black);
    const QColor darkGray = QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3);
    const QColor gray = QColor::fromRgbF(0.5, 0.5, 0.5);
    const QColor rule = QColor::fromRgbF(0.87, 0.87, 0.87);

    painter.save();
    // Source mode overwrites what the target held, alpha included. SourceOver must be back before
    // the text, whose antialiased edges have to blend with the white.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRectF(0, 0, 1000, 620), Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::TextAntialiasing);

    drawText(painter, QStringLiteral("Invoice #2207"), systemFont(44, true), black, {60, 56});
    drawText(painter, QStringLiteral("Corvale Supply Co.  \u00B7  27 October 2026"), systemFont(24), darkGray, {60, 121});
    painter.fillRect(QRectF(60, 178, 880, 2), rule);

    struct Item
    {
        const char16_t *name;
        const char16_t *quantity;
        const char16_t *price;
    };
    static constexpr Item items[]{
        {u"USB-C Cable 2m", u"2", u"$18.00"},
        {u"Wireless Keyboard", u"1", u"$79.00"},
        {u"Laptop Stand", u"1", u"$45.50"},
        {u"Shipping", u"", u"$9.90"},
    };
    const QFont itemFont = systemFont(26);
    for (int row = 0; row < 4; ++row) {
        // Row tops fall at 206, 258, 310 and 362, which leaves the last row above the rule at 430.
        const qreal top = 206 + 52 * row;
        drawText(painter, QString::fromUtf16(items[row].name), itemFont, black, {60, top});
        if (const QString quantity = QString::fromUtf16(items[row].quantity); !quantity.isEmpty())
            drawText(painter, quantity, itemFont, darkGray, {620, top});
        drawRightAligned(painter, QString::fromUtf16(items[row].price), itemFont, black, 940, top);
    }

    painter.fillRect(QRectF(60, 430, 880, 2), rule);
    const QFont totalFont = systemFont(30, true);
    drawText(painter, QStringLiteral("Total"), totalFont, black, {60, 456});
    // The total is a literal and must be kept in step with the items: 2 × 18.00 + 79.00 + 45.50 +
    // 9.90 = 170.40.
    drawRightAligned(painter, QStringLiteral("$170.40"), totalFont, black, 940, 456);
    drawText(painter, QStringLiteral("Payment due within 14 days. Thank you for your order."), systemFont(22), gray,
             {60, 538});
    painter.restore();
    return true;
}

} // namespace DesktopWorkspace

namespace DesktopWorkspace {

QImage QelOCRModel::sampleInvoiceImage(qreal devicePixelRatio)
{
    QImage image(QSize(1000, 620) * devicePixelRatio, QImage::Format_RGB32);
    // Set before the painter opens, so that logical coordinates scale: a ratio of 2 maps 1000 ×
    // 620 onto 2000 × 1240 pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    sampleInvoice(painter);
    return image;
}

} // namespace DesktopWorkspace
