#pragma once

#include "NativeEditor/SyntaxTokens.h"

#include <QColor>
#include <QTextCharFormat>

namespace NativeEditor {

// The token colours: fixed sRGB values that stay the same in light and dark. The base of every
// language but shell is the palette's primary text colour, which does follow the appearance.
struct SyntaxColors {
    static QColor of(TokenRole role);
    // A foreground format in that colour, one shared instance per role.
    static const QTextCharFormat& format(TokenRole role);
};

} // namespace NativeEditor
