/*
 * Classifies characters through the platform's text helpers and builds line cutting, CR LF
 * folding, trimming, JSON quoting and integer parsing around them. The functions that return
 * QStringView hand back windows into the caller's text, so that text must outlive the results.
 */
#include "Engines/Text/InspectionText.h"

#include "HostPlatform/Text.h"

#include "HostPlatform/JsonSerialization.h"

#include <limits>
#include <optional>

namespace WorkspaceFeature::InspectionText {

bool isHorizontalSpace(QChar c)
{
    return HostPlatform::Text::isWhitespace(c);
}

QStringView trimmedHorizontal(QStringView text)
{
    return HostPlatform::Text::trimmedWhitespace(text);
}

bool isLineBreak(QChar c)
{
    return HostPlatform::Text::isNewline(c);
}

QStringView firstLine(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i]))
            return text.first(i);
    }
    return text;
}

QList<QStringView> splitLines(QStringView text)
{
    // There is one more piece than there are breaks: empty text gives one empty piece, and "a\n"
    // gives "a" and "".
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i]))
            continue;
        lines.append(text.sliced(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as a second break and add
        // an empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.sliced(start));
    return lines;
}

QString normalizingCRLF(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Drops only the CR; the next pass copies the LF.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        out.append(text[i]);
    }
    return out;
}

QString jsonStringLiteral(QStringView text)
{
    using HostPlatform::JsonWritingOption;
    // A bare string is not an object or array, so the writer needs fragmentsAllowed to take it as
    // the whole document.
    const auto written = HostPlatform::JsonSerialization::writeText(
        HostPlatform::JsonValue(text), JsonWritingOption::fragmentsAllowed | JsonWritingOption::withoutEscapingSlashes);
    return written ? *written : QStringLiteral("\"\"");
}

QStringView trimmedOf(QStringView text, QStringView characters)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && characters.contains(text.at(start)))
        ++start;
    // Stopping at start keeps the length from going negative when every character is trimmed away.
    while (end > start && characters.contains(text.at(end - 1)))
        --end;
    return text.sliced(start, end - start);
}

std::optional<qint64> parseDecimalInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the smallest 64-bit value fits.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tests before multiplying, since signed overflow is undefined. For digit 8 the bound is
        // -922337203685477580, so that value passes and reaches the minimum exactly; for digit 9
        // division truncates to -922337203685477579 and the same value is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 is refused without a
        // minus sign.
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

} // namespace WorkspaceFeature::InspectionText
