/*
 * Builds the application's text fonts from the desktop's general and fixed-pitch fonts. The named
 * getters keep their fonts in function-local statics, filled through system() or monospaced(), and
 * both of those end in sized(), which turns pixels into points. The screen's DPI is read when a
 * font is built, not when it is drawn with.
 */
#include "DesignSystem/CraftelFont.h"

#include "DesignSystem/ApplicationOwned.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace DesignSystem {
namespace {

// QFont takes whole pixel sizes only; a point size converted with the logical DPI that Qt
// itself uses keeps the half-pixel sizes (12.5, 11.5, 10.5) exact.
QFont sized(QFont font, qreal pixelSize, QFont::Weight weight)
{
    // Without a QGuiApplication or a primary screen the DPI stays 96, where a size of 12.5 pixels
    // becomes 12.5 * 72 / 96 = 9.375 points.
    qreal dpi = 96;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            dpi = screen->logicalDotsPerInchY();
    }
    // The size must be above zero, since QFont refuses a point size of zero or less.
    font.setPointSizeF(pixelSize * 72.0 / dpi);
    font.setWeight(weight);
    return font;
}

} // namespace

QFont CraftelFont::system(qreal pixelSize, QFont::Weight weight)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::GeneralFont), pixelSize, weight);
}

QFont CraftelFont::monospaced(qreal pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The hint and the fixed-pitch flag steer Qt's font matching towards another fixed-width
    // family if the system's own can't be matched.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return sized(font, pixelSize, weight);
}

// Held by the application, which they must not outlive.
const QFont& CraftelFont::pageTitle()
{
    static const ApplicationOwned<QFont> font([] { return system(22, QFont::DemiBold); });
    return font.get();
}

const QFont& CraftelFont::headline()
{
    static const ApplicationOwned<QFont> font([] { return system(15, QFont::DemiBold); });
    return font.get();
}

const QFont& CraftelFont::body()
{
    static const ApplicationOwned<QFont> font([] { return system(13); });
    return font.get();
}

const QFont& CraftelFont::label()
{
    static const ApplicationOwned<QFont> font([] { return system(12.5, QFont::Medium); });
    return font.get();
}

const QFont& CraftelFont::caption()
{
    static const ApplicationOwned<QFont> font([] { return system(11.5); });
    return font.get();
}

const QFont& CraftelFont::sectionLabel()
{
    static const ApplicationOwned<QFont> font([] { return system(11, QFont::DemiBold); });
    return font.get();
}

const QFont& CraftelFont::code()
{
    static const ApplicationOwned<QFont> font([] { return monospaced(12.5); });
    return font.get();
}

const QFont& CraftelFont::micro()
{
    static const ApplicationOwned<QFont> font([] { return system(10.5, QFont::Bold); });
    return font.get();
}

} // namespace DesignSystem
