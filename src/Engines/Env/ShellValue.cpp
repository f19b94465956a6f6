/*
 * Turns the text after NAME= into literal and reference pieces, and pieces back into a quoted
 * shell word. Both scanners, read() for a word with its quotes and references() for text without
 * them, measure a "$" with referenceLength() and collect through Builder. A Scope then puts in the
 * pieces of names set earlier; it is the one state kept between calls, so lines have to be
 * expanded and set in file order. quoted() and referenceBefore() write pieces so that just the
 * references expand.
 */
#include "Engines/Env/ShellValue.h"

using namespace Qt::StringLiterals;

namespace StructuredData::ShellValue {

namespace {

bool isNameStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isNameCharacter(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9');
}

// Collects pieces in reading order. Neighbouring literal characters share one piece, so two
// literal pieces never stand side by side, and an empty literal makes none.
class Builder
{
public:
    void literal(QChar c)
    {
        if (m_pieces.isEmpty() || m_pieces.back().reference)
            m_pieces.append({QString(), false});
        m_pieces.back().text.append(c);
    }
    void literal(QStringView text)
    {
        for (const QChar c : text)
            literal(c);
    }
    void reference(QStringView written) { m_pieces.append({written.toString(), true}); }
    Pieces take() { return std::move(m_pieces); }

private:
    Pieces m_pieces;
};

// The length of the reference that starts with the "$" at `at`, or 0 when the "$" is a
// literal one ("$" at the end, before a blank or a quote). -1 for a substitution, $( or
// ${ left open, which this reader does not expand.
qsizetype referenceLength(QStringView text, qsizetype at)
{
    if (at + 1 >= text.size())
        return 0;
    const QChar next = text[at + 1];
    if (next == u'(')
        return -1;
    if (next == u'{') {
        const qsizetype close = text.indexOf(u'}', at + 2);
        // Counts both ends: in "${A}" at 0 the brace closes at 3, which gives 4. The first "}"
        // ends the reference, and what stands between is not checked here.
        return close < 0 ? -1 : close - at + 1;
    }
    if (isNameStart(next)) {
        qsizetype end = at + 2;
        while (end < text.size() && isNameCharacter(text[end]))
            ++end;
        return end - at;
    }
    // $1, $?, $$ and the like are a shell's own parameters.
    if ((next >= u'0' && next <= u'9') || QStringView(u"?$!#*@-").contains(next))
        return 2;
    return 0;
}

} // namespace

std::optional<Pieces> read(QStringView raw, bool lineFeedEscape)
{
    Builder out;
    enum class Quote { none, single, dbl } quote = Quote::none;
    // Outlives the loop, since the checks after it look at what follows the word.
    qsizetype i = 0;
    for (; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // Tested first because nothing but the closing quote is special in here, neither "$" nor a
        // backslash.
        if (quote == Quote::single) {
            if (c == u'\'')
                quote = Quote::none;
            else
                out.literal(c);
            continue;
        }
        // This test and the "$" one hold both outside quotes and between double quotes. An escaped
        // character does not reach them, as the backslash branches below step over it.
        if (c == u'`')
            return std::nullopt;
        if (c == u'$') {
            const qsizetype length = referenceLength(raw, i);
            if (length < 0)
                return std::nullopt;
            if (length > 0) {
                out.reference(raw.sliced(i, length));
                // The loop adds the last step: for "$AB" at 0 the length is 3, i becomes 2 and the
                // next round starts at 3.
                i += length - 1;
            } else {
                out.literal(c);
            }
            continue;
        }
        if (quote == Quote::dbl) {
            if (c == u'"') {
                quote = Quote::none;
            } else if (c == u'\\' && i + 1 < raw.size()) {
                // A backslash before a line break vanishes with it; before a character not listed
                // here both stay, so "\t" remains two characters.
                const QChar next = raw[i + 1];
                if (next == u'$' || next == u'`' || next == u'"' || next == u'\\')
                    out.literal(next);
                else if (lineFeedEscape && next == u'n')
                    out.literal(u'\n');
                else if (next != u'\n')
                    out.literal(QStringView(raw.sliced(i, 2)));
                ++i;
            } else {
                out.literal(c);
            }
            continue;
        }
        if (c.isSpace())
            break;
        // In "~/a:~/b" both tildes are references, the second because of the ":" before it; in
        // "a~" and "~bob" the tilde is literal.
        const bool tildeStart = i == 0 || raw[i - 1] == u':';
        const bool tildeEnd = i + 1 >= raw.size() || raw[i + 1] == u'/' || raw[i + 1] == u':' || raw[i + 1].isSpace();
        if (c == u'~' && tildeStart && tildeEnd) {
            out.reference(u"~");
        } else if (c == u'\'') {
            quote = Quote::single;
        } else if (c == u'"') {
            quote = Quote::dbl;
        } else if (c == u'\\') {
            if (i + 1 >= raw.size())
                return std::nullopt;
            // Before an ordinary character the backslash stays, as .env files mean it
            // (C:\Tools); before one a shell treats specially it escapes it.
            const QChar next = raw[i + 1];
            if (next.isSpace() || QStringView(u"\\'\"$`#;&|<>()~*?[]{}!").contains(next)) {
                if (next != u'\n')
                    out.literal(next);
                ++i;
            } else {
                out.literal(c);
            }
        } else if (QStringView(u";&|<>()").contains(c)) {
            return std::nullopt;
        } else {
            out.literal(c);
        }
    }
    // A blank ends the loop only outside quotes, so a quote still open means the text ran out.
    if (quote != Quote::none)
        return std::nullopt;
    while (i < raw.size() && raw[i].isSpace())
        ++i;
    // A "#" starts a comment only after a blank: "a #b" gives "a", while "a#b" is one word, its
    // "#" already taken as a literal by the loop.
    if (i < raw.size() && raw[i] != u'#')
        return std::nullopt;
    // Empty text and '' both give an empty list, which is a value and differs from none.
    return out.take();
}

Pieces references(QStringView text)
{
    Builder out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'$') {
            out.literal(u'$');
            ++i;
            continue;
        }
        // Only a positive length makes a reference, so "$(" stays as text here, where read() gives
        // up.
        const qsizetype length = text[i] == u'$' ? referenceLength(text, i) : 0;
        if (length > 0) {
            out.reference(text.sliced(i, length));
            i += length - 1;
        } else {
            out.literal(text[i]);
        }
    }
    return out.take();
}

// Needs at least one character, as the first is dropped unseen. "${A:-x}" leaves "A:-x", which
// fails on the ":", and "~" leaves nothing, so neither has a name.
std::optional<QString> referenceName(QStringView reference)
{
    QStringView name = reference.sliced(1);
    if (name.startsWith(u'{') && name.endsWith(u'}'))
        name = name.sliced(1, name.size() - 2);
    if (name.isEmpty() || !isNameStart(name.front())
        || !std::all_of(name.begin(), name.end(), isNameCharacter))
        return std::nullopt;
    return name.toString();
}

// Measures first and builds after, so a refusal leaves m_made as it was. Replacement goes one
// level deep: stored pieces are put in as they are and not looked up again, so a value that names
// itself cannot loop.
std::optional<Pieces> Scope::expanded(const Pieces &pieces)
{
    // If A holds 10 characters, and B=$A$A and C=$B$B are each stored expanded, B adds 20 and C
    // adds 40, which brings m_made to 60.
    qsizetype made = 0;
    for (const Piece &piece : pieces) {
        const std::optional<QString> name = piece.reference ? referenceName(piece.text) : std::nullopt;
        if (const auto found = name ? m_set.constFind(*name) : m_set.cend(); found != m_set.cend()) {
            for (const Piece &inner : *found)
                made += inner.text.size();
            // m_made never passes the limit, so this difference is never negative.
            if (made > limit - m_made)
                return std::nullopt;
        }
    }
    m_made += made;
    Pieces out;
    // Keeps literals merged across the joins: "a", then a B that holds "b", then "c" become the
    // one literal "abc".
    const auto append = [&out](const Piece &piece) {
        if (!piece.reference && piece.text.isEmpty())
            return;
        if (!piece.reference && !out.isEmpty() && !out.back().reference)
            out.back().text += piece.text;
        else
            out.append(piece);
    };
    for (const Piece &piece : pieces) {
        const std::optional<QString> name = piece.reference ? referenceName(piece.text) : std::nullopt;
        const auto found = name ? m_set.constFind(*name) : m_set.cend();
        if (found == m_set.cend()) {
            append(piece);
            continue;
        }
        for (const Piece &inner : *found)
            append(inner);
    }
    return out;
}

QString text(const Pieces &pieces)
{
    QString joined;
    for (const Piece &piece : pieces)
        joined += piece.text;
    return joined;
}

bool hasReference(const Pieces &pieces)
{
    return std::any_of(pieces.begin(), pieces.end(), [](const Piece &piece) { return piece.reference; });
}

QString referenceBefore(const Piece &reference, QChar next)
{
    if (reference.text == u"~")
        return u"${HOME}"_s;
    // Only a plain name can grow: "$1" before "0" stays "$1", because a shell reads one digit
    // there.
    if (!reference.text.startsWith(u"${") && referenceName(reference.text) && isNameCharacter(next))
        return u"${"_s + reference.text.sliced(1) + u'}';
    return reference.text;
}

QString quoted(const Pieces &pieces)
{
    // Nothing can be escaped between apostrophes, so each one closes the quotes, is written
    // escaped, and opens them again. No pieces at all give ''.
    if (!hasReference(pieces))
        return u'\'' + text(pieces).replace(u'\'', u"'\\''"_s) + u'\'';
    QString word = u"\""_s;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces[i];
        if (piece.reference) {
            // After the last piece the next character is a null QChar, which is no name character,
            // so no braces are added.
            const QString &after = i + 1 < pieces.size() ? pieces[i + 1].text : QString();
            word += referenceBefore(piece, after.isEmpty() ? QChar() : after.front());
            continue;
        }
        for (const QChar c : piece.text) {
            if (c == u'"' || c == u'\\' || c == u'`' || c == u'$')
                word += u'\\';
            word += c;
        }
    }
    return word + u'"';
}

} // namespace StructuredData::ShellValue
