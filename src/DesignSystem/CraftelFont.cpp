#include "DesignSystem/CraftelFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace DesignSystem {
namespace {

// QFont takes whole pixel sizes only; a point size converted with the logical DPI that Qt
// itself uses keeps the half-pixel sizes (12.5, 11.5, 10.5) exact.
QFont sized(QFont font, qreal pixelSize, QFont::Weight weight)
{
    qreal dpi = 96;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            dpi = screen->logicalDotsPerInchY();
    }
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
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return sized(font, pixelSize, weight);
}

const QFont& CraftelFont::pageTitle() { static const QFont font = system(22, QFont::DemiBold); return font; }
const QFont& CraftelFont::headline() { static const QFont font = system(15, QFont::DemiBold); return font; }
const QFont& CraftelFont::body() { static const QFont font = system(13); return font; }
const QFont& CraftelFont::label() { static const QFont font = system(12.5, QFont::Medium); return font; }
const QFont& CraftelFont::caption() { static const QFont font = system(11.5); return font; }
const QFont& CraftelFont::sectionLabel() { static const QFont font = system(11, QFont::DemiBold); return font; }
const QFont& CraftelFont::code() { static const QFont font = monospaced(12.5); return font; }
const QFont& CraftelFont::micro() { static const QFont font = system(10.5, QFont::Bold); return font; }

} // namespace DesignSystem
