/*
 * Decides what type an unquoted YAML scalar has, and whether a string can be written without
 * quotes. The two directions use separate rules on purpose: coreValue() follows the 1.2 core
 * schema exactly, while resolvesToOtherType() and isPlainString() accept a wider set of spellings
 * as "not a string", since a needless pair of quotes costs nothing but a missing one changes the
 * value. escapeUnprintable() and number() adjust text for writing. Everything here works on its
 * arguments alone, with no shared state.
 */
#include "Engines/YAML/YAMLPlainScalar.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

namespace StructuredData::YAMLPlainScalar {

namespace {

// Ignores case altogether, so spellings no schema lists, such as "nULL", count too and merely end
// up quoted.
bool isWord(QStringView text)
{
    static const char16_t *const words[] = {u"y",    u"n",     u"yes", u"no", u"on", u"off",
                                            u"true", u"false", u"null", u"~", u"=",  u"<<"};
    for (const char16_t *word : words) {
        if (text.compare(QStringView(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Whether every character of a non-empty `text` is in `allowed` or an underscore
// (a digit separator to YAML 1.1).
bool allDigits(QStringView text, QStringView allowed)
{
    // Case is ignored so that the lower-case hexadecimal set also covers 0xFF.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [&](QChar c) {
        return c == u'_' || allowed.contains(c, Qt::CaseInsensitive);
    });
}

// Digits and underscores with at most one point, at least one digit, then an optional
// exponent: the integers and floats of both versions (1.1 wants the point, 1.2 does not).
bool isDecimal(QStringView text)
{
    qsizetype i = 0;
    bool digit = false, point = false;
    // Stops at the first character that cannot belong to the mantissa, a second point included:
    // 1.2.3 stops before ".3" and fails below, as that is no exponent.
    for (; i < text.size(); ++i) {
        if (isDigit(text[i]))
            digit = true;
        else if (text[i] == u'.' && !point)
            point = true;
        else if (text[i] != u'_')
            break;
    }
    // Refuses ".", "_" and ".e5", which have no digit before the exponent.
    if (!digit)
        return false;
    if (i == text.size())
        return true;
    if (text[i] != u'e' && text[i] != u'E')
        return false;
    ++i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    const QStringView exponent = text.sliced(i);
    return !exponent.isEmpty() && std::all_of(exponent.begin(), exponent.end(), isDigit);
}

// YAML 1.1's base 60: 1:30, 190:20:30, 1:30.5.
bool isSexagesimal(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    // The first character is tested by itself because allDigits() would also take a leading
    // underscore.
    if (colon <= 0 || !isDigit(text[0]) || !allDigits(text.first(colon), u"0123456789"))
        return false;
    QStringView rest = text.sliced(colon);
    while (rest.startsWith(u':')) {
        qsizetype n = 1;
        while (n < rest.size() && isDigit(rest[n]))
            ++n;
        // n counts the colon and the digits after it. A group needs one or two digits and must be
        // below 60: 1:5 and 1:59 pass, 1:75 fails on its 7, and 1:234 has n = 4.
        if (n == 1 || n > 3 || (n == 3 && rest[1] > u'5'))
            return false;
        rest = rest.sliced(n);
    }
    return rest.isEmpty() || (rest.front() == u'.' && (rest.size() == 1 || allDigits(rest.sliced(1), u"0123456789")));
}

// A YAML 1.1 timestamp starts with a date: 2023-04-11, 2023-4-1, 2023-04-11T09:12:33Z.
bool isTimestamp(QStringView text)
{
    // The shortest date, 2023-4-1, has 8 characters; the size test also makes the reads up to
    // index 4 valid.
    if (text.size() < 8 || !std::all_of(text.begin(), text.begin() + 4, isDigit) || text[4] != u'-')
        return false;
    qsizetype i = 5;
    // Month, then day, of one or two digits each, without a range check. A third digit is left
    // over for the last test to refuse, as in 2023-04-111.
    for (int part = 0; part < 2; ++part) {
        const qsizetype start = i;
        while (i < text.size() && isDigit(text[i]) && i - start < 2)
            ++i;
        if (i == start)
            return false;
        if (part == 0) {
            if (i >= text.size() || text[i] != u'-')
                return false;
            ++i;
        }
    }
    // What follows the separator is not looked at, so "2023-04-11 release" counts as a timestamp
    // and gets quoted.
    return i == text.size() || text[i] == u'T' || text[i] == u't' || text[i] == u' ' || text[i] == u'\t';
}

bool isNumeric(QStringView text)
{
    const bool signed_ = text.startsWith(u'-') || text.startsWith(u'+');
    const QStringView body = signed_ ? text.sliced(1) : text;
    if (body.isEmpty())
        return false;
    for (QStringView special : {QStringView(u".inf"), QStringView(u".Inf"), QStringView(u".INF")}) {
        if (body == special)
            return true;
    }
    for (QStringView special : {QStringView(u".nan"), QStringView(u".NaN"), QStringView(u".NAN")}) {
        if (!signed_ && body == special)
            return true;
    }
    // A sign is already removed, so -0x1F counts as a number here, although coreValue() reads it
    // as a string. Octal 017 needs no case of its own: isDecimal() takes it.
    if (body.size() > 2 && body[0] == u'0') {
        const QChar base = body[1].toLower();
        if (base == u'b')
            return allDigits(body.sliced(2), u"01");
        if (base == u'o')
            return allDigits(body.sliced(2), u"01234567");
        if (base == u'x')
            return allDigits(body.sliced(2), u"0123456789abcdef");
    }
    return isDecimal(body) || isSexagesimal(body) || (!signed_ && isTimestamp(body));
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits of `text`, each below `base`, as an integer; none when one is not such a digit
// or there are none. Past 64 bits `real` holds the nearest double.
std::optional<CoreValue> baseInteger(QStringView text, int base)
{
    if (text.isEmpty())
        return std::nullopt;
    CoreValue value;
    value.kind = CoreValue::Kind::integer;
    quint64 exact = 0;
    bool fits = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Any other character gets the value `base`, so the test below refuses it together with
        // digits too large for the base, such as 8 in octal.
        const int digit = u >= u'0' && u <= u'9' ? u - u'0'
                        : u >= u'a' && u <= u'f' ? u - u'a' + 10
                        : u >= u'A' && u <= u'F' ? u - u'A' + 10
                                                 : base;
        if (digit >= base)
            return std::nullopt;
        value.real = value.real * base + digit;
        // Tests before multiplying whether exact * base + digit stays within qint64. In base 10,
        // 922337203685477580 may be followed by 7 but not by 8. Once this fails it stays false,
        // and `exact` may wrap without harm, being unsigned and no longer used.
        fits = fits && exact <= (quint64(std::numeric_limits<qint64>::max()) - quint64(digit)) / quint64(base);
        exact = exact * quint64(base) + quint64(digit);
    }
    if (fits)
        value.integer = qint64(exact);
    else
        value.kind = CoreValue::Kind::real;
    return value;
}

// The nearest double of a decimal number text from_chars reads; beyond the double range
// ±infinity, below it ±0.
double toDouble(QStringView ascii)
{
    // from_chars reads bytes, not UTF-16. The cast loses nothing, because the caller has let only
    // ASCII digits, signs, a point and an exponent letter through.
    std::string bytes(size_t(ascii.size()), '\0');
    std::transform(ascii.begin(), ascii.end(), bytes.begin(), [](QChar c) { return char(c.unicode()); });
    double value = 0;
    if (std::from_chars(bytes.data(), bytes.data() + bytes.size(), value).ec != std::errc::result_out_of_range)
        return value;
    // from_chars leaves `value` untouched when out of range, so the direction comes from the
    // exponent's sign: 1e999 gives infinity, -1e-999 gives -0.
    const qsizetype e = ascii.indexOf(u'e', 0, Qt::CaseInsensitive);
    const double magnitude = e >= 0 && ascii.sliced(e + 1).startsWith(u'-') ? 0.0 : std::numeric_limits<double>::infinity();
    return ascii.startsWith(u'-') ? -magnitude : magnitude;
}

// The core schema's infinities and NaN: [-+]?(.inf|.Inf|.INF) and (.nan|.NaN|.NAN).
std::optional<double> nonFinite(QStringView text)
{
    const bool sign = text.startsWith(u'-') || text.startsWith(u'+');
    const QStringView body = sign ? text.sliced(1) : text;
    if (body == u".inf" || body == u".Inf" || body == u".INF")
        return text.startsWith(u'-') ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (!sign && (body == u".nan" || body == u".NaN" || body == u".NAN"))
        return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

// What YAML lets a document hold as it is: tab, line breaks, and printable characters but DEL,
// the C1 controls and the non-characters U+FFFE and U+FFFF (surrogates stand in pairs).
bool isPrintable(char16_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0x7E) || c == 0x85 || (c >= 0xA0 && c <= 0xFFFD);
}

} // namespace

CoreValue coreValue(QStringView text)
{
    // Starts as a string, so each early return of an untouched `value` below means that the text
    // is one.
    CoreValue value;
    if (text.isEmpty()) {
        value.kind = CoreValue::Kind::null;
        return value;
    }
    const QChar first = text.front();
    // The first character settles most texts: only a digit, a sign or a point can lead on to the
    // number scan.
    if (!isAsciiDigit(first)) {
        switch (first.unicode()) {
        case u'n': case u'N': case u'~':
            if (text == u"null" || text == u"Null" || text == u"NULL" || text == u"~")
                value.kind = CoreValue::Kind::null;
            return value;
        case u't': case u'T': case u'f': case u'F':
            if (text == u"true" || text == u"True" || text == u"TRUE" || text == u"false" || text == u"False"
                || text == u"FALSE") {
                value.kind = CoreValue::Kind::boolean;
                value.boolean = first == u't' || first == u'T';
            }
            return value;
        case u'-': case u'+': case u'.':
            if (const std::optional<double> special = nonFinite(text)) {
                value.kind = CoreValue::Kind::real;
                value.real = *special;
                return value;
            }
            break;
        default:
            return value;
        }
    }
    // A bad digit makes the text a string: 0x1F is 31, 0o18 is a string. The prefix must be lower
    // case and unsigned; a bare "0x" goes on to the decimal scan, which stops at the x.
    if (text.size() > 2 && first == u'0' && (text[1] == u'o' || text[1] == u'x'))
        return baseInteger(text.sliced(2), text[1] == u'o' ? 8 : 16).value_or(value);
    // [-+]? ( \.[0-9]+ | [0-9]+ ( \.[0-9]* )? ) ( [eE] [-+]? [0-9]+ )?
    const bool sign = first == u'-' || first == u'+';
    qsizetype i = sign ? 1 : 0;
    const qsizetype integerStart = i;
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    const qsizetype integerDigits = i - integerStart;
    // Kept apart from 0, which stands for a point without digits: "1" is an integer, "1." a float.
    qsizetype fractionDigits = -1; // no point
    if (i < text.size() && text[i] == u'.') {
        const qsizetype fractionStart = ++i;
        while (i < text.size() && isAsciiDigit(text[i]))
            ++i;
        fractionDigits = i - fractionStart;
    }
    // A sign or point alone, or an exponent without a mantissa, such as "-", "+." or ".e5", is a
    // string.
    if (integerDigits == 0 && fractionDigits <= 0)
        return value;
    bool exponent = false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        exponent = true;
        ++i;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            ++i;
        const qsizetype exponentStart = i;
        while (i < text.size() && isAsciiDigit(text[i]))
            ++i;
        if (i == exponentStart)
            return value;
    }
    // Anything left over, as in 1.2.3 or 12abc, makes the whole text a string.
    if (i != text.size())
        return value;
    // JSON wants no plus sign, a digit on both sides of a point and no leading zero: 1.50 and 1e3
    // qualify; +1.5, .5, 1. and 01.5 do not.
    value.jsonToken = first != u'+' && integerDigits > 0 && fractionDigits != 0
        && !(integerDigits > 1 && text[integerStart] == u'0');
    if (fractionDigits < 0 && !exponent) {
        const QStringView digits = text.sliced(integerStart);
        if (auto integer = baseInteger(digits, 10)) {
            value = *integer;
            // Set again because the assignment above replaced the whole value, the flag included.
            value.jsonToken = first != u'+' && !(integerDigits > 1 && text[integerStart] == u'0');
            // Both fields are negated, as the digits may have ended up in either. The integer
            // cannot overflow, since its magnitude is at most the largest qint64.
            if (first == u'-') {
                value.integer = -value.integer;
                value.real = -value.real;
            }
            return value;
        }
    }
    // The same number spelled as from_chars reads it: no plus sign, a digit before a point.
    QString spelled = (first == u'+' ? text.sliced(1) : text).toString();
    // .5 becomes 0.5 and -.5 becomes -0.5; 1. already has its digit and stays.
    const qsizetype point = spelled.indexOf(u'.');
    if (point >= 0 && (point == 0 || !isAsciiDigit(spelled[point - 1])))
        spelled.insert(point, u'0');
    value.kind = CoreValue::Kind::real;
    value.real = toDouble(spelled);
    return value;
}

bool resolvesToOtherType(QStringView text)
{
    // Words come before the first-character filter, which would let "yes", "~" or "<<" through as
    // strings. Empty text reads as null.
    if (text.isEmpty() || isWord(text))
        return true;
    const QChar first = text.front();
    if (!first.isDigit() && first != u'-' && first != u'+' && first != u'.')
        return false;
    return isNumeric(text);
}

bool isPlainString(QStringView text)
{
    // Must come first: it also refuses empty text, on which front() and back() below would be
    // invalid.
    if (resolvesToOtherType(text))
        return false;
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return isPrintable(c.unicode()); }))
        return false;
    const QChar first = text.front();
    // Stricter than YAML, which allows "-a" or ":x" unquoted. Commas and brackets are refused only
    // at the start, so "a, b" passes, which suits block collections but not flow ones.
    if (first.isSpace() || QStringView(u"-?:,[]{}#&*!|>'\"%@`").contains(first))
        return false;
    // isPrintable() lets these through, as a document may hold them, but a plain scalar would not
    // keep them.
    for (const char16_t c : {u'\n', u'\r', u'\t', u'\u0085', u'\u2028', u'\u2029'}) {
        if (text.contains(QChar(c)))
            return false;
    }
    if (text.contains(u": ") || text.contains(u" #"))
        return false;
    // "a:" would be read as a key, and readers drop blanks at the end.
    return !text.endsWith(u':') && !text.back().isSpace();
}

void escapeUnprintable(QString &text, qsizetype from)
{
    for (qsizetype at = from; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (isPrintable(c) && c != 0x85)
            continue;
        text.replace(at, 1, QStringLiteral("\\u") + QString::number(c, 16).toUpper().rightJustified(4, u'0'));
        // The escape has six characters; together with the loop's own step this goes past all of
        // them.
        at += 5;
    }
}

QString number(QString jsonToken)
{
    const qsizetype e = jsonToken.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e < 0)
        return jsonToken;
    // The sign goes in before the ".0" because it lands after the e and leaves `e` valid: 1e5
    // becomes 1e+5, then 1.0e+5.
    if (e + 1 < jsonToken.size() && jsonToken.at(e + 1) != u'-' && jsonToken.at(e + 1) != u'+')
        jsonToken.insert(e + 1, u'+');
    if (!jsonToken.first(e).contains(u'.'))
        jsonToken.insert(e, QStringLiteral(".0"));
    return jsonToken;
}

} // namespace StructuredData::YAMLPlainScalar
