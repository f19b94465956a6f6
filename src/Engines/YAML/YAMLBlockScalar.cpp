/*
 * Converts between a string and the lines of a YAML block scalar, in both directions. literal()
 * picks a header and lines for a string, or gives nothing when a block would not suit it, and the
 * caller must then write it another way. read() pulls lines through a callback, finds the content
 * indentation, sets trailing empty lines aside, joins or folds the rest and finally applies the
 * header's rule for closing line breaks. The header characters literal() writes are the ones
 * read() looks for.
 */
#include "Engines/YAML/YAMLBlockScalar.h"

#include <algorithm>
#include <vector>

namespace StructuredData::YAMLBlockScalar {

namespace {

// Stops at a tab, so a line that starts with one has an indentation of 0.
qsizetype leadingSpaces(QStringView text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n] == u' ')
        ++n;
    return n;
}

bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

// Folding: a line break between two lines of text is a space; where empty lines part them,
// each empty line gives one break and the break after the first is dropped; a line that
// starts with a blank keeps the breaks around it.
QString foldLines(const std::vector<QStringView> &lines)
{
    QString out;
    qsizetype blank = 0;
    bool first = true;
    bool previousMore = false;
    for (const QStringView line : lines) {
        // Empty lines are only counted here and written once the next text line is known. Those at
        // the end are dropped, which is why read() counts them separately.
        if (line.isEmpty()) {
            ++blank;
            continue;
        }
        const bool more = line.startsWith(u' ') || line.startsWith(u'\t');
        if (first) {
            out += QString(blank, u'\n');
            first = false;
        } else if (blank == 0) {
            out += (more || previousMore) ? u'\n' : u' ';
        } else {
            // "a", "", "b" folds to one break between a and b; "a", "", " b" gives two, since the
            // indented line keeps the break that is otherwise dropped.
            out += QString(blank + ((more || previousMore) ? 1 : 0), u'\n');
        }
        out += line;
        previousMore = more;
        blank = 0;
    }
    return out;
}

// The printable characters of YAML apart from the line feed: what a block holds as it is.
bool isPrintable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\t' || c == u'\n' || (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD && c != 0xFEFF && c != 0x2028 && c != 0x2029))
            continue;
        // A surrogate pair is accepted as a whole and its second half skipped; a lone half makes
        // the text unfit for a block.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

// The final line breaks are split off first and expressed through the header: none is "-", one is
// the bare header, more is "+". "a\nb\n\n" becomes "|+" with the lines "a", "b" and "".
std::optional<Literal> literal(QStringView text, int indentation)
{
    if (!text.contains(u'\n') || indentation < 1 || indentation > 9 || !isPrintable(text))
        return std::nullopt;
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u'\n')
        --end;
    const qsizetype breaks = text.size() - end;
    Literal literal;
    bool content = false;
    for (const QStringView line : text.first(end).split(u'\n')) {
        // One line ending in a space or tab, or made only of them, rejects the whole text.
        if (!line.isEmpty() && (line.back() == u' ' || line.back() == u'\t'))
            return std::nullopt;
        if (!content && !line.isEmpty()) {
            content = true;
            // A first line that starts with a blank would be taken for deeper indentation.
            if (line.front() == u' ')
                literal.header = QString::number(indentation);
        }
        literal.lines.append(line.toString());
    }
    // A text of line breaks alone has no line to take the indentation from.
    if (!content)
        return std::nullopt;
    literal.header.prepend(u'|');
    if (breaks == 0)
        literal.header += u'-';
    else if (breaks > 1)
        literal.header += u'+';
    // The first break is the one that ends the last content line, so only those beyond it need
    // empty lines.
    for (qsizetype i = 1; i < breaks; ++i)
        literal.lines.append(QString());
    literal.keepsFinalBreak = breaks > 0;
    return literal;
}

// The whole header is searched for "-", "+" and a digit, so it must hold nothing but the
// indicators. The line that ends the block has already been fetched from nextLine but is not
// counted in the result's lines; a failure carries the number of lines accepted before it.
std::expected<Scalar, ReadFailure> read(QStringView header, qsizetype parentIndent,
                                        const std::function<std::optional<QStringView>()> &nextLine)
{
    const bool folded = header.startsWith(u'>');
    enum { clip, strip, keep } chomping = clip;
    if (header.contains(u'-'))
        chomping = strip;
    else if (header.contains(u'+'))
        chomping = keep;
    std::optional<qsizetype> contentIndent;
    for (const QChar c : header) {
        if (c.isDigit()) {
            // The digit counts from the parent: with a parent indentation of 2, "|2" puts the
            // content at column 4.
            contentIndent = parentIndent + c.digitValue();
            break;
        }
    }

    // A tab is content, never indentation.
    qsizetype emptyIndent = 0; // the most spaces of an empty line before the first content line
    // These are views, so the text behind the lines from nextLine must stay alive until they are
    // joined.
    std::vector<QStringView> collected;
    Scalar scalar;
    while (const std::optional<QStringView> raw = nextLine()) {
        const qsizetype spaces = leadingSpaces(*raw);
        if (spaces == raw->size()) {
            // Spaces beyond a known indentation are content: with an indentation of 2, a line of
            // five spaces keeps three. Before it is known, the line counts as empty and only its
            // width is remembered.
            const bool content = contentIndent && spaces > *contentIndent;
            collected.push_back(content ? raw->sliced(*contentIndent) : QStringView());
            if (!contentIndent)
                emptyIndent = std::max(emptyIndent, spaces);
            ++scalar.lines;
            continue;
        }
        if (spaces < contentIndent.value_or(parentIndent + 1)) {
            // All-space lines were handled above, so a blank line here contains a tab. Any other
            // line this shallow ends the block.
            if (isBlank(*raw))
                return std::unexpected(ReadFailure{QStringLiteral("a tab cannot indent a line"), scalar.lines});
            break;
        }
        if (!contentIndent) {
            if (emptyIndent > spaces)
                return std::unexpected(ReadFailure{
                    QStringLiteral("an empty line of a block scalar is more indented than its first line"), scalar.lines});
            contentIndent = spaces;
        }
        collected.push_back(raw->sliced(*contentIndent));
        ++scalar.lines;
    }

    qsizetype trailing = 0;
    // A line that kept spaces as content is not empty and stops this count.
    while (!collected.empty() && collected.back().isEmpty()) {
        collected.pop_back();
        ++trailing;
    }
    if (folded) {
        scalar.text = foldLines(collected);
    } else {
        for (size_t i = 0; i < collected.size(); ++i) {
            if (i)
                scalar.text += u'\n';
            scalar.text += collected[i];
        }
    }
    const bool anyLine = !collected.empty();
    // For "a" followed by two empty lines, strip gives "a", clip gives "a\n" and keep gives
    // "a\n\n\n". Without content, clip adds nothing and keep gives one break per empty line.
    if (chomping == clip && anyLine)
        scalar.text += u'\n';
    else if (chomping == keep)
        scalar.text += QString(trailing + (anyLine ? 1 : 0), u'\n');
    return scalar;
}

} // namespace StructuredData::YAMLBlockScalar
