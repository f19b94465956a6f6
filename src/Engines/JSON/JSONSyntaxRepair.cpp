#include "Engines/JSON/JSONSyntaxRepair.h"

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Text.h"

namespace StructuredData {

namespace {

// The text's characters (grapheme clusters) with one character of look-ahead.
class Characters
{
public:
    explicit Characters(QStringView text)
        : m_text(text)
        , m_iterator(text)
    {
        m_end = m_iterator.next();
        m_nextEnd = m_end >= 0 ? m_iterator.next() : -1;
    }

    bool atEnd() const { return m_end < 0; }
    QStringView current() const { return m_text.sliced(m_start, m_end - m_start); }
    bool currentIs(char16_t c) const { return m_end - m_start == 1 && m_text[m_start] == c; }
    bool nextIs(char16_t c) const { return m_nextEnd - m_end == 1 && m_text[m_end] == c; }

    void advance()
    {
        m_start = m_end;
        m_end = m_nextEnd;
        m_nextEnd = m_end >= 0 ? m_iterator.next() : -1;
    }

private:
    QStringView m_text;
    HostPlatform::Text::GraphemeIterator m_iterator;
    qsizetype m_start = 0;
    qsizetype m_end = -1;
    qsizetype m_nextEnd = -1;
};

char32_t firstScalar(QStringView character)
{
    const char16_t unit = character[0].unicode();
    if (QChar::isHighSurrogate(unit) && character.size() > 1 && QChar::isLowSurrogate(character[1].unicode()))
        return QChar::surrogateToUcs4(unit, character[1].unicode());
    return unit;
}

bool isLineBreak(QStringView character)
{
    const char32_t scalar = firstScalar(character);
    return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

// The output with what the closing brackets need to know about it: where its last
// character that is not whitespace stands, when that character is a comma.
class Output
{
public:
    explicit Output(qsizetype capacity) { m_text.reserve(capacity); }

    void append(QStringView character)
    {
        if (character.size() == 1 && character[0] == u',')
            m_trailingComma = m_text.size();
        else if (!QChar::isSpace(firstScalar(character)))
            m_trailingComma = -1;
        m_text.append(character);
    }

    // Drops the comma before the closing bracket that is about to be appended.
    void removeTrailingComma()
    {
        if (m_trailingComma >= 0)
            m_text.remove(m_trailingComma, 1);
        m_trailingComma = -1;
    }

    QString take() { return std::move(m_text); }

private:
    QString m_text;
    qsizetype m_trailingComma = -1;
};

} // namespace

namespace {

// For a text of ASCII alone, where every unit is a character of its own (CR LF, the one
// cluster of two, is neither a quote, a slash nor a comma): whether the repair finds a
// comment or a comma before a closing bracket outside the strings, as it reads them.
bool asciiNeedsRepair(QStringView text)
{
    bool inString = false;
    bool escaped = false;
    bool pendingComma = false;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    for (; p < end; ++p) {
        const char16_t unit = *p;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (unit == u'\\')
                escaped = true;
            else if (unit == u'"')
                inString = false;
            continue;
        }
        if (unit == u'"') {
            inString = true;
            pendingComma = false;
        } else if (unit == u'/') {
            if (p + 1 < end && (p[1] == u'/' || p[1] == u'*'))
                return true;
            pendingComma = false;
        } else if (unit == u',') {
            pendingComma = true;
        } else if (unit == u'}' || unit == u']') {
            if (pendingComma)
                return true;
        } else if (!(unit == u' ' || (unit >= 9 && unit <= 13))) {
            pendingComma = false;
        }
    }
    return false;
}

} // namespace

bool JSONSyntaxRepair::mightNeedRepair(QStringView text)
{
    if (HostPlatform::Text::isAscii(text))
        return asciiNeedsRepair(text);
    // The same answer as a scan of the UTF-8 bytes: every byte of a character outside
    // ASCII is 128 or above, and every such UTF-16 unit is too.
    bool pendingComma = false;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'/')
            return true;
        if (unit == u',') {
            pendingComma = true;
        } else if (unit == u'}' || unit == u']') {
            if (pendingComma)
                return true;
        } else if (!(unit == u' ' || (unit >= 9 && unit <= 13) || unit >= 128)) {
            pendingComma = false;
        }
    }
    return false;
}

std::optional<QString> JSONSyntaxRepair::repair(QStringView text)
{
    if (!mightNeedRepair(text))
        return std::nullopt;

    Characters characters(text);
    Output output(text.size());
    bool inString = false;
    bool escaped = false;
    while (!characters.atEnd()) {
        if (inString) {
            output.append(characters.current());
            if (escaped)
                escaped = false;
            else if (characters.currentIs(u'\\'))
                escaped = true;
            else if (characters.currentIs(u'"'))
                inString = false;
            characters.advance();
            continue;
        }
        if (characters.currentIs(u'"')) {
            output.append(characters.current());
            inString = true;
            characters.advance();
            continue;
        }
        if (characters.currentIs(u'/') && characters.nextIs(u'/')) {
            // A line comment becomes one space; its line break is copied as usual.
            characters.advance();
            characters.advance();
            while (!characters.atEnd() && !isLineBreak(characters.current()))
                characters.advance();
            output.append(u" ");
            continue;
        }
        if (characters.currentIs(u'/') && characters.nextIs(u'*')) {
            characters.advance();
            characters.advance();
            bool closed = false;
            while (!characters.atEnd()) {
                if (characters.currentIs(u'*') && characters.nextIs(u'/')) {
                    closed = true;
                    break;
                }
                if (isLineBreak(characters.current()))
                    output.append(characters.current());
                characters.advance();
            }
            if (!closed)
                return std::nullopt;
            characters.advance();
            characters.advance();
            output.append(u" ");
            continue;
        }
        if (characters.currentIs(u'}') || characters.currentIs(u']'))
            output.removeTrailingComma();
        output.append(characters.current());
        characters.advance();
    }

    QString repaired = output.take();
    if (repaired == text)
        return std::nullopt;
    if (!HostPlatform::JsonSerialization::isValid(QStringView(repaired),
                                                  HostPlatform::JsonReadingOption::fragmentsAllowed))
        return std::nullopt;
    return repaired;
}

} // namespace StructuredData
