/*
 * Percent-encodes text in one pass over its UTF-16 units: a kept character is copied, a surrogate
 * pair is joined into one scalar, and the scalar is written as one to four UTF-8 bytes in hex.
 */
#include "Engines/Encoding/QelPercentEncoding.h"

#include <QByteArray>

namespace DesktopWorkspace {

QString percentEncode(QStringView text, QStringView allowed)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    QString encoded;
    encoded.reserve(text.size());
    const auto appendByte = [&](uchar byte) {
        encoded.append(u'%');
        encoded.append(QLatin1Char(digits[byte >> 4]));
        encoded.append(QLatin1Char(digits[byte & 0xF]));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t unit = c.unicode();
        const bool alphanumeric = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
            || (unit >= u'0' && unit <= u'9');
        // Surrogates are barred from the lookup, so half of a pair can never be copied on its own.
        // A "%" in the input is encoded too unless it is allowed, so encoding "%20" again gives
        // "%2520".
        if (alphanumeric || (!c.isSurrogate() && allowed.contains(c))) {
            encoded.append(c);
            continue;
        }
        char32_t scalar = unit;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // The extra step of i consumes the low half, which would otherwise be met again as
            // unpaired.
            scalar = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        } else if (c.isSurrogate()) {
            scalar = 0xFFFD;
        }
        // UTF-8 written out here: a long text has a space or a symbol every few characters.
        if (scalar < 0x80) {
            appendByte(uchar(scalar));
        } else if (scalar < 0x800) {
            appendByte(uchar(0xC0 | (scalar >> 6)));
            appendByte(uchar(0x80 | (scalar & 0x3F)));
        } else if (scalar < 0x10000) {
            // Three bytes hold 4 + 6 + 6 bits: U+20AC gives E2, 82, AC, written "%E2%82%AC".
            appendByte(uchar(0xE0 | (scalar >> 12)));
            appendByte(uchar(0x80 | ((scalar >> 6) & 0x3F)));
            appendByte(uchar(0x80 | (scalar & 0x3F)));
        } else {
            appendByte(uchar(0xF0 | (scalar >> 18)));
            appendByte(uchar(0x80 | ((scalar >> 12) & 0x3F)));
            appendByte(uchar(0x80 | ((scalar >> 6) & 0x3F)));
            appendByte(uchar(0x80 | (scalar & 0x3F)));
        }
    }
    return encoded;
}

} // namespace DesktopWorkspace
