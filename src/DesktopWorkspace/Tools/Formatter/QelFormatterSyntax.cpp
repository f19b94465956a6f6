/*
 * Splits single lines of formatter output into toned runs, and turns those runs into drawn lines
 * or editor ranges. tokens() is the way in: it hands the line to the tokenizer of its language,
 * then checks that the runs join back to the line. YAML and TOML are scanned by hand and share the
 * comment and scalar helpers, while the other tokenizers here are driven by one pattern each.
 * Nothing is carried from one line to the next, so a string or comment spanning lines is judged
 * afresh on each. codeLines() leaves the tinting until a line is drawn, whereas highlightRuns()
 * walks the whole text at once and editorHighlight() remembers its last result.
 */
#include "DesktopWorkspace/Tools/Formatter/QelFormatterSyntax.h"

#include "DesktopWorkspace/Tools/Formatter/QelFormatterText_p.h"

#include "Engines/Text/QelHighlighting.h"
#include "HostPlatform/Regex.h"

#include <QMutex>
#include <QSet>

#include <array>
#include <memory>

namespace DesktopWorkspace {

namespace {

using namespace QelFormatterText;

using HostPlatform::Regex;

// Empty pieces are dropped here, so callers pass gaps, indents and absent comments without testing
// them first. The text is copied, so a run may outlive the line it was cut from.
void add(QList<QelToken> &runs, QStringView text, QelTone tone)
{
    if (!text.isEmpty())
        runs.append({text.toString(), tone});
}

// The pattern goes on the heap and is kept for the life of the process, since each caller holds
// the pointer in a function static and compiles once. A pattern that does not compile gives null,
// which callers answer with one plain run.
const Regex *compiled(QStringView pattern)
{
    auto regex = Regex::compile(pattern);
    return regex ? new Regex(std::move(*regex)) : nullptr;
}

const Regex *xmlPattern()
{
    static const Regex *pattern = compiled(
        u"(<!--.*?-->|<!\\[CDATA\\[.*?\\]\\]>)|(<\\?\?/?)([\\w:.\\-]+)|([\\w:.\\-]+)(=)(\"[^\"]*\"|'[^']*')|(\\?\?/?>)");
    return pattern;
}

// Doubled quotes belong to the quoted field, so in "a ""b"", c",2 the comma before c is part of
// the string and only the one before 2 is a separator. Unquoted fields match neither group and
// stay Ink.
const Regex *csvPattern()
{
    static const Regex *pattern = compiled(u"(\"(?:[^\"]|\"\")*\")|(,)");
    return pattern;
}

// Values match no group: in a=1&b=2 the matches are a= and &b=, which leaves 1 and 2 as Ink.
const Regex *queryPattern()
{
    static const Regex *pattern = compiled(u"(&?)([^=&]+)(=)");
    return pattern;
}

// Groups are string, comment, identifier, the colon after an identifier, and number. Strings come
// first, so that // or # inside quotes does not start a comment. The colon group also takes a
// question mark before it, as in name?: string.
const Regex *codePattern()
{
    static const Regex *pattern = compiled(u"(\"(?:\\\\.|[^\"\\\\])*\"|`[^`]*`|'(?:\\\\.|[^'\\\\])*')|(//.*$|#.*$)"
                                           u"|(@?[A-Za-z_][A-Za-z0-9_]*)(\\s*\\??:)?|(-?\\d+(?:\\.\\d+)?)");
    return pattern;
}

const Regex *sqlPattern()
{
    static const Regex *pattern = compiled(u"('(?:[^']|'')*'?)|(--.*$|/\\*.*?(?:\\*/|$))|([A-Za-z_][A-Za-z0-9_]*)"
                                           u"(?=\\s*\\()|([A-Za-z_][A-Za-z0-9_]*)|(\\b\\d+(?:\\.\\d+)?\\b)");
    return pattern;
}

// Tone g belongs to group g. The cursor marks the end of the text already emitted, and whatever
// lies between it and the next group becomes Ink, as does the tail of the line.
QList<QelToken> regexTokens(QStringView line, const Regex *pattern, std::initializer_list<QelTone> tones)
{
    if (!pattern)
        return {{line.toString(), QelTone::Ink}};
    const std::vector<QelTone> toneList(tones);
    QList<QelToken> runs;
    qsizetype cursor = 0;
    for (const HostPlatform::RegexMatch &match : pattern->allMatches(line)) {
        for (qsizetype g = 0; g < match.groups.size(); ++g) {
            const auto &range = match.groups[g];
            // A group that took no part in the match has no range, and one that starts before the
            // cursor lies in text already emitted. Adding either would break the rule that the
            // runs join back to the line.
            if (!range.isValid() || range.start < cursor)
                continue;
            add(runs, line.sliced(cursor, range.start - cursor), QelTone::Ink);
            add(runs, line.sliced(range.start, range.length()),
                size_t(g) < toneList.size() ? toneList[size_t(g)] : QelTone(QelTone::Ink));
            cursor = range.end;
        }
    }
    add(runs, line.sliced(cursor), QelTone::Ink);
    return runs;
}

// The words codeTokens() paints Pink. The sets are statics because a reference is returned; a
// language without a set of its own gets the empty one.
const QSet<QString> &keywordsOf(QelFormatterSyntax::Language language)
{
    using L = QelFormatterSyntax::Language;
    static const QSet<QString> typeScript{u"export"_qs, u"interface"_qs, u"type"_qs, u"enum"_qs,  u"const"_qs,
                                          u"let"_qs,    u"readonly"_qs,  u"extends"_qs, u"import"_qs, u"from"_qs};
    static const QSet<QString> swift{u"struct"_qs,   u"class"_qs,    u"enum"_qs,      u"case"_qs, u"let"_qs,
                                     u"var"_qs,      u"typealias"_qs, u"import"_qs,   u"protocol"_qs,
                                     u"extension"_qs, u"func"_qs,     u"CodingKey"_qs, u"Codable"_qs};
    static const QSet<QString> go{u"type"_qs, u"struct"_qs, u"package"_qs, u"import"_qs,
                                  u"func"_qs, u"var"_qs,    u"const"_qs,   u"map"_qs};
    static const QSet<QString> python{u"from"_qs,   u"import"_qs, u"class"_qs, u"def"_qs,
                                      u"dataclass"_qs, u"return"_qs, u"pass"_qs};
    static const QSet<QString> none;
    switch (language) {
    case L::typeScript:
        return typeScript;
    case L::swift:
        return swift;
    case L::go:
        return go;
    case L::python:
        return python;
    default:
        return none;
    }
}

// One set serves all the programming languages. codeTokens() asks keywordsOf() first, so
// "interface" is Pink in TypeScript, where it is also a keyword, and Keyword in Go.
const QSet<QString> &typeNames()
{
    static const QSet<QString> names{u"string"_qs, u"number"_qs, u"boolean"_qs, u"null"_qs,    u"unknown"_qs,
                                     u"undefined"_qs, u"any"_qs, u"String"_qs,  u"Int"_qs,     u"Double"_qs,
                                     u"Bool"_qs,   u"Float"_qs,  u"Date"_qs,    u"int64"_qs,   u"float64"_qs,
                                     u"bool"_qs,   u"interface"_qs, u"str"_qs,  u"int"_qs,     u"float"_qs,
                                     u"list"_qs,   u"dict"_qs,   u"Optional"_qs, u"Any"_qs,    u"None"_qs};
    return names;
}

const QSet<QString> &sqlKeywordSet()
{
    // Both iterators must come from the same list, which holds because sqlKeywords() returns a
    // reference to a single static.
    static const QSet<QString> set(QelFormatterSyntax::sqlKeywords().begin(), QelFormatterSyntax::sqlKeywords().end());
    return set;
}

} // namespace

const QList<QString> &QelFormatterSyntax::sqlKeywords()
{
    // Each continued piece ends in one blank, so that HAVING and LIMIT do not run together; a
    // second blank would put an empty word in the list. Words must be upper case, because
    // sqlLineTokens() upper-cases what it looks up.
    static const QList<QString> words = QStringLiteral(
        "SELECT FROM WHERE AND OR NOT IN IS NULL AS ON JOIN LEFT RIGHT INNER OUTER FULL CROSS GROUP BY ORDER HAVING "
        "LIMIT OFFSET INSERT INTO VALUES UPDATE SET DELETE CREATE TABLE DROP ALTER ADD INDEX PRIMARY KEY FOREIGN "
        "REFERENCES DEFAULT UNIQUE DISTINCT UNION ALL EXCEPT INTERSECT CASE WHEN THEN ELSE END ASC DESC LIKE ILIKE "
        "BETWEEN EXISTS WITH RETURNING TRUE FALSE TOP QUALIFY WINDOW OVER PARTITION USING CONFLICT DO NOTHING IF VIEW "
        "REPLACE BEGIN COMMIT ROLLBACK FETCH NEXT ROWS ONLY INTERVAL CAST").split(u' ');
    return words;
}

// Both parts are views into the text and join back to it; the second is empty when there is no
// comment. In a: b#c # d the first # follows a letter and is skipped, so the parts are "a: b#c "
// and "# d".
std::pair<QStringView, QStringView> QelFormatterSyntax::splitComment(QStringView text)
{
    QChar previous = u' ';
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'#' && (i == 0 || previous == u' ' || previous == u'\t')) {
            return {text.first(i), text.sliced(i)};
        }
        previous = c;
    }
    return {text, {}};
}

qsizetype QelFormatterSyntax::yamlKeyEnd(QStringView text)
{
    if (text.isEmpty() || text.startsWith(u'[') || text.startsWith(u'{') || text.startsWith(u'|')
        || text.startsWith(u'>'))
        return -1;
    QChar quote;
    // Only a quote in the first place opens a quoted key, so an apostrophe further on is plain
    // text. For "a: b": 1 the quoted colon is passed over and the result is 6.
    if (text.front() == u'"' || text.front() == u'\'')
        quote = text.front();
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u':' && (i + 1 == text.size() || text[i + 1] == u' ' || text[i + 1] == u'\t')) {
            return i;
        }
    }
    return -1;
}

// The tests run from the narrowest to the widest, and whatever is left is a String: 1_000 and
// -3.5e2 are Numbers, while 1.2.3 is a String. Blanks around the value are ignored, but the caller
// still emits them with it.
QelTone QelFormatterSyntax::yamlScalarTone(QStringView value)
{
    value = trimmedBlanks(value);
    if (value.isEmpty())
        return QelTone::Ink;
    static const std::array<QStringView, 12> keywords{u"true", u"false", u"null",  u"~",    u"True", u"False",
                                                      u"Null", u"NULL",  u"TRUE",  u"FALSE", u"yes",  u"no"};
    if (std::ranges::find(keywords, value) != keywords.end())
        return QelTone::Keyword;
    // containsMatch() searches anywhere in the value, so both alternatives need their anchors;
    // without them any text holding a digit would be a number.
    static const Regex number(u"^[-+]?(\\d[\\d_]*)(\\.\\d+)?([eE][-+]?\\d+)?$|^0x[0-9a-fA-F]+$");
    if (number.containsMatch(value))
        return QelTone::Number;
    const QChar first = value.front();
    if (first == u'|' || first == u'>' || first == u'&' || first == u'*' || first == u'!')
        return QelTone::Punctuation;
    return QelTone::String;
}

// Peels the line from the left: indent, list markers, key and colon, blanks, value, comment. "  -
// port: 80 # web" becomes the indent, "- ", "port", ":", a blank, "80 " as a Number, and the
// comment.
QList<QelToken> QelFormatterSyntax::yamlTokens(QStringView line)
{
    const QStringView trimmed = trimmedBlanks(line);
    if (trimmed == u"---" || trimmed == u"..." || trimmed.startsWith(u'%'))
        return {{line.toString(), QelTone::Dim3}};
    QList<QelToken> runs;
    const auto [code, comment] = splitComment(line);
    qsizetype indent = 0;
    while (indent < code.size() && (code[indent] == u' ' || code[indent] == u'\t'))
        ++indent;
    add(runs, code.first(indent), QelTone::Ink);
    QStringView rest = code.sliced(indent);
    // Lists can nest on one line, so "- - a" gives two markers. A bare "-" has no blank after it,
    // hence the marker length of 1.
    while (rest.startsWith(u"- ") || rest == u"-") {
        const qsizetype marker = rest == u"-" ? 1 : 2;
        add(runs, rest.first(marker), QelTone::Punctuation);
        rest = rest.sliced(marker);
    }
    const qsizetype colon = yamlKeyEnd(rest);
    if (colon >= 0) {
        add(runs, rest.first(colon), QelTone::Key);
        add(runs, u":", QelTone::Punctuation);
        rest = rest.sliced(colon + 1);
    }
    if (!rest.isEmpty()) {
        qsizetype spaces = 0;
        while (spaces < rest.size() && rest[spaces] == u' ')
            ++spaces;
        add(runs, rest.first(spaces), QelTone::Ink);
        const QStringView value = rest.sliced(spaces);
        if (value.startsWith(u'[') || value.startsWith(u'{'))
            runs += jsonHighlightTokens(value);
        else
            add(runs, value, yamlScalarTone(value));
    }
    add(runs, comment, QelTone::Dim3);
    return runs;
}

// Handles three kinds of line: a whole-line comment, a table header, and a key with its value.
QList<QelToken> QelFormatterSyntax::tomlTokens(QStringView line)
{
    const QStringView trimmed = trimmedBlanks(line);
    if (trimmed.startsWith(u'#'))
        return {{line.toString(), QelTone::Dim3}};
    QList<QelToken> runs;
    if (trimmed.startsWith(u'[')) {
        const auto [code, comment] = splitComment(line);
        qsizetype open = 0;
        // Indent and opening brackets are taken together. For [[a.b]] open is 2 and close is 5, so
        // a.b is Pink and both closing brackets are Punctuation. Without a closing bracket the
        // rest of the code is the name.
        while (open < code.size() && (code[open] == u'[' || code[open] == u' '))
            ++open;
        add(runs, code.first(open), QelTone::Punctuation);
        qsizetype close = code.indexOf(u']', open);
        if (close < 0)
            close = code.size();
        add(runs, code.sliced(open, close - open), QelTone::Pink);
        add(runs, code.sliced(close), QelTone::Punctuation);
        add(runs, comment, QelTone::Dim3);
        return runs;
    }
    // The first equals sign ends the key. A line without one, such as an item of an array spread
    // over lines, stays Ink.
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return {{line.toString(), QelTone::Ink}};
    add(runs, line.first(equals), QelTone::Key);
    add(runs, u"=", QelTone::Punctuation);
    const auto [code, comment] = splitComment(line.sliced(equals + 1));
    qsizetype spaces = 0;
    while (spaces < code.size() && code[spaces] == u' ')
        ++spaces;
    add(runs, code.first(spaces), QelTone::Ink);
    const QStringView value = code.sliced(spaces);
    if (value.startsWith(u'[') || value.startsWith(u'{') || value.startsWith(u'"')) {
        runs += jsonHighlightTokens(value);
    } else if (!value.isEmpty()) {
        const QelTone tone = yamlScalarTone(value);
        // yamlScalarTone() calls a date such as 1979-05-27 a String, because its number pattern
        // does not fit. Text that starts with a double quote was dealt with above, so that answer
        // is turned into Number here.
        add(runs, value, tone == QelTone(QelTone::String) ? QelTone(QelTone::Number) : tone);
    }
    add(runs, comment, QelTone::Dim3);
    return runs;
}

// Text between matches is Punctuation, blanks included. In "name?: string" the name is a Key, "?:"
// is Punctuation and "string" is a Keyword.
QList<QelToken> QelFormatterSyntax::codeTokens(QStringView line, Language language)
{
    const Regex *pattern = codePattern();
    if (!pattern)
        return {{line.toString(), QelTone::Ink}};
    const QSet<QString> &keywords = keywordsOf(language);
    QList<QelToken> runs;
    qsizetype cursor = 0;
    for (const HostPlatform::RegexMatch &match : pattern->allMatches(line)) {
        add(runs, line.sliced(cursor, match.whole.start - cursor), QelTone::Punctuation);
        const QStringView whole = match.captured(line);
        if (match.hasGroup(1)) {
            add(runs, whole, QelTone::String);
        } else if (match.hasGroup(2)) {
            add(runs, whole, QelTone::Dim3);
        } else if (match.hasGroup(3)) {
            const QStringView identifier = match.captured(line, 3);
            // The lookup is made without the @, so @dataclass is found as dataclass; the run
            // itself keeps the sign.
            const QString bare = (identifier.startsWith(u'@') ? identifier.sliced(1) : identifier).toString();
            const bool property = match.hasGroup(4);
            // The order decides words that fit several cases: a keyword or type name used as a
            // property keeps its own tone, and only other names become a Key.
            const QelTone tone = keywords.contains(bare)   ? QelTone::Pink
                : typeNames().contains(bare)                ? QelTone::Keyword
                : property                                  ? QelTone::Key
                                                            : QelTone::Ink;
            add(runs, identifier, tone);
            if (property)
                add(runs, match.captured(line, 4), QelTone::Punctuation);
        } else {
            add(runs, whole, QelTone::Number);
        }
        cursor = match.whole.end;
    }
    add(runs, line.sliced(cursor), QelTone::Punctuation);
    return runs;
}

QList<QelToken> QelFormatterSyntax::sqlLineTokens(QStringView line)
{
    const Regex *pattern = sqlPattern();
    if (!pattern)
        return {{line.toString(), QelTone::Ink}};
    // Blank gaps are Ink, which highlightRuns() leaves out, so blanks make no editor ranges.
    const auto gap = [&](QList<QelToken> &runs, QStringView text) {
        add(runs, text, text.trimmed().isEmpty() ? QelTone::Ink : QelTone::Punctuation);
    };
    QList<QelToken> runs;
    qsizetype cursor = 0;
    for (const HostPlatform::RegexMatch &match : pattern->allMatches(line)) {
        gap(runs, line.sliced(cursor, match.whole.start - cursor));
        const QStringView whole = match.captured(line);
        // Number is what remains when none of the first four groups matched. A word before a
        // parenthesis is a Key unless it is a listed word: COUNT( is a Key, while IN ( stays Pink.
        QelTone tone = QelTone::Number;
        if (match.hasGroup(1))
            tone = QelTone::String;
        else if (match.hasGroup(2))
            tone = QelTone::Dim3;
        else if (match.hasGroup(3))
            tone = sqlKeywordSet().contains(whole.toString().toUpper()) ? QelTone::Pink : QelTone::Key;
        else if (match.hasGroup(4))
            tone = sqlKeywordSet().contains(whole.toString().toUpper()) ? QelTone::Pink : QelTone::Ink;
        add(runs, whole, tone);
        cursor = match.whole.end;
    }
    gap(runs, line.sliced(cursor));
    return runs;
}

QList<QelToken> QelFormatterSyntax::tokens(QStringView line, Language language)
{
    if (line.isEmpty())
        return {};
    QList<QelToken> runs;
    switch (language) {
    case Language::json:
        runs = jsonHighlightTokens(line);
        break;
    case Language::yaml:
        runs = yamlTokens(line);
        break;
    case Language::xml:
        runs = regexTokens(line, xmlPattern(),
                           {QelTone::Dim3, QelTone::Punctuation, QelTone::Key, QelTone::Keyword, QelTone::Punctuation,
                            QelTone::String, QelTone::Punctuation});
        break;
    case Language::csv:
        runs = regexTokens(line, csvPattern(), {QelTone::String, QelTone::Punctuation});
        break;
    case Language::queryString:
        runs = regexTokens(line, queryPattern(), {QelTone::Punctuation, QelTone::Key, QelTone::Punctuation});
        break;
    case Language::toml:
        runs = tomlTokens(line);
        break;
    case Language::typeScript:
    case Language::swift:
    case Language::go:
    case Language::python:
        runs = codeTokens(line, language);
        break;
    case Language::sql:
        runs = sqlLineTokens(line);
        break;
    }
    // The total length is compared first. Once it equals the line's, no slice taken in the loop
    // below can reach past the end of the line.
    qsizetype joined = 0;
    for (const QelToken &run : std::as_const(runs))
        joined += run.text.size();
    bool same = joined == line.size();
    // The offset has to move on by the size of run i before i itself is raised, so the order
    // within the step matters.
    for (qsizetype at = 0, i = 0; same && i < runs.size(); at += runs[i].text.size(), ++i)
        same = line.sliced(at, runs[i].text.size()) == runs[i].text;
    if (!same)
        return {{line.toString(), QelTone::Ink}};
    return runs;
}

QList<QelCodeLine> QelFormatterSyntax::codeLines(const QString &text, Language language)
{
    // The runs are made when a line is drawn: a converted document of a million lines is not
    // tinted up front.
    const QelCodeLine::Tinted::Tokenizer tokenize = [](QStringView line, int language) {
        return tokens(line, Language(language));
    };
    return QelCodeLine::lines(text, QelCodeLine::Tinted{tokenize, int(language)});
}

std::function<QList<QelHighlight>(const QString &)> QelFormatterSyntax::editorHighlight(Language language)
{
    // The kept runs are those of the text, whatever thread asks: the editor colours a long text
    // on the pool, and its stale jobs may still run beside the current one. The runs are made
    // outside the lock, so that a job never waits for another's tokenizing.
    struct Last
    {
        QMutex mutex;
        QString text;
        QList<QelHighlight> runs;
    };
    // Copies of the returned function share this one cache through the pointer, and it lives as
    // long as the last of them.
    auto last = std::make_shared<Last>();
    return [language, last](const QString &text) {
        {
            const QMutexLocker lock(&last->mutex);
            // The test for shared storage costs nothing, so it comes before the comparison of the
            // characters.
            if (text.isSharedWith(last->text) || text == last->text)
                return last->runs;
        }
        QList<QelHighlight> runs = highlightRuns(text, language);
        // Text and runs are replaced under one lock, so a reader cannot pair one text with the
        // runs of another. When jobs overlap, the one that finishes last is kept.
        const QMutexLocker lock(&last->mutex);
        last->text = text;
        last->runs = runs;
        return runs;
    };
}

QList<QelHighlight> QelFormatterSyntax::highlightRuns(QStringView text, Language language)
{
    QList<QelHighlight> runs;
    if (text.size() > 200'000)
        return runs;
    // Offsets count from the start of the whole text. They hold only because tokens() gives runs
    // that join back to their line; a missing character would shift every range after it.
    qsizetype offset = 0;
    for (QStringView line : text.split(u'\n')) {
        for (const QelToken &run : tokens(line, language)) {
            if (run.color != QelTone(QelTone::Ink))
                runs.append({offset, run.text.size(), run.color, std::nullopt, 1});
            offset += run.text.size();
        }
        // Counts the line feed that split() took away. In "a: 1\nb: 2" the first line ends at 4,
        // so the key b is placed at 5.
        offset += 1;
    }
    return runs;
}

} // namespace DesktopWorkspace
