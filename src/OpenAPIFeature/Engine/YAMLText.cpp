/*
 * Supplies the line and token helpers for reading YAML: cutting text into lines, trimming,
 * removing comments, splitting `key: value` and flow items, and unquoting scalars. The line,
 * trimming, comment and flow-item functions return views into the caller's text, which must
 * outlive them. The functions that look for punctuation feed the characters in turn to a
 * QuoteTracker, so a `#`, `:`, `,` or bracket inside quotes is not taken for structure.
 */
#include "OpenAPIFeature/Engine/YAMLText.h"

#include "HostPlatform/Text.h"

#include "HostPlatform/JsonSerialization.h"

namespace OpenAPIFeature::YAMLText {

namespace {

bool isLineBreak(char16_t c)
{
    return HostPlatform::Text::isNewline(c);
}

bool isTrimmable(QChar c)
{
    return HostPlatform::Text::isWhitespace(c);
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
        // A doubled single quote closes the run and reopens it at once, so `'it''s'` needs no case
        // of its own.
        if (c.unicode() == m_quote)
            m_quote = 0;
        return false;
    }

private:
    // Zero outside a run, otherwise the quote character that opened it and that alone can close
    // it.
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
    // The rest is added even when empty: `a` plus a line break gives `a` and an empty line, and
    // empty text gives one empty line.
    lines.push_back(text.sliced(start));
    return lines;
}

QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text[begin]))
        ++begin;
    while (end > begin && isTrimmable(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QStringView stripComment(QStringView text)
{
    QuoteTracker quotes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // isOutside() stands first because the tracker must see each character. The space test
        // keeps `a#b` whole, while `a #b` becomes `a`.
        if (quotes.isOutside(text[i]) && text[i] == u'#' && (i == 0 || text[i - 1].isSpace()))
            return trimmed(text.first(i));
    }
    return text;
}

// The key ends at the first colon outside quotes and brackets that is followed by a space or the
// end: `a: b:c` gives `a` and `b:c`, `a:b` gives nothing. Quotes around the key stay on it.
std::optional<KeySplit> splitKey(QStringView text)
{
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

QString unquote(QStringView text)
{
    if (text.startsWith(u'"')) {
        // Reading the text as a JSON string decodes its escapes; if that fails, the text is
        // returned with its quotes.
        const auto json = HostPlatform::JsonSerialization::read(text, HostPlatform::JsonReadingOption::fragmentsAllowed);
        if (json && json->isString())
            return json->toString();
    } else if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\'')) {
        return text.sliced(1, text.size() - 2).toString().replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    return text.toString();
}

std::vector<QStringView> splitFlowItems(QStringView inside)
{
    std::vector<QStringView> items;
    QuoteTracker quotes;
    // `a, [b, c], d` gives three items, since the inner comma stands at depth 1.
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
    // A trailing comma adds no item, but `a,,b` keeps an empty one in the middle.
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
    // `[a, {b: [c]}]` reaches 3, while `[a][b]` stays at 1 because closing lowers the count again.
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
