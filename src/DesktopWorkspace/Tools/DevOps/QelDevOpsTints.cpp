/*
 * Splits YAML, .env and diff lines into runs of text with a tone, and places such runs as coloured
 * spans for an editor. A YAML line goes through yamlLineTokens, which peels off indentation,
 * dashes and key and hands what follows to yamlValueTokens; that cuts at flow punctuation and
 * leaves the tone of each piece to flush and scalarTone. Runs carry no positions: devOpsHighlights
 * adds up their lengths to place them, so a tokenizer has to return the whole line, blanks
 * included. No state passes from one line to the next.
 */
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsTints.h"

#include "HostPlatform/Text.h"

namespace DesktopWorkspace {

namespace {

using HostPlatform::Text::trimmedWhitespace;

void add(QList<QelToken> &tokens, QStringView text, QelTone tone)
{
    tokens.append(QelToken{text.toString(), tone});
}

// The words match in any letter case, so "True" and "NO" are keywords too. Hexadecimal and
// non-finite numbers count as numbers; whatever is left, the empty text included, is a string.
QelTone scalarTone(QStringView text)
{
    const QString lower = text.toString().toLower();
    if (lower == u"true" || lower == u"false" || lower == u"null" || lower == u"~" || lower == u"yes" || lower == u"no")
        return QelTone::Keyword;
    if (HostPlatform::Text::readCNumber(text, {.hexAllowed = true, .finiteOnly = false}))
        return QelTone::Number;
    return QelTone::String;
}

// Emits one piece between punctuation as at most two runs: the leading blanks in Ink, then the
// rest with its trailing blanks. The tone is judged on the trimmed text, so " true " gives " " in
// Ink and "true " as a keyword. Nothing is dropped, which keeps the runs adding up to the line.
void flush(QList<QelToken> &tokens, QStringView buffer)
{
    if (buffer.isEmpty())
        return;
    qsizetype leading = 0;
    while (leading < buffer.size() && HostPlatform::Text::isWhitespace(buffer[leading]))
        ++leading;
    if (leading > 0)
        add(tokens, buffer.first(leading), QelTone::Ink);
    const QStringView rest = buffer.sliced(leading);
    if (!rest.isEmpty())
        add(tokens, rest, scalarTone(trimmedWhitespace(rest)));
}

} // namespace

std::optional<qsizetype> yamlKeyColon(QStringView content)
{
    if (content.isEmpty())
        return std::nullopt;
    const QChar first = content[0];
    // These characters open a flow collection, quote, comment, anchor, alias, tag or block scalar,
    // so the content is no plain key. Only a quoted text can still be one, when a colon follows
    // its closing quote directly: "a b": 1 in double quotes gives index 5.
    if (QStringView(u"[{\"'#&*!|>").contains(first)) {
        if (first != u'"' && first != u'\'')
            return std::nullopt;
        const qsizetype close = content.indexOf(first, 1);
        if (close < 0 || close + 1 >= content.size() || content[close + 1] != u':')
            return std::nullopt;
        return close + 1;
    }
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] == u':' && (i + 1 == content.size() || content[i + 1] == u' '))
            return i;
        // From " #" on the text is a comment, so a colon behind it cannot end a key.
        if (content[i] == u' ' && content.sliced(i + 1).startsWith(u'#'))
            return std::nullopt;
    }
    return std::nullopt;
}

QList<QelToken> yamlValueTokens(QStringView value)
{
    QList<QelToken> tokens;
    // The comment run starts at the blank before the hash, so body and comment together are still
    // the whole value. " [80, true] # x" becomes " ", "[", "80", ",", " ", "true", "]" and " # x".
    const qsizetype hash = value.indexOf(u" #");
    const QStringView body = hash >= 0 ? value.first(hash) : value;
    qsizetype start = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (QStringView(u"[]{},").contains(body[i])) {
            flush(tokens, body.sliced(start, i - start));
            add(tokens, body.sliced(i, 1), QelTone::Punctuation);
            start = i + 1;
        }
    }
    flush(tokens, body.sliced(start));
    if (hash >= 0)
        add(tokens, value.sliced(hash), QelTone::Dim3);
    return tokens;
}

QList<QelToken> yamlLineTokens(QStringView line)
{
    const QStringView trimmed = trimmedWhitespace(line);
    if (trimmed == u"---" || trimmed == u"..." || trimmed.startsWith(u'#'))
        return {QelToken{line.toString(), QelTone::Dim3}};
    QList<QelToken> tokens;
    qsizetype spaces = 0;
    while (spaces < line.size() && line[spaces] == u' ')
        ++spaces;
    if (spaces > 0)
        add(tokens, line.first(spaces), QelTone::Ink);
    QStringView rest = line.sliced(spaces);
    // Nested list items can share a line: "- - a" yields two dash runs before "a". A dash without
    // a space behind it stays in the content.
    while (rest.startsWith(u"- ")) {
        add(tokens, rest.first(2), QelTone::Punctuation);
        rest = rest.sliced(2);
    }
    if (const auto colon = yamlKeyColon(rest)) {
        add(tokens, rest.first(*colon), QelTone::Key);
        add(tokens, rest.sliced(*colon, 1), QelTone::Punctuation);
        rest = rest.sliced(*colon + 1);
    }
    if (!rest.isEmpty())
        tokens += yamlValueTokens(rest);
    return tokens;
}

QList<QelCodeLine> yamlCodeLines(QStringView text)
{
    QList<QelCodeLine> lines;
    int id = 1;
    for (QStringView line : text.tokenize(u'\n'))
        lines.append(QelCodeLine{id++, line.toString(), QelCodeLine::Tokens{yamlLineTokens(line)}});
    return lines;
}

QList<QelToken> envLineTokens(QStringView line)
{
    if (trimmedWhitespace(line).startsWith(u'#'))
        return {QelToken{line.toString(), QelTone::Dim3}};
    // The first equals sign divides the line, so "A=b=c" has the key "A" and the value "b=c".
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return {QelToken{line.toString(), QelTone::Ink}};
    return {QelToken{line.first(equals).toString(), QelTone::Key}, QelToken{QStringLiteral("="), QelTone::Punctuation},
            QelToken{line.sliced(equals + 1).toString(), QelTone::Ink}};
}

QList<QelToken> tintDiffLines(QStringView line)
{
    const auto startsWithAny = [&](std::initializer_list<QStringView> prefixes) {
        return std::any_of(prefixes.begin(), prefixes.end(), [&](QStringView prefix) { return line.startsWith(prefix); });
    };
    QelTone tone = QelTone::Ink;
    // The file headers have to be tested before the single signs further down, or "--- a/x" would
    // be coloured as a removed line and "+++ b/x" as an added one.
    if (startsWithAny({u"diff ", u"--- ", u"+++ "}))
        tone = QelTone::Purple;
    else if (startsWithAny({u"index ", u"new file", u"deleted file", u"similarity", u"rename ", u"\\"}))
        tone = QelTone::Dim3;
    else if (line.startsWith(u"@@"))
        tone = QelTone::Key;
    else if (line.startsWith(u'-'))
        tone = QelTone::Red;
    else if (line.startsWith(u'+'))
        tone = QelTone::Green;
    return {QelToken{line.toString(), tone}};
}

QList<QelHighlight> devOpsHighlights(QStringView text, const QList<std::pair<qsizetype, qsizetype>> &marked,
                                     QelLineTokens tokenize)
{
    // The limit comes before the marked ranges are added, so a longer text loses those as well.
    if (text.size() > devOpsColouredLength)
        return {};
    QList<QelHighlight> spans;
    for (const auto &[location, length] : marked)
        spans.append(QelHighlight{location, length, std::nullopt, 0x0A7AFFu, 0.14});
    qsizetype offset = 0;
    for (QStringView line : text.tokenize(u'\n')) {
        const QList<QelToken> runs = tokenize(line);
        qsizetype rebuilt = 0;
        bool matches = true;
        for (const QelToken &run : runs) {
            // A span's place is the sum of the run lengths before it, so one run that differs from
            // the line would shift the colours after it. The length test comes first because
            // slicing past the end of the line is not allowed.
            if (rebuilt + run.text.size() > line.size() || line.sliced(rebuilt, run.text.size()) != run.text) {
                matches = false;
                break;
            }
            rebuilt += run.text.size();
        }
        if (matches && rebuilt == line.size()) {
            qsizetype at = offset;
            for (const QelToken &run : runs) {
                // Ink runs get no span but still advance the position below.
                if (!(run.color == QelTone::Ink))
                    spans.append(QelHighlight{at, run.text.size(), run.color, std::nullopt, 1.0});
                at += run.text.size();
            }
        }
        // The extra unit is the newline that tokenize removed: in "ab\ncd" the second line starts
        // at offset 3.
        offset += line.size() + 1;
    }
    return spans;
}

} // namespace DesktopWorkspace
