#include "Engines/Curl/CurlWords.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

namespace CurlFeature::CurlWords {

namespace {

// The command text as the word splitter reads it: a backslash before a line break
// (optionally CR LF) reads as one blank, and ASCII syntax characters count only when
// they stand as characters of their own.
class Reader
{
public:
    explicit Reader(QStringView text) : m_text(text) {}

    qsizetype size() const { return m_text.size(); }

    // The unit read at `i` and the number of source units it takes.
    std::pair<QChar, qsizetype> at(qsizetype i) const
    {
        if (m_text[i] == u'\\' && i + 1 < size()) {
            if (m_text[i + 1] == u'\n')
                return {u' ', 2};
            if (m_text[i + 1] == u'\r' && i + 2 < size() && m_text[i + 2] == u'\n')
                return {u' ', 3};
        }
        return {m_text[i], 1};
    }

    bool is(qsizetype i, char16_t syntax) const
    {
        return i < size() && m_text[i] == syntax && at(i).second == 1
            && (i + 1 >= size() || !extendsCharacter(m_text[i + 1]));
    }

private:
    QStringView m_text;
};

// Collects words, optionally with the source offset of every unit.
class WordBuilder
{
public:
    using Sources = QList<std::pair<qsizetype, qsizetype>>;
    WordBuilder(QList<CurlWord> *words, Sources *sources) : m_words(words), m_sources(sources)
    {
    }

    void open(qsizetype at)
    {
        if (!m_open) {
            m_open = true;
            m_start = at;
        }
    }
    // Source units copied as they are, each its own source.
    void appendRun(QStringView run, qsizetype from)
    {
        HostPlatform::appendLong(m_word, run);
        if (m_sources) {
            for (qsizetype k = 0; k < run.size(); ++k)
                m_sources->append({from + k, from + k + 1});
        }
    }
    // `from` and `to` are the source range the text was written as.
    void append(QChar c, qsizetype from, qsizetype to)
    {
        m_word.append(c);
        if (m_sources)
            m_sources->append({from, to});
    }
    void append(const QString &text, qsizetype from, qsizetype to)
    {
        m_word.append(text);
        if (m_sources) {
            for (qsizetype k = 0; k < text.size(); ++k)
                m_sources->append({from, to});
        }
    }
    void close(qsizetype end)
    {
        if (!m_open)
            return;
        m_words->append({std::move(m_word), m_start, end});
        m_word.clear();
        m_open = false;
    }
private:
    QList<CurlWord> *m_words;
    Sources *m_sources;
    QString m_word;
    bool m_open = false;
    qsizetype m_start = 0;
};

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// The body of a $'...' word from `i` (after the opening quote); returns the position
// after the closing quote, or the end.
qsizetype readANSIQuoted(const Reader &reader, QStringView text, qsizetype i, WordBuilder &word)
{
    // A run of \xHH escapes is bytes, as bash writes them, read together as UTF-8; a byte
    // that is no UTF-8 stays a byte (fromBytes).
    QByteArray bytes;
    qsizetype bytesFrom = i;
    const auto flush = [&](qsizetype to) {
        if (!bytes.isEmpty())
            word.append(fromBytes(bytes), bytesFrom, to);
        bytes.clear();
    };
    while (i < reader.size()) {
        if (reader.is(i, u'\'')) {
            flush(i);
            return i + 1;
        }
        const auto [c, length] = reader.at(i);
        if (!reader.is(i, u'\\') || i + 1 >= reader.size()) {
            flush(i);
            word.append(c, i, i + length);
            i += length;
            continue;
        }
        const qsizetype escape = i;
        const auto [letter, letterLength] = reader.at(i + 1);
        i += 1 + letterLength;
        const int maxDigits = letterLength != 1 ? 0 : letter == u'x' ? 2 : letter == u'u' ? 4 : letter == u'U' ? 8 : 0;
        if (maxDigits > 0) {
            quint64 value = 0;
            int digits = 0;
            while (digits < maxDigits && i < reader.size() && reader.at(i).second == 1 && hexDigit(text[i]) >= 0) {
                value = value * 16 + hexDigit(text[i]);
                ++digits;
                ++i;
            }
            if (digits > 0 && value == 0) {
                // bash ends the quote's text at a NUL: what follows it up to the quote is dropped.
                flush(escape);
                while (i < reader.size() && !reader.is(i, u'\''))
                    i += reader.is(i, u'\\') && i + 1 < reader.size() ? 1 + reader.at(i + 1).second : reader.at(i).second;
                return std::min(i + 1, reader.size());
            }
            if (digits > 0 && letter == u'x') {
                if (bytes.isEmpty())
                    bytesFrom = escape;
                bytes.append(char(value));
                continue;
            }
            flush(escape);
            if (digits > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) {
                const char32_t scalar = char32_t(value);
                word.append(QString::fromUcs4(&scalar, 1), escape, i);
            } else {
                word.append(letter, escape, i);
            }
            continue;
        }
        flush(escape);
        QChar mapped = letter;
        if (letterLength == 1) {
            switch (letter.unicode()) {
            case u'n': mapped = u'\n'; break;
            case u't': mapped = u'\t'; break;
            case u'r': mapped = u'\r'; break;
            case u'0': mapped = QChar(0); break;
            case u'e': case u'E': mapped = QChar(0x1B); break;
            default: break;
            }
        }
        word.append(mapped, escape, i);
    }
    flush(i);
    return i;
}

// The next place of one unit in a text, searched for only once the last place found is
// passed, so a text with many of them is still searched once.
class NextUnit
{
public:
    explicit NextUnit(char16_t unit) : m_unit(unit) {}

    qsizetype from(QStringView text, qsizetype at)
    {
        if (m_next < at) {
            m_next = HostPlatform::indexOfLong(text, m_unit, at);
            if (m_next < 0)
                m_next = text.size();
        }
        return m_next;
    }

private:
    char16_t m_unit;
    qsizetype m_next = -1;
};

void splitWords(QStringView text, WordBuilder &word)
{
    const Reader reader(text);
    QChar quote; // null outside quotes
    NextUnit nextSingle(u'\''), nextDouble(u'"'), nextBackslash(u'\\');
    qsizetype i = 0;
    while (i < reader.size()) {
        const auto [c, length] = reader.at(i);
        if (!quote.isNull()) {
            // Most of a long quoted argument is plain text: copy it in one run. A backslash
            // escapes only between double quotes, so single quotes are not searched for one.
            const qsizetype run = quote == u'"' ? std::min(nextDouble.from(text, i), nextBackslash.from(text, i))
                                                : nextSingle.from(text, i);
            if (run > i) {
                word.appendRun(text.sliced(i, run - i), i);
                i = run;
                continue;
            }
            if (reader.is(i, quote.unicode())) {
                quote = QChar();
                i += 1;
            } else if (quote == u'"' && reader.is(i, u'\\') && i + 1 < reader.size()) {
                // Between double quotes a backslash escapes only what is special there; before
                // anything else it stays, as bash reads it ("a\nb" keeps its backslash).
                // A backslash and a line break (which the reader gives as one blank) are dropped.
                const auto [next, nextLength] = reader.at(i + 1);
                const bool escapes = QStringView(u"$`\"\\").contains(next);
                if (nextLength == 1 && escapes) {
                    word.append(next, i, i + 2);
                } else if (nextLength == 1) {
                    word.append(u'\\', i, i + 1);
                    word.append(next, i + 1, i + 2);
                }
                i += 1 + nextLength;
            } else if (length == 1) {
                word.append(c, i, i + length);
                i += length;
            } else {
                i += length; // a line continuation, which bash drops
            }
            continue;
        }
        if (reader.is(i, u'$') && reader.is(i + 1, u'\'')) {
            word.open(i);
            i = readANSIQuoted(reader, text, i + 2, word);
        } else if (reader.is(i, u'\'') || reader.is(i, u'"')) {
            word.open(i);
            quote = c;
            i += 1;
        } else if (c.isSpace()) {
            if (length == 1) // a line continuation joins what stands either side of it
                word.close(i);
            i += length;
        } else if (reader.is(i, u'\\') && i + 1 < reader.size()) {
            word.open(i);
            const auto [next, nextLength] = reader.at(i + 1);
            word.append(next, i, i + 1 + nextLength);
            i += 1 + nextLength;
        } else {
            word.open(i);
            word.append(c, i, i + length);
            i += length;
        }
    }
    word.close(i);
}

// What a `$` at `i` starts outside single quotes, if bash expands it.
std::optional<ShellFault::Kind> dollarFault(const Reader &reader, QStringView text, qsizetype i, bool quoted)
{
    if (!reader.is(i, u'$') || i + 1 >= reader.size() || reader.at(i + 1).second != 1)
        return std::nullopt;
    const char16_t next = text[i + 1].unicode();
    if (next == u'(' || next == u'[')
        return ShellFault::Kind::substitution;
    const bool name = (next >= u'a' && next <= u'z') || (next >= u'A' && next <= u'Z') || (next >= u'0' && next <= u'9');
    if (name || QStringView(u"_{@*#?-$!").contains(QChar(next)) || (!quoted && next == u'"'))
        return ShellFault::Kind::expansion;
    return std::nullopt;
}

} // namespace

std::optional<ShellFault> shellFault(QStringView text)
{
    using Kind = ShellFault::Kind;
    const Reader reader(text);
    const auto fault = [](Kind kind, qsizetype at, QChar quote = {}) { return std::optional(ShellFault{kind, at, quote}); };
    enum class Quote { none, single, dbl, ansi };
    Quote quote = Quote::none;
    qsizetype openedAt = 0;
    bool open = false; // a word has begun, so a # is text
    for (qsizetype i = 0; i < reader.size();) {
        const auto [c, length] = reader.at(i);
        if (quote == Quote::single) {
            // Only a quote ends a single-quoted run: a long body is searched, not stepped.
            const qsizetype close = HostPlatform::indexOfLong(text, u'\'', i);
            i = close < 0 ? reader.size() : close + 1;
            if (close >= 0 && reader.is(close, u'\''))
                quote = Quote::none;
        } else if (quote == Quote::ansi) {
            if (reader.is(i, u'\'')) {
                quote = Quote::none;
            } else if (length > 1) {
                return fault(Kind::unsupportedEscape, i); // bash keeps a continuation here
            } else if (reader.is(i, u'\\')) {
                if (i + 1 >= reader.size())
                    return fault(Kind::incompleteEscape, i);
                const QChar letter = text[i + 1];
                if (reader.at(i + 1).second != 1 || !QStringView(u"ntr\\'\"?eExuU").contains(letter))
                    return fault(Kind::unsupportedEscape, i);
                if (QStringView(u"xuU").contains(letter)
                    && (i + 2 >= reader.size() || reader.at(i + 2).second != 1 || hexDigit(text[i + 2]) < 0))
                    return fault(Kind::invalidHex, i);
                i += 1;
            }
            i += length;
        } else if (reader.is(i, u'\\')) {
            if (i + 1 >= reader.size())
                return fault(Kind::incompleteEscape, i);
            open = true;
            i += 1 + reader.at(i + 1).second;
        } else if (reader.is(i, u'`')) {
            return fault(Kind::substitution, i);
        } else if (const auto expansion = dollarFault(reader, text, i, quote == Quote::dbl)) {
            return fault(*expansion, i);
        } else if (quote == Quote::dbl) {
            if (reader.is(i, u'"'))
                quote = Quote::none;
            i += length;
        } else if (c.isSpace()) {
            open = open && length > 1;
            i += length;
        } else if (reader.is(i, u'\'') || reader.is(i, u'"') || (reader.is(i, u'$') && reader.is(i + 1, u'\''))) {
            quote = reader.is(i, u'"') ? Quote::dbl : reader.is(i, u'$') ? Quote::ansi : Quote::single;
            openedAt = i;
            open = true;
            i += quote == Quote::ansi ? 2 : 1;
        } else if (reader.is(i, u'#') && !open) {
            return fault(Kind::comment, i);
        } else if (length == 1 && QStringView(u";|&<>()").contains(c) && reader.is(i, c.unicode())) {
            return fault(Kind::shellOperator, i);
        } else {
            open = true;
            i += length;
        }
    }
    if (quote != Quote::none)
        return fault(Kind::unclosedQuote, openedAt, quote == Quote::dbl ? u'"' : u'\'');
    return std::nullopt;
}

bool isByte(QStringView text, qsizetype at)
{
    const char16_t unit = text[at].unicode();
    return unit >= 0xDC80 && unit <= 0xDCFF && (at == 0 || !QChar::isHighSurrogate(text[at - 1].unicode()));
}

char byteAt(QStringView text, qsizetype at)
{
    return char(text[at].unicode() - 0xDC00);
}

bool holdsBytes(QStringView text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (unit >= 0xDC80 && unit <= 0xDCFF && isByte(text, at))
            return true;
    }
    return false;
}

QByteArray bytes(QStringView text)
{
    if (!holdsBytes(text))
        return text.toUtf8();
    QByteArray out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!isByte(text, at))
            continue;
        out += text.sliced(from, at - from).toUtf8();
        out += byteAt(text, at);
        from = at + 1;
    }
    out += text.sliced(from).toUtf8();
    return out;
}

qsizetype byteCount(QStringView text)
{
    if (!holdsBytes(text))
        return HostPlatform::Text::utf8Length(text);
    return bytes(text).size();
}

QString fromBytes(QByteArrayView bytes)
{
    QString text;
    qsizetype from = 0;
    while (from < bytes.size()) {
        // The longest prefix that is UTF-8, then the byte that is not.
        qsizetype end = from;
        while (end < bytes.size()) {
            const uchar lead = uchar(bytes[end]);
            const qsizetype length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4 : 0;
            if (length == 0 || end + length > bytes.size() || !bytes.sliced(end, length).isValidUtf8())
                break;
            end += length;
        }
        text += QString::fromUtf8(bytes.sliced(from, end - from));
        if (end < bytes.size())
            text += QChar(char16_t(0xDC00 + uchar(bytes[end])));
        from = end + 1;
    }
    return text;
}

bool extendsCharacter(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing || c.unicode() == 0x200D;
}

QList<CurlWord> split(QStringView text)
{
    QList<CurlWord> words;
    WordBuilder builder(&words, nullptr);
    splitWords(text, builder);
    return words;
}

Unquoted unquote(QStringView source)
{
    Unquoted result;
    QList<CurlWord> words;
    WordBuilder builder(&words, &result.sources);
    splitWords(source, builder);
    for (const CurlWord &word : std::as_const(words))
        result.text += word.text;
    return result;
}

} // namespace CurlFeature::CurlWords
