/*
 * Tests JSONPath queries against hand-written tables, the RFC 9535 compliance suite, Python's
 * slicing, and a second reading of the language. For that last part QueryMaker draws the meaning
 * of a query as a PathSpec and Writer spells it as text; the engine reads the text, Oracle reads
 * the PathSpec, and both must give the same paths and values in the same order. Generator,
 * QueryMaker and Writer draw from one random stream, so adding or dropping a draw shifts the cases
 * that follow. The seeds are fixed.
 */
#include "Engines/Query/QelJSONPath.h"
#include "PeerProgram.h"
#include "Support/ConformanceSuite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <functional>

using namespace DesktopWorkspace;

namespace {

QelJSON json(const QString &text)
{
    // A fixture that doesn't parse is a mistake in the test, so it ends the whole program here and
    // can't pass for a wrong query result. The dereference below is reached only with a value.
    auto value = QelJSON::parse(text);
    if (!value)
        qFatal("bad fixture: %s", qPrintable(value.error().message));
    return *value;
}

const QelJSON &store()
{
    // Built on the first call and shared by the rows. The fourth price is the string "70", which
    // no number comparison may match, and flag takes true, false, null and 0 so that a test for
    // presence can be told from a test for truth.
    static const QelJSON value = json(uR"({"store":{"book":[
        {"title":"A","price":8,"tag":"x","flag":true},
        {"title":"B","price":60,"tag":"y","flag":false},
        {"title":"C","price":99,"flag":null,"first name":"n"},
        {"title":"D","price":"70","tag":"x","flag":0}],
      "bicycle":{"price":120}}, "first name":"Ann", "nums":[0,1,2,3,4,5,6,7,8,9]})"_qs);
    return value;
}

// A Terraform state cut down to what the queries of the JSON query tool's users touch.
const QelJSON &terraform()
{
    // The serial number lies past 2^53, where a double can't hold it exactly. The second resource
    // has no index_key, and the last has neither a name nor an instance, which gives filters
    // absent values to deal with.
    static const QelJSON value = json(uR"({"version":4,"serial":12345678901234567890,"resources":[
        {"mode":"managed","type":"aws_instance","name":"web","instances":[{"index_key":0,"attributes":{"id":"i-1","tags":{"env":"prod"}}}]},
        {"mode":"data","type":"aws_ami","name":"current","instances":[{"attributes":{"id":"ami-9"}}]},
        {"mode":"managed","type":"aws_eip","name":"ip","instances":[{"index_key":1},{"index_key":2}]},
        {"mode":"managed","type":"aws_s3_bucket","instances":[]}]})"_qs);
    return value;
}

// Paths and compact values of the matches, one "path=value" per match.
QStringList run(const QString &query, const QelJSON &root = store())
{
    // A refused query becomes a list with one entry starting "error: ". The tables of matches and
    // of failures can thus share this function, and an unexpected refusal shows its message in the
    // comparison.
    const auto result = QelJSONPath::matches(query, root);
    if (!result)
        return {u"error: "_qs + result.error().message};
    QStringList out;
    for (const auto &match : *result)
        out << match.path + u'=' + match.value.toJSONText();
    return out;
}

// The compact values of the matches as one JSON array, or the failure.
QString valuesText(const QString &query, const QelJSON &root)
{
    // Goes through values() where run() goes through matches(), so the slice test covers that
    // entry point too. The compact text has no blanks, which is also how the Python side is told
    // to print.
    const auto result = QelJSONPath::values(query, root);
    if (!result)
        return u"error: "_qs + result.error().message;
    return QelJSON(QelJSON::Array(*result)).toJSONText();
}

// A match path ("$.a[\"b c\"][0]") written as RFC 9535 normalizes paths ("$['a']['b c'][0]").
QString normalizedPath(const QString &path)
{
    // For $.a["b c"][0] the result grows from $ to $['a'], then $['a']['b c'], then $['a']['b
    // c'][0].
    QString out = QStringLiteral("$");
    // Appends one name in single quotes. Only the single quote, the backslash and control
    // characters are escaped in this form; a double quote stays as it is.
    const auto name = [&](const QString &key) {
        out += u"['"_qs;
        for (const QChar c : key) {
            switch (c.unicode()) {
            case '\b': out += u"\\b"_qs; break;
            case '\f': out += u"\\f"_qs; break;
            case '\n': out += u"\\n"_qs; break;
            case '\r': out += u"\\r"_qs; break;
            case '\t': out += u"\\t"_qs; break;
            case '\'': out += u"\\'"_qs; break;
            case '\\': out += u"\\\\"_qs; break;
            default:
                if (c.unicode() < 0x20)
                    out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                else
                    out += c;
            }
        }
        out += u"']"_qs;
    };
    // Starts past the $. At the top of each turn i stands on a full stop or an opening bracket,
    // and each branch must leave it there or at the end. The path has to be well formed, since the
    // branches look ahead for closing marks without testing the length.
    qsizetype i = 1;
    while (i < path.size()) {
        // An unquoted name runs to the next full stop or bracket, so a key containing either has
        // to arrive in the quoted form.
        if (path[i] == u'.') {
            qsizetype end = i + 1;
            while (end < path.size() && path[end] != u'.' && path[end] != u'[')
                ++end;
            name(path.mid(i + 1, end - i - 1));
            i = end;
        } else if (path[i + 1] == u'"') {
            // Finds the closing quote. A backslash takes the character after it along, so an
            // escaped quote doesn't end the name.
            qsizetype end = i + 2;
            while (path[end] != u'"')
                end += path[end] == u'\\' ? 2 : 1;
            // The slice takes both quotes along and is therefore a complete JSON string, whose
            // escapes the parser undoes. In $.a["b c"] i is 3 and end is 8, so five characters
            // from 4 on are read.
            name(json(path.mid(i + 1, end - i)).toString());
            // Steps over the closing quote and the bracket.
            i = end + 2;
        } else {
            // An index looks the same in both notations and is copied with its brackets.
            const qsizetype end = path.indexOf(u']', i);
            out += path.mid(i, end - i + 1);
            i = end + 1;
        }
    }
    return out;
}

// --- A small JSON model and JSONPath reading of its own, for generated queries ----------------

// Numbers as the generator writes them, each with its exact place among the others: the
// engine must compare the spellings by value, past 2^53 and across 1.0, 10e-1 and -0.
struct Spelled
{
    const char16_t *text;
    // For small numbers this is a hundred times the value, which gives 1.5 the whole number 150.
    // The large entries get ranks that merely keep their order and tell neighbours apart. Lengths
    // and counts are put on the same scale, so a length of 2 equals the literal 2.
    int rank;
};
// 9007199254740992 is 2^53, and the next integer rounds to the same double. Their ranks 1000 and
// 1001 differ, so an engine comparing doubles would disagree with the oracle. The two twenty-digit
// numbers check the same further up.
constexpr Spelled numberPool[] = {
    {u"-1", -100}, {u"-0", 0}, {u"0", 0}, {u"0.0", 0}, {u"1", 100}, {u"1.0", 100}, {u"10e-1", 100}, {u"1.5", 150},
    {u"15e-1", 150}, {u"2", 200}, {u"9007199254740992", 1000}, {u"9007199254740993", 1001},
    {u"9007199254740993.0", 1001}, {u"12345678901234567890", 2000}, {u"12345678901234567891", 2001},
};
// U+1F600 and U+FFFD sort one way by code point and the other way by UTF-16 unit, because the
// first begins with the surrogate D83D. The string with a line feed is there for the dot in
// patterns.
const QStringList stringPool = {u""_qs, u"a"_qs, u"ab"_qs, u"abc"_qs, u"B"_qs, u"\u00E9"_qs, u"\u263A\u263A"_qs,
                                u"\U0001F600"_qs, u"\uFFFD"_qs, u"a\nb"_qs, u"0"_qs};
// Keys that call for each way of writing a name: plain, with blanks, marks, quotes, digits,
// past ASCII, empty. "0" and "1" are array-index keys, which objects list first.
const QStringList keyPool = {u"a"_qs, u"b"_qs, u"name"_qs, u"index_key"_qs, u"a b"_qs, u"x-y"_qs, u"$ref"_qs,
                             u"it's"_qs, u"q\"t"_qs, u"b\\s"_qs, u"\u00E9"_qs, u"a\u00E9"_qs, u"\u263A"_qs,
                             u"0"_qs, u"1"_qs, u""_qs};

// A JSON value as a plain tree. kind decides which other fields count; the rest keep their
// defaults.
struct Doc
{
    enum class Kind { number, string, boolean, null, array, object };
    Kind kind = Kind::null;
    QString text; // a number's spelling, a string's value
    // A number's place in the order. Comparisons of numbers look at this and not at the text,
    // which stays empty for lengths and counts the oracle works out.
    int rank = 0;
    bool truth = false;
    QList<Doc> items;
    // A list and not a map, because the order of members is part of the expected result.
    QList<std::pair<QString, Doc>> members;

    // Numbers go out in the spelling that was drawn, so 10e-1 reaches the engine as 10e-1 and not
    // as 1.
    QString written() const
    {
        switch (kind) {
        case Kind::number:
            return text;
        case Kind::string:
            return QelJSON::quote(text);
        case Kind::boolean:
            return truth ? u"true"_qs : u"false"_qs;
        case Kind::null:
            return u"null"_qs;
        case Kind::array: {
            QStringList parts;
            for (const Doc &item : items)
                parts << item.written();
            return u'[' + parts.join(u',') + u']';
        }
        case Kind::object: {
            QStringList parts;
            for (const auto &[key, value] : members)
                parts << QelJSON::quote(key) + u':' + value.written();
            return u'{' + parts.join(u',') + u'}';
        }
        }
        return {};
    }
};

bool isIndexKey(const QString &key)
{
    // Enough because "0" and "1" are the digit keys in keyPool. A new key such as "10" would have
    // to be added here, and the sort in document() would then need to compare by number, since
    // "10" comes before "2" as text.
    return key == u"0" || key == u"1";
}

// The single source of chance for documents, queries and their spelling. QueryMaker and Writer
// hold a reference to it, so it must outlive both.
class Generator
{
public:
    explicit Generator(quint32 seed) : m_random(seed) {}

    // Gives 0 to n - 1, so n must be above zero.
    int below(int n) { return int(m_random.bounded(quint32(n))); }
    // below(100) gives 0 to 99, so chance(25) holds for 25 of its 100 values.
    bool chance(int percent) { return below(100) < percent; }
    // The list must not be empty. The result refers into the list, so the list has to live on
    // while the reference is used.
    template <class T>
    const T &pick(const QList<T> &list) { return list[below(int(list.size()))]; }

    Doc scalar()
    {
        Doc doc;
        // Of six equal chances two give a number, two a string, one a boolean and one null.
        switch (below(6)) {
        case 0:
        case 1: {
            const Spelled &number = numberPool[below(int(std::size(numberPool)))];
            doc.kind = Doc::Kind::number;
            doc.text = QString::fromUtf16(number.text);
            doc.rank = number.rank;
            break;
        }
        case 2:
        case 3:
            doc.kind = Doc::Kind::string;
            doc.text = pick(stringPool);
            break;
        case 4:
            doc.kind = Doc::Kind::boolean;
            doc.truth = chance(50);
            break;
        default:
            doc.kind = Doc::Kind::null;
        }
        return doc;
    }

    // Builds a value with at most depth levels of arrays and objects. With root set, a depth above
    // zero surely gives an array or an object, so that a query has something to step into.
    Doc document(int depth, bool root = false)
    {
        if (depth == 0 || (!root && chance(25)))
            return scalar();
        Doc doc;
        if (chance(50)) {
            doc.kind = Doc::Kind::array;
            // At least one and at most five elements, so an empty array is not generated. Objects
            // likewise get at least one member.
            for (int i = 1 + below(5); i > 0; --i)
                doc.items.append(document(depth - 1));
        } else {
            doc.kind = Doc::Kind::object;
            QStringList keys;
            for (int i = 1 + below(5); i > 0; --i) {
                // Three in five draws take one of the first three pool entries, and
                // QueryMaker::name() favours the same three. That makes names in queries meet
                // names in documents often, so the head of keyPool should hold ordinary keys.
                const QString key = chance(60) ? keyPool[below(3)] : pick(keyPool);
                // A key drawn twice is kept once, so the object may end up smaller than the number
                // drawn. Oracle::same() relies on keys being unique.
                if (!keys.contains(key))
                    keys.append(key);
            }
            // Objects list array-index keys first, in order, as JavaScript does.
            std::stable_sort(keys.begin(), keys.end(), [](const QString &x, const QString &y) {
                // Two keys that are not indices count as equal here, and the stable sort leaves
                // them in the order drawn: b, 1, a, 0 becomes 0, 1, b, a.
                return isIndexKey(x) && (!isIndexKey(y) || x < y);
            });
            for (const QString &key : keys)
                doc.members.append({key, document(depth - 1)});
        }
        return doc;
    }

private:
    QRandomGenerator m_random;
};

// One generated step of a query, kept as what it means; the generator writes it in one of
// the ways the dialect allows.
struct Condition;
// kind says which fields count: name, index, the three slice numbers, or filter. A wildcard needs
// none of them.
struct Step
{
    enum class Kind { name, index, slice, wildcard, filter };
    Kind kind = Kind::wildcard;
    QString name;
    int index = 0;
    // An absent number is not the same as 0. With a negative step, an absent start means the last
    // element and an absent end means running past the first.
    std::optional<int> start, end, step;
    // A pointer because Condition is still incomplete here and in turn holds paths made of steps.
    // Copies of a step share the condition, which is not changed once the step is made.
    std::shared_ptr<Condition> filter;
};
// One stage of a path, applied to each value the stage before it found.
struct Segment
{
    // Applies the steps to the value itself and to everything below it, written with two full
    // stops.
    bool descendant = false;
    QList<Step> steps; // a union when there are several
};
struct PathSpec
{
    // True for a path starting at @, the value under test, and false for one starting at $, the
    // document.
    bool relative = true;
    QList<Segment> segments;
    // True when the path can reach one value at most. An empty list of segments passes as well, so
    // a bare @ is singular. Path operands and length() need such a path, and Writer leaves out
    // blanks in it.
    bool singular() const
    {
        return std::ranges::all_of(segments, [](const Segment &s) {
            return !s.descendant && s.steps.size() == 1
                && (s.steps.front().kind == Step::Kind::name || s.steps.front().kind == Step::Kind::index);
        });
    }
};
// One side of a comparison, or the subject of a pattern. literal is used by its own kind; the
// other four kinds read path.
struct Operand
{
    enum class Kind { path, literal, length, count, value };
    Kind kind = Kind::literal;
    PathSpec path;
    Doc literal;
};
// compare uses op, left and right; match and search use left and pattern; exists uses path. The
// three joining kinds use parts, of which a negation reads the first.
struct Condition
{
    enum class Kind { compare, exists, all, any, negation, match, search };
    Kind kind = Kind::exists;
    QString op;
    Operand left, right;
    PathSpec path;
    QString pattern;
    QList<Condition> parts;
};

// The patterns the generated filters use, with what each means for a whole string.
struct Pattern
{
    const char16_t *text;
    // Judges a complete string given as code points. Nothing is needed for search(), because the
    // oracle tries this on each stretch of the subject.
    std::function<bool(const QList<char32_t> &)> matchesWhole;
};
// The dot of an I-Regexp excludes line feed and carriage return and nothing more, so U+2028 counts
// as an ordinary character.
bool lineCharacter(char32_t c)
{
    return c != U'\n' && c != U'\r';
}
const QList<Pattern> &patterns()
{
    // The oracle never interprets the pattern text, so each function must mean exactly what the
    // text beside it says. For the pool string with a line feed between a and b, a.* doesn't match
    // the whole, yet a search finds the a.
    static const QList<Pattern> list = {
        {u"ab", [](const QList<char32_t> &s) { return s == QList<char32_t>{U'a', U'b'}; }},
        {u"a.*", [](const QList<char32_t> &s) { return !s.isEmpty() && s[0] == U'a' && std::all_of(s.begin() + 1, s.end(), lineCharacter); }},
        {u"[0-9]+", [](const QList<char32_t> &s) { return !s.isEmpty() && std::ranges::all_of(s, [](char32_t c) { return c >= U'0' && c <= U'9'; }); }},
        {u".", [](const QList<char32_t> &s) { return s.size() == 1 && lineCharacter(s[0]); }},
        {u"\\p{Lu}", [](const QList<char32_t> &s) { return s.size() == 1 && QChar::category(s[0]) == QChar::Letter_Uppercase; }},
    };
    return list;
}

QList<char32_t> codePoints(const QString &text)
{
    // U+1F600 takes two units in a QString and one entry here. String length, string order and the
    // patterns all have to count this way.
    QList<char32_t> out;
    for (const uint c : text.toUcs4())
        out.append(char32_t(c));
    return out;
}

// Reads a generated query over the generator's own model, following RFC 9535 as written.
class Oracle
{
public:
    // Keeps a reference to the document. The matches point into the document too and not into the
    // oracle, so they stay good after a temporary Oracle is gone.
    explicit Oracle(const Doc &root) : m_root(root) {}

    // A match: the value inside the tree and the way to it, with keys as strings and array indices
    // as numbers. The way is counted from where select() started, so inside a filter it isn't a
    // path from the document's root.
    struct Found
    {
        const Doc *doc;
        QList<std::variant<QString, int>> way;
    };

    // Runs the segments in turn, each over the whole list the last one left. Values reached twice
    // stay in twice, and a path without segments gives its starting value.
    QList<Found> select(const PathSpec &path, const Doc &from) const
    {
        QList<Found> current{Found{&from, {}}};
        for (const Segment &segment : path.segments) {
            QList<Found> next;
            for (const Found &found : current) {
                if (!segment.descendant) {
                    apply(segment, found, next);
                    continue;
                }
                // The value, then each value under it, before the ones after it.
                QList<Found> stack{found};
                // Works from the end of the list. Children are pushed last to first, so the first
                // child and everything under it come before the second: [[1],[2]] is visited as
                // the whole, [1], 1, [2], 2.
                while (!stack.isEmpty()) {
                    const Found each = stack.takeLast();
                    // Applied before the children are pushed, so matches at an outer value come
                    // ahead of those further in.
                    apply(segment, each, next);
                    const QList<Found> under = children(each);
                    for (auto child = under.crbegin(); child != under.crend(); ++child)
                        stack.append(*child);
                }
            }
            current = next;
        }
        return current;
    }

private:
    // Elements or members in document order, each with its way extended by one step. A scalar has
    // neither and gives an empty list.
    static QList<Found> children(const Found &found)
    {
        QList<Found> out;
        for (int i = 0; i < found.doc->items.size(); ++i) {
            Found child{&found.doc->items[i], found.way};
            child.way.append(i);
            out.append(child);
        }
        for (const auto &[key, value] : found.doc->members) {
            Found child{&value, found.way};
            child.way.append(key);
            out.append(child);
        }
        return out;
    }

    // Adds the matches for one value in the order the steps are written, without removing repeats:
    // [0,0] gives the first element twice.
    void apply(const Segment &segment, const Found &found, QList<Found> &out) const
    {
        const Doc &doc = *found.doc;
        const int count = int(doc.items.size());
        const auto element = [&](int i) {
            Found child{&doc.items[i], found.way};
            child.way.append(i);
            out.append(child);
        };
        for (const Step &step : segment.steps) {
            switch (step.kind) {
            case Step::Kind::name:
                // Arrays and scalars have no members, so a name finds nothing there and no test of
                // the kind is needed.
                for (const auto &[key, value] : doc.members) {
                    if (key == step.name) {
                        Found child{&value, found.way};
                        child.way.append(key);
                        out.append(child);
                    }
                }
                break;
            case Step::Kind::index: {
                // A negative index counts from the end. With three elements -1 becomes 2, while -5
                // becomes -2 and fails the range test below.
                const int i = step.index < 0 ? count + step.index : step.index;
                if (doc.kind == Doc::Kind::array && i >= 0 && i < count)
                    element(i);
                break;
            }
            case Step::Kind::slice: {
                if (doc.kind != Doc::Kind::array)
                    break;
                // Python's rule, as a test of each index rather than a loop over bounds.
                const int by = step.step.value_or(1);
                // A step of 0 selects nothing. Leaving here also keeps the remainder below from
                // dividing by zero.
                if (by == 0)
                    break;
                // Turns a bound into an index within reach. Going backwards the range is -1 to
                // count - 1, where -1 stands for just before the first element. An absent bound
                // returns early, as its -1 must not be taken for the last element.
                const auto bound = [&](std::optional<int> b, int ifAbsent) {
                    if (!b)
                        return ifAbsent;
                    const int i = *b < 0 ? *b + count : *b;
                    return by > 0 ? std::clamp(i, 0, count) : std::clamp(i, -1, count - 1);
                };
                const int from = bound(step.start, by > 0 ? 0 : count - 1);
                const int to = bound(step.end, by > 0 ? count : -1);
                QList<int> picked;
                for (int i = 0; i < count; ++i) {
                    // [1:8:3] over ten elements keeps 1, 4 and 7, the indices whose distance from
                    // the start is a multiple of 3. For [5:1:-1] the indices 2 to 5 pass, since
                    // the end itself is left out.
                    const bool inside = by > 0 ? i >= from && i < to && (i - from) % by == 0
                                               : i <= from && i > to && (from - i) % -by == 0;
                    if (inside)
                        picked.append(i);
                }
                // The loop collects upwards, so a backward slice has to be turned round: 2, 3, 4,
                // 5 becomes 5, 4, 3, 2.
                if (by < 0)
                    std::reverse(picked.begin(), picked.end());
                for (const int i : picked)
                    element(i);
                break;
            }
            case Step::Kind::wildcard:
                out.append(children(found));
                break;
            case Step::Kind::filter:
                // A filter tests the children and not the value itself, and each child becomes the
                // @ of its own test.
                for (const Found &child : children(found)) {
                    if (holds(*step.filter, *child.doc))
                        out.append(child);
                }
                break;
            }
        }
    }

    // The value of one side of a comparison. An empty result means there is no value, which is
    // something other than JSON null.
    std::optional<Doc> operand(const Operand &o, const Doc &current) const
    {
        switch (o.kind) {
        case Operand::Kind::literal:
            return o.literal;
        case Operand::Kind::path: {
            // Taking the first match is enough because operands of this kind are drawn as singular
            // paths.
            const auto found = select(o.path, o.path.relative ? current : m_root);
            return found.isEmpty() ? std::nullopt : std::optional<Doc>(*found.front().doc);
        }
        case Operand::Kind::length: {
            // Reads the argument as a path operand, so an absent value leaves early and the length
            // is absent too.
            const auto value = operand(Operand{Operand::Kind::path, o.path, {}}, current);
            if (!value)
                return std::nullopt;
            Doc n{Doc::Kind::number};
            // Length in code points, elements or members, on the scale of numberPool: "ab" gets
            // rank 200, like the literal 2. Numbers, booleans and null have no length, so the
            // result is absent and not 0.
            if (value->kind == Doc::Kind::string)
                n.rank = 100 * int(codePoints(value->text).size());
            else if (value->kind == Doc::Kind::array)
                n.rank = 100 * int(value->items.size());
            else if (value->kind == Doc::Kind::object)
                n.rank = 100 * int(value->members.size());
            else
                return std::nullopt;
            return n;
        }
        case Operand::Kind::count: {
            Doc n{Doc::Kind::number};
            // Repeated matches count each time, and a path that finds nothing gives 0, so count()
            // has a value in any case.
            n.rank = 100 * int(select(o.path, o.path.relative ? current : m_root).size());
            return n;
        }
        case Operand::Kind::value: {
            const auto found = select(o.path, o.path.relative ? current : m_root);
            // Two or more matches give no value, just as none does.
            return found.size() == 1 ? std::optional<Doc>(*found.front().doc) : std::nullopt;
        }
        }
        return std::nullopt;
    }

    // Equality of JSON values, through all levels. Values of different kinds are unequal, and
    // numbers compare by rank, so 1, 1.0 and 10e-1 are one number.
    static bool same(const Doc &a, const Doc &b)
    {
        if (a.kind != b.kind)
            return false;
        switch (a.kind) {
        case Doc::Kind::number:
            return a.rank == b.rank;
        case Doc::Kind::string:
            return a.text == b.text;
        case Doc::Kind::boolean:
            return a.truth == b.truth;
        case Doc::Kind::null:
            return true;
        case Doc::Kind::array:
            return a.items.size() == b.items.size()
                && std::equal(a.items.begin(), a.items.end(), b.items.begin(), same);
        case Doc::Kind::object:
            // Members may stand in any order. With equal sizes and unique keys, finding each
            // member of one object in the other is enough.
            return a.members.size() == b.members.size()
                && std::ranges::all_of(a.members, [&](const auto &m) {
                       return std::ranges::any_of(b.members, [&](const auto &n) { return m.first == n.first && same(m.second, n.second); });
                   });
        }
        return false;
    }

    // Orders numbers among themselves and strings among themselves. For other pairs it is false
    // both ways round, so neither < nor > holds between "1" and 2.
    static bool before(const Doc &a, const Doc &b)
    {
        if (a.kind == Doc::Kind::number && b.kind == Doc::Kind::number)
            return a.rank < b.rank;
        if (a.kind == Doc::Kind::string && b.kind == Doc::Kind::string)
            return codePoints(a.text) < codePoints(b.text);
        return false;
    }

    // Evaluates a condition with current as @. Paths that aren't relative start again at the
    // document's root.
    bool holds(const Condition &c, const Doc &current) const
    {
        switch (c.kind) {
        case Condition::Kind::all:
            return std::ranges::all_of(c.parts, [&](const Condition &p) { return holds(p, current); });
        case Condition::Kind::any:
            return std::ranges::any_of(c.parts, [&](const Condition &p) { return holds(p, current); });
        case Condition::Kind::negation:
            return !holds(c.parts.front(), current);
        case Condition::Kind::exists:
            return !select(c.path, c.path.relative ? current : m_root).isEmpty();
        case Condition::Kind::match:
        case Condition::Kind::search: {
            const auto subject = operand(c.left, current);
            if (!subject || subject->kind != Doc::Kind::string)
                return false;
            // The lookup is dereferenced without a test, so the pattern has to be one of
            // patterns(). QueryMaker draws it from there.
            const Pattern &pattern = *std::ranges::find_if(patterns(), [&](const Pattern &p) { return p.text == c.pattern; });
            const QList<char32_t> s = codePoints(subject->text);
            if (c.kind == Condition::Kind::match)
                return pattern.matchesWhole(s);
            // Tries each stretch of the subject, the empty one included. For "abc" and the pattern
            // ab the stretch from 0 to 2 matches, so search() holds where match() doesn't. The
            // pool strings are short enough for this.
            for (qsizetype from = 0; from <= s.size(); ++from) {
                for (qsizetype to = from; to <= s.size(); ++to) {
                    if (pattern.matchesWhole(s.mid(from, to - from)))
                        return true;
                }
            }
            return false;
        }
        case Condition::Kind::compare: {
            const auto a = operand(c.left, current), b = operand(c.right, current);
            // Two absent values are equal, and an absent one differs from any value that is there.
            // So @.a == @.b holds for an empty object, and <= and >= hold there as well, although
            // < and > don't.
            const bool equal = a && b ? same(*a, *b) : !a && !b;
            const bool less = a && b && before(*a, *b);
            const bool greater = a && b && before(*b, *a);
            if (c.op == u"==")
                return equal;
            if (c.op == u"!=")
                return !equal;
            if (c.op == u"<")
                return less;
            if (c.op == u"<=")
                return less || equal;
            if (c.op == u">")
                return greater;
            return greater || equal;
        }
        }
        return false;
    }

    // Must stay alive as long as the oracle evaluates, since paths starting at $ are read from it.
    const Doc &m_root;
};

// Writes generated queries, choosing among the spellings the dialect reads.
class Writer
{
public:
    explicit Writer(Generator &g) : m_g(g) {}

    // One time in five a space, tab or line feed, otherwise nothing. It may be called just where
    // the dialect allows a blank, because generated() counts a refused query as a failure.
    QString blank() { return m_g.chance(20) ? QString(QChar(u" \t\n"[m_g.below(3)])) : QString(); }

    // Writes a name or string in either kind of quote. The quote in use and the backslash need a
    // backslash, so it's stays as it is in double quotes. A line feed has to be escaped because
    // raw control characters are refused.
    QString quoted(const QString &name)
    {
        const QChar quote = m_g.chance(50) ? u'\'' : u'"';
        QString out(quote);
        // Remembers the choice for the current character. A low surrogate takes over what its high
        // surrogate drew.
        bool escaping = false;
        for (const QChar c : name) {
            // Both halves of a surrogate pair are escaped, or neither.
            if (!c.isLowSurrogate())
                escaping = c.unicode() >= 0x80 && m_g.chance(50);
            if (c == quote || c == u'\\')
                out += u'\\' + c;
            else if (c == u'\n')
                out += u"\\n"_qs;
            else if (escaping)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
        return out + quote;
    }

    // A key read after a full stop as it stands (the tool's reading) or as a member name.
    static bool dotted(const QString &name, bool inFilter)
    {
        if (name.isEmpty())
            return false;
        // Names in a filter are held to letters, digits and three marks, since blanks and
        // operators can follow a name there.
        if (inFilter)
            return std::ranges::all_of(name, [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'-'; });
        // Outside a filter the key is taken as written up to the next full stop or bracket, so "a
        // b" may go unquoted. Blanks at either end don't survive that reading, and a leading *
        // could be read as a wildcard.
        return !name.contains(u'.') && !name.contains(u'[') && !name.front().isSpace() && !name.back().isSpace()
            && name.front() != u'*';
    }

    QString step(const Step &s, bool singular)
    {
        // A singular path gets no blanks inside its brackets: @[ 0 ] is refused in a comparison,
        // as a row in failures_data() shows.
        const QString in = singular ? QString() : blank();
        switch (s.kind) {
        case Step::Kind::name:
            return quoted(s.name);
        case Step::Kind::index:
            return QString::number(s.index) + in;
        case Step::Kind::slice: {
            QString out = (s.start ? QString::number(*s.start) : QString()) + blank() + u':' + blank()
                        + (s.end ? QString::number(*s.end) : QString());
            // A slice without a step may still end in a second colon; [1:2:] means the same as
            // [1:2].
            if (s.step || m_g.chance(30))
                out += blank() + u':' + blank() + (s.step ? QString::number(*s.step) : QString());
            return out;
        }
        case Step::Kind::wildcard:
            return QStringLiteral("*");
        case Step::Kind::filter:
            // The parentheses round a filter are optional, and both forms are tried.
            return u'?' + blank() + (m_g.chance(50) ? u'(' + condition(*s.filter) + u')' : condition(*s.filter));
        }
        return {};
    }

    QString segment(const Segment &s, bool inFilter, bool singular)
    {
        // The two full stops of a descendant segment take the place of the single one, as in ..a,
        // and stand before the bracket otherwise, as in ..[0].
        const QString lead = s.descendant ? u".."_qs : QString();
        // Only a lone name or wildcard has a form without brackets. A union falls through to the
        // list below.
        if (s.steps.size() == 1) {
            const Step &only = s.steps.front();
            if (only.kind == Step::Kind::name && dotted(only.name, inFilter) && m_g.chance(60))
                return (lead.isEmpty() ? u"."_qs : lead) + only.name;
            if (only.kind == Step::Kind::wildcard && m_g.chance(60))
                return (lead.isEmpty() ? u"."_qs : lead) + u'*';
        }
        QStringList parts;
        for (const Step &each : s.steps)
            parts << (singular ? QString() : blank()) + step(each, singular);
        return lead + u'[' + parts.join(u',') + u']';
    }

    QString path(const PathSpec &p, bool inFilter)
    {
        QString out = p.relative ? u"@"_qs : u"$"_qs;
        // Blanks between segments follow the same rule as blanks inside brackets, so the answer is
        // passed down to each segment.
        const bool singular = inFilter && p.singular();
        for (const Segment &s : p.segments)
            out += (singular ? QString() : blank()) + segment(s, inFilter, singular);
        return out;
    }

    QString operand(const Operand &o)
    {
        switch (o.kind) {
        case Operand::Kind::literal:
            if (o.literal.kind == Doc::Kind::string)
                return quoted(o.literal.text);
            return o.literal.written();
        case Operand::Kind::path:
            return path(o.path, true);
        case Operand::Kind::length:
            // Blanks are allowed inside the parentheses but not before them: "count (" is refused
            // in failures_data().
            return u"length("_qs + blank() + path(o.path, true) + blank() + u')';
        case Operand::Kind::count:
            return u"count("_qs + path(o.path, true) + u')';
        case Operand::Kind::value:
            return u"value("_qs + path(o.path, true) + u')';
        }
        return {};
    }

    QString condition(const Condition &c)
    {
        switch (c.kind) {
        case Condition::Kind::compare:
            return operand(c.left) + blank() + c.op + blank() + operand(c.right);
        case Condition::Kind::exists:
            return path(c.path, true);
        case Condition::Kind::match:
        case Condition::Kind::search:
            return (c.kind == Condition::Kind::match ? u"match("_qs : u"search("_qs) + operand(c.left) + u',' + blank()
                 + quoted(c.pattern) + u')';
        case Condition::Kind::negation:
            // The parentheses are needed because ! in front of a bare comparison is refused.
            return u"!("_qs + condition(c.parts.front()) + u')';
        case Condition::Kind::all:
        case Condition::Kind::any: {
            QStringList parts;
            // Each part is wrapped, so the text groups as the Condition tree does although &&
            // binds tighter than ||.
            for (const Condition &part : c.parts)
                parts << u'(' + condition(part) + u')';
            return parts.join(blank() + (c.kind == Condition::Kind::all ? u"&&"_qs : u"||"_qs) + blank());
        }
        }
        return {};
    }

    // Unlike path(), this starts at $ in any case and uses the wider rules for unquoted keys that
    // hold outside a filter.
    QString query(const PathSpec &p)
    {
        QString out = u"$"_qs;
        for (const Segment &s : p.segments)
            out += blank() + segment(s, false, false);
        return out;
    }

private:
    Generator &m_g;
};

// Generated queries of every kind of step, over generated documents.
class QueryMaker
{
public:
    explicit QueryMaker(Generator &g) : m_g(g) {}

    // Three quarters of the names come from the first three pool entries, in addition to those
    // pick() happens to draw from them.
    Step name() { return Step{Step::Kind::name, m_g.chance(75) ? keyPool[m_g.below(3)] : m_g.pick(keyPool)}; }
    Step index()
    {
        Step s{Step::Kind::index};
        // Gives -3 to 3, so short arrays are missed at times at either end.
        s.index = m_g.below(7) - 3;
        return s;
    }

    Step selector(int depth)
    {
        // At depth 0 the sixth choice, the filter, is left out. condition() asks for its paths at
        // depth 0, so a generated filter holds no further filter, and depth limits how far
        // conditions nest.
        switch (m_g.below(depth > 0 ? 6 : 5)) {
        case 0:
        case 1:
            return name();
        case 2:
            return index();
        case 3: {
            Step s{Step::Kind::slice};
            // Absent in three of ten draws, otherwise -6 to 6. Generated arrays have at most five
            // elements, so bounds fall beyond both ends as well.
            const auto bound = [&]() -> std::optional<int> { return m_g.chance(30) ? std::nullopt : std::optional<int>(m_g.below(13) - 6); };
            s.start = bound();
            s.end = bound();
            // Steps run from -3 to 3, including 0, which selects nothing.
            if (m_g.chance(60))
                s.step = m_g.below(7) - 3;
            return s;
        }
        case 4:
            return Step{Step::Kind::wildcard};
        default: {
            Step s{Step::Kind::filter};
            s.filter = std::make_shared<Condition>(condition(depth - 1));
            return s;
        }
        }
    }

    PathSpec path(int segments, int depth, bool relative)
    {
        PathSpec p{relative};
        for (int i = 0; i < segments; ++i) {
            // A quarter of the segments search all descendants, and a fifth, by the next line,
            // hold a union of two or three selectors.
            Segment s{m_g.chance(25)};
            for (int n = m_g.chance(20) ? 2 + m_g.below(2) : 1; n > 0; --n)
                s.steps.append(selector(depth));
            p.segments.append(s);
        }
        return p;
    }

    PathSpec singularPath(bool relative)
    {
        PathSpec p{relative};
        // Draws no, one or two segments. With none the path is a bare @ or $, which stands for the
        // value or the document itself.
        for (int i = m_g.below(3); i > 0; --i)
            p.segments.append(Segment{false, {m_g.chance(70) ? name() : index()}});
        return p;
    }

    Operand operand(bool allowFunctions)
    {
        // Of eight choices two are paths, three literals, and one each is length(), count() and
        // value(). Without functions the range stops after the literals.
        const int kind = m_g.below(allowFunctions ? 8 : 5);
        if (kind <= 1)
            return Operand{Operand::Kind::path, singularPath(m_g.chance(90)), {}};
        if (kind <= 4) {
            Operand o{Operand::Kind::literal};
            o.literal = m_g.scalar();
            return o;
        }
        if (kind == 5)
            return Operand{Operand::Kind::length, singularPath(true), {}};
        // count() and value() accept paths with several matches, so their argument comes from
        // path() and not from singularPath().
        if (kind == 6)
            return Operand{Operand::Kind::count, path(1 + m_g.below(2), 0, true), {}};
        return Operand{Operand::Kind::value, path(1, 0, true), {}};
    }

    Condition condition(int depth)
    {
        static const QStringList operators = {u"=="_qs, u"!="_qs, u"<"_qs, u"<="_qs, u">"_qs, u">="_qs};
        // Choices 4 to 6 are the negation, the and and the or, which build parts of their own.
        // Depth 0 leaves them out, and that ends the recursion.
        const int kind = m_g.below(depth > 0 ? 7 : 4);
        Condition c;
        if (kind <= 1) {
            c.kind = Condition::Kind::compare;
            c.left = operand(true);
            c.op = m_g.pick(operators);
            c.right = operand(true);
        } else if (kind == 2) {
            c.kind = Condition::Kind::exists;
            c.path = m_g.chance(50) ? singularPath(true) : path(1 + m_g.below(2), 0, true);
            // A bare @ exists in every case, so the test would say nothing. A name is added to
            // give it a chance to fail.
            if (c.path.segments.isEmpty())
                c.path.segments.append(Segment{false, {name()}});
        } else if (kind == 3) {
            c.kind = m_g.chance(50) ? Condition::Kind::match : Condition::Kind::search;
            c.left = Operand{Operand::Kind::path, singularPath(true), {}};
            // Has to come from patterns(), because the oracle finds the meaning by the text.
            c.pattern = QString::fromUtf16(m_g.pick(patterns()).text);
        } else if (kind == 4) {
            c.kind = Condition::Kind::negation;
            c.parts.append(condition(depth - 1));
        } else {
            c.kind = kind == 5 ? Condition::Kind::all : Condition::Kind::any;
            c.parts.append(condition(depth - 1));
            c.parts.append(condition(depth - 1));
        }
        return c;
    }

private:
    Generator &m_g;
};

// Writes the oracle's way in the same normalized form that the engine's paths are turned into. A
// key b is wrapped as $["b"], becomes $['b'] and loses its $ before it is appended, so both sides
// share one set of escapes.
QString oraclePath(const QList<std::variant<QString, int>> &way)
{
    QString out = QStringLiteral("$");
    for (const auto &step : way) {
        if (const int *i = std::get_if<int>(&step))
            out += u'[' + QString::number(*i) + u']';
        else
            out += normalizedPath(u"$["_qs + QelJSON::quote(std::get<QString>(step)) + u']').mid(1);
    }
    return out;
}

// The suite's invalid selectors that the tool reads through its leniencies, each with the
// leniency.
const QHash<QString, QString> &readByLeniency()
{
    // The keys are the suite's own case names and have to match them letter by letter. suite()
    // also fails when a case listed here is refused, so an entry must go once its leniency does.
    static const QHash<QString, QString> cases = {
        {u"basic, no leading whitespace"_qs, u"the query is trimmed"_qs},
        {u"basic, no trailing whitespace"_qs, u"the query is trimmed"_qs},
        {u"basic, name shorthand, symbol"_qs, u"a key after a full stop is taken as written"_qs},
        {u"basic, name shorthand, number"_qs, u"a key after a full stop is taken as written"_qs},
        {u"basic, empty segment"_qs, u"[] is [*]"_qs},
    };
    return cases;
}

} // namespace

// The three table tests take their rows from the slots ending in _data. The other four run once
// and, where they loop over generated cases, put the query in question into the failure message.
class TestQelJSONPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void queries_data();
    void queries();
    void failures_data();
    void failures();
    void suite_data();
    void suite();
    void slicesAgainstPython();
    void generated();
    void tooManyValues();
    void values();
};

void TestQelJSONPath::queries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QelJSON>("root");
    // Written as run() gives them, a path, an equals sign and the compact value. Order and repeats
    // count.
    QTest::addColumn<QStringList>("expected");
    const QelJSON three = json(u"[10,20,30]"_qs);
    QTest::addRow("root") << "$" << three << QStringList{"$=[10,20,30]"};
    // Both the leading $ and the full stop after it may be missing, and blanks around the query
    // are dropped. The query serves as the name of its row.
    for (const char *query : {"store.book[0].title", ".store.book[0].title", "$.store.book[0].title", "  $.store.book[0].title\t"})
        QTest::addRow("%s", query) << query << store() << QStringList{"$.store.book[0].title=\"A\""};
    QTest::addRow("dot before bracket") << "$.[1]" << three << QStringList{"$[1]=20"};
    QTest::addRow("last") << "$[-1]" << three << QStringList{"$[2]=30"};
    QTest::addRow("too negative") << "$[-5]" << three << QStringList{};
    QTest::addRow("repeated index") << "$[0,0]" << three << QStringList{"$[0]=10", "$[0]=10"};
    QTest::addRow("index list in order written") << "$[2, 0]" << three << QStringList{"$[2]=30", "$[0]=10"};
    QTest::addRow("slice") << "$[1:3]" << three << QStringList{"$[1]=20", "$[2]=30"};
    QTest::addRow("slice from end") << "$[-2:]" << three << QStringList{"$[1]=20", "$[2]=30"};
    QTest::addRow("slice all") << "$[:]" << three << QStringList{"$[0]=10", "$[1]=20", "$[2]=30"};
    // With the step 1 that applies when none is written, going from 3 to 1 selects nothing; the
    // direction isn't guessed from the bounds.
    QTest::addRow("slice backwards without step") << "$[3:1]" << three << QStringList{};
    // -9 with three elements comes to -6 and is held at 0, so the range is empty.
    QTest::addRow("slice before start") << "$[:-9]" << three << QStringList{};
    // The steps of the finding: every third, every second, reversed, backwards from 5.
    QTest::addRow("slice step 3") << "$.nums[1:8:3]" << store() << QStringList{"$.nums[1]=1", "$.nums[4]=4", "$.nums[7]=7"};
    QTest::addRow("slice step 2") << "$[0:4:2]" << three << QStringList{"$[0]=10", "$[2]=30"};
    QTest::addRow("slice reversed") << "$[::-1]" << three << QStringList{"$[2]=30", "$[1]=20", "$[0]=10"};
    QTest::addRow("slice backwards") << "$.nums[5:1:-1]" << store()
        << QStringList{"$.nums[5]=5", "$.nums[4]=4", "$.nums[3]=3", "$.nums[2]=2"};
    QTest::addRow("slice step 0") << "$[::0]" << three << QStringList{};
    QTest::addRow("single-quoted key") << "$['first name']" << store() << QStringList{"$[\"first name\"]=\"Ann\""};
    QTest::addRow("double-quoted key") << "$[\"first name\"]" << store() << QStringList{"$[\"first name\"]=\"Ann\""};
    QTest::addRow("escaped key") << "$['\\u263A', \"\\\"\"]" << json(u"{\"\u263A\":1,\"\\\"\":2}"_qs)
        << QStringList{u"$[\"\u263A\"]=1"_qs, "$[\"\\\"\"]=2"};
    // The key in the document is A followed by a combining ring, which looks the same as the
    // single letter in the query. Names are compared without Unicode normalization, so there is no
    // match.
    QTest::addRow("names as written, not normalized") << u"$['\u00C5']"_qs << json(u"{\"A\u030A\":1}"_qs) << QStringList{};
    QTest::addRow("name union") << "$['first name','nums'][0]" << store() << QStringList{"$.nums[0]=0"};
    QTest::addRow("mixed union") << "$.nums[1,5:7]" << store() << QStringList{"$.nums[1]=1", "$.nums[5]=5", "$.nums[6]=6"};
    QTest::addRow("recursive") << "$..price" << store()
        << QStringList{"$.store.book[0].price=8", "$.store.book[1].price=60", "$.store.book[2].price=99",
                       "$.store.book[3].price=\"70\"", "$.store.bicycle.price=120"};
    QTest::addRow("recursive outer first") << "$..a" << json(uR"({"a":{"a":1}})"_qs)
        << QStringList{"$.a={\"a\":1}", "$.a.a=1"};
    QTest::addRow("recursive index") << "$..[0]" << json(u"[[1],[2]]"_qs) << QStringList{"$[0]=[1]", "$[0][0]=1", "$[1][0]=2"};
    QTest::addRow("empty brackets") << "$.nums[]" << json(uR"({"nums":[1,2]})"_qs) << QStringList{"$.nums[0]=1", "$.nums[1]=2"};
    QTest::addRow("wildcard object") << "$.store.bicycle.*" << store() << QStringList{"$.store.bicycle.price=120"};
    // The fourth book is left out: its price is the string "70", which has no order against a
    // number.
    QTest::addRow("filter greater") << "$.store.book[?(@.price > 50)].title" << store()
        << QStringList{"$.store.book[1].title=\"B\"", "$.store.book[2].title=\"C\""};
    QTest::addRow("filter string") << "$.store.book[?(@.tag == 'x')].title" << store()
        << QStringList{"$.store.book[0].title=\"A\"", "$.store.book[3].title=\"D\""};
    QTest::addRow("filter self") << "$[?(@ >= 20)]" << three << QStringList{"$[1]=20", "$[2]=30"};
    QTest::addRow("filter blank inside parentheses") << "$[?( @ > 20 )]" << three << QStringList{"$[2]=30"};
    // An absent member is nothing: it differs from every value.
    QTest::addRow("filter missing") << "$.store.book[?(@.missing != 1)].title" << store()
        << QStringList{"$.store.book[0].title=\"A\"", "$.store.book[1].title=\"B\"", "$.store.book[2].title=\"C\"",
                       "$.store.book[3].title=\"D\""};
    // In the first element a is there and b isn't, so they differ. In the second both are absent
    // and therefore equal.
    QTest::addRow("filter missing equals missing") << "$[?@.a == @.b]" << json(uR"([{"a":1},{},{"a":1,"b":1}])"_qs)
        << QStringList{"$[1]={}", "$[2]={\"a\":1,\"b\":1}"};
    QTest::addRow("filter not equal other kind") << "$.store.book[?(@.price != 60)].title" << store()
        << QStringList{"$.store.book[0].title=\"A\"", "$.store.book[2].title=\"C\"", "$.store.book[3].title=\"D\""};
    // Existence: a member holding false, null or 0 is there.
    QTest::addRow("filter exists") << "$.store.book[?(@.flag)].title" << store()
        << QStringList{"$.store.book[0].title=\"A\"", "$.store.book[1].title=\"B\"", "$.store.book[2].title=\"C\"",
                       "$.store.book[3].title=\"D\""};
    QTest::addRow("filter exists null") << "$[?(@.b)]" << json(uR"([{"b":null},{"a":1}])"_qs) << QStringList{"$[0]={\"b\":null}"};
    QTest::addRow("filter not exists") << "$[?!@.b]" << json(uR"([{"b":null},{"a":1}])"_qs) << QStringList{"$[1]={\"a\":1}"};
    QTest::addRow("filter over members") << "$[?@ > 1]" << json(uR"({"a":1,"b":2,"c":3})"_qs) << QStringList{"$.b=2", "$.c=3"};
    QTest::addRow("filter without parentheses") << "$.nums[?@ < 2]" << store() << QStringList{"$.nums[0]=0", "$.nums[1]=1"};
    QTest::addRow("filter and numbers") << "$.nums[?@ > 2 && @ < 5]" << store() << QStringList{"$.nums[3]=3", "$.nums[4]=4"};
    QTest::addRow("filter or strings") << "$.store.book[?@.tag == 'y' || @.title == 'C'].title" << store()
        << QStringList{"$.store.book[1].title=\"B\"", "$.store.book[2].title=\"C\""};
    QTest::addRow("filter and binds tighter") << "$.nums[?@ == 1 || @ > 2 && @ < 4]" << store()
        << QStringList{"$.nums[1]=1", "$.nums[3]=3"};
    QTest::addRow("filter negated group") << "$.nums[?!(@ < 8)]" << store() << QStringList{"$.nums[8]=8", "$.nums[9]=9"};
    // U+1F600 lies above U+FFFD by code point, though its first UTF-16 unit D83D lies below. The
    // number 1 has no order against a string.
    QTest::addRow("filter string order by code point") << u"$[?(@ < '\uFFFD')]"_qs << json(u"[\"a\",\"\U0001F600\",\"\uE000\",1]"_qs)
        << QStringList{"$[0]=\"a\"", u"$[2]=\"\uE000\""_qs};
    QTest::addRow("filter JSON value") << "$[?@ == [1, 2]]" << json(uR"([[1,2],[2,1],{"a":1}])"_qs) << QStringList{"$[0]=[1,2]"};
    QTest::addRow("filter object equality ignores order") << "$[?@ == {\"b\":2,\"a\":1}]" << json(uR"([{"a":1,"b":2},{"a":1}])"_qs)
        << QStringList{"$[0]={\"a\":1,\"b\":2}"};
    QTest::addRow("filter root") << "$.items[?@.n == $.limit]" << json(uR"({"limit":2,"items":[{"n":1},{"n":2}]})"_qs)
        << QStringList{"$.items[1]={\"n\":2}"};
    QTest::addRow("filter nested") << "$[?@[?@ > 2]]" << json(u"[[1,2],[1,3],[]]"_qs) << QStringList{"$[1]=[1,3]"};
    QTest::addRow("functions") << "$[?length(@.s) == 2 && count(@.*) > 1 && value(@.s) == '\u263A\u263A']"
        << json(u"[{\"s\":\"\u263A\u263A\",\"t\":1},{\"s\":\"ab\"},{\"s\":[1,2]}]"_qs) << QStringList{u"$[0]={\"s\":\"\u263A\u263A\",\"t\":1}"_qs};
    QTest::addRow("match and search") << "$[?match(@, '[a-c]+') || search(@, '^x')]" << json(uR"(["abc","abd","xyz","yx"])"_qs)
        << QStringList{"$[0]=\"abc\"", "$[2]=\"xyz\""};
    QTest::addRow("match dot is not a line end") << "$[?match(@, 'a.b')]" << json(uR"(["a\nb","a\u2028b"])"_qs)
        << QStringList{u"$[1]=\"a\u2028b\""_qs};
    QTest::addRow("pattern from the document") << "$.v[?match(@, $.p)]" << json(uR"({"p":"b+","v":["bb","ab"]})"_qs)
        << QStringList{"$.v[0]=\"bb\""};
    // A pattern that comes from the document and isn't an I-Regexp makes the test false. The same
    // kind of pattern written in the query is an error, as failures_data() shows.
    QTest::addRow("pattern from the document, no I-Regexp") << "$.v[?match(@, $.p)]" << json(uR"({"p":"\\d","v":["1"]})"_qs)
        << QStringList{};
    // Big integers compare exactly, and 1, 1.0 and 10e-1 are one number.
    QTest::addRow("integers past 2^53") << "$[?@ > 9007199254740992]" << json(u"[9007199254740992,9007199254740993,1e16]"_qs)
        << QStringList{"$[1]=9007199254740993", "$[2]=1e16"};
    QTest::addRow("twenty digits") << "$[?@ == 12345678901234567891]" << json(u"[12345678901234567890,12345678901234567891]"_qs)
        << QStringList{"$[1]=12345678901234567891"};
    QTest::addRow("one number, three spellings") << "$[?@ == 1]" << json(u"[1,1.0,10e-1,1.5,-0]"_qs)
        << QStringList{"$[0]=1", "$[1]=1.0", "$[2]=10e-1"};
    QTest::addRow("minus zero") << "$[?@ == 0]" << json(u"[-0,0.0,1]"_qs) << QStringList{"$[0]=-0", "$[1]=0.0"};
    // Shows when a match path puts a key in quotes. A letter outside ASCII goes unquoted within a
    // key, but a key starting with one is quoted.
    QTest::addRow("non-plain key path") << "$.*" << json(QString::fromUtf8(R"({"a-b":1,"9x":2,"aé":3,"é":4})"))
        << QStringList{"$[\"a-b\"]=1", "$[\"9x\"]=2", QString::fromUtf8("$.aé=3"), QString::fromUtf8("$[\"é\"]=4")};
    QTest::addRow("key literally") << "$.a b" << json(uR"({"a b":1})"_qs) << QStringList{"$[\"a b\"]=1"};
    QTest::addRow("key literally, blank before the next step") << "$.a .b" << json(uR"({"a":{"b":1}})"_qs) << QStringList{"$.a.b=1"};
    QTest::addRow("key with marks") << "$.x-y.$ref" << json(uR"({"x-y":{"$ref":1}})"_qs) << QStringList{"$[\"x-y\"].$ref=1"};
    QTest::addRow("filter key with marks") << "$[?@.x-y == 1]" << json(uR"([{"x-y":1},{"x":1}])"_qs) << QStringList{"$[0]={\"x-y\":1}"};
    QTest::addRow("no match on scalar") << "$.a.b" << json(uR"({"a":1})"_qs) << QStringList{};
    QTest::addRow("recursive wildcard") << "$..*" << json(uR"({"a":[1]})"_qs) << QStringList{"$.a=[1]", "$.a[0]=1"};
    // The finding's Terraform queries.
    QTest::addRow("indexed path in a filter") << "$.resources[?(@.instances[0].index_key > 0)].name" << terraform()
        << QStringList{"$.resources[2].name=\"ip\""};
    QTest::addRow("indexed path, nothing above") << "$.resources[?(@.instances[0].index_key > 5)].name" << terraform()
        << QStringList{};
    // The last resource has no name at all, and an absent value differs from 'web', so it is
    // selected too.
    QTest::addRow("absent name compares") << "$.resources[?(@.name != 'web')].type" << terraform()
        << QStringList{"$.resources[1].type=\"aws_ami\"", "$.resources[2].type=\"aws_eip\"", "$.resources[3].type=\"aws_s3_bucket\""};
    // The last resource is managed as well but drops out, because its empty list of instances
    // counts 0.
    QTest::addRow("terraform and") << "$.resources[?@.mode == 'managed' && count(@.instances[*]) >= 1].name" << terraform()
        << QStringList{"$.resources[0].name=\"web\"", "$.resources[2].name=\"ip\""};
    QTest::addRow("terraform descendant filter") << "$..instances[?@.attributes.tags.env == 'prod'].attributes.id" << terraform()
        << QStringList{"$.resources[0].instances[0].attributes.id=\"i-1\""};
    QTest::addRow("terraform big serial") << "$[?@ == 12345678901234567890]" << terraform()
        << QStringList{"$.serial=12345678901234567890"};
}

void TestQelJSONPath::queries()
{
    QFETCH(QString, query);
    QFETCH(QelJSON, root);
    QFETCH(QStringList, expected);
    QCOMPARE(run(query, root), expected);
}

void TestQelJSONPath::failures_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("message");
    const QString expectedKey = QStringLiteral("Expected a key after \u201C.\u201D");
    // An empty query is refused, although $ on its own gives the whole document.
    QTest::addRow("empty") << "" << expectedKey;
    QTest::addRow("trailing dot") << "$.a." << expectedKey;
    QTest::addRow("triple dot") << "$...a" << expectedKey;
    QTest::addRow("blank after dot") << "$. a" << expectedKey;
    QTest::addRow("bare descendant") << "$.." << expectedKey;
    QTest::addRow("unreadable index") << "$[x]" << QStringLiteral("Can\u2019t read \u201C[x]\u201D");
    QTest::addRow("word in an index list") << "$[0, x, 2]" << QStringLiteral("Can\u2019t read \u201C[0, x, 2]\u201D");
    QTest::addRow("words in a slice") << "$[a:b]" << QStringLiteral("Can\u2019t read \u201C[a:b]\u201D");
    QTest::addRow("leading zero") << "$[01]" << QStringLiteral("Can\u2019t read \u201C[01]\u201D");
    QTest::addRow("space for comma") << "$[0 2]" << QStringLiteral("Can\u2019t read \u201C[0 2]\u201D");
    // The limits are plus and minus 2^53 - 1, and this index is one past the upper limit.
    // Positions in these messages count characters from 1, so the number after $[ stands at 3.
    QTest::addRow("index out of range") << "$[9007199254740992]"
        << QStringLiteral("Can\u2019t read \u201C9007199254740992\u201D at position 3: indices and slice bounds run from "
                          "-9007199254740991 to 9007199254740991");
    QTest::addRow("script expression") << "$.a[(@.length-1)]"
        << QStringLiteral("Script expressions such as [(@.length-1)] aren\u2019t read (at position 5): write [-1] for the last "
                          "element, or a filter [?\u2026]");
    QTest::addRow("missing bracket") << "$.a[" << QStringLiteral("Missing \u201C]\u201D");
    QTest::addRow("missing bracket in a filter") << "$[?@.a == 1" << QStringLiteral("Missing \u201C]\u201D");
    // The position is that of the bracket found where the parenthesis should be, the 13th
    // character.
    QTest::addRow("missing parenthesis") << "$[?(@.a == 1]" << QStringLiteral("Missing \u201C)\u201D at position 13");
    QTest::addRow("missing parenthesis of a function") << "$[?length(@.a] > 1" << QStringLiteral("Missing \u201C)\u201D at position 14");
    QTest::addRow("missing quote") << "$['a" << QStringLiteral("Missing \u201C'\u201D");
    QTest::addRow("junk after bracket") << "$[0]x" << QStringLiteral("Unexpected \u201Cx\u201D at position 5");
    QTest::addRow("bad escape") << "$['\\x41']" << QStringLiteral("Can\u2019t read the escape \u201C\\x\u201D at position 4");
    // A high surrogate with no low one after it is no character, so the escape is refused instead
    // of being passed on.
    QTest::addRow("lone surrogate escape") << "$['\\uD800']" << QStringLiteral("Can\u2019t read the escape \u201C\\uD800\u201D at position 4");
    QTest::addRow("control character") << "$['a\tb']"
        << QStringLiteral("Unescaped control character U+0009 at position 5: write it as an escape such as \\n");
    QTest::addRow("empty value") << "$[?(@.a ==)]" << QStringLiteral("Can\u2019t read the value \u201C\u201D");
    QTest::addRow("capitalized literal") << "$[?@ == True]" << QStringLiteral("Can\u2019t read the value \u201CTrue\u201D");
    QTest::addRow("plus sign") << "$[?@ == +1]" << QStringLiteral("Can\u2019t read the value \u201C+1\u201D");
    QTest::addRow("not a filter") << "$[?foo]" << QStringLiteral("Filters look like [?(@.price > 50)]");
    QTest::addRow("literal alone") << "$[?true]"
        << QStringLiteral("\u201Ctrue\u201D at position 4 is a value, not a condition: compare it, as in @.flag == true");
    QTest::addRow("several values compared") << "$[?@.* == 1]"
        << QStringLiteral("A comparison needs single values, and \u201C@.*\u201D can select several (at position 4)");
    // Blanks in the bracket take the path out of the grammar's singular form, so it is refused
    // although an index can select one value at most.
    QTest::addRow("blanks in a singular bracket") << "$[?@[ 0 ] == 1]"
        << QStringLiteral("A comparison needs single values, and \u201C@[ 0 ]\u201D can select several (at position 4)");
    QTest::addRow("single equals") << "$[?@.a = 1]"
        << QStringLiteral("\u201C=\u201D at position 8 isn\u2019t a comparison: write \u201C==\u201D");
    QTest::addRow("regex operator") << "$[?@.a =~ 'x']"
        << QStringLiteral("\u201C=~\u201D at position 8 isn\u2019t read: write match(@.name, 'pattern') or search(@.name, 'pattern')");
    QTest::addRow("and as a word") << "$[?@.a and @.b]" << QStringLiteral("\u201Cand\u201D joins nothing at position 8: write \u201C&&\u201D");
    QTest::addRow("single ampersand") << "$[?@.a & @.b]" << QStringLiteral("\u201C&\u201D joins nothing at position 8: write \u201C&&\u201D");
    QTest::addRow("negated comparison") << "$[?!@.a == 1]"
        << QStringLiteral("\u201C!\u201D at position 4 negates a test or a condition in parentheses: write !(@.a \u2026)");
    QTest::addRow("unknown function") << "$[?size(@) > 1]"
        << QStringLiteral("Unknown function \u201Csize()\u201D at position 4: the functions are length(), count(), match(), search() and value()");
    QTest::addRow("function apart from its parenthesis") << "$[?count (@.*) == 1]"
        << QStringLiteral("\u201Ccount\u201D at position 4 stands apart from its \u201C(\u201D: write count(\u2026)");
    // Functions giving a value must be compared, while those giving true or false must not be,
    // which the next row checks.
    QTest::addRow("value not compared") << "$[?length(@)]"
        << QStringLiteral("\u201Clength()\u201D at position 4 gives a value: compare it, as in length(@.name) > 3");
    QTest::addRow("test compared") << "$[?match(@, 'a') == true]"
        << QStringLiteral("\u201Cmatch()\u201D at position 4 is true or false and can\u2019t be compared");
    QTest::addRow("too many arguments") << "$[?length(@.a, @.b) > 1]"
        << QStringLiteral("\u201Clength()\u201D at position 4 takes one argument, not 2");
    QTest::addRow("count of a value") << "$[?count(1) > 1]"
        << QStringLiteral("\u201Ccount()\u201D at position 4 takes a query, as in count(@.items[*])");
    QTest::addRow("length of several") << "$[?length(@.*) > 1]"
        << QStringLiteral("\u201Clength()\u201D takes one value, and \u201C@.*\u201D can select several (at position 11)");
    QTest::addRow("condition as an argument") << "$[?count(@.a == 1) > 1]"
        << QStringLiteral("The arguments of \u201Ccount()\u201D are queries or values, not conditions (at position 10)");
    // C++ halves the four backslashes, and the query's own string escapes halve them again, so the
    // pattern itself is \d+.
    QTest::addRow("pattern outside I-Regexp") << "$[?match(@, '\\\\d+')]"
        << QStringLiteral("Can\u2019t read the pattern \u201C\\d+\u201D of \u201Cmatch()\u201D: the escape \u201C\\d\u201D (write [0-9])");
    QTest::addRow("pattern group") << "$[?search(@, '(?i)a')]"
        << QStringLiteral("Can\u2019t read the pattern \u201C(?i)a\u201D of \u201Csearch()\u201D: a group with \u201C(?\u201D");
    // A hundred open parentheses against a limit of 32 levels: the query must end in a message
    // instead of deep recursion.
    QTest::addRow("deep nesting") << QString(u"$[?"_qs + QString(100, u'(') + u'@' + QString(100, u')') + u']')
        << QStringLiteral("Nesting is deeper than 32 levels");
}

void TestQelJSONPath::failures()
{
    QFETCH(QString, query);
    QFETCH(QString, message);
    // No document is passed, so the default store() is used. run() turns the refusal into a list
    // of one entry, and any matches would show up in its place.
    QCOMPARE(run(query), QStringList{u"error: "_qs + message});
}

// Every case of RFC 9535's compliance suite. A valid selector gives the suite's values in
// the suite's order with the suite's paths; an invalid one is refused unless one of the
// tool's leniencies reads it, and those are listed by name.
void TestQelJSONPath::suite_data()
{
    const QString folder = conformanceSuite(u"jsonpath-cts"_qs);
    // The suite is kept apart from the sources, so without it the test is skipped and does not
    // fail.
    if (folder.isEmpty())
        QSKIP("The JSONPath compliance suite (../shared/conformance/jsonpath-cts) is not beside the sources");
    const auto suite = QelJSON::parse(conformanceFileText(folder + u"/cts.json"_qs));
    QVERIFY(suite);
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QelJSON>("document");
    QTest::addColumn<QelJSON>("results"); // allowed values, each with its paths; null for an invalid selector
    int valid = 0, invalid = 0;
    for (const QelJSON &test : suite->find(u"tests")->items()) {
        const QString name = test.find(u"name")->toString();
        QelJSON results;
        if (!test.find(u"invalid_selector")) {
            // A case has either one result or several allowed ones, for instance where the order
            // of an object's members is left open. Both become a list of pairs, values first and
            // paths second, so suite() needs just one way to check.
            QelJSON::Array alternatives;
            if (const QelJSON *one = test.find(u"result"))
                alternatives.append(QelJSON(QelJSON::Array{*one, *test.find(u"result_paths")}));
            else
                for (size_t i = 0; i < test.find(u"results")->items().size(); ++i)
                    alternatives.append(QelJSON(QelJSON::Array{test.find(u"results")->items()[i],
                                                               test.find(u"results_paths")->items()[i]}));
            results = QelJSON(alternatives);
            ++valid;
        } else {
            ++invalid;
        }
        QTest::addRow("%s", qPrintable(name)) << name << test.find(u"selector")->toString()
                                              << (test.find(u"document") ? *test.find(u"document") : QelJSON()) << results;
    }
    // Guards against a suite cut short or read in part, which would otherwise pass with fewer
    // rows. A copy with another number of cases needs this number changed.
    QCOMPARE(valid + invalid, 703);
}

void TestQelJSONPath::suite()
{
    QFETCH(QString, name);
    QFETCH(QString, selector);
    QFETCH(QelJSON, document);
    QFETCH(QelJSON, results);
    const auto found = QelJSONPath::matches(selector, document);
    // The invalid selectors end here. The test works both ways: a case not listed must be refused,
    // and a listed one must be accepted.
    if (results.isNull()) {
        const bool lenient = readByLeniency().contains(name);
        QVERIFY2(lenient == bool(found), lenient ? "listed as read by a leniency, but refused"
                                                 : qPrintable(u"accepted: "_qs + QString::number(found ? found->size() : 0) + u" matches"_qs));
        return;
    }
    QVERIFY2(found, qPrintable(found.error().message));
    QelJSON::Array values, paths;
    for (const auto &match : *found) {
        values.append(match.value);
        paths.append(QelJSON(normalizedPath(match.path)));
    }
    // Compared as compact text, so the order of values and members and the spelling of numbers
    // have to agree.
    const QString given = QelJSON(values).toJSONText();
    bool same = false;
    for (const QelJSON &alternative : results.items()) {
        // The paths are held against the alternative whose values match, since another allowed
        // order has its paths in another order too.
        if (alternative.items()[0].toJSONText() == given) {
            same = true;
            QCOMPARE(QelJSON(paths).toJSONText(), alternative.items()[1].toJSONText());
        }
    }
    QVERIFY2(same, qPrintable(given + u" where the suite has "_qs + results.items()[0].items()[0].toJSONText()));
}

// Slices with every sign of start, end and step, against Python's own slicing of a list.
void TestQelJSONPath::slicesAgainstPython()
{
    QRandomGenerator random(9535);
    QJsonArray cases;
    QStringList queries, given;
    for (int i = 0; i < 1500; ++i) {
        const int n = random.bounded(8);
        const auto bound = [&]() -> std::optional<int> {
            // Absent one time in four, otherwise -10 to 10. The arrays have at most seven
            // elements, so many bounds lie outside.
            return random.bounded(4) == 0 ? std::nullopt : std::optional<int>(random.bounded(21) - 10);
        };
        const auto start = bound(), end = bound(), step = bound();
        const auto text = [&](std::optional<int> b) { return b ? QString::number(*b) : QString(); };
        // Without a step the second colon is written at random, as both spellings mean a step of
        // 1.
        const QString query = u"$["_qs + text(start) + u':' + text(end) + (step || random.bounded(2) ? u":"_qs + text(step) : QString()) + u']';
        QJsonArray array;
        for (int k = 0; k < n; ++k)
            array.append(k);
        // A default QJsonValue is null and arrives in Python as None, which a Python slice takes
        // as a bound left out.
        cases.append(QJsonArray{n, start ? QJsonValue(*start) : QJsonValue(), end ? QJsonValue(*end) : QJsonValue(),
                                step ? QJsonValue(*step) : QJsonValue()});
        queries.append(query);
        given.append(valuesText(query, json(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)))));
    }
    // A step of 0 selects nothing, where Python refuses it.
    const auto printed = peerOutput(u"python3"_qs, {u"-c"_qs, u"import json, sys\n"
                                                             u"for n, a, b, c in json.load(sys.stdin):\n"
                                                             u"    print(json.dumps([] if c == 0 else list(range(n))[a:b:c], separators=(',', ':')))\n"_qs},
                                    QString::fromUtf8(QJsonDocument(cases).toJson(QJsonDocument::Compact)));
    // All cases went to a single Python process, which prints one line for each in the same order.
    // If it can't give any output, the comparison is skipped.
    if (!printed)
        QSKIP("python3 is not installed");
    // Trimming removes the line end after the last case, which would otherwise add an empty entry
    // and upset the count below.
    const QStringList expected = printed->trimmed().split(u'\n');
    QCOMPARE(expected.size(), queries.size());
    for (int i = 0; i < queries.size(); ++i)
        QVERIFY2(given[i] == expected[i], qPrintable(queries[i] + u" of "_qs + QJsonDocument(cases[i].toArray()).toJson(QJsonDocument::Compact)
                                                     + u": "_qs + given[i] + u", Python "_qs + expected[i]));
}

// Generated documents and queries of every kind of step, written in every spelling the
// dialect reads, against the oracle above.
void TestQelJSONPath::generated()
{
    // One generator serves the documents, the queries and their spelling, so the three lines of
    // each round have to keep their order for a seed to give the same cases.
    Generator g(20240);
    QueryMaker maker(g);
    Writer writer(g);
    int nonEmpty = 0;
    for (int i = 0; i < 3000; ++i) {
        const Doc doc = g.document(4, true);
        // One to three segments starting at $, with filters allowed outside and conditions nested
        // one level within them.
        const PathSpec spec = maker.path(1 + g.below(3), 2, false);
        const QString query = writer.query(spec);
        const QelJSON root = json(doc.written());
        const auto found = QelJSONPath::matches(query, root);
        // Each generated query must be accepted, so a spelling added to Writer has to be one that
        // the dialect reads.
        QVERIFY2(found, qPrintable(query + u": "_qs + found.error().message));
        // The oracle works from the PathSpec and never sees the text, so a misreading of the text
        // by the engine can't repeat itself here.
        const auto expected = Oracle(doc).select(spec, doc);
        QStringList got, wanted;
        for (const auto &match : *found)
            got << normalizedPath(match.path) + u'=' + match.value.toJSONText();
        // The expected value takes a turn through the engine's own parser and writer, so that a
        // difference in escapes or layout can't count as a wrong match.
        for (const auto &each : expected)
            wanted << oraclePath(each.way) + u'=' + json(each.doc->written()).toJSONText();
        QVERIFY2(got == wanted, qPrintable(query + u" over "_qs + doc.written() + u"\n  got    "_qs + got.join(u' ')
                                           + u"\n  wanted "_qs + wanted.join(u' ')));
        nonEmpty += !expected.isEmpty();
    }
    // The family is only tested where queries find something.
    QVERIFY2(nonEmpty > 900, qPrintable(QString::number(nonEmpty)));
}

// Descendants of descendants of a deep document grow past any memory: the query stops with a
// message instead.
void TestQelJSONPath::tooManyValues()
{
    // A chain of 200 arrays, each in the one before. The first ..* finds the 199 inner arrays, the
    // second 19,701 matches, the third 1,293,699, and the fourth would reach 63,391,251, well past
    // the limit of ten million.
    const QelJSON deep = json(QString(200, u'[') + QString(200, u']'));
    const auto found = QelJSONPath::matches(u"$..*..*..*..*"_qs, deep);
    QVERIFY(!found);
    QCOMPARE(found.error().message, u"The query reaches more than 10,000,000 values: narrow it"_qs);
    // The limit has to hold for values() as well as for matches().
    QVERIFY(!QelJSONPath::values(u"$..*..*..*..*"_qs, deep));
}

void TestQelJSONPath::values()
{
    const auto values = QelJSONPath::values(u"$.nums[1:3]", store());
    QVERIFY(values);
    // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
    QCOMPARE(*values, (QList<QelJSON>{QelJSON(1), QelJSON(2)}));
}

// The engine needs no window system, so a core application is enough to run the tests.
QTEST_GUILESS_MAIN(TestQelJSONPath)
#include "tst_qeljsonpath.moc"
