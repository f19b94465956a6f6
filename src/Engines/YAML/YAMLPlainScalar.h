#pragma once

#include <QString>
#include <QStringView>

#include <QtGlobal>

namespace StructuredData::YAMLPlainScalar {

// What a YAML reader takes `text`, a plain scalar, for under the YAML 1.2 core schema, as
// yq reads it: null (null, Null, NULL, ~, empty), a Boolean (true, True, TRUE and false
// likewise), an integer (decimal with an optional sign, 0o octal, 0x hexadecimal), a float
// (1e3, +1.5, .5, 1., .inf, -.Inf, .NaN) or else a string. Only ASCII digits make a number.
// Every YAML reader types its plain scalars so.
struct CoreValue
{
    enum class Kind { null, boolean, integer, real, string };
    Kind kind = Kind::string;
    bool boolean = false;
    qint64 integer = 0; // an integer that fits 64 bits
    double real = 0;    // a float, or an integer that does not fit
    // The text is also a JSON number token (1.50, 6.02e+23, a 20-digit ID), which a reader
    // that keeps number texts keeps as written.
    bool jsonToken = false;
};
CoreValue coreValue(QStringView text);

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
// colon at an end, no character YAML does not let a document hold. Every YAML writer asks
// this before leaving a string unquoted.
bool isPlainString(QStringView text);

// In a double-quoted scalar written from `from` on, each character YAML does not let a document
// hold (DEL, the C1 controls, U+FFFE, U+FFFF) as its escape, and the next-line character U+0085
// too: YAML 1.1 readers take it for a line break and fold it into a space.
void escapeUnprintable(QString &text, qsizetype from = 0);

// A JSON number token as YAML 1.1 and 1.2 readers both read it as that number: a point
// and an exponent sign are added where 1.1 would take the token for text (1e5 becomes
// 1.0e+5); every other token is returned as it is.
QString number(QString jsonToken);

} // namespace StructuredData::YAMLPlainScalar
