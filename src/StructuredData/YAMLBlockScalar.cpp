/*
 * Turns a text of several lines into the header and lines of a YAML literal block, or returns
 * nothing when it turns the text down, so callers need another way to write it. The line breaks at
 * the end are counted apart from the content, because they decide the header's last sign. The
 * lines come back without indentation: "a\nb\n" gives the header | with the lines a and b.
 */
#include "StructuredData/YAMLBlockScalar.h"

namespace StructuredData::YAMLBlockScalar {

namespace {

// The printable characters of YAML apart from the line feed: what a block holds as it is.
bool isPrintable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A carriage return and U+0085 fail here, as do the line and paragraph separators: readers
        // may take them for line breaks and change them.
        if (c == u'\t' || c == u'\n' || (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD && c != 0xFEFF && c != 0x2028 && c != 0x2029))
            continue;
        // A surrogate passes only as half of a proper pair.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

std::optional<Literal> literal(QStringView text, int indentation)
{
    // The header has a single digit, 1 to 9, for the indentation.
    if (!text.contains(u'\n') || indentation < 1 || indentation > 9 || !isPrintable(text))
        return std::nullopt;
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u'\n')
        --end;
    const qsizetype breaks = text.size() - end;
    Literal literal;
    bool content = false;
    for (const QStringView line : text.first(end).split(u'\n')) {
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
    // A text of nothing but line breaks ends here.
    if (!content)
        return std::nullopt;
    literal.header.prepend(u'|');
    if (breaks == 0)
        literal.header += u'-';
    else if (breaks > 1)
        literal.header += u'+';
    // The last content line brings one break itself: "a\n\n\n" has three, so two empty lines
    // follow a, under |+.
    for (qsizetype i = 1; i < breaks; ++i)
        literal.lines.append(QString());
    literal.keepsFinalBreak = breaks > 0;
    return literal;
}

} // namespace StructuredData::YAMLBlockScalar
