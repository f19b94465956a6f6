#pragma once

#include <QFont>

namespace DesignSystem {

// The application's fonts: the desktop's general font (or its fixed-pitch font for code) at
// the given size in logical pixels, so a size of 13 draws 13 pixels high whatever the
// screen's dots per inch. Each is built once, on first use.
struct CraftelFont {
    static const QFont& pageTitle();    // 22, semibold
    static const QFont& headline();     // 15, semibold
    static const QFont& body();         // 13
    static const QFont& label();        // 12.5, medium
    static const QFont& caption();      // 11.5
    static const QFont& sectionLabel(); // 11, semibold
    static constexpr qreal sectionTracking = 0.66; // letter spacing of section labels, in pixels
    static const QFont& code();         // 12.5, fixed pitch
    static constexpr qreal codeLineHeight = 20;
    static const QFont& micro();        // 10.5, bold

    // A system font of `pixelSize` logical pixels (fractions kept) at `weight`.
    static QFont system(qreal pixelSize, QFont::Weight weight = QFont::Normal);
    static QFont monospaced(qreal pixelSize, QFont::Weight weight = QFont::Normal);
};

} // namespace DesignSystem
