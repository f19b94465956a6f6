#include "WorkspaceFeature/Inspection/PasteCurlWords.h"
#include "WorkspaceFeature/Inspection/PasteReport.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <deque>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

// The characters of a text one at a time with a few of lookahead, so a long command
// is never held as a list of characters.
class CharacterStream
{
public:
    explicit CharacterStream(QStringView text) : m_text(text), m_iterator(text) {}

    // The character `offset` places ahead of the current one, or none past the end.
    std::optional<QStringView> peek(qsizetype offset)
    {
        while (qsizetype(m_ahead.size()) <= offset) {
            const qsizetype end = m_iterator.next();
            if (end < 0)
                return std::nullopt;
            m_ahead.push_back(m_text.sliced(m_start, end - m_start));
            m_start = end;
        }
        return m_ahead.at(offset);
    }

    void advance(qsizetype count)
    {
        for (qsizetype i = 0; i < count && !m_ahead.empty(); ++i)
            m_ahead.pop_front();
    }

private:
    QStringView m_text;
    HostPlatform::Text::GraphemeIterator m_iterator;
    qsizetype m_start = 0;
    std::deque<QStringView> m_ahead;
};

bool isWhitespace(QStringView character)
{
    return !character.isEmpty() && HostPlatform::Text::isWhitespaceOrNewline(character.front());
}

} // namespace

std::optional<QString> hexEscapeScalar(int count, qsizetype &position, const QList<QStringView> &characters)
{
    if (position + count >= characters.size())
        return std::nullopt;
    QString digits;
    for (qsizetype i = position + 1; i <= position + count; ++i)
        digits += characters.at(i);
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    // toUInt accepts a sign and surrounding spaces; the platform parse does not.
    for (QChar c : std::as_const(digits))
        ok = ok && ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
    if (!ok || value >= 0x110000 || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    position += count;
    const char32_t scalar = value;
    return QString::fromUcs4(&scalar, 1);
}

QStringList curlWords(const QString &input)
{
    static const HostPlatform::Regex continuation(uR"(\\\r?\n)");
    const QString text = continuation.replaceAll(input, u" ");
    CharacterStream stream(text);

    QStringList words;
    QString word;
    bool started = false;
    QChar quote; // null when no quote is open
    bool ansi = false;
    for (auto current = stream.peek(0); current; stream.advance(1), current = stream.peek(0)) {
        const QStringView c = *current;
        const std::optional<QStringView> next = stream.peek(1);
        const bool hasNext = next.has_value();
        if (quote.isNull()) {
            if (c == u"$" && hasNext && *next == u"'") {
                stream.advance(1);
                quote = u'\'';
                ansi = true;
                started = true;
            } else if (c == u"'" || c == u"\"") {
                quote = c.front();
                started = true;
            } else if (isWhitespace(c)) {
                if (!word.isEmpty() || started)
                    words.append(word);
                word.clear();
                started = false;
            } else if (c == u"\\" && hasNext) {
                word += *next;
                stream.advance(1);
            } else {
                word += c;
            }
            continue;
        }
        if (ansi && c == u"\\" && hasNext) {
            stream.advance(1);
            const QStringView letter = *next;
            if (letter == u"n") {
                word += u'\n';
            } else if (letter == u"t") {
                word += u'\t';
            } else if (letter == u"r") {
                word += u'\r';
            } else if (letter == u"0") {
                word += QChar(u'\0');
            } else if (letter == u"e" || letter == u"E") {
                word += QChar(0x1B);
            } else if (letter == u"x" || letter == u"u" || letter == u"U") {
                const int count = letter == u"x" ? 2 : letter == u"u" ? 4 : 8;
                // The escape letter and the characters after it, as many as there are.
                QList<QStringView> window = {letter};
                for (int k = 1; k <= count; ++k) {
                    const auto digit = stream.peek(k);
                    if (!digit)
                        break;
                    window.append(*digit);
                }
                qsizetype position = 0;
                if (const auto scalar = hexEscapeScalar(count, position, window)) {
                    word += *scalar;
                    stream.advance(position);
                } else {
                    word += letter;
                }
            } else {
                word += letter;
            }
        } else if (c.size() == 1 && c.front() == quote) {
            quote = QChar();
            ansi = false;
        } else if (quote == u'"' && c == u"\\" && hasNext) {
            word += *next;
            stream.advance(1);
        } else {
            word += c;
        }
    }
    if (!word.isEmpty() || started)
        words.append(word);
    return words;
}

} // namespace WorkspaceFeature::PasteAnalyzer
