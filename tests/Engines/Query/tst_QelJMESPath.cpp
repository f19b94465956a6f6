/*
 * Evaluates JMESPath expressions over JSON text and compares the answer, or the error message,
 * with what is expected. Some expectations are fixed in the tables, some come from the compliance
 * suite on disk, and some from the jp program, whose live output is read when it is installed. The
 * plainer tests turn the outcome into one string; the suite and the generated expressions compare
 * values instead, so member order doesn't matter there. Further tests cover the nesting limit,
 * splitting at separators and the ordering of two values. Without the suite, or without jp for the
 * generated expressions, those tests are skipped, not failed.
 */
#include "Engines/Query/QelJMESPath.h"
#include "PeerProgram.h"
#include "Support/ConformanceSuite.h"

#include <QDir>
#include <QTest>

#include <algorithm>

using namespace DesktopWorkspace;

namespace {

// Stops the whole test run on JSON that doesn't parse, so a mistake in a fixture can't pass for an
// error of the evaluator. Use it only for text that is known to parse.
QelJSON json(const QString &text)
{
    auto value = QelJSON::parse(text);
    if (!value)
        qFatal("bad fixture: %s", qPrintable(value.error().message));
    return *value;
}

// The gaps matter: the second item has a null id, only the first has tags, and "c" in m has no id,
// so projections have something to drop. The key "first name" needs quotes in an expression
// because of its space.
const QString people = QStringLiteral("{\"name\":\"shop\",\"items\":[{\"id\":1,\"price\":80,\"tags\":[\"a\"]},{\"id\":null,\"price\":20},{\"id\":3,\"price\":60}],"
    "\"people\":[{\"name\":\"Ann\",\"age\":41},{\"name\":\"Bob\",\"age\":22},{\"name\":\"Cy\",\"age\":35}],"
    "\"m\":{\"a\":{\"id\":\"x\"},\"b\":{\"id\":\"y\"},\"c\":{}},\"first name\":\"F\"}");

// The compact result, or "error: " and the message.
QString run(const QString &expression, const QString &input, int depth = 0)
{
    // The depth is the nesting level the evaluation starts at, so a test can begin near the limit
    // without writing a long expression.
    const auto result = evaluateJMESPath(expression, json(input), depth);
    return result ? result->toJSONText() : u"error: "_qs + result.error().message;
}

// GitHub issues as the JSON query tool is given them.
const QString issues = QStringLiteral(
    "[{\"number\":12,\"state\":\"open\",\"size\":20,\"title\":\"Crash on start\",\"labels\":[{\"name\":\"bug\"},{\"name\":\"p1\"}],"
    "\"reactions\":{\"+1\":3,\"heart\":1},\"comments\":4},"
    "{\"number\":15,\"state\":\"closed\",\"size\":8,\"title\":\"Docs typo\",\"labels\":[{\"name\":\"docs\"}],"
    "\"reactions\":{\"+1\":0,\"heart\":0},\"comments\":1},"
    "{\"number\":19,\"state\":\"open\",\"size\":15,\"title\":\"Slow query\",\"labels\":[],"
    "\"reactions\":{\"+1\":7},\"comments\":9}]");

// `levels` calls of to_string nested around "@": the innermost "@" is `levels` deep.
QString nestedCalls(int levels)
{
    return u"to_string("_qs.repeated(levels) + u'@' + u")"_qs.repeated(levels);
}


// Whether two values are the same JSON: numbers by value, object members in any order.
bool sameValue(const QelJSON &a, const QelJSON &b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case QelJSON::Kind::Null: return true;
    case QelJSON::Kind::Bool: return a.toBool() == b.toBool();
    case QelJSON::Kind::Number: return a.toNumber() == b.toNumber();
    case QelJSON::Kind::String: return a.toString() == b.toString();
    case QelJSON::Kind::Array:
        // The form of std::equal with both ends also compares the lengths, so an array that is
        // only the start of the other isn't equal to it.
        return std::equal(a.items().begin(), a.items().end(), b.items().begin(), b.items().end(), sameValue);
    case QelJSON::Kind::Object:
        // Looking up a's members in b is enough once the sizes agree: with distinct keys, b then
        // has no member left over.
        return a.size() == b.size() && std::all_of(a.members().begin(), a.members().end(), [&](const QelJSON::Member &member) {
                   const QelJSON *other = b.find(member.key.toString());
                   return other && sameValue(member.value, *other);
               });
    }
    return false;
}

// The JMESPath compliance cases beside the sources, where they are.
QString complianceFolder()
{
    // An empty result means that the suite isn't there; compliance_data then skips.
    return conformanceSuite(u"jmespath"_qs);
}

// An EC2 describe-instances response, cut down: two reservations, three instances, two of
// them running.
const QString instances = QStringLiteral(
    "{\"Reservations\":[{\"ReservationId\":\"r-1\",\"Instances\":["
    "{\"InstanceId\":\"i-0a1\",\"InstanceType\":\"t3.micro\",\"State\":{\"Code\":16,\"Name\":\"running\"},"
    "\"Tags\":[{\"Key\":\"Name\",\"Value\":\"web-1\"},{\"Key\":\"env\",\"Value\":\"prod\"}]},"
    "{\"InstanceId\":\"i-0a2\",\"InstanceType\":\"t3.large\",\"State\":{\"Code\":80,\"Name\":\"stopped\"},"
    "\"Tags\":[{\"Key\":\"Name\",\"Value\":\"batch\"}]}]},"
    "{\"ReservationId\":\"r-2\",\"Instances\":["
    "{\"InstanceId\":\"i-0b1\",\"InstanceType\":\"m5.xlarge\",\"State\":{\"Code\":16,\"Name\":\"running\"},"
    "\"Tags\":[{\"Key\":\"Owner\",\"Value\":\"ann\"},{\"Key\":\"Name\",\"Value\":\"db\"}]}]}]}");

// Expressions made from parts, each over the documents below, for the comparison with jp.
// jp gives an object's values in no fixed order, so "*" is over objects of one member or
// under an order-blind function.
QStringList generatedExpressions()
{
    // Ten bases with ten tails make 100 expressions, and the ten added at the end bring them to
    // 110. Small differences in the tails change the meaning: a[*][0] takes the first entry of
    // each element, while a[*] | [0] takes the first element of the whole projection.
    const QStringList bases{u"a"_qs, u"a[*]"_qs, u"a[]"_qs, u"a[?n > `1`]"_qs, u"a[1:]"_qs, u"a[::-1]"_qs,
                            u"o.q.*"_qs, u"(a[*])"_qs, u"a[*].b[*]"_qs, u"a[].b[]"_qs};
    const QStringList tails{QString(), u".n"_qs, u".[n, s]"_qs, u".{n: n, t: b}"_qs, u"[0]"_qs, u" | [0]"_qs,
                            u" | length(@)"_qs, u".b[0]"_qs, u"[]"_qs, u" | [].[n]"_qs};
    QStringList made;
    for (const QString &base : bases) {
        for (const QString &tail : tails)
            made.append(base + tail);
    }
    // The filter after o.* hides the order of its values. In the first document they are 1, an
    // object and a list, none of them a number above 1, so the answer is empty; in the second they
    // are null and 3, and only 3 is left.
    made << u"sort_by(a, &n)[*].s"_qs << u"max_by(a, &n).s"_qs << u"a[?contains(s, 'x')].n"_qs
         << u"length(a[?n > `1`])"_qs << u"a[?!(n == `1`)] | [*].s"_qs << u"not_null(a[5], o.p, 'none')"_qs
         << u"{first: a[0].n, rest: a[1:].n}"_qs << u"a[?n >= `2` && s != 'y'].s"_qs << u"o.* | [?@ > `1`]"_qs
         << u"length(o.*)"_qs;
    return made;
}

// The first document is regular apart from a last element without n or b. The second mixes a list,
// a null, an object and a number in a. The third swaps the shapes: a is an object and o a list, so
// projections meet a value of the wrong kind.
const QStringList generatedDocuments{
    u"{\"a\":[{\"n\":1,\"s\":\"x\",\"b\":[1,2]},{\"n\":3,\"s\":\"y\",\"b\":[]},{\"n\":2,\"s\":\"xx\",\"b\":[[3],4]},{\"s\":\"z\"}],"
    "\"o\":{\"p\":1,\"q\":{\"n\":5},\"r\":[2]}}"_qs,
    u"{\"a\":[[{\"n\":1}],null,{\"n\":2,\"s\":\"x\"},5],\"o\":{\"p\":null,\"q\":3}}"_qs,
    u"{\"a\":{\"n\":1},\"o\":[1,2]}"_qs,
};

} // namespace

class TestQelJMESPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void evaluates_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");

        QTest::addRow("current node") << "@" << people << json(people).toJSONText();
        // A blank expression counts as the current value and isn't an error.
        QTest::addRow("empty expression") << "  \n" << "[1]" << "[1]";
        QTest::addRow("length of the current value") << "length(@)" << "[1,2,3]" << "3";
        QTest::addRow("space before parenthesis") << "length (@)" << "[1,2,3]" << "3";
        QTest::addRow("pipe") << "items | [0] | id" << people << "1";
        QTest::addRow("pipe of paths") << "people[0] | name" << people << "\"Ann\"";
        QTest::addRow("literal object") << "`{\"a\": [1]}`" << "null" << "{\"a\":[1]}";
        // C++ takes one level of backslashes: the expression reads 'it\'s', where \' becomes a
        // plain quote. In the next row \n stays a backslash and an n, so the JSON answer shows the
        // backslash doubled.
        QTest::addRow("raw string with quote") << "'it\\'s'" << "null" << "\"it's\"";
        QTest::addRow("raw string keeps other escapes") << "'a\\nb'" << "null" << "\"a\\\\nb\"";
        QTest::addRow("hash in written order") << "{name: name, n: length(items)}" << people << "{\"name\":\"shop\",\"n\":3}";
        QTest::addRow("hash keys lose quotes") << "{\"k\": name}" << people << "{\"k\":\"shop\"}";
        QTest::addRow("list keeps nulls") << "[name, missing]" << people << "[\"shop\",null]";
        // Over an object a missing name becomes a null entry, as in the row before, but over null
        // the whole list gives null.
        QTest::addRow("list on null is null") << "[name, missing]" << "null" << "null";
        // A number in brackets is an index; it doesn't build a list of one.
        QTest::addRow("single element list is a path") << "[0]" << "[5,6]" << "5";
        QTest::addRow("quoted identifier") << "\"first name\"" << people << "\"F\"";
        // A multi-select after a path, as jp 0.2 answers on the same document (jp writes an
        // object's members sorted; here they keep the written order).
        const QString releases = QStringLiteral(
            "{\"repository\":{\"name\":\"quill\",\"stargazerCount\":42,\"releases\":{\"nodes\":["
            "{\"tagName\":\"v2.0\",\"isPrerelease\":false,\"author\":null},"
            "{\"tagName\":\"v2.1-rc1\",\"isPrerelease\":true,\"author\":{\"login\":\"ann\"}}]}}}");
        QTest::addRow("hash after a projection") << "repository.releases.nodes[*].{tag: tagName}" << releases
                                                 << "[{\"tag\":\"v2.0\"},{\"tag\":\"v2.1-rc1\"}]";
        QTest::addRow("hash after a path") << "repository.{n: name, s: stargazerCount}" << releases
                                           << "{\"n\":\"quill\",\"s\":42}";
        QTest::addRow("list after a projection") << "repository.releases.nodes[*].[tagName, isPrerelease]" << releases
                                                 << "[[\"v2.0\",false],[\"v2.1-rc1\",true]]";
        // The first release has a null author, so the hash gives null for it and the projection
        // drops that; only ann's is left.
        QTest::addRow("projection drops null selections") << "repository.releases.nodes[*].author.{who: login}"
                                                          << releases << "[{\"who\":\"ann\"}]";
        QTest::addRow("hash after a missing path") << "repository.missing.{n: name}" << releases << "null";
        QTest::addRow("hash with a call after a projection")
            << "repository.releases.nodes[*].{tag: tagName, n: length(tagName)}" << releases
            << "[{\"tag\":\"v2.0\",\"n\":4},{\"tag\":\"v2.1-rc1\",\"n\":8}]";
        QTest::addRow("quoted identifier on an array") << "\"a\"" << "[1]" << "null";
        QTest::addRow("filter") << "people[?age > `30`].name" << people << "[\"Ann\",\"Cy\"]";
        QTest::addRow("projection drops nulls") << "items[*].id" << people << "[1,3]";
        QTest::addRow("index") << "items[0].id" << people << "1";
        QTest::addRow("index without match") << "items[1].id" << people << "null";
        // Flattening opens one level: [1] and [2,[3]] are joined, while the inner [3] stays a
        // list. The next row shows that nulls go both beside the lists and inside them.
        QTest::addRow("flatten one level") << "items[]" << "{\"items\":[[1],[2,[3]]]}" << "[1,2,[3]]";
        QTest::addRow("flatten drops nulls") << "items[]" << "{\"items\":[null,[1],2,[null]]}" << "[1,2]";
        QTest::addRow("ampersand in a raw string") << "people[?name == 'a&b']" << people << "[]";
        QTest::addRow("abs") << "abs(`-1.5`)" << "null" << "1.5";
        QTest::addRow("slice") << "items[0:2]" << "{\"items\":[1,2,3]}" << "[1,2]";
        QTest::addRow("wildcard over object") << "*.id" << "{\"a\":{\"id\":\"x\"},\"b\":{\"id\":\"y\"},\"c\":{}}" << "[\"x\",\"y\"]";
        QTest::addRow("sort numbers") << "sort(`[3,1,2]`)" << "null" << "[1,2,3]";
        // The emoji is U+1F600, stored in UTF-16 as D83D DE00. Comparing 16-bit units would put it
        // before U+FFFF; comparing code points puts it after.
        QTest::addRow("sort strings by scalar") << "sort(`[\"b\",\"\\ud83d\\ude00\",\"\\uffff\",\"a\"]`)" << "null"
                                               << "[\"a\",\"b\",\"\uffff\",\"\U0001F600\"]";
        QTest::addRow("min") << "min(`[3,1,2]`)" << "null" << "1";
        // An empty array has no maximum and no average, so these are null, while its sum is 0.
        QTest::addRow("max of empty") << "max(`[]`)" << "null" << "null";
        QTest::addRow("avg of empty") << "avg(`[]`)" << "null" << "null";
        QTest::addRow("avg") << "avg(`[1,2]`)" << "null" << "1.5";
        QTest::addRow("sum of empty") << "sum(`[]`)" << "null" << "0";
        QTest::addRow("sort_by") << "sort_by(people, &age) | [*].name" << people << "[\"Bob\",\"Cy\",\"Ann\"]";
        // Both elements with k 1 keep their written order, a before c; an unstable sort could swap
        // them.
        QTest::addRow("sort_by is stable") << "sort_by(`[{\"k\":1,\"v\":\"a\"},{\"k\":0,\"v\":\"b\"},{\"k\":1,\"v\":\"c\"}]`, &k)"
                                           << "null" << "[{\"k\":0,\"v\":\"b\"},{\"k\":1,\"v\":\"a\"},{\"k\":1,\"v\":\"c\"}]";
        QTest::addRow("contains substring") << "contains('abc', 'b')" << "null" << "true";
        QTest::addRow("contains empty string") << "contains('abc', '')" << "null" << "true";
        QTest::addRow("contains a number in a string") << "contains('a1', `1`)" << "null" << "false";
        QTest::addRow("contains element") << "contains(`[1, 2]`, `2`)" << "null" << "true";
        QTest::addRow("reverse string") << "reverse('abc')" << "null" << "\"cba\"";
        // The four code points come out in opposite order. The emoji's surrogate pair stays
        // together, but the combining accent now stands before the e it belonged to.
        QTest::addRow("reverse keeps code points whole") << "reverse('a\U0001F600e\u0301')" << "null" << "\"\u0301e\U0001F600a\"";
        // One each for e, the accent and the emoji. UTF-16 units would make 4 and visible
        // characters 2.
        QTest::addRow("length counts code points") << "length('e\u0301\U0001F600')" << "null" << "3";
        QTest::addRow("strings equal as written") << "['\u00e9' == 'e\u0301', 'e\u0301' == 'e\u0301']" << "{}" << "[false,true]";
        // The decomposed form starts with U+0065, f is U+0066 and the composed letter is U+00E9,
        // so the two spellings end up on either side of f.
        QTest::addRow("sort by code point, not normalized") << "sort(['\u00e9', 'e\u0301', 'f'])" << "{}"
                                                            << "[\"e\u0301\",\"f\",\"\u00e9\"]";
        // to_number gives null, not an error, for text it doesn't take as a number: a space in
        // front and hexadecimal fail, an exponent passes.
        QTest::addRow("to_number leading space") << "to_number(' 1')" << "null" << "null";
        QTest::addRow("to_number exponent") << "to_number('1e3')" << "null" << "1000";
        QTest::addRow("to_number hexadecimal") << "to_number('0x10')" << "null" << "null";
        QTest::addRow("to_string") << "to_string(`[1, {\"a\": 2}]`)" << "null" << "\"[1,{\\\"a\\\":2}]\"";
        QTest::addRow("type") << "type(`true`)" << "null" << "\"boolean\"";
        QTest::addRow("keys") << "keys(m)" << people << "[\"a\",\"b\",\"c\"]";
        QTest::addRow("values") << "values(`{\"a\":1,\"b\":[2]}`)" << "null" << "[1,[2]]";
        QTest::addRow("starts_with") << "starts_with(name, 'sh')" << people << "true";
        QTest::addRow("ends_with") << "ends_with(name, 'x')" << people << "false";
        QTest::addRow("join") << "join(', ', people[*].name)" << people << "\"Ann, Bob, Cy\"";
        QTest::addRow("not_null") << "not_null(missing, `null`, name)" << people << "\"shop\"";
        QTest::addRow("not_null all null") << "not_null(missing)" << people << "null";
        // to_string leaves a string as it is, so the innermost call makes "1" and the other 30 add
        // no more quotes. @ sits at depth 31, the deepest level allowed; fails_data has the row
        // one deeper.
        QTest::addRow("depth 31 succeeds") << nestedCalls(31) << "1" << "\"1\"";
    }
    void evaluates()
    {
        QFETCH(QString, expression);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(run(expression, input), expected);
    }

    void fails_data()
    {
        // The messages are compared word for word over the people document, so a change of wording
        // in the evaluator has to be made here as well.
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("message");

        QTest::addRow("or without a right side") << "a ||" << "Use an expression on each side of ||.";
        QTest::addRow("trailing pipe") << "a |" << "A pipe needs an expression on each side.";
        QTest::addRow("one-key hash") << "{a}" << "Invalid multiselect object.";
        QTest::addRow("empty hash") << "{}" << "Invalid multiselect object.";
        QTest::addRow("and without a left side") << "&& b" << "Use an expression on each side of &&.";
        QTest::addRow("open call") << "length(a" << u"Missing \u201C)\u201D."_qs;
        // The call runs with items as its current value, so the array check passes and the
        // complaint is about its elements, which are objects.
        QTest::addRow("call inside a path") << "items.sort(@)" << "Use a homogeneous array of numbers or strings.";
        // The people document is an object, which sort refuses. The index after the call must pass
        // that error on and not turn it into null.
        QTest::addRow("call then a path passes its error") << "sort(@)[0]" << "sort requires an array.";
        QTest::addRow("unknown function") << "unknown_function(`1`)" << "Function 'unknown_function' is not supported by the core evaluator.";
        QTest::addRow("unknown function with failing argument") << "abs(a ||)" << "Use an expression on each side of ||.";
        QTest::addRow("length without argument") << "length()" << "Missing function argument.";
        QTest::addRow("too many arguments") << "abs(`1`, `2`)" << "abs takes 1 argument.";
        QTest::addRow("contains on object") << "contains(`{\"a\":1}`, 'a')" << "contains requires an array or string.";
        QTest::addRow("reverse number") << "reverse(`5`)" << "reverse requires an array or string.";
        // Positions in these messages count from 1: the = is the third character of "a = b".
        QTest::addRow("single equals") << "a = b" << "Use == to compare, at position 3.";
        QTest::addRow("unexpected token") << "a.[b" << u"Missing \u201C]\u201D."_qs;
        QTest::addRow("dot before a literal") << "a.`1`" << u"Unexpected \u201C`1`\u201D at position 3."_qs;
        QTest::addRow("quoted function name") << "\"length\"(@)" << "A function name can't be quoted, at position 1.";
        QTest::addRow("slice step zero") << "items[::0]" << "A slice's step can't be 0.";
        QTest::addRow("expression reference as a value") << "&a" << "An & expression can only be an argument of sort_by, min_by, max_by or map.";
        QTest::addRow("unterminated raw string") << "'abc" << "Missing the closing ' of the raw string at position 1.";
        QTest::addRow("missing argument") << "contains('a')" << "Missing function argument.";
        QTest::addRow("length of number") << "length(`1`)" << "length requires an array, object or string.";
        QTest::addRow("keys of array") << "keys(`[]`)" << "keys requires an object.";
        QTest::addRow("values of string") << "values('a')" << "values requires an object.";
        QTest::addRow("sort of object") << "sort(`{}`)" << "sort requires an array.";
        QTest::addRow("max of string") << "max('a')" << "max requires an array.";
        QTest::addRow("mixed sort") << "sort(`[1, \"a\"]`)" << "Use a homogeneous array of numbers or strings.";
        QTest::addRow("sum of strings") << "sum(`[\"a\"]`)" << "Numeric array required.";
        QTest::addRow("avg of object") << "avg(`{}`)" << "avg requires an array.";
        QTest::addRow("sort_by without key") << "sort_by(`[]`, a)" << "Use sort_by(array, &field).";
        QTest::addRow("sort_by of object") << "sort_by(`{}`, &a)" << "Use sort_by(array, &field).";
        QTest::addRow("starts_with number") << "starts_with(`1`, 'a')" << "String arguments required.";
        QTest::addRow("ends_with number suffix") << "ends_with('a', `1`)" << "String arguments required.";
        QTest::addRow("join without separator") << "join(`1`, `[]`)" << "join requires a separator and string array.";
        QTest::addRow("join of numbers") << "join(',', `[1]`)" << "join requires a separator and string array.";
        // One call more than the deepest row that evaluates_data accepts.
        QTest::addRow("depth 32") << nestedCalls(32) << "Expression nesting limit reached.";
    }
    void fails()
    {
        QFETCH(QString, expression);
        QFETCH(QString, message);
        // A query that succeeds gives JSON without the "error: " prefix, so an expression wrongly
        // accepted fails here too.
        QCOMPARE(run(expression, people), u"error: "_qs + message);
    }

    void passesOtherErrorsThrough()
    {
        // A literal's parse error keeps its position, which the query tool turns into a column.
        const QString literal = run(u"`{a}`"_qs, u"null"_qs);
        QVERIFY2(literal.startsWith(u"error: ") && literal.contains(u"position 1"), qPrintable(literal));
        // A malformed expression says where it goes wrong.
        QCOMPARE(run(u"..["_qs, u"null"_qs), u"error: Unexpected \u201C.\u201D at position 1."_qs);
    }

    void depthIsCounted()
    {
        QCOMPARE(run(u"@"_qs, u"1"_qs, jmesPathMaximumDepth), u"1"_qs);
        QCOMPARE(run(u"@"_qs, u"1"_qs, jmesPathMaximumDepth + 1), u"error: Expression nesting limit reached."_qs);
        // Each pipe piece is one level deeper: two pieces at depth 30 reach 31.
        QCOMPARE(run(u"@ | @"_qs, u"1"_qs, jmesPathMaximumDepth - 1), u"1"_qs);
        // Started at the limit, the pipe puts its pieces one past it and fails, although a plain @
        // passes there.
        QCOMPARE(run(u"@ | @"_qs, u"1"_qs, jmesPathMaximumDepth), u"error: Expression nesting limit reached."_qs);
    }

    // Each query over the issues, with the answer jp 0.2.1 gives (`jp -c`, which writes object
    // members sorted by key); jp is run on the same query when it is installed.
    void agreesWithJp_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("jp");
        QTest::addRow("quoted name in a projection") << "[*].reactions.\"+1\"" << "[3,0,7]";
        QTest::addRow("quoted name in a path") << "[0].reactions.\"+1\"" << "3";
        // Sizes 20, 8 and 15 against 15: equal isn't greater, so the last is false. big comes
        // before n because the answer is compared with its keys sorted.
        QTest::addRow("comparison in a hash") << "[*].{n: number, big: size > `15`}"
                                              << "[{\"big\":true,\"n\":12},{\"big\":false,\"n\":15},{\"big\":false,\"n\":19}]";
        QTest::addRow("comparison of a call") << "length(@) > `2`" << "true";
        QTest::addRow("equality outside a filter") << "[0].state == 'open'" << "true";
        // An ordering operator with strings on both sides gives null and no error.
        QTest::addRow("ordering of strings is null") << "[0].state < 'z'" << "null";
        QTest::addRow("contains in a filter") << "[?contains(labels[*].name, 'bug')].number" << "[12]";
        QTest::addRow("function in a filter, then a field") << "[?starts_with(title, 'S')].title" << "[\"Slow query\"]";
        QTest::addRow("sort_by piped") << "sort_by(@, &size) | [*].number" << "[15,19,12]";
        QTest::addRow("max_by") << "max_by(@, &comments)" << "{\"comments\":9,\"labels\":[],\"number\":19,\"reactions\":{\"+1\":7},\"size\":15,\"state\":\"open\",\"title\":\"Slow query\"}";
        QTest::addRow("min_by piped") << "min_by(@, &size) | number" << "15";
        QTest::addRow("multi-select list at the root") << "[*].[number,state]"
                                                       << "[[12,\"open\"],[15,\"closed\"],[19,\"open\"]]";
        QTest::addRow("filter on a field") << "[?state == 'open'].title" << "[\"Crash on start\",\"Slow query\"]";
        QTest::addRow("filter then pipe") << "[?size >= `15`].number | [0]" << "12";
        QTest::addRow("number equality in a filter") << "[?size == `15`].number" << "[19]";
        QTest::addRow("number equality outside a filter") << "[0].size == `20`" << "true";
        QTest::addRow("function filter, then pipe") << "[?contains(title, 'query')] | [0].number" << "19";
        QTest::addRow("call, then a projection") << "sort_by(@, &size)[*].number" << "[15,19,12]";
        QTest::addRow("max_by, then a field") << "max_by(@, &comments).number" << "19";
        QTest::addRow("nested calls, then an index") << "reverse(sort_by(@, &size))[0].number" << "12";
        QTest::addRow("and in a filter") << "[?state == 'open' && size > `15`].number" << "[12]";
        QTest::addRow("or in a filter") << "[?size < `10` || comments > `5`].number" << "[15,19]";
        QTest::addRow("not in a filter") << "[?!contains(title, 'query')].number" << "[12,15]";
        // Issue 12 passes with size 20 and 4 comments. Issue 15 is closed but has 1 comment, and
        // issue 19 is open with size 15, so neither gets through.
        QTest::addRow("grouped condition") << "[?(state == 'closed' || size > `18`) && comments > `2`].number" << "[12]";
        QTest::addRow("or as a default") << "[0].missing || 'none'" << "\"none\"";
        QTest::addRow("not of a list") << "!([0].labels)" << "false";
        // && returns one of its operands, not a boolean. An empty list counts as false, so the
        // left side itself is the answer. In the next row the left side is 0, which counts as
        // true, and the right side is returned.
        QTest::addRow("and stops at an empty list") << "[2].labels && [0].number" << "[]";
        QTest::addRow("zero is truthy") << "[1].reactions.\"+1\" && [0].number" << "12";
        QTest::addRow("length in code points") << "length('e\u0301\U0001F600')" << "3";
        QTest::addRow("sort by code point") << "sort(['\u00e9', 'e\u0301', 'f'])" << "[\"e\u0301\",\"f\",\"\u00e9\"]";
        QTest::addRow("no normalization in equality") << "'\u00e9' == 'e\u0301'" << "false";
        QTest::addRow("every string contains the empty one") << "[?contains(title, '')].number" << "[12,15,19]";
    }
    void agreesWithJp()
    {
        QFETCH(QString, expression);
        QFETCH(QString, jp);
        const auto result = evaluateJMESPath(expression, json(issues));
        QVERIFY2(result, qPrintable(result ? QString() : result.error().message));
        // jp writes object members sorted by key.
        QCOMPARE(QelJSON::sortedKeys(*result).toJSONText(), jp);
        // The recorded answer has been checked by now, so without jp the row still tests the
        // evaluator before it is marked as skipped. With jp, the live answer guards the recorded
        // one.
        const auto peer = peerOutput(u"jp"_qs, {u"-c"_qs, expression}, issues);
        if (!peer)
            QSKIP("jp is not installed");
        QCOMPARE(peer->trimmed(), jp);
    }

    void nestedNotNullStaysLinear()
    {
        // Thirty levels that each evaluated their first argument twice would take 2^30 steps.
        const QString expression = u"not_null("_qs.repeated(30) + u"missing"_qs + u")"_qs.repeated(30);
        QCOMPARE(run(expression, people), u"null"_qs);
    }

    void splitsAtTopLevel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");

        // No text still makes one piece, an empty one.
        QTest::addRow("empty") << "" << QStringList{u""_qs};
        QTest::addRow("trimmed") << " a , b " << QStringList{u"a"_qs, u"b"_qs};
        QTest::addRow("brackets") << "f(a, b), [c, d], {e: f}" << QStringList{u"f(a, b)"_qs, u"[c, d]"_qs, u"{e: f}"_qs};
        // Commas inside the three kinds of quotes don't split, and the escaped quote in the second
        // piece doesn't end it.
        QTest::addRow("quotes") << "'a,b', \"c,\\\"d\", `[1,2]`" << QStringList{u"'a,b'"_qs, u"\"c,\\\"d\""_qs, u"`[1,2]`"_qs};
        // The first bracket closes one that was never opened, taking the level to -1. Both commas
        // lie there, not at level 0, and the last bracket brings the level back only after them,
        // so the text stays whole.
        QTest::addRow("below zero") << "a), b, (c" << QStringList{u"a), b, (c"_qs};
    }
    void splitsAtTopLevel()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(splitTopLevel(text, u','), pieces);
    }

    void orders()
    {
        QVERIFY(jmesOrdering(QelJSON(2), QelJSON(10)));
        // Code points as written: "e" and a combining acute come before the precomposed "é".
        QVERIFY(jmesOrdering(QelJSON(u"e\u0301"_qs), QelJSON(u"\u00e9"_qs)));
        // The reverse must be false, or a sort built on this ordering would have no definite
        // answer.
        QVERIFY(!jmesOrdering(QelJSON(u"\u00e9"_qs), QelJSON(u"e\u0301"_qs)));
        // A number against a string compares as the empty string.
        QVERIFY(jmesOrdering(QelJSON(5), QelJSON(u"a"_qs)));
        QVERIFY(!jmesOrdering(QelJSON(u"a"_qs), QelJSON(5)));
    }

    // Every case of JMESPath's compliance suite: a value is the suite's value or a refusal,
    // and an expression the suite calls an error is never answered.
    void compliance_data()
    {
        const QString folder = complianceFolder();
        if (folder.isEmpty())
            QSKIP("The JMESPath compliance cases (../shared/conformance/jmespath) are not beside the sources");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("isError");
        const QStringList files = QDir(folder).entryList({u"*.json"_qs}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            // Each file is an array of groups, and a group has one input document and a list of
            // cases run over it.
            const auto groups = QelJSON::parse(conformanceFileText(folder + u'/' + file));
            QVERIFY2(groups && groups->isArray(), qPrintable(file));
            int number = 0;
            for (const QelJSON &group : groups->items()) {
                // A group without an input is run over null.
                const QelJSON given = group.find(u"given") ? *group.find(u"given") : QelJSON();
                for (const QelJSON &each : group.find(u"cases")->items()) {
                    // Counted before the skip below, so the number in a row's name is the case's
                    // place in its file.
                    ++number;
                    // find gives a pointer, so a case whose result is JSON null still has a
                    // result; only a case with neither member is skipped.
                    const QelJSON *result = each.find(u"result");
                    const QelJSON *error = each.find(u"error");
                    if (!result && !error)
                        continue;
                    const QString expression = each.find(u"expression")->toString();
                    QTest::addRow("%s %d: %s", qPrintable(file), number, qPrintable(expression))
                        << expression << given.toJSONText() << (result ? result->toJSONText() : QString()) << bool(error);
                }
            }
        }
    }
    void compliance()
    {
        QFETCH(QString, expression);
        QFETCH(QString, given);
        QFETCH(QString, result);
        QFETCH(bool, isError);
        const auto found = evaluateJMESPath(expression, json(given));
        // An error case is met by any refusal; the kind of error and its wording aren't compared.
        if (isError) {
            QVERIFY2(!found, qPrintable(u"accepted an expression the suite calls an error, giving "_qs + found->toJSONText()));
            return;
        }
        // A refusal is logged and counted but doesn't fail the row, so unsupported parts of the
        // language show up in the total printed at the end. A wrong value does fail.
        if (!found) {
            ++m_refused;
            qInfo("refused: %s (%s)", qPrintable(expression), qPrintable(found.error().message));
            return;
        }
        QVERIFY2(sameValue(*found, json(result)),
                 qPrintable(u"gave "_qs + found->toJSONText() + u", the suite says "_qs + result));
        ++m_right;
    }

    // The queries of a user on an EC2 describe-instances response, each with jp's answer
    // (jp 0.2.1, `jp -c`); jp is run on the same query when it is installed.
    void agreesWithJpOnInstances_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("jp");
        // The filter gives one list per reservation, here one running instance in each, and []
        // joins them before InstanceId is read. i-0a2 is stopped.
        QTest::addRow("running ids") << "Reservations[].Instances[?State.Name=='running'][].InstanceId"
                                     << "[\"i-0a1\",\"i-0b1\"]";
        QTest::addRow("multiselect list after the filter")
            << "Reservations[].Instances[?State.Name=='running'][].[InstanceId, InstanceType]"
            << "[[\"i-0a1\",\"t3.micro\"],[\"i-0b1\",\"m5.xlarge\"]]";
        QTest::addRow("length of the running ones") << "length(Reservations[].Instances[?State.Code==`16`][])" << "2";
        QTest::addRow("projection of projections stays nested") << "Reservations[*].Instances[*].InstanceId"
                                                                << "[[\"i-0a1\",\"i-0a2\"],[\"i-0b1\"]]";
        // Counts the two inner lists, one per reservation, not the three instances in them.
        QTest::addRow("instances per reservation") << "length(Reservations[*].Instances[*])" << "2";
        QTest::addRow("starts_with in a filter") << "Reservations[0].Instances[0].Tags[?starts_with(Key,'N')]"
                                                 << "[{\"Key\":\"Name\",\"Value\":\"web-1\"}]";
        QTest::addRow("pipe, then a list per element") << "Reservations[].Instances[] | [].[InstanceId]"
                                                       << "[[\"i-0a1\"],[\"i-0a2\"],[\"i-0b1\"]]";
        // The pipe inside the hash closes the filter's projection, so [0] takes the first matching
        // tag and not an entry of each. The third instance has Owner as its first tag, so taking
        // Tags[0] without the filter would give ann.
        QTest::addRow("name tag of each instance")
            << "Reservations[].Instances[].{id: InstanceId, name: Tags[?Key=='Name'] | [0].Value}"
            << "[{\"id\":\"i-0a1\",\"name\":\"web-1\"},{\"id\":\"i-0a2\",\"name\":\"batch\"},{\"id\":\"i-0b1\",\"name\":\"db\"}]";
        // After the pipe [0] works on the finished list of lists and gives the first reservation's
        // ids; without the pipe it would be applied inside the projection.
        QTest::addRow("pipe stops the projection") << "Reservations[*].Instances[*].InstanceId | [0]"
                                                   << "[\"i-0a1\",\"i-0a2\"]";
        QTest::addRow("sorted types") << "sort(Reservations[].Instances[].InstanceType)"
                                      << "[\"m5.xlarge\",\"t3.large\",\"t3.micro\"]";
    }
    void agreesWithJpOnInstances()
    {
        QFETCH(QString, expression);
        QFETCH(QString, jp);
        const auto result = evaluateJMESPath(expression, json(instances));
        QVERIFY2(result, qPrintable(result ? QString() : result.error().message));
        QCOMPARE(QelJSON::sortedKeys(*result).toJSONText(), jp);
        const auto peer = peerOutput(u"jp"_qs, {u"-c"_qs, expression}, instances);
        if (!peer)
            QSKIP("jp is not installed");
        QCOMPARE(peer->trimmed(), jp);
    }

    // Expressions put together from parts, each over a few documents, beside jp: the same
    // value, or a refusal where jp refuses too.
    void agreesWithJpOnGeneratedExpressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("document");
        // 110 expressions over three documents make 330 rows.
        for (const QString &expression : generatedExpressions()) {
            for (int document = 0; document < int(generatedDocuments.size()); ++document)
                QTest::addRow("%s on document %d", qPrintable(expression), document) << expression << document;
        }
    }
    void agreesWithJpOnGeneratedExpressions()
    {
        QFETCH(QString, expression);
        QFETCH(int, document);
        const QString &text = generatedDocuments[document];
        // jp comes first here because nothing is recorded: without it there is no answer to
        // compare with.
        const auto peer = peerOutput(u"jp"_qs, {u"-c"_qs, expression}, text);
        if (!peer)
            QSKIP("jp is not installed");
        const auto result = evaluateJMESPath(expression, json(text));
        // A null answer is the text null, which parses; an empty output doesn't, and that tells a
        // refusal from a null.
        const auto answer = QelJSON::parse(*peer);
        if (!answer) {
            // jp writes its error on the standard error and nothing on the standard output.
            QVERIFY2(!result, qPrintable(u"jp refuses, the evaluator gives "_qs + (result ? result->toJSONText() : QString())));
            return;
        }
        QVERIFY2(result, qPrintable(u"refused ("_qs + (result ? QString() : result.error().message) + u"), jp gives "_qs
                                    + peer->trimmed()));
        // Compared by value, since jp sorts the members of an object and the evaluator keeps the
        // written order.
        QVERIFY2(sameValue(*result, *answer), qPrintable(u"gave "_qs + result->toJSONText() + u", jp gives "_qs + peer->trimmed()));
    }

    void cleanupTestCase()
    {
        // Both counts stay 0 when the suite is missing or no compliance row ran, and then nothing
        // is printed. A row with a wrong value is in neither count.
        if (m_right + m_refused > 0)
            qInfo("JMESPath compliance: %d values right, %d refused (allowed)", m_right, m_refused);
    }

private:
    // Qt Test runs the rows on the same object, so the counts add up across the compliance rows
    // until cleanupTestCase prints them.
    int m_right = 0;
    int m_refused = 0;
};

QTEST_GUILESS_MAIN(TestQelJMESPath)
#include "tst_QelJMESPath.moc"
