#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <string_view>

#include <algorithm>
#include <optional>

namespace HostPlatform {

// Text measures of the platform's string type, over a QString's UTF-16: byte length
// in UTF-8, user-perceived characters (extended grapheme clusters, so CR LF or a
// letter with its combining marks is one character), canonical equality and lines.
namespace Text {

// Bytes of the text in UTF-8; an unpaired surrogate counts as U+FFFD (3 bytes).
qsizetype utf8Length(QStringView text);

qsizetype graphemeCount(QStringView text);
// The UTF-16 offset where every character starts, followed by text.size().
QList<qsizetype> graphemeBoundaries(QStringView text);
// The characters themselves, in order; an empty text has none.
QStringList graphemes(QStringView text);
// `count` characters from the character at index `start`, clamped to the text.
QStringView graphemeSlice(QStringView text, qsizetype start, qsizetype count);

// Walks the characters of a text one boundary at a time without building a list.
// The text must outlive the iterator.
class GraphemeIterator
{
public:
    explicit GraphemeIterator(QStringView text);
    ~GraphemeIterator();
    GraphemeIterator(const GraphemeIterator &) = delete;
    GraphemeIterator &operator=(const GraphemeIterator &) = delete;

    // The next boundary after the current one, or -1 past the end. Starts at 0.
    qsizetype next();

private:
    void *m_iterator; // UBreakIterator
    const char16_t *m_text;
    qsizetype m_size;
    qsizetype m_position = 0;
};

// Canonical equivalence, as the platform compares strings: "é" written precomposed
// equals "e" followed by a combining acute accent.
bool canonicallyEqual(QStringView a, QStringView b);
QString normalizedNFC(QStringView text);

// The platform's trimming sets: "whitespace" is the tab and the Unicode space
// separators (Zs); "newlines" are U+000A to U+000D, NEL, LS and PS.
bool isWhitespace(QChar c);
// Inline: long texts ask it of every unit.
inline bool isNewline(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}
inline bool isWhitespaceOrNewline(QChar c)
{
    return isWhitespace(c) || isNewline(c);
}
QStringView trimmedWhitespace(QStringView text);
// Blanks and tabs only, as header and cookie syntax trims.
QStringView trimmedSpacesAndTabs(QStringView text);
QStringView trimmedWhitespaceAndNewlines(QStringView text);

// Whether every unit of the text is below U+0080.
inline bool isAscii(QStringView text) noexcept
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// LF, CR, CR LF (as one break), NEL (U+0085), LS (U+2028) and PS (U+2029).
bool isLineBreak(char16_t unit);
// The first position at or after `from` that holds one of `units`, or the text's size: eight
// units at a time where the processor allows (for up to eight units), for texts of megabytes.
qsizetype indexOfAny(QStringView text, std::u16string_view units, qsizetype from = 0);
// The first position at or after `from` that holds a line break unit, or the text's size.
qsizetype nextLineBreak(QStringView text, qsizetype from);
// The pieces between line breaks. Every break separates two pieces, so a text that
// ends with a break ends with an empty piece and the empty text is one empty piece.
QList<QStringView> splitLines(QStringView text);
// The pieces between newline characters (see isNewline), each of which ends a piece on its
// own: CR LF gives an empty piece between the two.
QList<QStringView> splitAtEachNewline(QStringView text);
// `piece` (a view into `owner`) as a QString that shares `owner`'s buffer: one reference
// count, no copy. A piece that is empty or not inside `owner` is copied.
QString sharedSlice(const QString &owner, QStringView piece);

// Case-insensitive comparison by Unicode full case folding ("Straße" matches "STRASSE"), the
// same for every locale. An empty `part` is contained nowhere, as the platform answers.
QString caseFolded(QStringView text);
bool equalIgnoringCase(QStringView a, QStringView b);
bool containsIgnoringCase(QStringView text, QStringView part);

// A number in the C locale's syntax that is the whole text, without white space: one
// optional sign, then a decimal or exponent form, "inf" or "nan", or with `hexAllowed`
// a 0x form. Out-of-range or unreadable text, and with `finiteOnly` infinity and NaN,
// give none. Independent of the process locale.
struct CNumberSyntax
{
    bool hexAllowed = false;
    bool finiteOnly = true;
};
std::optional<double> readCNumber(QStringView text, CNumberSyntax syntax = {});

// A signed 64-bit decimal that is the whole text: one optional "+" or "-", then ASCII
// digits only. Anything else, or a value beyond the 64-bit range, gives none.
std::optional<qint64> readDecimalInteger(QStringView text);

// "1 statement", "2 statements", "0 statements": the noun in the singular for one.
QString counted(qint64 count, QStringView one, QStringView many);

} // namespace Text

} // namespace HostPlatform
