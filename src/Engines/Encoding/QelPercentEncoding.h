#pragma once

#include <QString>
#include <QStringView>

namespace DesktopWorkspace {

// The character sets of the URL tools, kept besides ASCII letters and digits.
inline constexpr QStringView percentComponentSet = u"-_.!~*'()";          // encodeURIComponent
inline constexpr QStringView percentFullURISet = u"-_.!~*'();,/?:@&=+$#"; // encodeURI
inline constexpr QStringView percentFormSet = u"*-._ ";                   // a form body, before " " becomes "+"

// Keeps every ASCII letter and digit and every character of `allowed`; writes every other
// scalar (all non-ASCII ones included) as its UTF-8 bytes, each "%" and two upper-case hex
// digits. An unpaired surrogate is written as U+FFFD. Never fails.
QString percentEncode(QStringView text, QStringView allowed);

} // namespace DesktopWorkspace
