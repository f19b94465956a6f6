#pragma once

#include <QString>
#include <QStringView>

namespace StructuredData::YAMLPlainScalar {

// Whether a YAML reader takes `text`, written without quotes, for another type than a
// string: a null, a Boolean, an integer, a float or a timestamp under the YAML 1.1
// types (what PyYAML and most Compose and CI readers apply: yes/no/on/off/y/n in any
// case, octal 017, 0b1, 1_000, sexagesimal 22:22, .inf, 2023-04-11T09:12:33Z, the
// merge key <<) or under the 1.2 core schema (0o17, 0x1F, 1e3).
bool resolvesToOtherType(QStringView text);

// Whether `text` may be written as a plain scalar, as a mapping value or key or a list
// item, and still be read back as exactly this string by YAML 1.1 and 1.2 readers: no
// other type (above), no indicator at its start, no ": " or " #" inside, no line
// break (YAML 1.1's next-line and line and paragraph separators included), no blank or
// colon at an end. Every YAML writer asks this before leaving a
// string unquoted.
bool isPlainString(QStringView text);

// In a double-quoted scalar written from `from` on, the next-line character U+0085 as its
// escape: YAML 1.1 readers take it for a line break and fold it into a space.
void escapeNextLine(QString &text, qsizetype from = 0);

// A JSON number token as YAML 1.1 and 1.2 readers both read it as that number: a point
// and an exponent sign are added where 1.1 would take the token for text (1e5 becomes
// 1.0e+5); every other token is returned as it is.
QString number(QString jsonToken);

} // namespace StructuredData::YAMLPlainScalar
