/*
 * Undoes misreadings one line at a time in text that came from a recogniser. mapLines carries a
 * rule over the lines and puts the line breaks back. The functions for numbered and key=value
 * lines first count how many lines show the pattern, and return the text untouched below two lines
 * or three fifths. Rules for a single line return it as it was when its shape does not fit.
 * fixRecordBrackets has to run before fixRecordLine, which skips a line that does not open with a
 * brace.
 */
#include "Engines/Paste/OCRRepair.h"

#include "Engines/Paste/PasteAnalyzer.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;
namespace Text = HostPlatform::Text;

namespace WorkspaceFeature::OCRRepair {

namespace {

const HostPlatform::Regex &keyEquals()
{
    static const HostPlatform::Regex pattern(u"(?:^|\\s)[A-Za-z_][\\w.\\-]*=");
    return pattern;
}

qsizetype keyEqualsCount(QStringView line)
{
    return keyEquals().allMatches(line).size();
}

// Letters of other scripts that recognisers put in place of Latin letters and digits.
const QHash<QChar, QChar> &lookalikeLetters()
{
    // Each pair maps one UTF-16 unit to one ASCII unit, so replacing in place keeps a line's
    // length.
    static const QHash<QChar, QChar> table = [] {
        const std::array<std::pair<char16_t, char16_t>, 25> pairs{{
            {u'\u00D8', u'0'}, {u'\u00F8', u'0'}, {u'\u0410', u'A'}, {u'\u0430', u'a'}, {u'\u0412', u'B'},
            {u'\u0435', u'e'}, {u'\u0415', u'E'}, {u'\u043E', u'o'}, {u'\u041A', u'K'}, {u'\u0440', u'p'},
            {u'\u041C', u'M'}, {u'\u0441', u'c'}, {u'\u041D', u'H'}, {u'\u0443', u'y'}, {u'\u041E', u'O'},
            {u'\u0445', u'x'}, {u'\u0420', u'P'}, {u'\u0456', u'i'}, {u'\u0421', u'C'}, {u'\u0399', u'I'},
            {u'\u0422', u'T'}, {u'\u039F', u'O'}, {u'\u0425', u'X'}, {u'\u03BF', u'o'}, {u'\u0423', u'Y'},
        }};
        QHash<QChar, QChar> result;
        for (const auto &[lookalike, replacement] : pairs)
            result.insert(QChar(lookalike), QChar(replacement));
        return result;
    }();
    return table;
}

} // namespace

// The rule also sees empty lines: "a\n" calls it with "a" and then with "", which keeps the final
// newline, and empty text calls it once.
QString mapLines(const QString &text, const std::function<QString(QStringView)> &rule)
{
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    while (true) {
        const qsizetype end = text.indexOf(u'\n', start);
        out += rule(QStringView(text).sliced(start, (end < 0 ? text.size() : end) - start));
        if (end < 0)
            break;
        out += u'\n';
        start = end + 1;
    }
    return out;
}

QString fixNumberedLines(const QString &text)
{
    static const HostPlatform::Regex quotedAfterOpener(u"[{(\\[]\"");
    static const HostPlatform::Regex numbered(u"^\\s*\\d{1,5}\\s+[{(\\[][\"']");
    // Looser than the counting pattern: any five visible characters or fewer go, so a number
    // misread as "l2" is removed too. The lookahead leaves the bracket and quote in place.
    static const HostPlatform::Regex prefix(u"^\\s*\\S{1,5}\\s+(?=[{(\\[][\"'])");

    qsizetype candidates = 0;
    qsizetype numberedLines = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (!quotedAfterOpener.containsMatch(line))
            continue;
        ++candidates;
        numberedLines += numbered.containsMatch(line) ? 1 : 0;
    }
    // In whole numbers, three fifths: of 5 candidates, 3 numbered ones pass (15 against 15) and 2
    // do not (10 against 15).
    if (candidates < 2 || numberedLines * 5 < candidates * 3)
        return text;
    return mapLines(text, [](QStringView line) { return prefix.replaceAll(line, u""); });
}

QString fixKeyValueLines(const QString &text)
{
    qsizetype keyValueLines = 0;
    qsizetype nonEmpty = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        nonEmpty += Text::trimmedSpacesAndTabs(line).isEmpty() ? 0 : 1;
        // The conditional applies to the whole "or", so a line adds one at most, however many keys
        // it has.
        keyValueLines += PasteAnalyzer::isLogfmtLine(line) || keyEqualsCount(line) > 2 ? 1 : 0;
    }
    if (keyValueLines < 2 || keyValueLines * 5 < nonEmpty * 3)
        return text;
    return mapLines(text, [](QStringView line) { return fixKeyValueLine(line); });
}

// Splits at spaces and glues each word that does not start a key to the field before it. Thus
// msg=hello world level=info becomes msg="hello world" level=info. Runs of spaces shrink to one.
QString fixKeyValueLine(QStringView line)
{
    static const HostPlatform::Regex startsField(u"^[A-Za-z_][\\w.\\-]*=");
    if (keyEqualsCount(line) < 2 || Text::trimmedSpacesAndTabs(line).startsWith(u'{'))
        return line.toString();
    QStringList fields;
    for (QStringView token : line.split(u' ', Qt::SkipEmptyParts)) {
        // The first token opens a field even without a key, so a leading timestamp stays in front;
        // having no equals sign, it then passes through quoteKeyValueField unchanged.
        if (fields.isEmpty() || startsField.containsMatch(token)) {
            fields.append(token.toString());
        } else {
            fields.last() += u' ';
            fields.last() += token;
        }
    }
    for (QString &field : fields)
        field = quoteKeyValueField(field);
    return fields.join(u' ');
}

// Leaves a value with a matching pair of quotes when it holds a space, and without quotes
// otherwise: msg="a b gains its closing quote, and level='info' becomes level=info.
QString quoteKeyValueField(const QString &field)
{
    const qsizetype equals = field.indexOf(u'=');
    if (equals < 0)
        return field;
    const QStringView key = QStringView(field).first(equals);
    const QStringView value = QStringView(field).sliced(equals + 1);
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() > 1 && value.startsWith(u'"') && value.endsWith(u'"'))
        return field;
    if (!value.contains(u' ') && !value.startsWith(u'\'') && !value.startsWith(u'"'))
        return field;
    qsizetype start = 0;
    qsizetype end = value.size();
    auto isQuote = [](QChar c) { return c == u'"' || c == u'\''; };
    while (start < end && isQuote(value.at(start)))
        ++start;
    while (end > start && isQuote(value.at(end - 1)))
        --end;
    const QStringView cleaned = value.sliced(start, end - start);
    if (cleaned.contains(u' '))
        return key.toString() + u"=\""_s + cleaned.toString() + u'"';
    return key.toString() + u'=' + cleaned.toString();
}

QString replaceLookalikes(QStringView line)
{
    const QHash<QChar, QChar> &table = lookalikeLetters();
    // Spares lines without a lookalike the slower walk over characters below.
    if (std::none_of(line.begin(), line.end(), [&](QChar c) { return table.contains(c); }))
        return line.toString();

    qsizetype visible = 0;
    qsizetype foreign = 0;
    Text::GraphemeIterator characters(line);
    for (qsizetype start = 0, end = characters.next(); end >= 0; start = end, end = characters.next()) {
        // A boundary at 0 does not close a character yet.
        if (end == 0)
            continue;
        const QStringView character = line.sliced(start, end - start);
        if (character.front().isSpace())
            continue;
        ++visible;
        foreign += Text::isAscii(character) ? 0 : 1;
    }
    // Leaves text that is really in another script alone. With 30 visible characters, 3 foreign
    // ones are still replaced, while 4 keep the line as it is. Every non-ASCII character counts
    // here, not just those in the table.
    if (visible < foreign * 10)
        return line.toString();

    QString out = line.toString();
    for (QChar &c : out) {
        if (const auto it = table.constFind(c); it != table.cend())
            c = *it;
    }
    return out;
}

QString fixRecordBrackets(QStringView line)
{
    // Demands a colon after the first quoted name, so an array such as ["a","b"] keeps its
    // brackets.
    static const HostPlatform::Regex keyAfterOpener(u"^.[\"'][A-Za-z_@][\\w.\\-]*[\"']?\\s*:");
    const QStringView trimmed = Text::trimmedSpacesAndTabs(line);
    if ((trimmed.startsWith(u'(') || trimmed.startsWith(u'[')) && trimmed.size() > 1
        && (trimmed.at(1) == u'"' || trimmed.at(1) == u'\'') && keyAfterOpener.containsMatch(trimmed)) {
        QString result = u'{' + trimmed.sliced(1).toString();
        // A later "[" means the last bracket may close an inner array, as in ["tags":["a"], so it
        // then stays.
        if ((result.endsWith(u')') || result.endsWith(u']')) && !QStringView(result).sliced(1).contains(u'['))
            result.back() = u'}';
        return result;
    }
    if (trimmed.startsWith(u"{\"") && trimmed.endsWith(u')'))
        return trimmed.chopped(1).toString() + u'}';
    return line.toString();
}

QString fixRecordLine(QStringView line)
{
    if (!Text::trimmedSpacesAndTabs(line).startsWith(u'{'))
        return line.toString();
    // Each fix with what a line must hold for it to match, so most lines skip most patterns.
    struct Fix
    {
        HostPlatform::Regex pattern;
        QString replacement;
        QString needs; // empty: always tried
    };
    // Applied in order, each to the result of the one before. For example, {"status 200,"level
    // :'info'} gets its single quotes doubled, then the quote closed after level, then the one
    // after status with its colon, ending as {"status": 200,"level":"info"}. The lookahead in the
    // last pattern spares genuinely empty values.
    static const std::array<Fix, 7> fixes{{
        {HostPlatform::Regex(u"'(\\s*[:,}\\]])"), u"\"$1"_s, u"'"_s},
        {HostPlatform::Regex(u"([:,{\\[]\\s*)'"), u"$1\""_s, u"'"_s},
        {HostPlatform::Regex(u"(\"[A-Za-z_@][\\w.\\-]*\"\\s+)'"), u"$1\""_s, u"'"_s},
        {HostPlatform::Regex(u"\"([A-Za-z_@][\\w.\\-]*)\\s+:"), u"\"$1\":"_s, QString()},
        {HostPlatform::Regex(u"(:\\s*\"[A-Za-z0-9_.:\\-]+) ,"), u"$1\","_s, u" ,"_s},
        {HostPlatform::Regex(u"([,{]\\s*\"[A-Za-z_@][\\w.\\-]*) (-?\\d)"), u"$1\": $2"_s, u" "_s},
        {HostPlatform::Regex(u"(:\\s*)\"\"(?=[A-Za-z])"), u"$1\""_s, u"\"\""_s},
    }};
    QString out = line.toString();
    // With no "[" anywhere in the line, a final "]" has nothing to close and is taken for a brace.
    if (out.endsWith(u']') && !out.contains(u'['))
        out.back() = u'}';
    for (const Fix &fix : fixes) {
        if (fix.needs.isEmpty() || out.contains(fix.needs))
            out = fix.pattern.replaceAll(out, fix.replacement);
    }
    return out;
}

QString fixRecordLines(const QString &text)
{
    return mapLines(text, [](QStringView line) { return fixRecordLine(line); });
}

} // namespace WorkspaceFeature::OCRRepair
