/*
 * Percent-encodes text scalar by scalar, copying ASCII letters, digits and allowed characters and
 * writing the rest as the hex of their UTF-8 bytes. An allowed character may lie outside ASCII,
 * but a surrogate is encoded even when listed.
 */
#include "DesktopWorkspace/Engines/QelPercentEncoding.h"

#include <QByteArray>

namespace DesktopWorkspace {

QString percentEncode(QStringView text, QStringView allowed)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    QString encoded;
    encoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t unit = c.unicode();
        const bool alphanumeric = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
            || (unit >= u'0' && unit <= u'9');
        if (alphanumeric || (!c.isSurrogate() && allowed.contains(c))) {
            encoded.append(c);
            continue;
        }
        char32_t scalar = unit;
        // Joins a surrogate pair into one scalar and skips its second half; a lone surrogate
        // becomes U+FFFD. U+00E9 ends as "%C3%A9".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        } else if (c.isSurrogate()) {
            scalar = 0xFFFD;
        }
        const QByteArray bytes = QString::fromUcs4(&scalar, 1).toUtf8();
        for (const char byte : bytes) {
            encoded.append(u'%');
            encoded.append(QLatin1Char(digits[uchar(byte) >> 4]));
            encoded.append(QLatin1Char(digits[uchar(byte) & 0xF]));
        }
    }
    return encoded;
}

} // namespace DesktopWorkspace
