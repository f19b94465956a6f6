#include "Engines/YAML/YAMLText.h"

#include "HostPlatform/Text.h"

#include <algorithm>
#include <utility>

namespace OpenAPIFeature::YAMLText {

namespace {

bool isLineBreak(char16_t c)
{
    return HostPlatform::Text::isNewline(c);
}


// Follows quoted runs: a double or single quote opens a run that the same character
// closes; inside a double-quoted run a backslash makes the next character ordinary.
class QuoteTracker
{
public:
    // Whether `c` stands outside any quoted run (quote characters themselves do not).
    bool isOutside(QChar c)
    {
        if (m_quote == 0) {
            if (c == u'"' || c == u'\'') {
                m_quote = c.unicode();
                return false;
            }
            return true;
        }
        if (m_escaped) {
            m_escaped = false;
            return false;
        }
        if (m_quote == u'"' && c == u'\\') {
            m_escaped = true;
            return false;
        }
        if (c.unicode() == m_quote)
            m_quote = 0;
        return false;
    }

private:
    char16_t m_quote = 0;
    bool m_escaped = false;
};

} // namespace

std::vector<QStringView> splitYAMLLines(QStringView text)
{
    std::vector<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i].unicode())) {
            lines.push_back(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    lines.push_back(text.sliced(start));
    return lines;
}

namespace {

// Past the closing quote of the quoted scalar that opens at `open`; the text's end when
// the line leaves it open.
qsizetype quotedScalarEnd(QStringView text, qsizetype open)
{
    const QChar quote = text[open];
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        if (quote == u'"' && text[i] == u'\\') {
            ++i;
        } else if (text[i] == quote) {
            if (quote == u'\'' && i + 1 < text.size() && text[i + 1] == u'\'')
                ++i; // '' stands for one quote
            else
                return i + 1;
        }
    }
    return text.size();
}

bool endsOrSpaceFollows(QStringView text, qsizetype i)
{
    return i + 1 == text.size() || text[i + 1].isSpace();
}

} // namespace

QStringView stripComment(QStringView text)
{
    // Most values hold no "#" at all, which a search finds many units at a time.
    if (!text.contains(u'#'))
        return text;
    qsizetype flowDepth = 0;
    // A quote opens a quoted scalar only where a scalar starts: at the beginning, after a
    // key's colon, a sequence dash, an anchor or tag, or a flow bracket or comma. Inside a
    // plain scalar it is an ordinary character.
    bool atScalarStart = true;
    bool afterQuoted = false; // a flow collection's "a":b needs no space after the colon
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'#' && (i == 0 || text[i - 1].isSpace()))
            return trimmed(text.first(i));
        if (c.isSpace())
            continue;
        const bool quotedBefore = std::exchange(afterQuoted, false);
        if (atScalarStart && (c == u'"' || c == u'\'')) {
            i = quotedScalarEnd(text, i) - 1;
            atScalarStart = false;
            afterQuoted = true;
        } else if (atScalarStart && (c == u'&' || c == u'!')) {
            while (i + 1 < text.size() && !text[i + 1].isSpace())
                ++i;
        } else if (atScalarStart && (c == u'-' || c == u'?') && endsOrSpaceFollows(text, i)) {
            // a nested sequence item or complex key: a scalar may still start after it
        } else if ((c == u'[' || c == u'{') && (atScalarStart || flowDepth > 0)) {
            ++flowDepth;
            atScalarStart = true;
        } else if ((c == u']' || c == u'}') && flowDepth > 0) {
            --flowDepth;
            atScalarStart = false;
        } else if (c == u',' && flowDepth > 0) {
            atScalarStart = true;
        } else if (c == u':' && (endsOrSpaceFollows(text, i) || (flowDepth > 0 && quotedBefore))) {
            atScalarStart = true;
        } else {
            atScalarStart = false;
        }
    }
    return text;
}

std::optional<KeySplit> splitKey(QStringView text)
{
    // Most keys hold no quote or bracket: the first colon, found many units at a time, ends
    // them when whitespace follows it.
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QStringView key = text.first(colon);
    if ((colon + 1 == text.size() || text[colon + 1].isSpace())
        && std::none_of(key.begin(), key.end(), [](QChar c) { return QStringView(u"\"'[]{}").contains(c); }))
        return KeySplit{trimmed(key), trimmed(text.sliced(colon + 1))};
    QuoteTracker quotes;
    qsizetype depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quotes.isOutside(c))
            continue;
        if (c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u']' || c == u'}') {
            --depth;
        } else if (c == u':' && depth == 0 && (i + 1 == text.size() || text[i + 1].isSpace())) {
            return KeySplit{trimmed(text.first(i)), trimmed(text.sliced(i + 1))};
        }
    }
    return std::nullopt;
}

namespace {

std::optional<char16_t> namedEscape(QChar c)
{
    switch (c.unicode()) {
    case u'0': return 0x00;
    case u'a': return 0x07;
    case u'b': return 0x08;
    case u't':
    case u'\t': return 0x09;
    case u'n': return 0x0A;
    case u'v': return 0x0B;
    case u'f': return 0x0C;
    case u'r': return 0x0D;
    case u'e': return 0x1B;
    case u' ': return 0x20;
    case u'"': return 0x22;
    case u'/': return 0x2F;
    case u'\\': return 0x5C;
    case u'N': return 0x85;
    case u'_': return 0xA0;
    case u'L': return 0x2028;
    case u'P': return 0x2029;
    default: return std::nullopt;
    }
}

// The number of hexadecimal digits that follow the escape letter, 0 for no such escape.
int hexDigitsOf(QChar c)
{
    switch (c.unicode()) {
    case u'x': return 2;
    case u'u': return 4;
    case u'U': return 8;
    default: return 0;
    }
}

} // namespace

std::expected<QuotedScalar, QuotedScalarFailure> readQuotedScalar(QStringView text)
{
    const QChar quote = text.front();
    const bool doubled = quote == u'"';
    // Most scalars hold no escape and no doubled quote: they are copied in one piece.
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (doubled && text[i] == u'\\')
            break;
        if (text[i] == quote) {
            if (!doubled && i + 1 < text.size() && text[i + 1] == u'\'')
                break;
            return QuotedScalar{i == 1 ? QString() : text.sliced(1, i - 1).toString(), i + 1};
        }
    }
    QString value;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == quote) {
            if (!doubled && i + 1 < text.size() && text[i + 1] == u'\'') {
                value += c;
                ++i;
                continue;
            }
            return QuotedScalar{value, i + 1};
        }
        if (!doubled || c != u'\\') {
            value += c;
            continue;
        }
        if (++i == text.size())
            break;
        if (const auto named = namedEscape(text[i])) {
            value += QChar(*named);
            continue;
        }
        const int digits = hexDigitsOf(text[i]);
        if (digits == 0) {
            return std::unexpected(QuotedScalarFailure{
                QStringLiteral("Unknown escape \\%1 in a double-quoted scalar").arg(text[i]), i});
        }
        const QStringView hex = text.sliced(i + 1, std::min<qsizetype>(digits, text.size() - i - 1));
        if (hex.size() < digits
            || !std::all_of(hex.begin(), hex.end(), [](QChar h) { return QStringView(u"0123456789abcdefABCDEF").contains(h); })) {
            return std::unexpected(QuotedScalarFailure{
                QStringLiteral("Expected %1 hexadecimal digits after \\%2").arg(digits).arg(text[i]), i + 1});
        }
        const char32_t code = hex.toUInt(nullptr, 16);
        if (code > 0x10FFFF) {
            return std::unexpected(QuotedScalarFailure{
                QStringLiteral("The escape \\%1 is past the last Unicode character").arg(text.sliced(i, digits + 1)), i});
        }
        value += QStringView(QChar::fromUcs4(code));
        i += digits;
    }
    return std::unexpected(QuotedScalarFailure{
        doubled ? QStringLiteral("Unterminated double-quoted scalar") : QStringLiteral("Unterminated single-quoted scalar"), text.size()});
}

QString unquote(QStringView text)
{
    if (text.startsWith(u'"') || text.startsWith(u'\'')) {
        if (const auto scalar = readQuotedScalar(text); scalar && scalar->length == text.size())
            return scalar->value;
    }
    return text.toString();
}

std::optional<ScalarFault> scalarFault(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QChar lead = text.front();
    // A quote that a combining mark follows is a character of plain text.
    if ((lead == u'"' || lead == u'\'') && !(text.size() > 1 && text[1].isMark())) {
        const auto scalar = readQuotedScalar(text);
        if (!scalar)
            return ScalarFault{scalar.error().message, scalar.error().offset};
        if (scalar->length != text.size())
            return ScalarFault{QStringLiteral("Unexpected text after a quoted scalar"), scalar->length};
        return std::nullopt;
    }
    // An indicator (a block scalar's header, a directive, a sequence item, a complex key, a
    // value, or one kept for later use) cannot start plain text.
    const auto blankAt = [&](qsizetype i) { return i >= text.size() || isTrimmable(text[i]) || text[i] == u'\n'; };
    if (QStringView(u"|>%@`").contains(lead) || (QStringView(u"-?:").contains(lead) && blankAt(1)))
        return ScalarFault{QStringLiteral("A plain value cannot start with \"%1\"").arg(lead), 0};
    for (qsizetype colon = text.indexOf(u':'); colon >= 0; colon = text.indexOf(u':', colon + 1)) {
        if (blankAt(colon + 1))
            return ScalarFault{QStringLiteral("A plain value cannot hold \": \""), colon};
    }
    return std::nullopt;
}

std::vector<QStringView> splitFlowItems(QStringView inside)
{
    std::vector<QStringView> items;
    QuoteTracker quotes;
    qsizetype depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < inside.size(); ++i) {
        const QChar c = inside[i];
        if (!quotes.isOutside(c))
            continue;
        if (c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u']' || c == u'}') {
            --depth;
        } else if (c == u',' && depth == 0) {
            items.push_back(trimmed(inside.sliced(start, i - start)));
            start = i + 1;
        }
    }
    const QStringView last = trimmed(inside.sliced(start));
    if (!last.isEmpty())
        items.push_back(last);
    return items;
}

qsizetype flowDepth(QStringView text)
{
    if (!text.startsWith(u'[') && !text.startsWith(u'{'))
        return 0;
    QuoteTracker quotes;
    qsizetype open = 0;
    qsizetype deepest = 0;
    for (const QChar c : text) {
        if (!quotes.isOutside(c))
            continue;
        if (c == u'[' || c == u'{')
            deepest = std::max(deepest, ++open);
        else if (c == u']' || c == u'}')
            --open;
    }
    return deepest;
}

} // namespace OpenAPIFeature::YAMLText
