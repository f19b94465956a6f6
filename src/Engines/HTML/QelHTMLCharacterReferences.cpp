/*
 * Decodes HTML character references by scanning for "&" and reading each candidate in place.
 * decode() calls at() at each "&"; at() passes "&#" to numeric() and looks other names up with
 * find() in a sorted table. A Reference carries the length taken from the text, and length 0 tells
 * the caller to leave the "&" as it is. named() uses the same table for a bare name.
 */
#include "Engines/HTML/QelHTMLCharacterReferences.h"

#include "Engines/HTML/QelHTMLCharacterReferenceTable_p.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace DesktopWorkspace::QelHTMLCharacterReferences {

namespace {

// The longest name is 31 characters long (CounterClockwiseContourIntegral).
constexpr qsizetype longestName = 31;

// The binary search holds only while the table is in the byte order that compare() uses.
// lower_bound gives the first entry not below the name, so equality is still checked.
const Entry *find(QByteArrayView name)
{
    const auto before = [](const Entry &entry, QByteArrayView key) {
        return QByteArrayView(entry.name).compare(key) < 0;
    };
    const auto found = std::lower_bound(all.begin(), all.end(), name, before);
    if (found == all.end() || QByteArrayView(found->name) != name)
        return nullptr;
    return &*found;
}

QString charactersOf(const Entry &entry)
{
    // A zero second code point means that the entry stands for a single one.
    return QString::fromUcs4(entry.characters, entry.characters[1] ? 2 : 1);
}

bool isAsciiAlphanumeric(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// What HTML reads the numbers 0x80 to 0x9F of a numeric reference as: the characters of
// Windows-1252 there (0 where that code page has none, and the number stands for itself).
constexpr std::array<char16_t, 32> windows1252{
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// For "&#x41;" at 0 the digits start at 3, the value becomes 65, the ";" moves i to 6, and the
// result is length 6 with "A".
Reference numeric(QStringView text, qsizetype from)
{
    qsizetype i = from + 2; // after "&#"
    const bool hex = i < text.size() && (text[i] == u'x' || text[i] == u'X');
    if (hex)
        ++i;
    const qsizetype digits = i;
    char32_t value = 0;
    bool tooLarge = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            break;
        value = value * (hex ? 16 : 10) + char32_t(digit);
        if (value > 0x10FFFF) {
            tooLarge = true;
            // Held just past the last code point, the value cannot overflow on the next digit,
            // however many follow, and the loop still takes them all into the length.
            value = 0x110000;
        }
    }
    // Without a digit, as in "&#;" or "&#x", nothing is read and the text stays.
    if (i == digits)
        return {};
    if (i < text.size() && text[i] == u';')
        ++i;
    if (tooLarge || value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        value = 0xFFFD;
    else if (value >= 0x80 && value <= 0x9F && windows1252[value - 0x80])
        value = windows1252[value - 0x80];
    return {i - from, QString::fromUcs4(&value, 1)};
}

} // namespace

std::optional<QString> named(QStringView name)
{
    // Only ASCII letters and digits pass, so the Latin-1 conversion below loses nothing. Letter
    // case is kept for the lookup.
    if (name.isEmpty() || name.size() > longestName
        || !std::all_of(name.begin(), name.end(), [](QChar c) { return isAsciiAlphanumeric(c.unicode()); }))
        return std::nullopt;
    const Entry *entry = find(name.toLatin1());
    if (!entry)
        return std::nullopt;
    return charactersOf(*entry);
}

Reference at(QStringView text, qsizetype from)
{
    if (from + 1 >= text.size() || text[from] != u'&')
        return {};
    if (text[from + 1] == u'#')
        return numeric(text, from);
    // The longest name at the start of the letters and digits that follow: with its ";", or
    // without it where HTML 4 had the name.
    qsizetype end = from + 1;
    while (end < text.size() && end - from - 1 < longestName && isAsciiAlphanumeric(text[end].unicode()))
        ++end;
    QByteArray name = text.sliced(from + 1, end - from - 1).toLatin1();
    const bool semicolon = end < text.size() && text[end] == u';';
    // Tries the longest prefix first. For "&copy2;" the name is "copy2"; at length 4 "copy"
    // matches, and 5 units are taken, so "2;" stays in the text.
    for (qsizetype length = name.size(); length > 0; --length) {
        const Entry *entry = find(QByteArrayView(name).first(length));
        if (!entry)
            continue;
        // The ";" belongs to the match only when the whole name matched; the 2 counts it and the
        // "&".
        if (length == name.size() && semicolon)
            return {length + 2, charactersOf(*entry)};
        if (entry->withoutSemicolon)
            return {length + 1, charactersOf(*entry)};
    }
    return {};
}

Decoded decode(QStringView text)
{
    Decoded decoded;
    qsizetype from = 0;
    // `from` marks the end of what has been copied. Decoded characters are not read again:
    // "&amp;lt;" takes 5 units, adds "&", then copies "lt;", which gives "&lt;".
    for (qsizetype i = text.indexOf(u'&'); i >= 0; i = text.indexOf(u'&', i)) {
        const Reference reference = at(text, i);
        if (reference.length == 0) {
            // Steps past this "&", or the search would find it again without end; it is copied
            // later with the text around it.
            ++i;
            continue;
        }
        if (decoded.text.isEmpty())
            decoded.text.reserve(text.size());
        decoded.text += text.sliced(from, i - from);
        decoded.text += reference.characters;
        ++decoded.count;
        i += reference.length;
        from = i;
    }
    if (decoded.count == 0)
        decoded.text = text.toString();
    else
        decoded.text += text.sliced(from);
    return decoded;
}

} // namespace DesktopWorkspace::QelHTMLCharacterReferences
