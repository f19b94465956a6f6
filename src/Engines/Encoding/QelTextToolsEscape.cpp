#include "Engines/Text/QelTextTools.h"

#include "Engines/HTML/QelHTMLCharacterReferences.h"
#include "Engines/JSON/QelJSON.h"
#include "Engines/Text/QelTextCharacters_p.h"
#include "HostPlatform/Text.h"

#include <unicode/uchar.h>

#include <QScopeGuard>

#include <optional>

namespace DesktopWorkspace::QelTextTools {

namespace {

constexpr char16_t kHex[] = u"0123456789ABCDEF";

void appendUnitEscape(QString &out, char16_t unit)
{
    out += u"\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += QChar(kHex[(unit >> shift) & 0xF]);
}

void appendScalarEscapes(QString &out, char32_t scalar)
{
    if (QChar::requiresSurrogates(scalar)) {
        appendUnitEscape(out, QChar::highSurrogate(scalar));
        appendUnitEscape(out, QChar::lowSurrogate(scalar));
    } else {
        appendUnitEscape(out, char16_t(scalar));
    }
}

// An empty view means the unit has no entity. A unit added here must be added to isHtmlSpecial as
// well, or htmlEscaped copies it unchanged, and it must lie below 0x40 to get past the quick test
// there.
QStringView htmlEntity(char16_t unit)
{
    switch (unit) {
    case u'&':
        return u"&amp;";
    case u'<':
        return u"&lt;";
    case u'>':
        return u"&gt;";
    case u'"':
        return u"&quot;";
    case u'\'':
        return u"&#39;";
    default:
        return {};
    }
}

// The characters the HTML form replaces, by code unit, for the copy loop.
constexpr bool isHtmlSpecial(char16_t unit)
{
    return unit == u'&' || unit == u'<' || unit == u'>' || unit == u'"' || unit == u'\'';
}

QString htmlEscaped(QStringView text)
{
    // Sized once, then written in place: a pasted page has a special character every few words.
    const char16_t *in = text.utf16();
    const qsizetype length = text.size();
    qsizetype size = length;
    // Each special unit adds the length of its entity less the one unit it replaces: "a<b" is 3
    // units and "&lt;" adds 3, giving the 6 of "a&lt;b".
    for (qsizetype i = 0; i < length; ++i) {
        if (in[i] < 0x40 && isHtmlSpecial(in[i]))
            size += htmlEntity(in[i]).size() - 1;
    }
    // The buffer starts uninitialized and is filled through a raw pointer with no bounds check.
    // Both loops must pick the same units, or the second would run past the end or leave garbage
    // there.
    QString out(size, Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t unit = in[i];
        if (unit >= 0x40 || !isHtmlSpecial(unit)) {
            *to++ = unit;
            continue;
        }
        const QStringView entity = htmlEntity(unit);
        to = std::copy(entity.utf16(), entity.utf16() + entity.size(), to);
    }
    return out;
}

QString unicodeEscaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    forEachScalar(text, [&](char32_t scalar, QStringView units) {
        if (scalar >= 0x20 && scalar <= 0x7E)
            out += units;
        else
            appendScalarEscapes(out, scalar);
    });
    return out;
}

// Whether the scalar joins the character after it (the prepended marks of Arabic and others).
bool joinsNext(char32_t scalar)
{
    // The comparison comes first so that ordinary Latin text skips the ICU property lookup; no
    // prepended mark lies below U+0600.
    return scalar >= 0x600 && u_getIntPropertyValue(UChar32(scalar), UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_PREPEND;
}

// Whether the scalar joins the character before it (a combining mark, a joiner).
bool joinsPrevious(char32_t scalar)
{
    // The combining marks start at U+0300, so lower scalars are answered without a lookup.
    if (scalar < 0x300)
        return false;
    switch (u_getIntPropertyValue(UChar32(scalar), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_EXTEND:
    case U_GCB_ZWJ:
    case U_GCB_SPACING_MARK:
        return true;
    default:
        return false;
    }
}

// JavaScript and Swift output is wrapped in double quotes and the backslashes form is not. The
// formats also differ in how they write NUL, quotes, other controls and joining marks.
QString literalEscaped(QStringView text, EscapeFormat format)
{
    const bool quoted = format != EscapeFormat::backslashes;
    QString out;
    out.reserve(text.size() + 2);
    if (quoted)
        out += u'"';
    // Decoding reads characters, so a mark written after an escape would join the escape's
    // last letter or digit ("\n" and an accent read as an accented n), and a prepended mark
    // would swallow the backslash of an escape after it: such marks are escaped too.
    bool afterEscape = false;
    forEachScalar(text, [&](char32_t scalar, QStringView units) {
        const qsizetype before = out.size();
        // The guard runs on every way out of the lambda, the early returns included, and notes
        // whether this scalar was written as an escape. Without it each return would have to set
        // the flag for the next scalar itself.
        const auto mark = qScopeGuard([&] { afterEscape = out.size() > before && out[before] == u'\\'; });
        if ((afterEscape && joinsPrevious(scalar)) || joinsNext(scalar)) {
            if (format == EscapeFormat::swift)
                out += QStringLiteral("\\u{%1}").arg(uint(scalar), 0, 16);
            else
                appendScalarEscapes(out, scalar);
            return;
        }
        switch (scalar) {
        case 0:
            // JavaScript would read "\0" followed by a digit as an octal escape, so outside Swift
            // the four-digit form is used, which ends at a fixed place.
            out += format == EscapeFormat::swift ? u"\\0" : u"\\u0000";
            return;
        case u'\t':
            out += u"\\t";
            return;
        case u'\n':
            out += u"\\n";
            return;
        case u'\r':
            out += u"\\r";
            return;
        case u'"':
            // With no quotes around the backslashes form, a double quote ends nothing there and
            // stays bare.
            out += format == EscapeFormat::backslashes ? u"\"" : u"\\\"";
            return;
        case u'\'':
            out += format == EscapeFormat::javaScript ? u"\\'" : u"'";
            return;
        case u'\\':
            out += u"\\\\";
            return;
        default:
            break;
        }
        if (scalar >= 0x20) {
            out += units;
        } else if (format == EscapeFormat::swift) {
            out += QStringLiteral("\\u{%1}").arg(uint(scalar), 0, 16);
        } else {
            appendUnitEscape(out, char16_t(scalar));
        }
    });
    if (quoted)
        out += u'"';
    return out;
}

// Gives none for no digits, for a non-hex character and for a value above the limit. Testing the
// limit after each digit keeps the value small, so a digit string of any length cannot overflow:
// "110000" against 0x10FFFF stops at its last digit.
std::optional<uint> hexValue(QStringView digits, uint limit)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        const int digit = (u >= u'0' && u <= u'9') ? u - u'0'
            : (u >= u'a' && u <= u'f')             ? u - u'a' + 10
            : (u >= u'A' && u <= u'F')             ? u - u'A' + 10
                                                   : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + uint(digit);
        if (value > limit)
            return std::nullopt;
    }
    return uint(value);
}

bool isScalarValue(quint64 value)
{
    // Surrogate code points are numbers within the range but not characters, so they are refused
    // as well.
    return value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

void appendScalar(QString &out, char32_t scalar)
{
    const char32_t one[1] = {scalar};
    out += QString::fromUcs4(one, 1);
}

QString badEscape(QStringView taken)
{
    return QStringLiteral("Bad \\u escape near \u201c\\u%1\u201d").arg(taken);
}

// What an unterminated "\u{" quotes of the text after it.
constexpr qsizetype kQuotedTail = 16;

// Backslash escapes as the string literals of the C family write them. `hexBytes` reads
// "\x" and two hex digits as U+00HH, as JavaScript does.
std::expected<QString, EscapeFailure> backslashDecoded(QStringView text, bool hexBytes)
{
    QString out;
    out.reserve(text.size());
    char16_t heldHigh = 0; // a high surrogate waiting for its low one; 0 for none
    CharacterCursor cursor(text);
    while (!cursor.atEnd()) {
        const QStringView c = cursor.peek();
        cursor.advance();
        // The cursor moves by whole characters, so a backslash that carries a combining mark is
        // not an escape. A lone backslash at the end of the text has nothing to escape and is
        // kept.
        if (!isChar(c, u'\\') || cursor.atEnd()) {
            out += c;
            continue;
        }
        const QStringView x = cursor.peek();
        cursor.advance();
        if (isChar(x, u'n')) {
            out += u'\n';
        } else if (isChar(x, u'r')) {
            out += u'\r';
        } else if (isChar(x, u't')) {
            out += u'\t';
        } else if (isChar(x, u'0')) {
            out += QChar(u'\0');
        } else if (isChar(x, u'u') && isChar(cursor.peek(), u'{')) {
            cursor.advance();
            const qsizetype start = cursor.position();
            while (!cursor.atEnd() && !isChar(cursor.peek(), u'}'))
                cursor.advance();
            // No closing brace was found. The message quotes the opening brace and up to
            // kQuotedTail characters after it, with an ellipsis when more follows, so a long text
            // does not fill it.
            if (cursor.atEnd()) {
                const QStringView tail = text.sliced(start);
                const QStringView shown = HostPlatform::Text::graphemeSlice(tail, 0, kQuotedTail);
                return std::unexpected(EscapeFailure{badEscape(u'{' + shown.toString()
                                                               + (shown.size() < tail.size() ? QStringLiteral("\u2026") : QString()))});
            }
            const QStringView digits = text.sliced(start, cursor.position() - start);
            cursor.advance();
            if (const auto value = hexValue(digits, 0x10FFFF); value && isScalarValue(*value))
                appendScalar(out, *value);
        } else if (isChar(x, u'u')) {
            const qsizetype start = cursor.position();
            int taken = 0;
            while (taken < 4 && !cursor.atEnd()) {
                cursor.advance();
                ++taken;
            }
            const QStringView digits = text.sliced(start, cursor.position() - start);
            const auto unit = taken == 4 && digits.size() == 4 ? hexValue(digits, 0xFFFF) : std::nullopt;
            if (!unit)
                return std::unexpected(EscapeFailure{badEscape(digits)});
            const char16_t u = char16_t(*unit);
            if (QChar::isHighSurrogate(u)) {
                heldHigh = u;
            } else if (QChar::isLowSurrogate(u)) {
                if (heldHigh) {
                    out += QChar(heldHigh);
                    out += QChar(u);
                }
                heldHigh = 0;
            } else {
                out += QChar(u);
                heldHigh = 0;
            }
        } else if (hexBytes && isChar(x, u'x') && cursor.peek().size() == 1 && cursor.peek(1).size() == 1) {
            // Two hex digits give one unit, so "\x41" becomes "A". If they are not hex, only the
            // backslash is dropped and the two characters are read again as ordinary text.
            const QString digits = cursor.peek().toString() + cursor.peek(1).front();
            if (const auto value = hexValue(digits, 0xFF)) {
                cursor.advance(2);
                out += QChar(char16_t(*value));
            } else {
                out += x;
            }
        } else {
            // Any other escaped character stands for itself, which is how "\\" and an escaped
            // quote are decoded.
            out += x;
        }
    }
    return out;
}

std::expected<QString, EscapeFailure> jsonDecoded(QStringView text)
{
    // Text without an opening quote is wrapped in quotes, so the bare inside of a literal can be
    // pasted. Trimming comes first because a leading space would hide the quote and lead to a
    // second pair.
    QString literal = HostPlatform::Text::trimmedWhitespaceAndNewlines(text).toString();
    if (!literal.startsWith(u'"'))
        literal = u'"' + literal + u'"';
    const auto value = QelJSON::parse(literal);
    if (!value)
        return std::unexpected(EscapeFailure{value.error().message});
    if (!value->isString())
        return std::unexpected(EscapeFailure{QStringLiteral("Not a JSON string")});
    return value->toString();
}

// The JavaScript and Swift forms accept their literal with its quotes.
QStringView withoutQuotes(QStringView text)
{
    // A lone quote both starts and ends the text, and slicing it would ask for a negative length.
    // Only one pair is removed, and its two quotes must be of the same sort.
    if (HostPlatform::Text::graphemeCount(text) < 2)
        return text;
    if ((text.startsWith(u'"') && text.endsWith(u'"')) || (text.startsWith(u'\'') && text.endsWith(u'\'')))
        return text.sliced(1, text.size() - 2);
    return text;
}

} // namespace

QString escapeFormatLabel(EscapeFormat format)
{
    switch (format) {
    case EscapeFormat::jsonString:
        return QStringLiteral("JSON string");
    case EscapeFormat::htmlEntities:
        return QStringLiteral("HTML entities");
    case EscapeFormat::unicodeEscapes:
        return QStringLiteral("Unicode \\u");
    case EscapeFormat::javaScript:
        return QStringLiteral("JavaScript");
    case EscapeFormat::swift:
        return QStringLiteral("Swift");
    case EscapeFormat::backslashes:
        return QStringLiteral("Backslashes");
    }
    return {};
}

QString escape(QStringView text, EscapeFormat format)
{
    switch (format) {
    case EscapeFormat::jsonString:
        return QelJSON::quote(text);
    case EscapeFormat::htmlEntities:
        return htmlEscaped(text);
    case EscapeFormat::unicodeEscapes:
        return unicodeEscaped(text);
    case EscapeFormat::javaScript:
    case EscapeFormat::swift:
    case EscapeFormat::backslashes:
        return literalEscaped(text, format);
    }
    return text.toString();
}

std::expected<QString, EscapeFailure> unescape(QStringView text, EscapeFormat format)
{
    switch (format) {
    case EscapeFormat::jsonString:
        return jsonDecoded(text);
    case EscapeFormat::htmlEntities:
        return QelHTMLCharacterReferences::decode(text).text;
    case EscapeFormat::unicodeEscapes:
    case EscapeFormat::backslashes:
        return backslashDecoded(text, false);
    case EscapeFormat::javaScript:
        // Only JavaScript turns on the two-digit "\x" form; for the others "\x41" reads as "x41".
        return backslashDecoded(withoutQuotes(text), true);
    case EscapeFormat::swift:
        return backslashDecoded(withoutQuotes(text), false);
    }
    return text.toString();
}

QStringList utf16Escapes(QStringView text)
{
    QStringList escapes;
    escapes.reserve(text.size());
    for (const QChar unit : text) {
        QString entry;
        appendUnitEscape(entry, unit.unicode());
        escapes.append(entry);
    }
    return escapes;
}

} // namespace DesktopWorkspace::QelTextTools
