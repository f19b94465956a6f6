#pragma once

#include <QString>
#include <QStringView>

namespace DesktopWorkspace {

// The character sets of the URL tools, kept besides ASCII letters and digits.
inline constexpr QStringView percentComponentSet = u"-_.!~*'()";      // encodeURIComponent
inline constexpr QStringView percentFullURISet = u"-_.!~*'();,/?:@&=+$#"; // encodeURI
inline constexpr QStringView percentFormSet = u"*-._ ";                // a form body, before " " becomes "+"

// Every scalar except ASCII letters, digits and the ASCII characters of `keep` as its
// UTF-8 bytes, each "%XX" in upper-case hex. A non-ASCII character in `keep` is still encoded.
QString percentEncode(QStringView text, QStringView keep);

} // namespace DesktopWorkspace
