/*
 * Percent-encodes text one character at a time: ASCII letters, digits and kept ASCII characters
 * pass through, and anything else becomes its UTF-8 bytes in hex. The kept characters go into a
 * bit set first, so each test is a single lookup.
 */
#include "DesktopWorkspace/Engines/QelPercentEncode.h"

#include <bitset>

namespace DesktopWorkspace {

QString percentEncode(QStringView text, QStringView keep)
{
    std::bitset<128> kept;
    for (const QChar c : keep)
        if (c.unicode() < 0x80)
            kept.set(c.unicode());
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size());
    const auto appendByte = [&](uchar byte) {
        out += u'%';
        out += QLatin1Char(hex[byte >> 4]);
        out += QLatin1Char(hex[byte & 0xF]);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            const bool alnum = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9');
            if (alnum || kept.test(unit))
                out += QChar(unit);
            else
                appendByte(uchar(unit));
            continue;
        }
        qsizetype units = 1;
        // A valid pair must reach toUtf8() together; U+1F600 then gives "%F0%9F%98%80", whereas
        // its halves would each become U+FFFD.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            units = 2;
        // toUtf8 writes an unpaired surrogate as U+FFFD, as the platform's string does.
        for (const char byte : text.sliced(i, units).toUtf8())
            appendByte(uchar(byte));
        i += units - 1;
    }
    return out;
}

} // namespace DesktopWorkspace
