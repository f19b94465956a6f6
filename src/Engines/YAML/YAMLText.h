#pragma once

#include "HostPlatform/Text.h"

#include <QString>
#include <QStringView>

#include <expected>
#include <optional>
#include <vector>

// Text helpers of the restricted YAML reader, shared by its two entry points.
namespace OpenAPIFeature::YAMLText {

// Cut at every line feed, carriage return, vertical tab, form feed, U+0085, U+2028 and
// U+2029, each ending one line (CR LF therefore ends two). The pieces view `text`.
std::vector<QStringView> splitYAMLLines(QStringView text);

// Without spaces, tabs and other Unicode space separators at both ends. Inline, with ASCII
// answered first: the reader trims every line and every part of one.
inline bool isTrimmable(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == u' ' || u == u'\t';
    return HostPlatform::Text::isWhitespace(c);
}
inline QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text[begin]))
        ++begin;
    while (end > begin && isTrimmable(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// The text before the comment, trimmed: the first "#" that starts the text or follows
// whitespace and stands outside quoted scalars. A quote opens one only where a scalar
// starts; "it's # c" is the plain scalar "it's". The text unchanged when there is none.
QStringView stripComment(QStringView text);

struct KeySplit
{
    QStringView key;   // as written, trimmed
    QStringView value; // trimmed
};
// Splits at the first ":" outside quotes and brackets that ends the text or is
// followed by whitespace.
std::optional<KeySplit> splitKey(QStringView text);

struct QuotedScalar
{
    QString value;
    qsizetype length = 0; // as written, both quotes included
};
struct QuotedScalarFailure
{
    QString message; // a sentence without its position
    qsizetype offset = 0; // where in the text the reader stopped
};
// The quoted scalar that opens `text` (with " or ') on one line: a double-quoted one with
// YAML's escapes (\x41, \u00e9, \U0001F600, \e, \N, ...), a single-quoted one with '' for '.
std::expected<QuotedScalar, QuotedScalarFailure> readQuotedScalar(QStringView text);

// The value of a text that is one quoted scalar, or the text itself.
QString unquote(QStringView text);

struct ScalarFault
{
    QString message; // a sentence without its position
    qsizetype offset = 0; // where in the text
};
// Why `text`, trimmed and without its comment, cannot be the one scalar it stands for: a
// quoted scalar that does not close or is followed by more, a plain one that starts with
// an indicator or holds ": ". None when it can.
std::optional<ScalarFault> scalarFault(QStringView text);

// The items of a flow collection's inside, split at commas outside quotes and brackets.
std::vector<QStringView> splitFlowItems(QStringView inside);

// The greatest number of brackets open at once, outside quotes; 0 unless the text
// begins with "[" or "{".
qsizetype flowDepth(QStringView text);

} // namespace OpenAPIFeature::YAMLText
