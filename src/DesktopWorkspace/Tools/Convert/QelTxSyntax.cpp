/*
 * Cuts a line of text into toned runs by syntax, and turns those runs into editor highlights or
 * numbered code lines. A ConverterFormat is first mapped to a QelTxSyntax; tokenizeOutput() and
 * tokenizeOutputLines() then split the text at line feeds and send lines through lineTokens() to
 * the matching tokenizer. The tokenizers share no state, so a comment or quoted value that spans
 * lines is judged afresh on each line. Joined in order, the runs must spell the line again,
 * because highlight offsets are summed from run lengths.
 */
#include "DesktopWorkspace/Tools/Convert/QelTxSyntax.h"

#include "Engines/Text/QelHighlighting.h"
#include "HostPlatform/Text.h"

namespace DesktopWorkspace {

namespace {

constexpr qsizetype kHighlightLimit = 200000;
// Compared with <=, so a line of 3,999 units is still coloured and one of 4,000 is plain.
constexpr qsizetype kColouredLineLength = 3999;

// Blanks are the platform's white space without line breaks: tabs and space separators.
QStringView trimmedBlanks(QStringView text)
{
    return HostPlatform::Text::trimmedWhitespace(text);
}

void add(QList<QelToken> &runs, QStringView text, QelTone tone)
{
    // The run gets its own copy of the text, so it stays valid after the viewed line is gone.
    runs.append(QelToken{text.toString(), tone});
}

QList<QelToken> withoutEmpty(QList<QelToken> runs)
{
    // Dropping empty runs leaves the joined text the same, so the tokenizers may add a run without
    // first testing whether it has text.
    runs.removeIf([](const QelToken &run) { return run.text.isEmpty(); });
    return runs;
}

bool isDecimalDigit(QChar c)
{
    // Accepts the decimal digits of every script, not just 0 to 9.
    return c.category() == QChar::Number_DecimalDigit;
}

// ^-?(\d[\d_]*)(\.\d+)?([eE][+-]?\d+)?$
bool isNumberText(QStringView text)
{
    // Each part is consumed from the left and the text is a number only if nothing remains.
    // "-1_000.5e3" passes the sign, "1_000", ".5" and "e3" and ends at its size; "1.2.3" stops at
    // the second point with i at 3 of 5 and fails. "1." and ".5" fail too, since a digit is
    // required on both sides of the point.
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (i < n && text[i] == u'-')
        ++i;
    if (i >= n || !isDecimalDigit(text[i]))
        return false;
    while (i < n && (isDecimalDigit(text[i]) || text[i] == u'_'))
        ++i;
    if (i < n && text[i] == u'.') {
        if (++i >= n || !isDecimalDigit(text[i]))
            return false;
        while (i < n && isDecimalDigit(text[i]))
            ++i;
    }
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (i >= n || !isDecimalDigit(text[i]))
            return false;
        while (i < n && isDecimalDigit(text[i]))
            ++i;
    }
    return i == n;
}

QList<QelToken> lineTokens(QStringView line, QelTxSyntax syntax, bool isHeader)
{
    // Only delimited text uses isHeader and the separator. Plain text leaves the switch and comes
    // back as a single Ink run.
    switch (syntax.kind) {
    case QelTxSyntax::json:
        return jsonHighlightTokens(line);
    case QelTxSyntax::code:
        return codeHighlightTokens(line);
    case QelTxSyntax::yaml:
        return tokenizeYAMLLine(line);
    case QelTxSyntax::toml:
        return tokenizeTOMLLine(line);
    case QelTxSyntax::xml:
        return tokenizeMarkupLine(line);
    case QelTxSyntax::queryString:
        return tokenizeQueryStringLine(line);
    case QelTxSyntax::phpArray:
        return tokenizePHPArrayLine(line);
    case QelTxSyntax::logfmt:
        return tokenizeLogfmtLine(line);
    case QelTxSyntax::delimited:
        return tokenizeDelimitedLine(line, syntax.separator, isHeader);
    case QelTxSyntax::plain:
        break;
    }
    return {QelToken{line.toString(), QelTone::Ink}};
}

bool reproduces(const QList<QelToken> &runs, QStringView line)
{
    qsizetype at = 0;
    for (const QelToken &run : runs) {
        // Each match proves that the run fits in what is left, so `at` cannot pass the end of the
        // line and the next sliced() stays in range. The final size test catches runs that stop
        // early: "a" and "=" match the start of "a=b" but end at 2 of 3.
        if (line.sliced(at).startsWith(run.text) == false)
            return false;
        at += run.text.size();
    }
    return at == line.size();
}

} // namespace

QelTxSyntax QelTxSyntax::of(ConverterFormat format)
{
    // Only the delimited formats carry a separator. A format without a case here falls through to
    // plain.
    switch (ConverterFormat::Value(format)) {
    case ConverterFormat::json:
    case ConverterFormat::jsonLines:
    case ConverterFormat::jsonSchema:
        return {json, {}};
    case ConverterFormat::yaml:
        return {yaml, {}};
    case ConverterFormat::xml:
        return {xml, {}};
    case ConverterFormat::toml:
        return {toml, {}};
    case ConverterFormat::csv:
        return {delimited, u','};
    case ConverterFormat::tsv:
        return {delimited, u'\t'};
    case ConverterFormat::queryString:
        return {queryString, {}};
    case ConverterFormat::phpArray:
        return {phpArray, {}};
    case ConverterFormat::logfmt:
        return {logfmt, {}};
    case ConverterFormat::typeScript:
    case ConverterFormat::swift:
    case ConverterFormat::go:
        return {code, {}};
    }
    return {plain, {}};
}

QList<QelHighlight> tokenizeOutput(const QString &text, QelTxSyntax syntax)
{
    QList<QelHighlight> highlights;
    if (text.size() > kHighlightLimit)
        return highlights;
    // Highlights count from the start of the whole text, so offset must move over every unit,
    // coloured or not, and over each line feed. For YAML "a: 1\nb: 2" the first line gives ranges
    // at 0, 1 and 2 with lengths 1, 1 and 2; offset reaches 4, the line feed makes it 5, and "b"
    // is marked there.
    qsizetype offset = 0;
    qsizetype index = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        const QList<QelToken> runs = lineTokens(line, syntax, index++ == 0);
        // Runs that do not spell the line would put colours on the wrong characters. Such a line
        // stays uncoloured, but its length and line feed are still counted so that later lines
        // keep their places.
        if (!reproduces(runs, line)) {
            offset += line.size() + 1;
            continue;
        }
        for (const QelToken &run : runs) {
            // An empty run (TOML's empty value) colours nothing, so it gives no range.
            if (run.color != QelTone(QelTone::Ink) && !run.text.isEmpty())
                highlights.append(QelHighlight{offset, run.text.size(), run.color, std::nullopt, 1.0});
            offset += run.text.size();
        }
        offset += 1;
    }
    return highlights;
}

QList<QelCodeLine> tokenizeOutputLines(const QString &text, QelTxSyntax syntax, int maxLines)
{
    QList<QelCodeLine> lines;
    int index = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Every line gets an entry, an empty text included, which gives one empty line numbered 1.
        // The line starts as plain and changes kind only within both limits.
        QelCodeLine codeLine{index + 1, line.toString(), QelCodeLine::Plain{QelTone::Ink}};
        if (index < maxLines && line.size() <= kColouredLineLength) {
            switch (syntax.kind) {
            // JSON and code lines only get a kind here and carry no runs; the other coloured
            // syntaxes are tokenized at once and carry theirs.
            case QelTxSyntax::json:
                codeLine.kind = QelCodeLine::Json{};
                break;
            case QelTxSyntax::code:
                codeLine.kind = QelCodeLine::Code{};
                break;
            case QelTxSyntax::plain:
                break;
            default:
                codeLine.kind = QelCodeLine::Tokens{lineTokens(line, syntax, index == 0)};
                break;
            }
        }
        lines.append(std::move(codeLine));
        ++index;
    }
    return lines;
}

QelTone scalarTone(QStringView text)
{
    const QStringView trimmed = trimmedBlanks(text);
    // Quotes are tested first, so "true" or "12" inside quotes stays a string. The word test
    // ignores case, so Yes and NULL are keywords, and whatever is neither a word nor a number,
    // such as 12abc, is a string.
    if (trimmed.startsWith(u'"') || trimmed.startsWith(u'\''))
        return QelTone::String;
    const QString lower = trimmed.toString().toLower();
    for (QStringView word : {u"true", u"false", u"null", u"~", u"yes", u"no"}) {
        if (lower == word)
            return QelTone::Keyword;
    }
    return isNumberText(trimmed) ? QelTone::Number : QelTone::String;
}

QList<QelToken> tokenizeYAMLLine(QStringView line)
{
    QList<QelToken> runs;
    qsizetype indent = 0;
    // Only spaces count as indent; a tab stays in the text that follows.
    while (indent < line.size() && line[indent] == u' ')
        ++indent;
    if (indent > 0)
        add(runs, line.first(indent), QelTone::Ink);
    QStringView rest = line.sliced(indent);
    if (rest.startsWith(u'#')) {
        add(runs, rest, QelTone::Dim3);
        return runs;
    }
    if (rest.startsWith(u"- ") || rest == u"-") {
        // The marker takes its space along, and is one unit long when the dash ends the line. Only
        // one marker is taken, so in "- - x" the second dash is part of the value.
        const qsizetype marker = qMin<qsizetype>(2, rest.size());
        add(runs, rest.first(marker), QelTone::Punctuation);
        rest = rest.sliced(marker);
    }
    qsizetype colon = rest.indexOf(u": ");
    if (colon < 0 && rest.endsWith(u':'))
        colon = rest.size() - 1;
    // A double quote before the colon means the colon may lie inside a string, as in "a: b"
    // written with its quotes. The rest is then toned as one scalar, which also holds for a quoted
    // key.
    if (colon > 0 && !rest.first(colon).contains(u'"')) {
        add(runs, rest.first(colon), QelTone::Key);
        add(runs, rest.sliced(colon, 1), QelTone::Punctuation);
        // The value keeps its leading space, since dropping it would lose a unit of the line;
        // scalarTone() trims for itself.
        const QStringView value = rest.sliced(colon + 1);
        if (!value.isEmpty())
            add(runs, value, scalarTone(value));
        return runs;
    }
    if (!rest.isEmpty())
        add(runs, rest, scalarTone(rest));
    return runs;
}

QList<QelToken> tokenizeTOMLLine(QStringView line)
{
    const QStringView trimmed = trimmedBlanks(line);
    if (trimmed.startsWith(u'#'))
        return {QelToken{line.toString(), QelTone::Dim3}};
    // Any line that opens with a bracket takes this branch, an array's continuation line as well
    // as a table header.
    if (trimmed.startsWith(u'['))
        return {QelToken{line.toString(), QelTone::Keyword}};
    // The spaced form is looked for first so that its blanks join the punctuation run. "port = 80"
    // is cut at 4 with length 3 into "port", " = " and "80"; "a=1" falls back to the bare sign, at
    // 1 with length 1.
    qsizetype at = line.indexOf(u" = ");
    qsizetype length = 3;
    if (at < 0) {
        at = line.indexOf(u'=');
        length = 1;
    }
    if (at < 0)
        return {QelToken{line.toString(), trimmed.isEmpty() ? QelTone::Ink : scalarTone(trimmed)}};
    const QStringView value = line.sliced(at + length);
    const QStringView trimmedValue = trimmedBlanks(value);
    // scalarTone() would call an array or inline table a string, so containers are left in Ink.
    const bool container = trimmedValue.startsWith(u'[') || trimmedValue.startsWith(u'{');
    QList<QelToken> runs;
    add(runs, line.first(at), QelTone::Key);
    add(runs, line.sliced(at, length), QelTone::Punctuation);
    add(runs, value, container ? QelTone(QelTone::Ink) : scalarTone(value));
    return runs;
}

QList<QelToken> tokenizeMarkupLine(QStringView line)
{
    QList<QelToken> runs;
    QString pending;
    // Plain characters gather in `pending` and must be flushed before any coloured run is added,
    // or the runs would fall out of line order. As an example, <a href="x">hi</a> gives <, a, a
    // space, href, =, "x", >, hi, </, a and >.
    auto flush = [&] {
        if (!pending.isEmpty())
            runs.append(QelToken{std::exchange(pending, QString()), QelTone::Ink});
    };
    auto isNameChar = [](QChar c) {
        return c.isLetter() || c.isNumber() || QStringView(u"-:_.!?").contains(c);
    };
    const qsizetype n = line.size();
    bool inTag = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = line[i];
        if (!inTag) {
            if (line.sliced(i).startsWith(u"<!--")) {
                const qsizetype close = line.indexOf(u"-->", i + 4);
                // A comment without its end on this line is coloured to the line's end; the next
                // line starts outside it again.
                const qsizetype end = close < 0 ? n : close + 3;
                flush();
                add(runs, line.sliced(i, end - i), QelTone::Dim3);
                i = end;
                continue;
            }
            // The next character decides whether this opens a tag, so the sign in "a < b" stays
            // plain text.
            if (c == u'<' && i + 1 < n
                && (line[i + 1].isLetter() || line[i + 1] == u'/' || line[i + 1] == u'!' || line[i + 1] == u'?')) {
                flush();
                // Only the slash joins the opening punctuation. In <!DOCTYPE or <?xml the second
                // character is a name character and is coloured with the name.
                const qsizetype open = line[i + 1] == u'/' ? 2 : 1;
                add(runs, line.sliced(i, open), QelTone::Punctuation);
                i += open;
                qsizetype end = i;
                while (end < n && isNameChar(line[end]))
                    ++end;
                // The name can be empty, as in </>, and then adds no run.
                if (end > i)
                    add(runs, line.sliced(i, end - i), QelTone::Key);
                i = end;
                inTag = true;
                continue;
            }
            pending += c;
            ++i;
            continue;
        }
        if (c == u'>') {
            flush();
            add(runs, u">", QelTone::Punctuation);
            inTag = false;
            ++i;
        } else if (c == u'/' && i + 1 < n && line[i + 1] == u'>') {
            flush();
            add(runs, u"/>", QelTone::Punctuation);
            inTag = false;
            i += 2;
        } else if (c == u'=') {
            flush();
            add(runs, u"=", QelTone::Punctuation);
            ++i;
        } else if (c == u'"' || c == u'\'') {
            // The value ends at the same kind of quote that opened it, so the other kind may occur
            // inside. Without a closing quote it takes the rest of the line.
            const qsizetype close = line.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? n : close + 1;
            flush();
            add(runs, line.sliced(i, end - i), QelTone::String);
            i = end;
        } else if (c.isSpace()) {
            pending += c;
            ++i;
        } else {
            // Starting one past i makes the loop advance even when this character is itself a stop
            // character, such as a slash that is not followed by >.
            qsizetype end = i + 1;
            while (end < n && !line[end].isSpace() && !QStringView(u"=>/\"'").contains(line[end]))
                ++end;
            flush();
            add(runs, line.sliced(i, end - i), QelTone::Keyword);
            i = end;
        }
    }
    // Text after the last tag, or blanks at the end of an open one, is still pending here.
    flush();
    return runs;
}

QList<QelToken> tokenizeDelimitedLine(QStringView line, QChar separator, bool isHeader)
{
    QList<QelToken> runs;
    const QelTone cellTone = isHeader ? QelTone::Key : QelTone::Ink;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'"') {
            // A doubled quote flips the state twice, so an escaped quote leaves the cell open. In
            // a,"b,c" only the first comma separates, which gives the runs a, the comma, and "b,c"
            // with its quotes.
            quoted = !quoted;
        } else if (line[i] == separator && !quoted) {
            add(runs, line.sliced(start, i - start), cellTone);
            add(runs, line.sliced(i, 1), QelTone::Punctuation);
            start = i + 1;
        }
    }
    // The last cell has no separator after it. Like an empty cell between two separators, it may
    // be an empty run, which the return drops.
    add(runs, line.sliced(start), cellTone);
    return withoutEmpty(std::move(runs));
}

QList<QelToken> tokenizeQueryStringLine(QStringView line)
{
    QList<QelToken> runs;
    bool first = true;
    for (QStringView part : line.split(u'&')) {
        // The split removed the signs, so one is put back before every part but the first. "a&&b"
        // keeps both signs, while its empty middle part is dropped.
        if (!std::exchange(first, false))
            add(runs, u"&", QelTone::Punctuation);
        // Only the first equals sign divides a part: "q=a=b" has the key q and the value a=b.
        // Values are String throughout, numbers too.
        const qsizetype equals = part.indexOf(u'=');
        if (equals < 0) {
            add(runs, part, QelTone::Key);
            continue;
        }
        add(runs, part.first(equals), QelTone::Key);
        add(runs, u"=", QelTone::Punctuation);
        add(runs, part.sliced(equals + 1), QelTone::String);
    }
    return withoutEmpty(std::move(runs));
}

QList<QelToken> tokenizePHPArrayLine(QStringView line)
{
    // The first arrow divides the line, and the key run includes the indent before it. A value
    // that opens a nested array, as in 'x' => [, is toned as punctuation by tokenizePHPValue().
    const qsizetype arrow = line.indexOf(u" => ");
    if (arrow >= 0) {
        QList<QelToken> runs;
        add(runs, line.first(arrow), QelTone::Key);
        add(runs, u" => ", QelTone::Punctuation);
        runs.append(tokenizePHPValue(line.sliced(arrow + 4)));
        return runs;
    }
    const QStringView trimmed = trimmedBlanks(line);
    if (trimmed == u"[" || trimmed == u"]," || trimmed == u"]" || trimmed == u"];")
        return {QelToken{line.toString(), QelTone::Punctuation}};
    return tokenizePHPValue(line);
}

QList<QelToken> tokenizePHPValue(QStringView text)
{
    qsizetype end = text.size();
    // Trailing commas and semicolons come off before the value is toned, since "1," would not pass
    // as a number. With two spaces before 'x', the runs are the indent, 'x' and the comma.
    while (end > 0 && (text[end - 1] == u',' || text[end - 1] == u';'))
        --end;
    qsizetype indent = 0;
    // Stopping at `end` keeps the slice below from getting a negative length when the text is only
    // spaces and closing marks.
    while (indent < end && text[indent] == u' ')
        ++indent;
    const QStringView value = text.sliced(indent, end - indent);
    QList<QelToken> runs;
    add(runs, text.first(indent), QelTone::Ink);
    add(runs, value, value == u"[" || value == u"[]" ? QelTone(QelTone::Punctuation) : scalarTone(value));
    add(runs, text.sliced(end), QelTone::Punctuation);
    return withoutEmpty(std::move(runs));
}

QList<QelToken> tokenizeLogfmtLine(QStringView line)
{
    // ([A-Za-z_][A-Za-z0-9_.-]*)(=)("(?:[^"\\]|\\.)*"|\S*), matched by hand left to right.
    auto keyStart = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    auto keyChar = [&](QChar c) { return keyStart(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-'; };
    QList<QelToken> runs;
    const qsizetype n = line.size();
    qsizetype plainStart = 0;
    qsizetype i = 0;
    while (i < n) {
        // Characters that cannot start a key are passed over and stay in the plain stretch that
        // begins at plainStart.
        if (!keyStart(line[i])) {
            ++i;
            continue;
        }
        qsizetype keyEnd = i + 1;
        while (keyEnd < n && keyChar(line[keyEnd]))
            ++keyEnd;
        if (keyEnd >= n || line[keyEnd] != u'=') {
            // No match starts here; the next try is one character on, as a regex scan does.
            ++i;
            continue;
        }
        qsizetype valueEnd = keyEnd + 1;
        bool quotedValue = false;
        if (valueEnd < n && line[valueEnd] == u'"') {
            qsizetype j = valueEnd + 1;
            while (j < n && line[j] != u'"')
                j += line[j] == u'\\' && j + 1 < n ? 2 : 1;
            if (j < n) {
                valueEnd = j + 1;
                quotedValue = true;
            }
        }
        // A quote that is not closed falls back to the unquoted rule: m="a b gives the value "a,
        // and the rest is plain text. An unquoted value may be empty, as in "k= x".
        if (!quotedValue) {
            while (valueEnd < n && !line[valueEnd].isSpace())
                ++valueEnd;
        }
        add(runs, line.sliced(plainStart, i - plainStart), QelTone::Ink);
        add(runs, line.sliced(i, keyEnd - i), QelTone::Key);
        add(runs, u"=", QelTone::Punctuation);
        const QStringView value = line.sliced(keyEnd + 1, valueEnd - keyEnd - 1);
        add(runs, value, scalarTone(value));
        // Both marks move past the value, so the next plain run starts where this match ended. For
        // level=info msg="a b" the space between the pairs becomes an Ink run of its own.
        i = plainStart = valueEnd;
    }
    add(runs, line.sliced(plainStart), QelTone::Ink);
    return withoutEmpty(std::move(runs));
}

} // namespace DesktopWorkspace
