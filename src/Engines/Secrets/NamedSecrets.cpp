// The values whose names say they are credentials. Each syntax below finds pairs of a name and
// the characters of its value in the notation it reads; one judge then applies the one
// credential-word test to the name and the guards to the value. A new file format that names
// its values in one of these ways is covered without a rule of its own.

#include "Engines/Secrets/CredentialNames.h"
#include "Engines/Secrets/SecretScanner_p.h"

#include <QStringList>

#include <array>
#include <functional>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::SecretScanning {

namespace {

using Kind = CredentialNames::Kind;

// How much the place a value stands in says by itself that it is the value.
enum class Place {
    delimited, // in quotes, an element, a cell, braces or a block: whatever stands there
    assigned,  // after "=" or ":"
    line,      // a name and one word alone on a line, or among a netrc's word pairs
    prose,     // a name and a word in running text: the word must look like a secret
};

struct NamedValue
{
    Range name;  // the characters whose words are tested
    Range value; // the characters a mask replaces
    qsizetype start; // where the pair begins, for the order of findings
    Place place;
    std::optional<Kind> kind = std::nullopt; // known already, or given by a phrase ("IDENTIFIED BY")
};
using Found = std::function<void(const NamedValue &)>;

bool nameChar(char16_t c)
{
    return isAsciiAlnum(c) || c == u'_' || c == u'-' || c == u'.';
}

bool blank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

QStringView textOf(const Scanner &sc, Range range)
{
    return QStringView(sc.s + range.start, range.end - range.start);
}

bool isEscapedBreak(const Scanner &sc, qsizetype i)
{
    return sc.at(i) == u'\\' && (sc.at(i + 1) == u'n' || sc.at(i + 1) == u'r' || sc.at(i + 1) == u't');
}

qsizetype lineEnd(const Scanner &sc, qsizetype i)
{
    while (i < sc.n && sc.s[i] != u'\n' && sc.s[i] != u'\r')
        ++i;
    return i;
}

// Whether `[A-Za-z_][\w.-]*` followed by "=" or ": " (another pair of the line) starts at i.
bool pairStartsAt(const Scanner &sc, qsizetype i)
{
    const char16_t first = sc.at(i);
    if (!(isAsciiAlnum(first) || first == u'_') || (first >= u'0' && first <= u'9'))
        return false;
    const qsizetype end = sc.runEnd(i, nameChar);
    const char16_t op = sc.at(end);
    return op == u'=' || (op == u':' && (blank(sc.at(end + 1)) || sc.at(end + 1) == u'\n' || end + 1 >= sc.n));
}

// Whether only indentation, a list item's dash or an export word stands between the line's
// start and i: a name that begins its line owns the rest of it ("password: two words",
// "Password = a;b" in an INI file, "export TOKEN=…"). `escaped` says whether the line began
// at an escaped line break, in a text written into a JSON string.
bool beginsItsLine(const Scanner &sc, qsizetype i, bool *escaped)
{
    qsizetype p = i;
    const auto back = [&] {
        while (p > 0 && blank(sc.s[p - 1]))
            --p;
    };
    back();
    if (p > 0 && sc.s[p - 1] == u'-') {
        --p;
        back();
    } else {
        qsizetype word = p;
        while (word > 0 && isLetterCI(sc.s[word - 1]))
            --word;
        static const QStringList prefixes{u"export"_s, u"set"_s, u"setx"_s, u"env"_s, u"arg"_s, u"declare"_s, u"readonly"_s};
        if (word < p && p - word <= 8 && p < i && prefixes.contains(QStringView(sc.s + word, p - word).toString().toLower())) {
            p = word;
            back();
        }
    }
    *escaped = p >= 2 && sc.s[p - 2] == u'\\' && sc.s[p - 1] == u'n';
    return p == 0 || sc.s[p - 1] == u'\n' || *escaped;
}

// Whether the line that holds i sits among configuration lines: the line above or below is a
// "[section]" or starts with "name=" or "name =", as in an INI, .properties or .env file.
bool amongConfigLines(const Scanner &sc, qsizetype i)
{
    const auto isConfigLine = [&](qsizetype line) {
        const qsizetype text = sc.runEnd(line, blank);
        if (sc.at(text) == u'[')
            return true;
        const qsizetype name = sc.runEnd(text, nameChar);
        return name > text && sc.at(sc.runEnd(name, blank)) == u'=';
    };
    const qsizetype start = lineStart(sc, i);
    if (start >= 2) {
        const qsizetype above = lineStart(sc, start - 1);
        if (isConfigLine(above))
            return true;
    }
    const qsizetype end = lineEnd(sc, i);
    const qsizetype below = end + (sc.at(end) == u'\r') + 1;
    return below < sc.n && sc.at(below - 1) == u'\n' && isConfigLine(below);
}

// A value written without quotes from v. In the middle of a line it ends at a space, a quote, a
// "," or ";", a closing bracket it did not open, an element's end tag, an escaped line break,
// or a "&" before the next parameter; a value that owns its line runs to the line's end, a
// comment or the next pair of the line.
Range plainValue(const Scanner &sc, qsizetype v, bool ownsLine, bool escapedLine, bool parameter)
{
    int parens = 0, brackets = 0, braces = 0;
    qsizetype end = v;
    for (; end < sc.n; ++end) {
        const char16_t c = sc.s[end];
        if (c == u'\n' || c == u'\r' || isEscapedBreak(sc, end))
            break;
        if (parameter && c == u'&')
            break;
        if (c == u'&' || c == u';' || c == u',') {
            const qsizetype next = sc.runEnd(end + 1, blank);
            if (!ownsLine || pairStartsAt(sc, next))
                break;
            continue;
        }
        if (blank(c)) {
            if (!ownsLine)
                break;
            const qsizetype next = sc.runEnd(end, blank);
            if (sc.at(next) == u'#' || pairStartsAt(sc, next))
                break;
            continue;
        }
        if ((c == u'"' || c == u'\'') && (!ownsLine || escapedLine))
            break;
        if (c == u'<' && sc.at(end + 1) == u'/')
            break;
        int *depth = c == u'(' || c == u')' ? &parens : c == u'[' || c == u']' ? &brackets : c == u'{' || c == u'}' ? &braces : nullptr;
        if (depth && !ownsLine) {
            if (c == u'(' || c == u'[' || c == u'{') {
                ++*depth;
            } else if (*depth == 0) {
                break;
            } else {
                --*depth;
            }
        }
    }
    while (end > v && blank(sc.s[end - 1]))
        --end;
    return {v, beforeEscapedQuote(sc, {v, end})};
}

// `(`"a", "b"`)` or `[`'a', 'b'`]` at `open`: the insides of its quoted items, or none when it
// holds anything else (names, numbers, a mapping).
std::optional<QList<Range>> quotedItems(const Scanner &sc, qsizetype open)
{
    const char16_t close = sc.s[open] == u'(' ? u')' : u']';
    const auto spaces = [&](qsizetype p) {
        return sc.runEnd(p, [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; });
    };
    QList<Range> items;
    qsizetype p = spaces(open + 1);
    while (p < sc.n && p - open < 2048) {
        const char16_t c = sc.at(p);
        if (c != u'"' && c != u'\'')
            return std::nullopt;
        const qsizetype end = closingQuote(sc, p);
        if (sc.at(end) != c)
            return std::nullopt;
        items.append({p + 1, end});
        p = spaces(end + 1);
        if (sc.at(p) == close)
            return items;
        if (sc.at(p) != u',')
            return std::nullopt;
        p = spaces(p + 1);
        if (sc.at(p) == close)
            return items;
    }
    return std::nullopt;
}

// A user and a password given together ("auth=('deploy', 'pw')", "HTTPBasicAuth(u, p)"): the
// user stays, the password goes. Any other list under a credential's name goes whole.
void reportItems(const NamedValue &base, const QList<Range> &items, QStringView name, const Found &found)
{
    const QStringList words = CredentialNames::words(name);
    const bool login = items.size() == 2 && std::ranges::any_of(words, [](const QString &word) {
        return word.endsWith(u"auth") || word.startsWith(u"cred") || word == u"login";
    });
    for (qsizetype k = login ? 1 : 0; k < items.size(); ++k) {
        NamedValue item = base;
        item.value = items[k];
        item.place = Place::delimited;
        found(item);
    }
}

// The lines of a YAML block scalar ("password: |" and the more indented lines under it), each
// a value of its own so that every line break stays.
bool blockScalar(Scanner &sc, qsizetype indicator, const NamedValue &base, const Found &found)
{
    qsizetype p = indicator + 1;
    p = sc.runEnd(p, [](char16_t c) { return c == u'+' || c == u'-' || (c >= u'1' && c <= u'9'); });
    p = sc.runEnd(p, blank);
    if (sc.at(p) == u'#')
        p = lineEnd(sc, p);
    if (sc.at(p) == u'\r')
        ++p;
    if (p < sc.n && sc.s[p] != u'\n')
        return false;
    const qsizetype column = base.name.start - lineStart(sc, base.name.start) - (sc.at(base.name.start - 1) == u'"' ? 1 : 0);
    for (qsizetype line = p + 1; p < sc.n && line <= sc.n;) {
        sc.tick();
        const qsizetype text = sc.runEnd(line, [](char16_t c) { return c == u' '; });
        const qsizetype end = lineEnd(sc, text);
        if (end > text) {
            if (text - line <= column)
                break;
            NamedValue piece = base;
            piece.value = {text, end};
            piece.start = text;
            piece.place = Place::delimited;
            found(piece);
        }
        p = end + (sc.at(end) == u'\r');
        if (sc.at(p) != u'\n')
            break;
        line = p + 1;
    }
    return true;
}

// The value of an assignment whose operator is at q, in each of the forms a value is written.
void assignedValues(Scanner &sc, qsizetype q, const NamedValue &base, const Found &found)
{
    qsizetype v = q + 1;
    if (sc.at(q) == u'=' && sc.at(v) == u'>')
        ++v; // "=>"
    else if (sc.at(q) == u':' && sc.at(v) == u'=')
        ++v; // ":="
    const qsizetype afterOperator = v;
    v = sc.runEnd(v, blank);
    NamedValue value = base;
    value.place = Place::delimited;
    const char16_t c = sc.at(v);
    // A JSON text inside a JSON string (a request's payload) escapes its quotes.
    if (c == u'\\' && sc.at(v + 1) == u'"') {
        qsizetype end = v + 2;
        while (end < sc.n && !(sc.s[end] == u'\\' && sc.at(end + 1) == u'"') && sc.s[end] != u'\n')
            ++end;
        value.value = {v + 2, end};
        found(value);
        return;
    }
    if (c == u'"' || c == u'\'') {
        value.value = {v + 1, closingQuote(sc, v)};
        value.value.end = beforeEscapedQuote(sc, value.value);
        found(value);
        return;
    }
    // An ODBC value in braces holds ";" and "}}" ("Pwd={a;b}}c}"); "= {" opens an object.
    if (c == u'{' && v == afterOperator && sc.at(q) == u'=' && sc.at(v + 1) != u'{') {
        for (qsizetype end = v + 1; end < sc.n && sc.s[end] != u'\n' && sc.s[end] != u'\r'; ++end) {
            if (sc.s[end] != u'}')
                continue;
            if (sc.at(end + 1) == u'}') {
                ++end;
                continue;
            }
            value.value = {v + 1, end};
            found(value);
            return;
        }
        return;
    }
    if (c == u'(' || c == u'[') {
        if (const std::optional<QList<Range>> items = quotedItems(sc, v))
            reportItems(base, *items, textOf(sc, base.name), found);
        return;
    }
    // A mapping ("secretKeyRef: {name: …}") holds no value itself.
    if (c == u'{')
        return;
    if (sc.at(q) == u':' && (c == u'|' || c == u'>') && blockScalar(sc, v, base, found))
        return;
    // A call or a lookup ("auth = HTTPBasicAuth(…)", "password = os.environ[…]") is code, not a
    // value, and so is a reference to the environment ("process.env.DB_PASSWORD").
    const qsizetype word = sc.runEnd(v, [](char16_t c) { return isAsciiAlnum(c) || c == u'_' || c == u'.'; });
    if (word - v >= 2 && (sc.at(word) == u'(' || sc.at(word) == u'[') && isLetterCI(sc.at(v)))
        return;
    if (sc.startsWith(v, u"process.env.") || sc.startsWith(v, u"os.environ") || sc.startsWith(v, u"os.getenv"))
        return;
    value.place = Place::assigned;
    // A flag's value ("--password=a}b") is a shell word: to a space, a quote or where the
    // command ends.
    if (sc.at(base.name.start) == u'-') {
        qsizetype end = v;
        while (end < sc.n && !isSpaceCodePoint(sc.s[end]) && !QStringView(u"\"'`;|&<>").contains(QChar(sc.s[end]))
               && !isEscapedBreak(sc, end))
            ++end;
        value.value = {v, beforeEscapedQuote(sc, {v, end})};
        found(value);
        return;
    }
    qsizetype lead = base.start;
    while (lead > 0 && blank(sc.s[lead - 1]))
        --lead;
    // In a flow mapping ("{user: a, password: b c}") a value goes to the next item or the end.
    if (sc.at(q) == u':' && (sc.at(lead - 1) == u'{' || sc.at(lead - 1) == u',') && base.start == base.name.start) {
        qsizetype end = v;
        while (end < sc.n && !QStringView(u",}]\n\r").contains(QChar(sc.s[end])) && !isEscapedBreak(sc, end)
               && !(sc.s[end] == u'#' && end > v && blank(sc.s[end - 1])))
            ++end;
        while (end > v && blank(sc.s[end - 1]))
            --end;
        value.value = {v, end};
        found(value);
        return;
    }
    bool escaped = false;
    // A quoted name ("\"password=…" in a JSON string) is a member's or a string's, not a line's.
    // "name=value" with no space around the "=" owns its line only among configuration lines; a
    // line of a log or of prose goes on with other words ("password=… mail a@b.co").
    const bool spaced = blank(sc.at(q - 1)) || blank(sc.at(q + 1)) || sc.at(q) == u':';
    const bool ownsLine = base.start == base.name.start && beginsItsLine(sc, base.start, &escaped)
        && (spaced || amongConfigLines(sc, base.start));
    const char16_t before = sc.at(base.start - 1);
    // A parameter of a query string ends at the next one ("&useSSL=true" stays).
    const bool parameter = (before == u'?' || before == u'&') && sc.at(q) == u'=';
    value.value = plainValue(sc, v, ownsLine && !parameter, escaped, parameter);
    found(value);
}

// 1. `name = value` in every notation: YAML, JSON, TOML, .env, INI, logfmt, XML attributes,
// query strings, connection strings, "--name=value", "name => value", "name := value".
void findAssignments(Scanner &sc, const Found &found)
{
    constexpr qsizetype longestName = 128;
    forEachAssignment(sc, [&](qsizetype q, qsizetype nameEnd) {
        if ((sc.at(q) == u':' && sc.at(q + 1) == u':') || (sc.at(q) == u':' && sc.at(q - 1) == u':'))
            return;
        // A comparison in code ("password == null", "token != x") assigns nothing.
        if (sc.at(q) == u'=' && (sc.at(q + 1) == u'=' || QStringView(u"=!<>").contains(QChar(sc.at(q - 1)))))
            return;
        if (sc.at(nameEnd - 1) == u'\\')
            --nameEnd; // the name of an escaped JSON member: \"password\":
        qsizetype start = nameEnd;
        while (start > 0 && nameEnd - start <= longestName && nameChar(sc.s[start - 1]))
            --start;
        if (start == nameEnd || nameEnd - start > longestName)
            return;
        const Kind kind = CredentialNames::kind(QStringView(sc.s + start, nameEnd - start));
        if (kind == Kind::none)
            return;
        qsizetype pairStart = start;
        if (sc.at(start - 1) == u'"' || sc.at(start - 1) == u'\'')
            pairStart = start - 1;
        assignedValues(sc, q, {{start, nameEnd}, {}, pairStart, Place::assigned, kind}, found);
    });
}

// 2. `<name>value</name>` and `<name><![CDATA[value]]></name>`, as Maven's settings.xml, a
// .NET config and any XML or HTML write them; the element's own prefix ("ns:token") is read
// past.
void findElements(Scanner &sc, const Found &found)
{
    CharStreams opens(sc, {u'<'});
    for (qsizetype at = opens.next(0); at < sc.n; at = opens.next(at + 1)) {
        sc.tick();
        const qsizetype nameStart = at + 1;
        if (!isLetterCI(sc.at(nameStart)) && sc.at(nameStart) != u'_')
            continue;
        const qsizetype nameEnd = sc.runEnd(nameStart, [](char16_t c) { return nameChar(c) || c == u':'; });
        qsizetype local = nameEnd;
        while (local > nameStart && sc.s[local - 1] != u':')
            --local;
        if (local == nameEnd)
            continue;
        const Kind kind = CredentialNames::kind(QStringView(sc.s + local, nameEnd - local));
        if (kind == Kind::none)
            continue;
        // The start tag's end, past its attributes.
        qsizetype close = nameEnd;
        for (char16_t quote = 0; close < sc.n && close - nameEnd < 1024; ++close) {
            const char16_t c = sc.s[close];
            if (quote)
                quote = c == quote ? char16_t(0) : quote;
            else if (c == u'"' || c == u'\'')
                quote = c;
            else if (c == u'>' || c == u'<')
                break;
        }
        if (sc.at(close) != u'>' || sc.at(close - 1) == u'/')
            continue;
        qsizetype content = close + 1;
        qsizetype contentEnd;
        if (sc.startsWith(content, u"<![CDATA[")) {
            content += 9;
            contentEnd = sc.nextOf(content, u"]]>");
            if (contentEnd >= sc.n || !sc.startsWith(contentEnd + 3, u"</"))
                continue;
        } else {
            contentEnd = QStringView(sc.s, sc.n).indexOf(u'<', content);
            if (contentEnd < 0 || !sc.startsWith(contentEnd, u"</"))
                continue;
        }
        const QStringView endName(sc.s + nameStart, nameEnd - nameStart);
        const qsizetype endTag = contentEnd + (sc.startsWith(contentEnd, u"]]>") ? 3 : 0) + 2;
        if (!sc.startsWith(endTag, endName) || nameChar(sc.at(endTag + endName.size())))
            continue;
        // Each line of the content, without the layout around it.
        for (qsizetype line = content; line < contentEnd;) {
            qsizetype end = line;
            while (end < contentEnd && sc.s[end] != u'\n')
                ++end;
            qsizetype first = line, last = end;
            while (first < last && isSpaceCodePoint(sc.s[first]))
                ++first;
            while (last > first && isSpaceCodePoint(sc.s[last - 1]))
                --last;
            if (last > first)
                found({{local, nameEnd}, {first, last}, first == content ? at : first, Place::delimited, kind});
            line = end + 1;
        }
    }
}

// Whether i stands inside a tag: the nearest "<" before it comes after the last ">".
bool insideTag(const Scanner &sc, qsizetype i)
{
    for (qsizetype p = i - 1; p >= 0 && i - p < 1024; --p) {
        if (sc.s[p] == u'>')
            return false;
        if (sc.s[p] == u'<')
            return true;
    }
    return false;
}

// 3a. A name given as an attribute's value and the value beside it: `<add key="ApiKey"
// value="…"/>`, `<property name="password" value="…"/>`, `<entry key="token">…</entry>`, and a
// .NET setting's `<setting name="ApiKey"><value>…</value></setting>`.
void findXMLNamedValues(Scanner &sc, const Found &found)
{
    forEachAssignment(sc, [&](qsizetype q, qsizetype nameEnd) {
        if (sc.at(q) != u'=' || nameEnd < 4)
            return;
        const qsizetype attribute = nameEnd - (sc.startsWithCI(nameEnd - 4, u"name") ? 4 : sc.startsWithCI(nameEnd - 3, u"key") ? 3 : 0);
        if (attribute == nameEnd || !blank(sc.at(attribute - 1)))
            return;
        const qsizetype open = sc.runEnd(q + 1, blank);
        const char16_t quote = sc.at(open);
        if ((quote != u'"' && quote != u'\'') || !insideTag(sc, attribute))
            return;
        const qsizetype closeQuote = closingQuote(sc, open);
        const Range name{open + 1, closeQuote};
        const Kind kind = CredentialNames::kind(textOf(sc, name));
        if (kind == Kind::none || sc.at(closeQuote) != quote)
            return;
        // A value attribute of the same tag.
        qsizetype p = closeQuote + 1;
        for (char16_t inside = 0; p < sc.n && p - closeQuote < 1024; ++p) {
            const char16_t c = sc.s[p];
            if (inside) {
                inside = c == inside ? char16_t(0) : inside;
                continue;
            }
            if (c == u'>' || c == u'<')
                break;
            if (c == u'"' || c == u'\'') {
                inside = c;
                continue;
            }
            if (sc.startsWithCI(p, u"value") && blank(sc.at(p - 1))) {
                const qsizetype op = sc.runEnd(p + 5, blank);
                const qsizetype valueQuote = sc.runEnd(op + 1, blank);
                if (sc.at(op) == u'=' && (sc.at(valueQuote) == u'"' || sc.at(valueQuote) == u'\'')) {
                    found({name, {valueQuote + 1, closingQuote(sc, valueQuote)}, attribute, Place::delimited, kind});
                    return;
                }
            }
        }
        if (sc.at(p) != u'>' || sc.at(p - 1) == u'/')
            return;
        // The element's text, or its <value> child's.
        qsizetype content = sc.runEnd(p + 1, [](char16_t c) { return isSpaceCodePoint(c); });
        if (sc.startsWithCI(content, u"<value>"))
            content += 7;
        const qsizetype end = QStringView(sc.s, sc.n).indexOf(u'<', content);
        if (end < 0 || !sc.startsWith(end, u"</"))
            return;
        qsizetype last = end;
        while (last > content && isSpaceCodePoint(sc.s[last - 1]))
            --last;
        found({name, {content, last}, attribute, Place::delimited, kind});
    });
}

// The value after a YAML or flow-style key at the operator q: quoted (its inside) or plain, a
// plain one ending at a space (before any comment) or where a flow collection goes on or ends.
Range flowValue(const Scanner &sc, qsizetype q)
{
    const qsizetype value = sc.runEnd(q + 1, blank);
    if (sc.at(value) == u'\\' && sc.at(value + 1) == u'"') {
        // Written into a JSON string: to the next escaped quote.
        qsizetype end = value + 2;
        while (end < sc.n && !(sc.s[end] == u'\\' && sc.at(end + 1) == u'"') && sc.s[end] != u'\n')
            ++end;
        return {value + 2, end};
    }
    const char16_t quote = sc.at(value);
    if (quote == u'"' || quote == u'\'')
        return {value + 1, closingQuote(sc, value)};
    return {value, untilEscapedBreak(sc, value, sc.runEnd(value, [](char16_t c) {
                return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n' && c != u',' && c != u'}' && c != u']';
            }))};
}

// The key `word` (lower case) written plain or in double quotes just before the operator
// whose name ends at nameEnd: where the key begins, or -1.
qsizetype keyBefore(const Scanner &sc, qsizetype nameEnd, QStringView word)
{
    qsizetype end = nameEnd;
    // \"name\": in a JSON text written into a JSON string.
    const bool escaped = sc.at(end - 1) == u'\\' && sc.at(end) == u'"';
    if (escaped)
        --end;
    const qsizetype start = end - word.size();
    const bool quoted = sc.at(nameEnd) == u'"' && sc.at(start - 1) == u'"' && (!escaped || sc.at(start - 2) == u'\\');
    if (!sc.startsWith(start, word))
        return -1;
    const char16_t before = sc.at(start - 1);
    if (quoted)
        return start - (escaped ? 2 : 1);
    if (start == 0 || before == u' ' || before == u'\t' || before == u'\n' || before == u'{' || before == u','
        || before == u'-')
        return start;
    return -1;
}

// 3b. A list of named values as Kubernetes, ECS task definitions and Compose write environment
// variables: "- name: DB_PASSWORD" and "value: …" under it, or {name: API_TOKEN, value: …} and
// its JSON form.
void findNamedPairs(Scanner &sc, const Found &found)
{
    forEachAssignment(sc, [&](qsizetype q, qsizetype nameEnd) {
        if (sc.at(q) != u':')
            return;
        const qsizetype key = keyBefore(sc, nameEnd, u"name");
        if (key < 0)
            return;
        const Range name = flowValue(sc, q);
        const Kind kind = CredentialNames::kind(textOf(sc, name));
        if (kind == Kind::none)
            return;
        qsizetype after = name.end + (sc.at(name.end) == u'"' || sc.at(name.end) == u'\'' ? 1 : 0);
        if (sc.at(after) == u'\\' && sc.at(after + 1) == u'"')
            after += 2;
        after = sc.runEnd(after, blank);
        qsizetype valueKey = -1;
        if (sc.at(after) == u',') {
            // Flow or JSON: the "value" key of the same collection.
            for (qsizetype p = after + 1; p < sc.n && p - after < 512 && sc.s[p] != u'}' && sc.s[p] != u'{'; ++p) {
                const auto dashed = [](char16_t c) { return isAsciiAlnum(c) || c == u'_' || c == u'-'; };
                if (sc.startsWith(p, u"value") && !dashed(sc.at(p - 1)) && !dashed(sc.at(p + 5))) {
                    // value, "value" or \"value\"
                    const qsizetype wordEnd = sc.runEnd(p + 5, [](char16_t c) { return c == u'"' || c == u'\\'; });
                    const qsizetype op = sc.runEnd(wordEnd, blank);
                    if (sc.at(op) == u':') {
                        valueKey = op;
                        break;
                    }
                }
            }
        } else if (sc.at(after) == u'\\' && (sc.at(after + 1) == u'n' || sc.at(after + 1) == u'r')) {
            // A block written into a JSON string: the sibling keys on the next escaped lines.
            qsizetype p = after;
            for (int lines = 0; lines < 8 && sc.at(p) == u'\\' && (sc.at(p + 1) == u'n' || sc.at(p + 1) == u'r'); ++lines) {
                p = sc.runEnd(p + 2, blank);
                if (sc.at(p) == u'-')
                    break;
                if (sc.startsWith(p, u"value") && sc.at(p + 5) == u':') {
                    valueKey = p + 5;
                    break;
                }
                while (p < sc.n && sc.s[p] != u'\n' && !(sc.s[p] == u'\\' && (sc.at(p + 1) == u'n' || sc.at(p + 1) == u'r')))
                    p += sc.s[p] == u'\\' ? 2 : 1;
            }
        } else if (sc.at(after) == u'\n' || sc.at(after) == u'\r' || sc.at(after) == u'#' || after >= sc.n) {
            // Block: a "value:" key among the sibling keys of "name:" in the lines below, before
            // the mapping ends. The siblings stand at the key's column, or, when text precedes
            // the key on its line, at the indentation of the line below.
            const qsizetype start = lineStart(sc, key);
            const bool indentOnly = std::all_of(sc.s + start, sc.s + key, [](char16_t c) { return c == u' ' || c == u'-'; });
            qsizetype column = indentOnly ? key - start : -1;
            qsizetype line = sc.nextOf(after, u"\n");
            for (int lines = 0; line < sc.n && lines < 32; ++lines) {
                const qsizetype first = line + 1;
                const qsizetype text = sc.runEnd(first, [](char16_t c) { return c == u' '; });
                const char16_t c = sc.at(text);
                const qsizetype next = sc.nextOf(first, u"\n");
                if (c == u'\n' || c == u'\r' || c == u'#' || text >= sc.n) {
                    line = next;
                    continue;
                }
                if (column < 0)
                    column = text - first;
                if (text - first < column)
                    break;
                if (text - first == column && sc.startsWith(text, u"value")) {
                    const qsizetype op = sc.runEnd(text + 5, blank);
                    if (sc.at(op) == u':')
                        valueKey = op;
                    break;
                }
                line = next;
            }
        }
        if (valueKey < 0)
            return;
        const Range value = flowValue(sc, valueKey);
        const bool quoted = sc.at(value.start - 1) == u'"' || sc.at(value.start - 1) == u'\'';
        found({name, value, key, quoted ? Place::delimited : Place::assigned, kind});
    });
}

// Whether a word that ends at `end` may end a credential word: its last two letters are those of
// one ("…rd" password, "…en" token, "…th" auth), looked at before the whole test.
bool mayEndACredentialWord(const Scanner &sc, qsizetype end)
{
    const char16_t a = foldLetter(sc.at(end - 2)), b = foldLetter(sc.at(end - 1));
    switch (b) {
    case u'd': return a == u'r' || a == u'w' || a == u'e' || a == u's' || a == u'i'; // password, passwd, identified, creds, sessionid
    case u's': return a == u's' || a == u't' || a == u'n' || a == u'l' || a == u'd'; // pass, secrets, tokens, credentials, creds
    case u'e': return a == u's' || a == u'd' || a == u'r'; // passphrase, passcode, signature
    case u't': return a == u'e';                           // secret
    case u'n': return a == u'e' || a == u'o';              // token, session
    case u'l': return a == u'a';                           // credential
    case u'y': return a == u'e';                           // apikey
    case u'h': return a == u't';                           // auth
    case u'g': return a == u'i';                           // sig
    case u'w': return a == u'p';                           // pw
    case u'r': return a == u'e';                           // bearer
    default: return false;
    }
}

// Words that say something about a credential rather than being one ("Password required").
bool isStatusWord(QStringView word)
{
    static const QStringList words{
        u"required"_s, u"expired"_s,  u"invalid"_s, u"incorrect"_s, u"wrong"_s,  u"missing"_s,   u"changed"_s,
        u"reset"_s,    u"accepted"_s, u"rejected"_s, u"denied"_s,   u"updated"_s, u"set"_s,      u"unset"_s,
        u"saved"_s,    u"hidden"_s,   u"empty"_s,   u"ok"_s,        u"okay"_s,   u"mismatch"_s,  u"valid"_s,
        u"needed"_s,   u"provided"_s, u"given"_s,   u"supplied"_s,  u"verified"_s, u"failed"_s,  u"expires"_s,
        u"is"_s,       u"was"_s,      u"for"_s,     u"the"_s,       u"a"_s,      u"an"_s,        u"to"_s,
        u"of"_s,       u"and"_s,      u"or"_s,      u"not"_s,       u"must"_s,   u"should"_s,    u"will"_s,
        u"can"_s,      u"has"_s,      u"have"_s,    u"field"_s,     u"policy"_s, u"length"_s,    u"from"_s,
        u"with"_s,     u"random"_s,   u"values"_s,   u"started"_s,   u"ended"_s,  u"closed"_s,    u"opened"_s,
        u"active"_s,   u"created"_s,  u"new"_s,      u"open"_s,      u"succeeded"_s, u"success"_s};
    return words.contains(word.toString().toLower());
}

// A word of running text that reads as a secret: eight characters or more with letters and a
// digit or a sign, as no ordinary word has.
bool looksLikeASecret(QStringView word)
{
    if (word.size() < 8)
        return false;
    bool letter = false, other = false;
    for (QChar c : word) {
        const char16_t u = c.unicode();
        letter = letter || isLetterCI(u);
        other = other || (u >= u'0' && u <= u'9') || (!isLetterCI(u) && u != u'-' && u != u'_' && u != u'.');
    }
    return letter && other;
}

// The value after a name and its spaces: quoted, or the word up to a space, a quote, a ";" or
// ",", a closing bracket or an escaped line break, without the stop that ends a sentence.
Range wordValue(const Scanner &sc, qsizetype v, bool *quoted)
{
    const char16_t c = sc.at(v);
    *quoted = c == u'"' || c == u'\'';
    if (*quoted)
        return {v + 1, closingQuote(sc, v)};
    qsizetype end = v;
    while (end < sc.n && !isSpaceCodePoint(sc.s[end]) && !QStringView(u"\"'`;,)]}<>|").contains(QChar(sc.s[end]))
           && !isEscapedBreak(sc, end))
        ++end;
    while (end > v && QStringView(u".!?:").contains(QChar(sc.s[end - 1])))
        --end;
    return {v, end};
}

// The whole word from v, to a space, a quote or an escaped line break: a netrc's or a config
// line's token, which may hold any other character.
qsizetype tokenEnd(const Scanner &sc, qsizetype v)
{
    qsizetype end = v;
    while (end < sc.n && !isSpaceCodePoint(sc.s[end]) && sc.s[end] != u'"' && sc.s[end] != u'\'' && !isEscapedBreak(sc, end))
        ++end;
    return end;
}

// The value of SQL's `IDENTIFIED [WITH plugin] BY [PASSWORD] 'value'` after the word at
// `after`, or an empty range.
Range identifiedBy(const Scanner &sc, qsizetype after)
{
    const auto word = [&](qsizetype p, QStringView w) {
        return sc.startsWithCI(p, w) && !nameChar(sc.at(p + w.size())) && blank(sc.at(p + w.size()));
    };
    qsizetype p = sc.runEnd(after, blank);
    if (word(p, u"with")) {
        p = sc.runEnd(p + 4, blank);
        p = sc.runEnd(sc.runEnd(p, nameChar), blank);
    }
    if (!word(p, u"by"))
        return {};
    p = sc.runEnd(p + 2, blank);
    for (QStringView keyword : {u"password", u"values"}) {
        if (word(p, keyword))
            p = sc.runEnd(p + keyword.size(), blank);
    }
    if (word(p, u"random"))
        return {};
    bool quoted = false;
    return wordValue(sc, p, &quoted);
}

// Whether the words before a netrc's "password" are its keyword and value pairs: "machine h
// login u password p".
bool followsNetrcPair(const Scanner &sc, qsizetype name)
{
    qsizetype p = name;
    for (int word = 0; word < 2; ++word) {
        while (p > 0 && blank(sc.s[p - 1]))
            --p;
        const qsizetype end = p;
        while (p > 0 && !isSpaceCodePoint(sc.s[p - 1]))
            --p;
        if (end == p)
            return false;
        if (word == 1) {
            static const QStringList keywords{u"login"_s, u"account"_s, u"machine"_s, u"user"_s, u"username"_s};
            return keywords.contains(QStringView(sc.s + p, end - p).toString());
        }
    }
    return false;
}

// 4. A name and its value as words: a netrc ("login deploy password …"), a config line
// ("requirepass …", "ENV API_TOKEN …"), SQL ("WITH PASSWORD '…'", "IDENTIFIED BY '…'") and
// running text ("token ab12cd34ef was refused"). A flag's value ("--password …") is the
// command line's.
void findWordPairs(Scanner &sc, const Found &found)
{
    for (qsizetype i = 0; i < sc.n;) {
        if (!isLetterCI(sc.s[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        const qsizetype end = sc.runEnd(i, nameChar);
        i = std::max(end, i + 1);
        if (end == start)
            continue;
        const char16_t before = sc.at(start - 1);
        if (start > 0 && (nameChar(before) || before == u'"' || before == u'\'' || before == u'<' || before == u'/'
                          || before == u'$' || before == u'%' || before == u'@' || before == u'&' || before == u'?'))
            continue;
        if (!blank(sc.at(end)) || end - start < 2 || sc.s[end - 1] == u'.' || !mayEndACredentialWord(sc, end))
            continue;
        sc.tick();
        const QStringView name(sc.s + start, end - start);
        const qsizetype v = sc.runEnd(end, blank);
        if (name.size() == 10 && name.compare(u"identified", Qt::CaseInsensitive) == 0) {
            const Range value = identifiedBy(sc, end);
            if (value.end > value.start)
                found({{start, end}, value, start, Place::delimited, Kind::password});
            continue;
        }
        const char16_t next = sc.at(v);
        if (v >= sc.n || next == u'=' || next == u':' || next == u'\n' || next == u'\r' || isEscapedBreak(sc, v))
            continue;
        const Kind kind = CredentialNames::kind(name);
        if (kind == Kind::none)
            continue;
        bool quoted = false;
        Range value = wordValue(sc, v, &quoted);
        if (value.end <= value.start)
            continue;
        Place place = Place::prose;
        if (quoted) {
            place = Place::delimited;
        } else if (name == u"password" && followsNetrcPair(sc, start)) {
            place = Place::line;
        } else {
            // A name and its one word alone on a line, in lower or upper case ("Password
            // required" is a sentence).
            bool escaped = false;
            const qsizetype rest = sc.runEnd(tokenEnd(sc, v), blank);
            const bool alone = beginsItsLine(sc, start, &escaped)
                && (rest >= sc.n || sc.s[rest] == u'\n' || sc.s[rest] == u'\r' || sc.s[rest] == u'#' || isEscapedBreak(sc, rest));
            const bool capitalised = name.size() > 1 && name[0].isUpper() && std::ranges::all_of(name.sliced(1), [](QChar c) {
                return c.isLower();
            });
            if (alone && !capitalised)
                place = Place::line;
        }
        if (place == Place::line)
            value.end = tokenEnd(sc, v);
        if (place != Place::delimited && isStatusWord(textOf(sc, value)))
            continue;
        found({{start, end}, value, start, place, kind});
    }
}

// The fields of one delimited record from `from`, as Python's csv module reads them: each
// field's inside (quoted fields without their quotes), and where the record ends.
struct Record
{
    QList<Range> fields;
    qsizetype end = 0;
};
Record readRecord(const Scanner &sc, qsizetype from, char16_t delimiter)
{
    Record record;
    qsizetype p = from;
    for (;;) {
        if (sc.at(p) == u'"') {
            qsizetype q = p + 1;
            for (; q < sc.n; ++q) {
                if (sc.s[q] == u'"') {
                    if (sc.at(q + 1) == u'"') {
                        ++q;
                        continue;
                    }
                    break;
                }
            }
            record.fields.append({p + 1, std::min(q, sc.n)});
            p = std::min(q + 1, sc.n);
            while (p < sc.n && sc.s[p] != delimiter && sc.s[p] != u'\n' && sc.s[p] != u'\r')
                ++p;
        } else {
            const qsizetype start = p;
            while (p < sc.n && sc.s[p] != delimiter && sc.s[p] != u'\n' && sc.s[p] != u'\r')
                ++p;
            record.fields.append({start, p});
        }
        if (sc.at(p) != delimiter)
            break;
        ++p;
    }
    record.end = p;
    return record;
}

// Whether the field reads as a column's name: a short run of name characters, words at most two.
bool isHeading(const Scanner &sc, Range field)
{
    const QStringView text = textOf(sc, field).trimmed();
    return !text.isEmpty() && text.size() <= 40 && text.count(u' ') <= 1
        && std::ranges::all_of(text, [](QChar c) { return nameChar(c.unicode()) || c == u' '; });
}

// A line from `start`: where it ends, and how many of each delimiter it holds (commas, tabs,
// semicolons and bars in turn), in one pass.
struct CountedLine
{
    qsizetype end = 0;
    std::array<int, 4> counts{};
};
CountedLine countedLine(const Scanner &sc, qsizetype start)
{
    CountedLine line;
    qsizetype i = start;
    for (; i < sc.n; ++i) {
        switch (sc.s[i]) {
        case u'\n':
        case u'\r': line.end = i; return line;
        case u',': ++line.counts[0]; break;
        case u'\t': ++line.counts[1]; break;
        case u';': ++line.counts[2]; break;
        case u'|': ++line.counts[3]; break;
        default: break;
        }
    }
    line.end = i;
    return line;
}

// 5. A column of a CSV or TSV table (or a Markdown one) whose heading says credential: the
// field under it in every row. A heading line is one whose fields are all names, with a row
// under it that has as many delimiters or more.
void findColumns(Scanner &sc, const Found &found)
{
    constexpr char16_t delimiters[] = {u',', u'\t', u';', u'|'};
    const QStringView text(sc.s, sc.n);
    // Each line is counted once: as a heading, then as the line below the one before.
    std::optional<CountedLine> counted;
    for (qsizetype header = 0; header < sc.n;) {
        sc.tick();
        const CountedLine heading = counted ? *counted : countedLine(sc, header);
        counted.reset();
        const qsizetype headerEnd = heading.end;
        qsizetype next = headerEnd + (sc.at(headerEnd) == u'\r');
        next = next < sc.n ? next + 1 : sc.n;
        const QStringView line = text.sliced(header, headerEnd - header);
        const std::array<int, 4> &heads = heading.counts;
        qsizetype resume = next;
        if (line.size() <= 1024 && next < sc.n && heads != std::array<int, 4>{}) {
            counted = countedLine(sc, next);
            const std::array<int, 4> &below = counted->counts;
            for (int d = 0; d < 4; ++d) {
                if (heads[d] == 0 || below[d] < heads[d])
                    continue;
                if (!CredentialNames::mayName(line))
                    break;
                const Record names = readRecord(sc, header, delimiters[d]);
                struct Column
                {
                    qsizetype index;
                    Kind kind;
                    Range heading;
                };
                QList<Column> columns;
                bool table = true;
                for (qsizetype k = 0; k < names.fields.size() && table; ++k) {
                    Range field = names.fields[k];
                    if (textOf(sc, field).trimmed().isEmpty())
                        continue; // a Markdown table's outer bars
                    // Words before the first heading on its line ("Why does this fail? id,…").
                    if (k == 0 && !isHeading(sc, field)) {
                        qsizetype word = field.end;
                        while (word > field.start && !isSpaceCodePoint(sc.s[word - 1]))
                            --word;
                        field.start = word;
                    }
                    table = isHeading(sc, field);
                    const Kind kind = CredentialNames::kind(textOf(sc, field).trimmed());
                    if (table && kind != Kind::none)
                        columns.append({k, kind, field});
                }
                if (!table || columns.isEmpty())
                    continue;
                qsizetype row = names.end;
                for (;;) {
                    row += sc.at(row) == u'\r';
                    if (sc.at(row) != u'\n')
                        break;
                    ++row;
                    const qsizetype rowEnd = lineEnd(sc, row);
                    if (QStringView(sc.s + row, rowEnd - row).trimmed().isEmpty())
                        break;
                    sc.tick();
                    const Record record = readRecord(sc, row, delimiters[d]);
                    // A line of fewer fields than the headings ends the table.
                    if (record.fields.size() < names.fields.size())
                        break;
                    for (const auto &[column, kind, heading] : columns) {
                        Range field = record.fields[column];
                        while (field.start < field.end && blank(sc.s[field.start]))
                            ++field.start;
                        while (field.end > field.start && blank(sc.s[field.end - 1]))
                            --field.end;
                        // A Markdown table's rule under its headings.
                        if (std::ranges::all_of(textOf(sc, field), [](QChar c) { return c == u'-' || c == u':'; }))
                            continue;
                        found({heading, field, field.start, Place::delimited, kind});
                    }
                    row = record.end;
                }
                if (row > next)
                    counted.reset();
                resume = std::max(resume, row);
                break;
            }
        }
        header = resume;
    }
}

// 6. A login passed to a call whose name ends in "Auth": `HTTPBasicAuth("deploy", "…")`.
void findAuthCalls(Scanner &sc, const Found &found)
{
    CharStreams opens(sc, {u'('});
    for (qsizetype at = opens.next(0); at < sc.n; at = opens.next(at + 1)) {
        if (at < 4 || !sc.startsWithCI(at - 4, u"auth"))
            continue;
        sc.tick();
        qsizetype start = at;
        while (start > 0 && nameChar(sc.s[start - 1]))
            --start;
        if (const std::optional<QList<Range>> items = quotedItems(sc, at); items && items->size() == 2)
            found({{start, at}, (*items)[1], start, Place::delimited, Kind::password});
    }
}

// The syntaxes, in no order of priority: where two find overlapping pairs, the earlier pair
// in the text wins.
struct Syntax
{
    void (*find)(Scanner &, const Found &);
};
constexpr Syntax syntaxes[] = {{findAssignments}, {findElements}, {findXMLNamedValues}, {findNamedPairs},
                               {findWordPairs},   {findColumns},  {findAuthCalls}};

// Whether a name of running text is one people say plainly ("password", "token"), not one
// that stands for other things too ("pass", "auth", "session", "sig").
bool saysCredentialPlainly(QStringView name)
{
    for (const QString &word : CredentialNames::words(name)) {
        for (QStringView stem : {u"password", u"passwd", u"passphrase", u"pwd", u"secret", u"token", u"credential",
                                 u"apikey"}) {
            if (word.contains(stem))
                return true;
        }
    }
    return false;
}

// The one judge of every syntax's pairs: the name's credential words, then the value's.
void judge(const Scanner &sc, const NamedValue &found, QList<Scanner::NamedFinding> &out)
{
    if (found.value.end <= found.value.start)
        return;
    const QStringView name = textOf(sc, found.name);
    const Kind kind = found.kind ? *found.kind : CredentialNames::kind(name);
    if (kind == Kind::none)
        return;
    const QStringView value = textOf(sc, found.value);
    if (isPlainMarker(value) || CredentialNames::isSettingValue(name, value))
        return;
    if (found.place == Place::prose && (kind == Kind::key || !saysCredentialPlainly(name) || !looksLikeASecret(value)))
        return;
    // A type in code ("password: str = Field(…)", "token: string;") declares a value, it holds none.
    if (found.place == Place::assigned) {
        static const QStringList types{u"str"_s,  u"string"_s, u"String"_s, u"int"_s,    u"bytes"_s, u"bool"_s, u"boolean"_s,
                                       u"number"_s, u"any"_s, u"SecretStr"_s, u"Optional"_s, u"char"_s, u"text"_s};
        const qsizetype word = std::ranges::find_if(value, [](QChar c) { return !c.isLetter(); }) - value.begin();
        const QStringView first = value.first(word);
        const QStringView rest = value.sliced(word).trimmed();
        if (types.contains(first.toString()) && (rest.isEmpty() || QStringView(u"=[|;,)").contains(rest.front())))
            return;
        // A session's or an auth's state ("session=started") is no credential.
        if (kind == Kind::secret && !saysCredentialPlainly(name) && isStatusWord(value))
            return;
    }
    // A column's type ("password VARCHAR(255)") in a table's definition.
    if ((found.place == Place::prose || found.place == Place::line) && value.contains(u'('))
        return;
    if (kind == Kind::key) {
        // A name that only ends in "key" ("key: app", "cache_key: UserProfile") holds a secret
        // only when its value reads as one: long, with a digit or a sign, or long and random.
        const bool identifier = std::ranges::all_of(value, [](QChar c) {
            return isLetterCI(c.unicode()) || c == u'_' || c == u'-' || c == u'.';
        });
        if (value.size() < 8 || (identifier && value.size() < 24) || (found.place == Place::line && !looksLikeASecret(value)))
            return;
    }
    out.append({{found.start, found.value.end}, found.value, kind == Kind::password});
}

void findNamed(Scanner &sc, QList<Scanner::NamedFinding> &out)
{
    out.clear();
    QList<Scanner::NamedFinding> all;
    const Found keep = [&](const NamedValue &value) { judge(sc, value, all); };
    for (const Syntax &syntax : syntaxes)
        syntax.find(sc, keep);
    // In text order, a pair that starts inside an earlier one giving way: a name inside a
    // value is part of the value.
    std::stable_sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.whole.start < b.whole.start; });
    qsizetype end = 0;
    for (const Scanner::NamedFinding &finding : all) {
        if (finding.whole.start < end)
            continue;
        out.append(finding);
        end = std::max(end, finding.whole.end);
    }
}

} // namespace

bool isPlainMarker(QStringView value)
{
    static const QStringList words{u"true"_s, u"false"_s, u"null"_s, u"nil"_s, u"none"_s, u"yes"_s,
                                   u"no"_s,   u"on"_s,    u"off"_s,  u"|"_s,   u">"_s,    u"~"_s};
    if (words.contains(value.toString().toLower()))
        return true;
    if (value.startsWith(u"${") || value.startsWith(u"{{") || value.startsWith(u"••"))
        return true;
    // A scheme word before a placeholder ("Basic [REDACTED]") was masked already.
    const qsizetype space = value.indexOf(u' ');
    if (space > 0 && std::all_of(value.begin(), value.begin() + space, [](QChar c) { return isLetterCI(c.unicode()); })
        && isPlainMarker(value.sliced(space + 1)))
        return true;
    return value.size() >= 3 && value.front() == u'[' && value.back() == u']'
        && std::all_of(value.begin() + 1, value.end() - 1,
                       [](QChar c) { return (c >= u'A' && c <= u'Z') || c == u'_' || c == u' '; });
}

qsizetype untilEscapedBreak(const Scanner &sc, qsizetype from, qsizetype end)
{
    for (qsizetype i = from; i + 1 < end; ++i) {
        if (sc.s[i] == u'\\') {
            const char16_t next = sc.s[i + 1];
            if (next == u'n' || next == u'r' || next == u't')
                return i;
            ++i;
        }
    }
    return end;
}

qsizetype beforeEscapedQuote(const Scanner &sc, Range value)
{
    if (value.end > value.start && sc.s[value.end - 1] == u'\\' && (sc.at(value.end) == u'"' || sc.at(value.end) == u'\''))
        return value.end - 1;
    return value.end;
}

qsizetype closingQuote(const Scanner &sc, qsizetype open)
{
    const char16_t quote = sc.s[open];
    qsizetype first = -1;
    for (qsizetype i = open + 1; i < sc.n && sc.s[i] != u'\n' && sc.s[i] != u'\r'; ++i) {
        const char16_t c = sc.s[i];
        if (quote == u'"') {
            if (c == u'\\') {
                ++i;
                continue;
            }
            if (c == u'"')
                return i;
            continue;
        }
        if (c != u'\'')
            continue;
        if (sc.at(i + 1) == u'\'') {
            ++i;
            continue;
        }
        if (sc.s[i - 1] != u'\\')
            return i;
        if (first < 0)
            first = i;
    }
    if (first >= 0)
        return first;
    return lineEnd(sc, open + 1);
}

qsizetype lineStart(const Scanner &sc, qsizetype i)
{
    while (i > 0 && sc.s[i - 1] != u'\n')
        --i;
    return i;
}

void scanNamedSecrets(Scanner &sc, const Report &report, bool passwords)
{
    for (const Scanner::NamedFinding &finding : sc.namedFindings(findNamed)) {
        if (finding.password == passwords)
            report(finding.whole, finding.value);
    }
}

void scanCredentialFlags(Scanner &sc, const Report &report)
{
    CharStreams dashes(sc, {u'-'});
    for (qsizetype at = dashes.next(0); at < sc.n; at = dashes.next(at + 1)) {
        const char16_t before = sc.at(at - 1);
        if (at > 0 && !isSpaceCodePoint(before) && before != u'"' && before != u'\'' && before != u'(' && before != u'[')
            continue;
        const qsizetype nameStart = sc.at(at + 1) == u'-' ? at + 2 : at + 1;
        if (!isLetterCI(sc.at(nameStart)))
            continue;
        const qsizetype nameEnd = sc.runEnd(nameStart, [](char16_t c) { return isAsciiAlnum(c) || c == u'_' || c == u'-'; });
        // One dash and a short name is a program's own letter ("-p 8080"), read elsewhere.
        if (!blank(sc.at(nameEnd)) || (nameStart == at + 1 && nameEnd - nameStart < 4))
            continue;
        sc.tick();
        const QStringView name(sc.s + nameStart, nameEnd - nameStart);
        const Kind kind = CredentialNames::kind(name);
        if (kind == Kind::none)
            continue;
        const qsizetype v = sc.runEnd(nameEnd, blank);
        bool quoted = false;
        Range value = wordValue(sc, v, &quoted);
        if (!quoted) {
            // The value stops where the command does, and openssl's "pass:" says only how it is given.
            value.end = v;
            while (value.end < sc.n && !isSpaceCodePoint(sc.s[value.end]) && !QStringView(u"\"'`;|&<>").contains(QChar(sc.s[value.end]))
                   && !isEscapedBreak(sc, value.end))
                ++value.end;
            value.end = beforeEscapedQuote(sc, value);
            if (sc.startsWith(value.start, u"pass:"))
                value.start += 5;
        }
        const QStringView text = textOf(sc, value);
        if (text.isEmpty() || text.startsWith(u'-') || text.startsWith(u'$') || isPlainMarker(text)
            || CredentialNames::isSettingValue(name, text)
            || (!quoted && (text.startsWith(u"env:") || text.startsWith(u"file:") || text.startsWith(u"fd:") || text == u"stdin")))
            continue;
        if (kind == Kind::key && (text.size() < 8 || !looksLikeASecret(text)))
            continue;
        report({at, value.end}, value);
        at = value.end - 1;
    }
}

} // namespace DesktopWorkspace::SecretScanning
