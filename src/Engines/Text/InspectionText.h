#pragma once

#include <QString>
#include <QStringView>
#include <QList>

#include <optional>

// Small text rules shared by the inspectors: which characters count as horizontal
// white space and as line breaks, and how a first line is cut.
namespace WorkspaceFeature::InspectionText {

// TAB and the Unicode space separators (category Zs); line breaks are not included.
bool isHorizontalSpace(QChar c);
QStringView trimmedHorizontal(QStringView text);

// LF, VT, FF, CR, U+0085, U+2028 and U+2029.
bool isLineBreak(QChar c);

// The text up to, not including, its first line break (a CR LF pair counts as one).
QStringView firstLine(QStringView text);

// The text split at line breaks, a CR LF pair being one break.
QList<QStringView> splitLines(QStringView text);

// Every CR LF pair replaced by LF; a lone CR stays.
QString normalizingCRLF(QStringView text);

// Text as a JSON string literal, as the platform writer writes a string fragment
// with slashes unescaped; two quotes when the writer cannot write it.
QString jsonStringLiteral(QStringView text);

// The text without the given characters at either end.
QStringView trimmedOf(QStringView text, QStringView characters);

// Where a walk through JSON text stands: inside a string or not, a backslash escaping
// the next character inside one.
struct JSONStringScan
{
    bool inString = false;
    bool escaped = false;

    // Takes the next character; true when it stands outside every string (an opening or
    // closing quote belongs to its string).
    bool takeOutside(QChar c)
    {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == u'\\')
                escaped = true;
            else if (c == u'"')
                inString = false;
            return false;
        }
        if (c == u'"') {
            inString = true;
            return false;
        }
        return true;
    }
};

// A decimal integer with an optional leading sign, ASCII digits only, that fits
// in 64 bits; nothing else (no spaces) is accepted.
std::optional<qint64> parseDecimalInteger(QStringView text);

} // namespace WorkspaceFeature::InspectionText
