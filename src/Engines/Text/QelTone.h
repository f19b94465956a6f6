#pragma once

#include <QString>

namespace DesktopWorkspace {

// The colour vocabulary of highlighting and status marks. A tone names a role; which
// colour it is in the current appearance is decided where it is drawn.
struct QelTone
{
    enum Kind : quint8 {
        Custom, // a fixed sRGB colour: the low 24 bits of `rgb` (the top byte is kept but never drawn)
        Ink,
        Key,
        String,
        Number,
        Keyword,
        Punctuation,
        Dim,
        Dim2,
        Dim3,
        Faint,
        Red,
        RedDeep,
        Green,
        Rust,
        Purple,
        Pink,
        SigBlue,
    };

    Kind kind = Ink;
    quint32 rgb = 0; // 0xRRGGBB, only for Custom; compared and hashed whole

    constexpr QelTone() = default;
    constexpr QelTone(Kind k) : kind(k) {}
    static constexpr QelTone custom(quint32 rgb)
    {
        QelTone tone(Custom);
        tone.rgb = rgb;
        return tone;
    }

    friend constexpr bool operator==(const QelTone &, const QelTone &) = default;
};

// One coloured run of text.
struct QelToken
{
    QString text;
    QelTone color;

    friend bool operator==(const QelToken &, const QelToken &) = default;
};

} // namespace DesktopWorkspace
