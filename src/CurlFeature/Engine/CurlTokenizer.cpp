/*
 * Splits a pasted shell command into words as a shell would, without running or expanding
 * anything. One loop walks the characters of the command, and the current quoting mode decides
 * what each one means; a word grows in a buffer and joins the list at unquoted white space or at
 * the end. Unquoted operators, expansions and comments end the run with an error, because their
 * meaning would depend on a real shell.
 */
#include "CurlFeature/Engine/CurlParser.h"

#include <QTextBoundaryFinder>

#include <vector>

namespace CurlFeature {

namespace {

const QString kOperators = u"Shell operators and expansions are not supported."_qs;
const QString kExpansions = u"Shell expansions are not supported. Paste literal values."_qs;
const QString kIncompleteEscape = u"Incomplete escape sequence."_qs;
const QString kUnclosedQuote = u"Unclosed quote in cURL command."_qs;
const QString kUnsupportedEscape = u"Unsupported quoted escape."_qs;
const QString kInvalidHex = u"Invalid hexadecimal escape."_qs;

// The command as user-perceived characters, so that a quote or backslash carrying a
// combining mark is an ordinary character rather than syntax.
std::vector<QStringView> graphemes(const QString &text)
{
    // The views point into `text`, so it must outlive them. No cluster is empty, which lets
    // callers read front() directly.
    std::vector<QStringView> clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (true) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0 || next <= start)
            break;
        clusters.push_back(QStringView(text).sliced(start, next - start));
        start = next;
    }
    if (start < text.size())
        clusters.push_back(QStringView(text).sliced(start));
    return clusters;
}

bool is(QStringView cluster, char16_t ch)
{
    return cluster.size() == 1 && cluster.front() == ch;
}

bool isWhiteSpace(QStringView cluster)
{
    // Judges by the first code point, joining a surrogate pair, so a space carrying a combining
    // mark still separates words.
    const char32_t first = QChar::isHighSurrogate(cluster.front().unicode()) && cluster.size() > 1
        ? QChar::surrogateToUcs4(cluster[0], cluster[1])
        : cluster.front().unicode();
    return QChar::isSpace(first);
}

bool isOperator(QStringView cluster)
{
    if (cluster.size() != 1)
        return false;
    switch (cluster.front().unicode()) {
    case u'|': case u'&': case u';': case u'>': case u'<':
    case u'(': case u')': case u'`': case u'$':
        return true;
    default:
        return false;
    }
}

int hexValue(QStringView cluster)
{
    if (cluster.size() != 1)
        return -1;
    const char16_t c = cluster.front().unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

enum class Mode { none, single, dbl, ansi };

// A fresh object is needed for each command, because the words and the mode stay in the members
// after run.
class Tokenizer
{
public:
    std::expected<QStringList, CurlParseError> run(const QString &command)
    {
        QString text = command;
        // A CR LF pair is one grapheme cluster of two code units, so without this `is` would never
        // match it as a newline and line continuations would be missed.
        text.replace(u"\r\n"_qs, u"\n"_qs);
        const std::vector<QStringView> chars = graphemes(text);
        const size_t count = chars.size();
        size_t i = 0;
        while (i < count) {
            const QStringView c = chars[i];
            const bool hasNext = i + 1 < count;
            switch (m_mode) {
            case Mode::none:
                if (isWhiteSpace(c)) {
                    finishWord();
                    ++i;
                } else if (is(c, u'\'')) {
                    m_mode = Mode::single;
                    m_open = true;
                    ++i;
                } else if (is(c, u'"')) {
                    m_mode = Mode::dbl;
                    m_open = true;
                    ++i;
                } else if (is(c, u'$') && hasNext && is(chars[i + 1], u'\'')) {
                    // This branch has to come before the isOperator test, which would refuse the
                    // dollar sign.
                    m_mode = Mode::ansi;
                    m_open = true;
                    i += 2;
                } else if (is(c, u'\\')) {
                    if (!hasNext)
                        return fail(kIncompleteEscape);
                    // A backslash before a newline joins lines and leaves the word as it is, so a,
                    // backslash, newline, b gives the one word ab. Any other character is taken
                    // literally, operators included.
                    if (!is(chars[i + 1], u'\n')) {
                        add(chars[i + 1]);
                        m_open = true;
                    }
                    i += 2;
                } else if (isOperator(c)) {
                    return fail(kOperators);
                } else if (is(c, u'#') && !m_open) {
                    // A # counts as a comment only at the start of a word; in a#b it is ordinary
                    // text.
                    return fail(kOperators);
                } else {
                    add(c);
                    m_open = true;
                    ++i;
                }
                break;
            case Mode::single:
                if (is(c, u'\''))
                    m_mode = Mode::none;
                else
                    add(c);
                ++i;
                break;
            case Mode::dbl:
                if (is(c, u'"')) {
                    m_mode = Mode::none;
                    ++i;
                } else if (is(c, u'\\')) {
                    if (!hasNext)
                        return fail(kIncompleteEscape);
                    const QStringView n = chars[i + 1];
                    if (is(n, u'\n')) {
                        // line continuation: both dropped
                    } else if (is(n, u'\\') || is(n, u'"') || is(n, u'$') || is(n, u'`')) {
                        add(n);
                    } else {
                        // In double quotes the backslash stays unless the next character is
                        // special, so "\d" keeps both characters.
                        add(c);
                        add(n);
                    }
                    i += 2;
                } else if (is(c, u'$') || is(c, u'`')) {
                    return fail(kExpansions);
                } else {
                    add(c);
                    ++i;
                }
                break;
            case Mode::ansi:
                if (is(c, u'\'')) {
                    // Ends the run of bytes with the quote, so escapes in two adjacent quoted
                    // parts are not decoded together.
                    flushBytes();
                    m_mode = Mode::none;
                    ++i;
                } else if (is(c, u'\\')) {
                    if (!hasNext)
                        return fail(kIncompleteEscape);
                    const QStringView n = chars[i + 1];
                    if (is(n, u'n')) {
                        add(u"\n");
                    } else if (is(n, u'r')) {
                        add(u"\r");
                    } else if (is(n, u't')) {
                        add(u"\t");
                    } else if (is(n, u'\\') || is(n, u'\'') || is(n, u'"')) {
                        add(n);
                    } else if (is(n, u'x')) {
                        // Both digits must exist: \x41 becomes 4 * 16 + 1 = 65, the letter A. A
                        // single digit is refused.
                        if (i + 3 >= count)
                            return fail(kInvalidHex);
                        const int high = hexValue(chars[i + 2]);
                        const int low = hexValue(chars[i + 3]);
                        if (high < 0 || low < 0)
                            return fail(kInvalidHex);
                        // Bytes, as the shell produces them: a run of \xHH escapes is
                        // decoded together as UTF-8.
                        m_bytes.append(char(high * 16 + low));
                        i += 4;
                        // Skips the shared step of two below, since four characters were consumed
                        // here.
                        continue;
                    } else {
                        return fail(kUnsupportedEscape);
                    }
                    i += 2;
                } else {
                    add(c);
                    ++i;
                }
                break;
            }
        }
        // Running out of input inside quotes is an error, so a partly read word is never returned.
        if (m_mode != Mode::none)
            return fail(kUnclosedQuote);
        finishWord();
        return m_words;
    }

private:
    std::unexpected<CurlParseError> fail(const QString &message)
    {
        return std::unexpected(CurlParseError::invalid(message));
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        m_word += QString::fromUtf8(m_bytes);
        m_bytes.clear();
    }

    void add(QStringView text)
    {
        // Pending bytes stand before the new text and must enter the word first, or the order
        // would change: \xC3\xA9 followed by t gives ét.
        flushBytes();
        m_word += text;
    }

    void finishWord()
    {
        flushBytes();
        if (m_open) {
            m_words.append(m_word);
            m_word.clear();
            m_open = false;
        }
    }

    QStringList m_words;
    QString m_word;
    QByteArray m_bytes;
    // Set once a word has begun, even with no text yet, so '' gives an empty argument while plain
    // spaces give none.
    bool m_open = false;
    Mode m_mode = Mode::none;
};

} // namespace

// An empty or blank command gives an empty list, not an error.
std::expected<QStringList, CurlParseError> CurlParser::tokenize(const QString &command)
{
    return Tokenizer().run(command);
}

} // namespace CurlFeature
