#include "Engines/Markdown/MarkdownInline.h"

#include "Engines/HTML/QelHTMLCharacterReferences.h"
#include "HostPlatform/Regex.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace WorkspaceFeature {

namespace {

using Styles = MarkdownInlineText::Styles;
using Style = MarkdownInlineText::Style;

bool isAsciiPunctuation(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E);
}

bool isPunctuation(QChar c)
{
    return isAsciiPunctuation(c) || c.isPunct() || c.isSymbol();
}

// A character outside the text counts as white space, as at a line's ends.
QChar at(QStringView s, qsizetype i)
{
    return (i >= 0 && i < s.size()) ? s[i] : QChar(u' ');
}

qsizetype runLength(QStringView s, qsizetype i, QChar c)
{
    qsizetype j = i;
    while (j < s.size() && s[j] == c)
        ++j;
    return j - i;
}

// Left- and right-flanking delimiter runs, as CommonMark defines them.
bool leftFlanking(QStringView s, qsizetype start, qsizetype length)
{
    const QChar next = at(s, start + length);
    const QChar previous = at(s, start - 1);
    if (next.isSpace())
        return false;
    return !isPunctuation(next) || previous.isSpace() || isPunctuation(previous);
}

bool rightFlanking(QStringView s, qsizetype start, qsizetype length)
{
    const QChar previous = at(s, start - 1);
    const QChar next = at(s, start + length);
    if (previous.isSpace())
        return false;
    return !isPunctuation(previous) || next.isSpace() || isPunctuation(next);
}

bool canOpen(QStringView s, qsizetype start, qsizetype length, QChar c)
{
    if (!leftFlanking(s, start, length))
        return false;
    if (c == u'_')
        return !rightFlanking(s, start, length) || isPunctuation(at(s, start - 1));
    return true;
}

bool canClose(QStringView s, qsizetype start, qsizetype length, QChar c)
{
    if (!rightFlanking(s, start, length))
        return false;
    if (c == u'_')
        return !leftFlanking(s, start, length) || isPunctuation(at(s, start + length));
    return true;
}

// The end of the code span opened by the backtick run at `i`, or -1.
qsizetype codeSpanClose(QStringView s, qsizetype i, qsizetype run)
{
    qsizetype j = i + run;
    while (j < s.size()) {
        if (s[j] == u'`') {
            const qsizetype r = runLength(s, j, u'`');
            if (r == run)
                return j;
            j += r;
        } else {
            ++j;
        }
    }
    return -1;
}

// Moves past one unit of inline text that a closing search must not look into: an escape or a
// whole code span.
qsizetype skipOpaque(QStringView s, qsizetype j)
{
    if (s[j] == u'\\' && j + 1 < s.size() && isAsciiPunctuation(s[j + 1]))
        return j + 2;
    if (s[j] == u'`') {
        const qsizetype r = runLength(s, j, u'`');
        const qsizetype close = codeSpanClose(s, j, r);
        return close >= 0 ? close + r : j + r;
    }
    return j;
}

// The closing run of `count` delimiters `c` after `from`: (start of the run, its length), or -1.
std::pair<qsizetype, qsizetype> findCloser(QStringView s, qsizetype from, QChar c, qsizetype count, bool exact,
                                           int depth = 0)
{
    bool nestedHopeless = false;
    qsizetype j = from;
    while (j < s.size()) {
        const qsizetype skipped = skipOpaque(s, j);
        if (skipped != j) {
            j = skipped;
            continue;
        }
        if (s[j] == c) {
            const qsizetype r = runLength(s, j, c);
            const bool closes = canClose(s, j, r, c);
            if ((exact ? r == count : r >= count) && closes)
                return {j, r};
            // A run that only opens starts a nested span: its own closer is not ours. Once one
            // such search has found nothing, later ones (starting further on) cannot either.
            if (!closes && !nestedHopeless && canOpen(s, j, r, c) && depth < 16) {
                const auto [inner, innerLength] =
                    findCloser(s, j + r, c, c == u'~' ? r : std::min<qsizetype>(r, 3), exact, depth + 1);
                if (inner >= 0) {
                    j = inner + std::min(r, innerLength);
                    continue;
                }
                nestedHopeless = true;
            }
            j += r;
            continue;
        }
        ++j;
    }
    return {-1, 0};
}

// The matching "]" of the "[" at `i`, skipping escapes, code spans and nested brackets.
qsizetype bracketClose(QStringView s, qsizetype i)
{
    int depth = 0;
    qsizetype j = i;
    while (j < s.size()) {
        const qsizetype skipped = skipOpaque(s, j);
        if (skipped != j) {
            j = skipped;
            continue;
        }
        if (s[j] == u'[')
            ++depth;
        else if (s[j] == u']' && --depth == 0)
            return j;
        ++j;
    }
    return -1;
}

// The matching "]" of every "[" a left-to-right scan of `s` reaches (stepping as bracketClose
// steps, past escapes and code spans), -1 for one without; -2 for a position no "[" of that
// scan stands at. A scan from any "[" it reaches visits the same positions from there on, so
// the table gives bracketClose's answer in one pass instead of one pass per bracket.
QList<qsizetype> bracketCloses(QStringView s)
{
    QList<qsizetype> closes(s.size(), -2);
    QList<qsizetype> open;
    qsizetype j = 0;
    while (j < s.size()) {
        const qsizetype skipped = skipOpaque(s, j);
        if (skipped != j) {
            j = skipped;
            continue;
        }
        if (s[j] == u'[') {
            closes[j] = -1;
            open.append(j);
        } else if (s[j] == u']' && !open.isEmpty()) {
            closes[open.takeLast()] = j;
        }
        ++j;
    }
    return closes;
}

// Where a link goes: its destination and title.
struct Link
{
    QString destination;
    QString title;
};

// A character reference at `i` ("&"): the characters it stands for and the index after ";",
// or -1. Named references are those of HTML; a numeric one that names no character (0,
// a surrogate, past U+10FFFF) stands for U+FFFD, as CommonMark reads it.
std::pair<QString, qsizetype> characterReference(QStringView s, qsizetype i)
{
    const qsizetype semicolon = s.indexOf(u';', i + 1);
    if (semicolon < 0 || semicolon - i > 40)
        return {{}, -1};
    const QStringView body = s.sliced(i + 1, semicolon - i - 1);
    if (body.size() >= 2 && body[0] == u'#') {
        const bool hex = body[1] == u'x' || body[1] == u'X';
        const QStringView digits = body.sliced(hex ? 2 : 1);
        if (digits.isEmpty() || digits.size() > (hex ? 6 : 7))
            return {{}, -1};
        char32_t code = 0;
        for (QChar d : digits) {
            const char16_t u = d.unicode();
            int value = -1;
            if (u >= u'0' && u <= u'9')
                value = u - u'0';
            else if (hex && u >= u'a' && u <= u'f')
                value = u - u'a' + 10;
            else if (hex && u >= u'A' && u <= u'F')
                value = u - u'A' + 10;
            if (value < 0)
                return {{}, -1};
            code = code * (hex ? 16 : 10) + char32_t(value);
        }
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        return {QString::fromUcs4(&code, 1), semicolon + 1};
    }
    if (std::optional<QString> characters = DesktopWorkspace::QelHTMLCharacterReferences::named(body))
        return {std::move(*characters), semicolon + 1};
    return {{}, -1};
}

// A link destination and optional title in parentheses starting at `i` ("("): where it goes
// and the index after ")", or -1.
std::pair<Link, qsizetype> linkTail(QStringView s, qsizetype i)
{
    if (i >= s.size() || s[i] != u'(')
        return {{}, -1};
    qsizetype j = i + 1;
    while (j < s.size() && s[j].isSpace())
        ++j;
    QString destination;
    if (j < s.size() && s[j] == u'<') {
        const qsizetype close = s.indexOf(u'>', j + 1);
        if (close < 0)
            return {{}, -1};
        destination = s.mid(j + 1, close - j - 1).toString();
        j = close + 1;
    } else {
        int depth = 0;
        while (j < s.size() && !s[j].isSpace()) {
            if (s[j] == u'\\' && j + 1 < s.size() && isAsciiPunctuation(s[j + 1])) {
                destination.append(s[j + 1]);
                j += 2;
                continue;
            }
            if (s[j] == u'(')
                ++depth;
            else if (s[j] == u')') {
                if (depth == 0)
                    break;
                --depth;
            }
            destination.append(s[j]);
            ++j;
        }
    }
    while (j < s.size() && s[j].isSpace())
        ++j;
    QString title;
    if (j < s.size() && (s[j] == u'"' || s[j] == u'\'' || s[j] == u'(')) {
        const QChar quote = s[j] == u'(' ? QChar(u')') : s[j];
        qsizetype close = j + 1;
        for (; close < s.size() && s[close] != quote; ++close) {
            if (s[close] == u'\\' && close + 1 < s.size() && isAsciiPunctuation(s[close + 1])) {
                title.append(s[++close]);
            } else if (const auto [characters, after] = s[close] == u'&' ? characterReference(s, close)
                                                                          : std::pair<QString, qsizetype>{{}, -1};
                       after > 0 && after <= s.size()) {
                title.append(characters);
                close = after - 1;
            } else {
                title.append(s[close]);
            }
        }
        if (close >= s.size())
            return {{}, -1};
        j = close + 1;
        while (j < s.size() && s[j].isSpace())
            ++j;
    }
    if (j >= s.size() || s[j] != u')')
        return {{}, -1};
    return {Link{destination, title}, j + 1};
}

// An autolink "<scheme:…>" at `i`: the address and the index after ">", or -1.
std::pair<QString, qsizetype> autolink(QStringView s, qsizetype i)
{
    qsizetype j = i + 1;
    const qsizetype schemeStart = j;
    while (j < s.size() && j - schemeStart < 32
           && (s[j].isLetterOrNumber() || s[j] == u'+' || s[j] == u'.' || s[j] == u'-') && s[j].unicode() < 0x80)
        ++j;
    if (j - schemeStart < 2 || j >= s.size() || s[j] != u':' || !s[schemeStart].isLetter())
        return {{}, -1};
    while (j < s.size() && s[j] != u'>' && s[j] != u'<' && !s[j].isSpace())
        ++j;
    if (j >= s.size() || s[j] != u'>')
        return {{}, -1};
    return {s.mid(i + 1, j - i - 1).toString(), j + 1};
}

class Reader {
public:
    MarkdownInlineText result;

private:
    qsizetype m_noCloserFrom[3][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
    const QChar* m_searched = nullptr; // the text the remembered failures belong to
    // bracketCloses of each text read, made at its first "[": a text of thousands of unclosed
    // brackets would otherwise be scanned to its end once for each of them.
    QHash<std::pair<const QChar*, qsizetype>, QList<qsizetype>> m_bracketCloses;

    qsizetype closingBracket(QStringView s, qsizetype i)
    {
        auto found = m_bracketCloses.find({s.data(), s.size()});
        if (found == m_bracketCloses.end())
            found = m_bracketCloses.insert({s.data(), s.size()}, bracketCloses(s));
        const qsizetype close = found->at(i);
        return close == -2 ? bracketClose(s, i) : close;
    }

public:

    void put(QStringView piece, Styles styles, const Link& link)
    {
        if (piece.isEmpty())
            return;
        const qsizetype start = result.text.size();
        result.text.append(piece);
        if (styles == Styles(Style::plain))
            return;
        if (!result.spans.isEmpty()) {
            auto& last = result.spans.last();
            if (last.start + last.length == start && last.styles == styles && last.destination == link.destination
                && last.title == link.title) {
                last.length += piece.size();
                return;
            }
        }
        result.spans.append({start, piece.size(), styles, link.destination, link.title});
    }

    void read(QStringView s, Styles styles, const Link& destination, int depth)
    {
        qsizetype literal = 0; // start of pending plain text
        auto flush = [&](qsizetype upTo) {
            put(s.mid(literal, upTo - literal), styles, destination);
        };
        qsizetype i = 0;
        while (i < s.size()) {
            const QChar c = s[i];
            if (c == u'\\' && i + 1 < s.size() && isAsciiPunctuation(s[i + 1])) {
                flush(i);
                put(s.mid(i + 1, 1), styles, destination);
                i += 2;
                literal = i;
                continue;
            }
            if (c == u'&') {
                if (const auto [characters, after] = characterReference(s, i); after > 0) {
                    flush(i);
                    put(characters, styles, destination);
                    i = after;
                    literal = i;
                    continue;
                }
            }
            if (c == u'`') {
                const qsizetype run = runLength(s, i, u'`');
                const qsizetype close = codeSpanClose(s, i, run);
                if (close < 0) {
                    i += run;
                    continue;
                }
                flush(i);
                QStringView code = s.mid(i + run, close - i - run);
                if (code.size() >= 2 && code.front() == u' ' && code.back() == u' ' && !code.trimmed().isEmpty())
                    code = code.mid(1, code.size() - 2);
                put(code, styles | Style::code, destination);
                i = close + run;
                literal = i;
                continue;
            }
            if (depth < 16 && c == u'[' && !(styles & Style::link)) {
                const qsizetype close = closingBracket(s, i);
                if (close > i) {
                    const auto [target, after] = linkTail(s, close + 1);
                    if (after > 0) {
                        flush(i);
                        read(s.mid(i + 1, close - i - 1), styles | Style::link, target, depth + 1);
                        i = after;
                        literal = i;
                        continue;
                    }
                }
            }
            if (c == u'<' && !(styles & Style::link)) {
                const auto [address, after] = autolink(s, i);
                if (after > 0) {
                    flush(i);
                    put(address, styles | Style::link, Link{address, {}});
                    i = after;
                    literal = i;
                    continue;
                }
            }
            if (depth < 16 && (c == u'*' || c == u'_' || c == u'~')) {
                const qsizetype run = runLength(s, i, c);
                bool matched = false;
                if (canOpen(s, i, run, c)) {
                    const qsizetype widest = c == u'~' ? std::min<qsizetype>(run, 2) : std::min<qsizetype>(run, 3);
                    for (qsizetype count = widest; count >= 1 && !matched; --count) {
                        if (c == u'~' && (run > 2 || count != run))
                            break; // tildes strike through only as a run of one or two, closed by its equal
                        const qsizetype open = i + run - count; // the innermost delimiters open
                        // A search that found no closer from some place finds none from later
                        // places either; remembering that keeps long texts of lone stars linear.
                        qsizetype& hopeless = m_noCloserFrom[c == u'*' ? 0 : (c == u'_' ? 1 : 2)][count];
                        if (hopeless >= 0 && i + run >= hopeless && s.data() == m_searched)
                            continue;
                        const auto [closer, closerLength] = findCloser(s, i + run, c, count, c == u'~');
                        if (closer < 0) {
                            if (s.data() != m_searched) {
                                for (auto& row : m_noCloserFrom)
                                    std::fill(std::begin(row), std::end(row), -1);
                                m_searched = s.data();
                            }
                            hopeless = hopeless < 0 ? i + run : std::min(hopeless, i + run);
                            continue;
                        }
                        if (closer == i + run)
                            continue;
                        Styles inner = styles;
                        if (c == u'~')
                            inner |= Style::strikethrough;
                        else if (count == 1)
                            inner |= Style::emphasis;
                        else if (count == 2)
                            inner |= Style::strong;
                        else
                            inner |= Styles(Style::strong) | Style::emphasis;
                        flush(open);
                        read(s.mid(i + run, closer - i - run), inner, destination, depth + 1);
                        i = closer + count;
                        literal = i;
                        matched = true;
                        Q_UNUSED(closerLength);
                    }
                }
                if (!matched)
                    i += run;
                continue;
            }
            ++i;
        }
        flush(s.size());
    }
};

} // namespace

MarkdownInlineText::Styles MarkdownInlineText::stylesAt(qsizetype position) const
{
    for (const Span &span : spans) {
        if (position >= span.start && position < span.start + span.length)
            return span.styles;
    }
    return Style::plain;
}

QList<MarkdownInlineText::Span> MarkdownInlineText::pieces() const
{
    QList<Span> all;
    qsizetype position = 0;
    for (const Span &span : spans) {
        if (span.start > position)
            all.append({position, span.start - position, Style::plain, {}});
        all.append(span);
        position = span.start + span.length;
    }
    if (position < text.size())
        all.append({position, text.size() - position, Style::plain, {}});
    return all;
}

namespace MarkdownInline {

MarkdownInlineText parse(QStringView markdown)
{
    Reader reader;
    reader.read(markdown, Style::plain, Link{}, 0);
    return std::move(reader.result);
}

QString withImagesAsText(QStringView markdown, QStringView word)
{
    static const HostPlatform::Regex image(uR"(!\[([^\]]*)\]\([^)]*\))");
    return image.replaceAll(markdown, QStringLiteral("[%1: $1]").arg(word));
}

} // namespace MarkdownInline

} // namespace WorkspaceFeature
