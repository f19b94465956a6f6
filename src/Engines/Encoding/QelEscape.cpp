/*
 * Escapes text for six notations, reverses each of them, and guesses which one a pasted text uses.
 * escape and unescape choose by Kind: some kinds are handed to the shared text tools, the HTML
 * reference decoder or the percent encoder, and the rest are handled by the helpers here. detect
 * looks only for telltale patterns, so its answer is a suggestion, and unescape may still refuse
 * the text. A successful unescape carries the text and a count for display; a failure carries a
 * message and, where it is known, a position.
 */
#include "Engines/Encoding/QelEscape.h"

#include "Engines/Encoding/QelBytes.h"
#include "Engines/Encoding/QelPercentEncoding.h"
#include "Engines/HTML/QelHTMLCharacterReferences.h"
#include "Engines/Security/QelSecurityText.h"
#include "Engines/Text/QelTextCharacters_p.h"
#include "Engines/Text/QelTextTools.h"
#include "HostPlatform/Text.h"

#include <QStringDecoder>

#include <unicode/uchar.h>

namespace DesktopWorkspace::QelEscape {

namespace {

using QelTextTools::forEachScalar;

constexpr char16_t upperHex[] = u"0123456789ABCDEF";

bool isHex(char16_t u)
{
    return hexDigitValue(u) >= 0;
}

bool isAsciiLetter(char16_t u)
{
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// Writes the lead and two digits but no backslash, which the caller adds first: the lead "x" and
// byte 0x1B give "x1B".
void appendHexByte(QString &out, char16_t lead, uchar byte)
{
    out += lead;
    out += QChar(upperHex[byte >> 4]);
    out += QChar(upperHex[byte & 15]);
}

UGraphemeClusterBreak graphemeBreak(char32_t scalar)
{
    return UGraphemeClusterBreak(u_getIntPropertyValue(UChar32(scalar), UCHAR_GRAPHEME_CLUSTER_BREAK));
}

// A scalar that joins the character before it (a combining mark, a joiner, a skin tone).
bool extendsCharacter(char32_t scalar)
{
    const UGraphemeClusterBreak kind = graphemeBreak(scalar);
    return kind == U_GCB_EXTEND || kind == U_GCB_ZWJ || kind == U_GCB_SPACING_MARK;
}

void appendUnitEscapes(QString &out, QStringView units)
{
    for (const QChar unit : units) {
        out += u"\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += QChar(upperHex[(unit.unicode() >> shift) & 0xF]);
    }
}

QString javaScriptEscaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    // Unescaping reads the text character by character, so a mark that would join the last
    // character of an escape ("\n" and an accent), and a sign that joins the character after
    // it (which may be an escape's backslash), are written as escapes themselves.
    bool afterEscape = false;
    forEachScalar(text, [&](char32_t scalar, QStringView units) {
        // Each named escape goes through here so that afterEscape can't be forgotten; the default
        // branches below set the flag themselves.
        const auto escaped = [&](QStringView sequence) {
            out += sequence;
            afterEscape = true;
        };
        switch (scalar) {
        case u'\t':
            return escaped(u"\\t");
        case u'\n':
            return escaped(u"\\n");
        case u'\r':
            return escaped(u"\\r");
        case u'\'':
            return escaped(u"\\'");
        case u'\\':
            return escaped(u"\\\\");
        // U+2028 and U+2029 are line terminators in JavaScript, and older engines don't allow them
        // raw inside a string literal.
        case 0x2028:
            return escaped(u"\\u2028");
        case 0x2029:
            return escaped(u"\\u2029");
        default:
            break;
        }
        // Control characters without a short form of their own, so a null character becomes \x00
        // and an escape character \x1B.
        if (scalar < 0x20 || scalar == 0x7F) {
            out += u'\\';
            appendHexByte(out, u'x', uchar(scalar));
            afterEscape = true;
        } else if ((afterEscape && extendsCharacter(scalar)) || graphemeBreak(scalar) == U_GCB_PREPEND) {
            // The flag stays set, so in a run of combining marks after "\n" each one is escaped,
            // not just the first.
            appendUnitEscapes(out, units);
            afterEscape = true;
        } else {
            out += units;
            afterEscape = false;
        }
    });
    out += u'\'';
    return out;
}

QString unicodeEscaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() >= 0x20 && c.unicode() <= 0x7E && !QStringView(u"<>&\"'\\").contains(c))
            out += c;
        else
            appendUnitEscapes(out, text.sliced(i, 1));
    }
    return out;
}

// Nothing is special between single quotes in a shell except the closing quote itself. Each quote
// in the text therefore ends the quoted run, adds an escaped quote and opens a new run: it's
// becomes 'it'\''s'. Empty text becomes '', which a shell still reads as an argument.
QString shellQuoted(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8 + 2);
    out += u'\'';
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'\''); at >= 0; at = text.indexOf(u'\'', from)) {
        out += text.sliced(from, at - from);
        out += u"'\\''";
        from = at + 1;
    }
    out += text.sliced(from);
    out += u'\'';
    return out;
}

// The length of the entity "&(#x?[0-9A-Fa-f]+|[A-Za-z]+);" that starts at `i`, or 0.
qsizetype entityAt(QStringView text, qsizetype i)
{
    // `i` must be a valid index. "&amp;" gives 5 and "&#x41;" gives 6, while "&&" and "&#x;" give
    // 0 because a name or number needs at least one character.
    if (text[i] != u'&')
        return 0;
    qsizetype j = i + 1;
    if (j < text.size() && text[j] == u'#') {
        ++j;
        if (j < text.size() && text[j] == u'x')
            ++j;
        const qsizetype digits = j;
        while (j < text.size() && isHex(text[j].unicode()))
            ++j;
        if (j == digits)
            return 0;
    } else {
        const qsizetype letters = j;
        while (j < text.size() && isAsciiLetter(text[j].unicode()))
            ++j;
        if (j == letters)
            return 0;
    }
    // The semicolon is required, so a query string such as "a=1&b=2" isn't taken for HTML.
    return j < text.size() && text[j] == u';' ? j + 1 - i : 0;
}

bool hasPercentEscape(QStringView text)
{
    for (qsizetype i = text.indexOf(u'%'); i >= 0; i = text.indexOf(u'%', i + 1)) {
        // The range check comes first, so a "%" near the end is passed over without reading beyond
        // the text.
        if (i + 2 < text.size() + 0 && isHex(text[i + 1].unicode()) && isHex(text[i + 2].unicode()))
            return true;
    }
    return false;
}

bool hasUnicodeEscape(QStringView text)
{
    for (qsizetype i = text.indexOf(u"\\u"); i >= 0; i = text.indexOf(u"\\u", i + 1)) {
        if (i + 5 < text.size() + 0 && isHex(text[i + 2].unicode()) && isHex(text[i + 3].unicode())
            && isHex(text[i + 4].unicode()) && isHex(text[i + 5].unicode()))
            return true;
    }
    return false;
}

bool hasBackslashEscape(QStringView text)
{
    for (qsizetype i = text.indexOf(u'\\'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'\\', i + 1)) {
        if (QStringView(u"nrt\"'\\x").contains(text[i + 1]))
            return true;
    }
    return false;
}

// Whether the text has two user-perceived characters or more, without counting them all.
bool hasTwoCharacters(QStringView text)
{
    HostPlatform::Text::GraphemeIterator characters(text);
    const qsizetype first = characters.next();
    return first > 0 && first < text.size();
}

bool wrappedIn(QStringView text, QChar quote)
{
    // A single quote mark both starts and ends the text, so without the last test it would count
    // as wrapped in itself.
    return text.startsWith(quote) && text.endsWith(quote) && hasTwoCharacters(text);
}

int backslashCount(QStringView text)
{
    return int(std::min<qsizetype>(text.count(u'\\'), INT_MAX));
}

// Decodes into bytes first and checks the UTF-8 at the end, because the bytes of one character may
// be spread over several escapes. "caf%C3%A9+x" gives "café x" with a count of 1. A "%" without
// two hex digits fails at once, with its position.
std::expected<Unescaped, Failure> percentDecoded(QStringView text)
{
    const QByteArray input = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(input.size());
    int column = 1;
    int line = 1;
    int count = 0;
    bool afterEscape = false;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const uchar b = uchar(input[i]);
        if (b != '%') {
            // A plus sign stands for a space, as in submitted web forms; a real plus has to arrive
            // as %2B.
            bytes.append(b == '+' ? ' ' : char(b));
            line += b == '\n';
            // UTF-8 continuation bytes are left out, so the column advances once for a character
            // and not once for each of its bytes.
            if (b < 0x80 || b > 0xBF)
                ++column;
            afterEscape = false;
            continue;
        }
        const QByteArray taken = input.mid(i + 1, 2);
        // mid returns fewer than two bytes at the end of the input, so the size must be tested
        // before the digits are read.
        if (taken.size() < 2 || !isHex(uchar(taken[0])) || !isHex(uchar(taken[1]))) {
            return std::unexpected(Failure{QStringLiteral("\u201c%") + QString::fromUtf8(taken)
                                               + QStringLiteral("\u201d is not a valid escape. Use two hex digits after %."),
                                           column, line});
        }
        const uchar value = uchar(hexDigitValue(uchar(taken[0])) << 4 | hexDigitValue(uchar(taken[1])));
        bytes.append(char(value));
        // A continuation byte directly after another escape belongs to the character already
        // counted; on its own it counts as a new one.
        if (!(value >= 0x80 && value <= 0xBF && afterEscape))
            ++count;
        column += 3;
        afterEscape = true;
        // Skips the two digits; the loop itself steps over the "%".
        i += 2;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = utf8.decode(bytes);
    if (utf8.hasError())
        return std::unexpected(Failure{QStringLiteral("The escapes don\u2019t form valid UTF-8 text."), std::nullopt, std::nullopt});
    return Unescaped{std::move(out), count};
}

// Removes one level of quoting and neither splits words nor expands variables. Each quoted run and
// each backslash escape outside quotes adds one to the count: 'it'\''s' gives it's with a count of
// 3. White space around the whole text is trimmed first, but white space inside it stays.
std::expected<Unescaped, Failure> shellUnquoted(QStringView input)
{
    const QStringView text = HostPlatform::Text::trimmedWhitespaceAndNewlines(input);
    QString out;
    out.reserve(text.size());
    int count = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\'') {
            const qsizetype close = text.indexOf(u'\'', i + 1);
            if (close < 0)
                return std::unexpected(Failure{QStringLiteral("A single quote isn\u2019t closed."), std::nullopt, std::nullopt});
            // Copied untouched: a backslash has no meaning between single quotes.
            out += text.sliced(i + 1, close - i - 1);
            ++count;
            i = close + 1;
        } else if (c == u'"') {
            qsizetype j = i + 1;
            bool closed = false;
            while (j < text.size()) {
                const QChar d = text[j];
                if (d == u'"') {
                    closed = true;
                    break;
                }
                // Inside double quotes a backslash is dropped only before the characters listed
                // here; elsewhere it stays, so "\d" keeps both characters.
                if (d == u'\\' && j + 1 < text.size() && QStringView(u"$`\"\\\n").contains(text[j + 1])) {
                    out += text[j + 1];
                    j += 2;
                    continue;
                }
                out += d;
                ++j;
            }
            if (!closed)
                return std::unexpected(Failure{QStringLiteral("A double quote isn\u2019t closed."), std::nullopt, std::nullopt});
            ++count;
            i = j + 1;
        } else if (c == u'\\') {
            if (i + 1 < text.size()) {
                const bool pair = text[i + 1].isHighSurrogate() && i + 2 < text.size() && text[i + 2].isLowSurrogate();
                out += text.sliced(i + 1, pair ? 2 : 1);
                ++count;
                i += pair ? 3 : 2;
            } else {
                // A backslash at the very end has nothing to escape; it is dropped and not
                // counted.
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return Unescaped{std::move(out), count};
}

} // namespace

// Guards the cast: a number outside 0 to kindCount - 1 gives no value instead of a Kind that the
// switches below don't know.
std::optional<Kind> kindFromRaw(int raw)
{
    if (raw < 0 || raw >= kindCount)
        return std::nullopt;
    return Kind(raw);
}

QString title(Kind kind)
{
    // The switch has no default, so a compiler that checks enum switches can point out a kind that
    // was added but not named here.
    switch (kind) {
    case Kind::html:
        return QStringLiteral("HTML");
    case Kind::json:
        return QStringLiteral("JSON string");
    case Kind::javaScript:
        return QStringLiteral("JavaScript");
    case Kind::url:
        return QStringLiteral("URL");
    case Kind::unicode:
        return QStringLiteral("Unicode");
    case Kind::shell:
        return QStringLiteral("Shell");
    }
    return {};
}

QString label(Kind kind)
{
    switch (kind) {
    case Kind::html:
        return QStringLiteral("HTML entities");
    case Kind::json:
        return QStringLiteral("JSON string");
    case Kind::javaScript:
        return QStringLiteral("JavaScript string");
    case Kind::url:
        return QStringLiteral("URL encoding");
    case Kind::unicode:
        return QStringLiteral("Unicode escapes");
    case Kind::shell:
        return QStringLiteral("Shell quoting");
    }
    return {};
}

QString escape(QStringView text, Kind kind)
{
    using QelTextTools::EscapeFormat;
    switch (kind) {
    case Kind::html:
        return QelTextTools::escape(text, EscapeFormat::htmlEntities);
    case Kind::json:
        return QelTextTools::escape(text, EscapeFormat::jsonString);
    case Kind::javaScript:
        return javaScriptEscaped(text);
    case Kind::url:
        // The marks passed along are the ones that JavaScript's encodeURIComponent leaves
        // unescaped beside letters and digits.
        return percentEncode(text, u"-_.!~*'()");
    case Kind::unicode:
        return unicodeEscaped(text);
    case Kind::shell:
        return shellQuoted(text);
    }
    return text.toString();
}

// The order of the tests decides, since one text can fit several kinds. Percent escapes come
// first, then HTML entities, then the enclosing quotes, then loose backslash escapes; text with
// none of these is taken as URL. So "50%" gives url, "a &lt; b" html, a text in double quotes
// json, and a\tb with a literal backslash javaScript.
Kind detect(QStringView input)
{
    const QStringView text = HostPlatform::Text::trimmedWhitespaceAndNewlines(input);
    // A "%" without hex digits still points to URL, unless a backslash is present: 100%\n with a
    // literal backslash goes on to the later tests and ends as javaScript.
    if (hasPercentEscape(text) || (text.contains(u'%') && !text.contains(u'\\')))
        return Kind::url;
    for (qsizetype i = text.indexOf(u'&'); i >= 0; i = text.indexOf(u'&', i + 1)) {
        if (entityAt(text, i) > 0)
            return Kind::html;
    }
    if (wrappedIn(text, u'"'))
        return Kind::json;
    if (wrappedIn(text, u'\'')) {
        // Tested before the backslash, because the shell's form of an inner quote contains one as
        // well and would otherwise be read as JavaScript.
        if (text.contains(u"'\\''"))
            return Kind::shell;
        return text.contains(u'\\') ? Kind::javaScript : Kind::shell;
    }
    if (hasUnicodeEscape(text))
        return Kind::unicode;
    if (hasBackslashEscape(text))
        return Kind::javaScript;
    return Kind::url;
}

std::expected<Unescaped, Failure> unescape(QStringView text, Kind kind)
{
    using QelTextTools::EscapeFormat;
    // Wraps the shared unescaper for the kinds whose failures carry a message but no position. The
    // count is worked out from the input by the caller, before it is known whether the unescaping
    // succeeds.
    const auto through = [&](EscapeFormat format, int count) -> std::expected<Unescaped, Failure> {
        auto result = QelTextTools::unescape(text, format);
        if (!result)
            return std::unexpected(Failure{result.error().message, std::nullopt, std::nullopt});
        return Unescaped{std::move(*result), count};
    };
    switch (kind) {
    case Kind::html: {
        // Has no failure branch: the decoder hands back both the text and the count.
        QelHTMLCharacterReferences::Decoded decoded = QelHTMLCharacterReferences::decode(text);
        return Unescaped{std::move(decoded.text), decoded.count};
    }
    case Kind::json: {
        auto result = QelTextTools::unescape(text, EscapeFormat::jsonString);
        if (!result) {
            const QString &description = result.error().message;
            // The position is read out of the error message itself; when none is found there,
            // column and line stay empty.
            const auto position = jsonErrorLineColumn(description);
            std::optional<int> line;
            if (position) {
                // The parser counts lines in the text it read, which starts after the white space
                // trimmed off the front.
                const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
                const qsizetype leading = trimmed.data() - text.data();
                line = position->line + int(text.first(leading).count(u'\n'));
            }
            return std::unexpected(Failure{QStringLiteral("This isn\u2019t a valid JSON string: ")
                                               + cleanJSONErrorMessage(description) + u'.',
                                           position ? std::optional(position->column) : std::nullopt, line});
        }
        return Unescaped{std::move(*result), backslashCount(text)};
    }
    case Kind::javaScript:
        return through(EscapeFormat::javaScript, backslashCount(text));
    case Kind::unicode:
        return through(EscapeFormat::unicodeEscapes, backslashCount(text));
    case Kind::url:
        return percentDecoded(text);
    case Kind::shell:
        return shellUnquoted(text);
    }
    return Unescaped{text.toString(), 0};
}

} // namespace DesktopWorkspace::QelEscape
