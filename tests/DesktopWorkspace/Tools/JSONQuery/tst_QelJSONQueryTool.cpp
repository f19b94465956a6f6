/*
 * Checks the JSON query logic without any window: documents and queries go through evaluate(), and
 * the returned Result is compared field by field, from text, count and line numbers to error
 * columns. The helpers at the top turn JSON and examples into strings that compare easily. Most
 * slots take their rows from the _data() slot of the same name, which Qt Test calls first. The
 * later slots test the parts that feed the screen around the result: the root summary, key
 * suggestions and example queries. Tests share constants only, so they can run in any order.
 */
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQueryTool.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelJSONQueryTool;

namespace {

// Kept on one line with two elements, so "length" rows expect 2 and the root summary reads "2
// orders" wherever this document is used.
const QString orders = QStringLiteral("{\"orders\":[{\"id\":\"a\"},{\"id\":\"b\"}]}");

// JSONPath is the default language; passing true for the last argument evaluates the query as
// JMESPath.
Result run(const QString &text, const QString &query, bool jmes = false)
{
    return evaluate(Input{text, query, jmes});
}

// Builds expected values through the same writer with a two-space indent, so rows can state
// compact JSON. The parse result is dereferenced unchecked, so the argument must be valid JSON.
QString pretty(const QString &json)
{
    QString text;
    QelJSON::write(*QelJSON::parse(json), text, QStringView(u"  "));
    return text;
}

// Flattens each example to "query | note", so a whole list compares in one QCOMPARE, order
// included.
QStringList exampleTexts(const QList<QelTryExample> &examples)
{
    QStringList texts;
    for (const QelTryExample &example : examples)
        texts.append(example.query + u" | "_qs + example.note);
    return texts;
}

// For valid literals only: the parse result is dereferenced without a check.
QelJSON json(const QString &text)
{
    return *QelJSON::parse(text);
}

} // namespace

class tst_QelJSONQueryTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyAndInvalidDocuments();
    void jsonPathResults_data();
    void jsonPathResults();
    void matchLines();
    void jmesPathResults_data();
    void jmesPathResults();
    void queryErrorColumns_data();
    void queryErrorColumns();
    void keyNeedsQuoting_data();
    void keyNeedsQuoting();
    void summaries_data();
    void summaries();
    void suggestions_data();
    void suggestions();
    void firstMatch();
    void examples_data();
    void examples();
    void deepStringKey();
};

// Walks from no text, through text that can't be parsed, to a valid document with a blank query,
// as each stage fills in more of the Result.
void tst_QelJSONQueryTool::emptyAndInvalidDocuments()
{
    // Empty text equals a default Result even though a query is given, so it carries no JSON
    // error.
    QCOMPARE(run(QString(), QStringLiteral("$.a")), Result{});

    // Spaces are not the same as empty text: they reach the parser and fail there, leaving no
    // root, no examples and an empty summary.
    const Result spaces = run(QStringLiteral("   "), QString());
    QVERIFY(spaces.jsonError.has_value());
    QVERIFY(!spaces.root);
    QVERIFY(spaces.examples.isEmpty());
    QCOMPARE(spaces.rootFact, QString());

    const Result broken = run(QStringLiteral("{\n  \"a\": 1,\n  \"b\": [1, 2 3]\n}"), QStringLiteral("$.a"));
    QCOMPARE(broken.jsonError->line, 3);
    QCOMPARE(broken.jsonError->column, 14);
    QCOMPARE(broken.jsonError->message, QStringLiteral("Expected ',' or ']' after array element"));
    // The place is carried by line and column alone, so the message must not repeat it as an
    // offset.
    QVERIFY(!broken.jsonError->message.contains(u"position"));
    QVERIFY(!broken.queryError);

    // A query of spaces and a tab counts as blank: the document is still summarized and examples
    // are offered, but nothing is matched.
    const Result blank = run(QStringLiteral("{\"a\":1}"), QStringLiteral("  \t"));
    QCOMPARE(blank.rootFact, QStringLiteral("1 key"));
    QCOMPARE(blank.count, 0);
    QCOMPARE(exampleTexts(blank.examples),
             QStringList({u"$.* | Every top-level value"_qs, u"$.length() | How many top-level values"_qs}));
}

// Covers plain paths, whose result is an array of matches, and paths ending in a function, whose
// result is a single value with a count of 1.
void tst_QelJSONQueryTool::jsonPathResults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("isFunction");
    QTest::newRow("matches") << orders << "$.orders[*].id" << pretty(u"[\"a\",\"b\"]"_qs) << 2 << false;
    // Even a single match is wrapped in an array, so "$" gives the document inside one more pair
    // of brackets.
    QTest::newRow("root") << orders << "$" << pretty(u"["_qs + orders + u"]"_qs) << 1 << false;
    // One match that is an array is measured by its elements, while several matches are counted
    // themselves. Both this row and the next therefore give 2, by different routes.
    QTest::newRow("length of one array") << orders << "$.orders.length()" << "2" << 1 << true;
    QTest::newRow("length of matches") << orders << "$.orders[*].length()" << "2" << 1 << true;
    // One match that is a string is measured by its characters: "a" gives 1.
    QTest::newRow("length of a string") << orders << "$.orders[0].id.length()" << "1" << 1 << true;
    // The row differs from "length of one array" only by the spaces around the query, which must
    // not change the result.
    QTest::newRow("length after length") << orders << "  $.orders.length() " << "2" << 1 << true;
    QTest::newRow("avg over numbers only") << "{\"a\":[{\"price\":1},{\"price\":\"2\"},{\"price\":3}]}"
                                           << "$..price.avg()" << "2" << 1 << true;
    // With no number to add, the sum is null and not 0, yet it still counts as one result.
    QTest::newRow("sum without numbers") << "{\"a\":{\"price\":\"x\"}}" << "$..price.sum()" << "null" << 1 << true;
    // Here the function gets one match, the array itself, and looks at its elements; in the next
    // row it gets three separate matches.
    QTest::newRow("min") << "[3,1,2]" << "$.min()" << "1" << 1 << true;
    QTest::newRow("max") << "[3,1,2.5]" << "$[*].max()" << "3" << 1 << true;
    // A path that starts with "." and no "$" is applied to the root. An array gives its element
    // count, an object its key count.
    QTest::newRow("top level array") << "[1,2,3,4,5]" << ".length()" << "5" << 1 << true;
    QTest::newRow("top level object") << "{\"a\":1,\"b\":2}" << ".length()" << "2" << 1 << true;
    // Finding nothing is no error: the text is an empty array and the count is 0.
    QTest::newRow("no matches") << orders << "$.nothing" << "[]" << 0 << false;
}

void tst_QelJSONQueryTool::jsonPathResults()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QFETCH(int, count);
    QFETCH(bool, isFunction);
    const Result result = run(text, query);
    QCOMPARE(result.queryError, std::nullopt);
    QCOMPARE(result.text, expected);
    QCOMPARE(result.count, count);
    QCOMPARE(result.isFunction, isFunction);
    QVERIFY(result.root.has_value());
    // A computed value stands nowhere in the source text, so there is no line to point at.
    if (isFunction)
        QVERIFY(result.lines.isEmpty());
}

void tst_QelJSONQueryTool::matchLines()
{
    const QString text = QStringLiteral("{\n  \"orders\": [\n    {\"id\": \"a\"},\n    {\n      \"id\": \"b\"\n    }\n  ],\n"
                                        "  \"a.b\": [1, 2]\n}");
    QCOMPARE(run(text, QStringLiteral("$.orders[*].id")).lines, QList<int>({3, 5}));
    // Elements on one line give the line once per match.
    QCOMPARE(run(text, QStringLiteral("$[\"a.b\"][*]")).lines, QList<int>({8, 8}));
    // A match that spans several lines gives only the line it starts on.
    QCOMPARE(run(text, QStringLiteral("$")).lines, QList<int>({1}));
}

// Each row runs against the two-order document. JMESPath returns one value, not a list of matches,
// so the count depends on its kind: an array gives its element count, null gives 0, and the other
// values here give 1.
void tst_QelJSONQueryTool::jmesPathResults_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("isFunction");
    QTest::newRow("array") << "orders[*].id" << pretty(u"[\"a\",\"b\"]"_qs) << 2 << false;
    QTest::newRow("function") << "length(orders)" << "2" << 1 << true;
    QTest::newRow("object") << "orders[0]" << pretty(u"{\"id\":\"a\"}"_qs) << 1 << false;
    QTest::newRow("null") << "nothing" << "null" << 0 << false;
    // isFunction is also true for a plain string, though no function was called; the object and
    // null rows expect false.
    QTest::newRow("string") << "orders[1].id" << "\"b\"" << 1 << true;
    // The count is the elements of the array the query gives, as jp gives it.
    QTest::newRow("list after a projection") << "orders[*].[id, missing]" << pretty(u"[[\"a\",null],[\"b\",null]]"_qs)
                                             << 2 << false;
    // The filter keeps one of the two orders, so the count is 1: it is taken from the final array
    // and not from the input.
    QTest::newRow("filter, then flatten") << "orders[?id == 'b'][].id" << pretty(u"[\"b\"]"_qs) << 1 << false;
    QTest::newRow("pipe, then a list per element") << "orders | [].[id]" << pretty(u"[[\"a\"],[\"b\"]]"_qs) << 2 << false;
}

void tst_QelJSONQueryTool::jmesPathResults()
{
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QFETCH(int, count);
    QFETCH(bool, isFunction);
    const Result result = run(orders, query, true);
    QCOMPARE(result.queryError, std::nullopt);
    QCOMPARE(result.text, expected);
    QCOMPARE(result.count, count);
    QCOMPARE(result.isFunction, isFunction);
    // JMESPath results carry no source lines, not even when they are values copied straight from
    // the document.
    QVERIFY(result.lines.isEmpty());
}

// Columns count from 1. In "$.a[0]x" the x is the seventh character; "$.a[0" has five characters,
// so the missing bracket is reported at 6.
void tst_QelJSONQueryTool::queryErrorColumns_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("jmes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<std::optional<int>>("column");
    QTest::newRow("position") << "$.a[0]x" << false << u"Unexpected \u201Cx\u201D at position 7"_qs << std::optional<int>(7);
    QTest::newRow("missing, one past the end") << "$.a[0" << false << u"Missing \u201C]\u201D"_qs << std::optional<int>(6);
    QTest::newRow("jmespath missing argument") << "contains('a')" << true << "Missing function argument."
                                               << std::optional<int>(14);
    // The query is well formed and fails only when it runs, because the orders are objects and not
    // numbers. There is no character to blame, so the column stays empty.
    QTest::newRow("no column") << "sum(orders)" << true << "Numeric array required."
                               << std::optional<int>();
}

// A failed query clears the text and the count but keeps the parsed root and its summary, since
// the document itself was read without trouble.
void tst_QelJSONQueryTool::queryErrorColumns()
{
    QFETCH(QString, query);
    QFETCH(bool, jmes);
    QFETCH(QString, message);
    QFETCH(std::optional<int>, column);
    const Result result = run(orders, query, jmes);
    QCOMPARE(result.queryError, message);
    QCOMPARE(result.queryColumn, column);
    QCOMPARE(result.text, QString());
    QCOMPARE(result.count, 0);
    QCOMPARE(result.rootFact, QStringLiteral("2 orders"));
    QVERIFY(result.root.has_value());
}

// ASCII letters, digits, "_" and "$" may stand bare in any position, even a digit first; a hyphen,
// a space or a non-ASCII letter asks for quotes. An empty key has no such character and gives
// false.
void tst_QelJSONQueryTool::keyNeedsQuoting_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("quoted");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("underscore") << "user_id" << false;
    QTest::newRow("dollar") << "$ref" << false;
    QTest::newRow("leading digit") << "2fa" << false;
    QTest::newRow("hyphen") << "first-name" << true;
    QTest::newRow("space") << "a b" << true;
    QTest::newRow("non-ASCII") << "na\u00efve" << true;
}

void tst_QelJSONQueryTool::keyNeedsQuoting()
{
    QFETCH(QString, key);
    QFETCH(bool, quoted);
    // The qualified name is needed: inside this class the bare name finds the test slot, which
    // takes no arguments.
    QCOMPARE(DesktopWorkspace::keyNeedsQuoting(key), quoted);
}

// The summary names a non-empty array and its size when it finds one; otherwise it counts keys.
void tst_QelJSONQueryTool::summaries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fact");
    QTest::newRow("one item") << "[1]" << "1 item";
    QTest::newRow("items") << "[1,2]" << "2 items";
    // For a count of one the name is made singular by its ending: "ies" turns into "y".
    QTest::newRow("singular ies") << "{\"categories\":[{}]}" << "1 category";
    QTest::newRow("singular s") << "{\"address\":[1]}" << "1 addres";
    // With two elements the name is used exactly as it stands in the document.
    QTest::newRow("plural kept") << "{\"data\":[1,2]}" << "2 data";
    // An empty array is not used for the summary, so the object falls back to its key count, here
    // 1.
    QTest::newRow("empty array passed over") << "{\"items\":[]}" << "1 key";
    // Keys are counted at every depth, through arrays too: a, b, c and d make 4.
    QTest::newRow("nested members") << "{\"a\":{\"b\":1,\"c\":[{\"d\":2}]}}" << "4 keys";
    QTest::newRow("string") << "\"text\"" << "0 keys";
}

void tst_QelJSONQueryTool::summaries()
{
    QFETCH(QString, text);
    QFETCH(QString, fact);
    QCOMPARE(summarizeRoot(json(text)), fact);
}

// The text after the last "." is the partial key; what stands before it is the path whose keys are
// listed. Offers end once the partial is an exact key or can't be a bare key.
void tst_QelJSONQueryTool::suggestions_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected"); // title | partial | keys | functions, or "none"
    QTest::newRow("top level") << "$." << "Keys at $ |  | a:number b:array items:array | no";
    QTest::newRow("just a dot") << "." << "Keys at $ |  | a:number b:array items:array | no";
    // A list of numbers has no keys to offer, but functions apply to it, so the suggestions exist
    // with an empty key list.
    QTest::newRow("array of numbers") << "$.b." << "Keys at $.b |  |  | functions";
    QTest::newRow("complete key") << "$.a" << "none";
    // The keys are not narrowed by the partial: all three stay although only "a" fits "A". Because
    // the case differs, "A" also doesn't count as a complete key.
    QTest::newRow("case differs") << "$.A" << "Keys at $ | A | a:number b:array items:array | no";
    QTest::newRow("recursive descent") << "$.." << "none";
    QTest::newRow("hyphen") << "$.a-" << "none";
    QTest::newRow("function typed") << "$.b.length()" << "none";
    // The path leads to one object, so only its own keys are listed and functions are not offered.
    QTest::newRow("index prefix") << "$.items[0]." << "Keys at $.items[0] |  | id:string n:null | no";
    // Keys of all matches are merged: id and n come from the first element, x from the second, and
    // the shared id appears once.
    QTest::newRow("many values") << "$.items[*]." << "Keys at $.items[*] |  | id:string n:null x:boolean | functions";
    // The part before the dot, "$[", can't be evaluated; that gives no suggestions and no error.
    QTest::newRow("failing path") << "$[." << "none";
    QTest::newRow("no dot") << "$" << "none";
    QTest::newRow("scalar") << "$.a." << "none";
}

void tst_QelJSONQueryTool::suggestions()
{
    QFETCH(QString, query);
    QFETCH(QString, expected);
    const QelJSON root = json(u"{\"a\":1,\"b\":[1,2],\"items\":[{\"id\":\"x\",\"n\":null},{\"id\":\"y\",\"x\":true}]}"_qs);
    const auto made = QelJSONQueryTool::suggestions(root, query);
    // "none" stands for an empty optional, which has to be told apart from suggestions that exist
    // with no keys.
    if (expected == u"none") {
        QVERIFY2(!made, qPrintable(made ? made->title : QString()));
        return;
    }
    QVERIFY(made.has_value());
    QStringList keys;
    for (const Suggestions::Key &key : made->keys)
        keys.append(key.name + u':' + key.type);
    QCOMPARE(made->title + u" | "_qs + made->partial + u" | "_qs + keys.join(u' ') + u" | "_qs
                 + (made->functions ? u"functions"_qs : u"no"_qs),
             expected);
    // Without a parsed document there is nothing to suggest, whatever the query.
    QCOMPARE(QelJSONQueryTool::suggestions(std::nullopt, query), std::nullopt);
}

// The first match is the earliest key that starts with the partial, ignoring case. "orders" wins
// over "order_count" because it comes first in the document; sorting would reverse them, as "_"
// comes before "s". An empty partial picks nothing, so a bare "$." has no default choice.
void tst_QelJSONQueryTool::firstMatch()
{
    const QelJSON root = json(u"{\"orders\":[],\"order_count\":2,\"Other\":1}"_qs);
    QCOMPARE(QelJSONQueryTool::suggestions(root, u"$.ord"_qs)->firstMatch(), u"orders"_qs);
    QCOMPARE(QelJSONQueryTool::suggestions(root, u"$.OTH"_qs)->firstMatch(), u"Other"_qs);
    QCOMPARE(QelJSONQueryTool::suggestions(root, u"$."_qs)->firstMatch(), std::nullopt);
    QCOMPARE(QelJSONQueryTool::suggestions(root, u"$.zz"_qs)->firstMatch(), std::nullopt);
    // Equal when the names agree, whatever their types.
    Suggestions a{u"Keys at $"_qs, u"$"_qs, u"o"_qs, {{u"x"_qs, u"string"_qs}}, false};
    Suggestions b = a;
    b.keys[0].type = u"number"_qs;
    QVERIFY(a == b);
    b.keys[0].name = u"y"_qs;
    QVERIFY(!(a == b));
}

// Examples are built from the first list of objects that fits, with general ones as the fallback.
// The filter's limit is the average cut down to its leading digit: 35 and 40 average 37.5, giving
// 30, and 250 gives 200.
void tst_QelJSONQueryTool::examples_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("jmes");
    QTest::addColumn<QStringList>("expected");
    const QString shop = QStringLiteral("{\"orders\":[{\"id\":\"a1\",\"total\":35},{\"id\":\"a2\",\"total\":40}]}");
    QTest::newRow("orders") << shop << false
                            << QStringList{u"$.orders[*].id | All order IDs"_qs, u"$.orders[?(@.total > 30)] | Orders over 30"_qs,
                                           u"$.orders.length() | How many orders"_qs};
    QTest::newRow("orders, JMESPath") << shop << true
                                      << QStringList{u"orders[*].id | All order IDs"_qs,
                                                     u"orders[?total > `30`] | Orders over 30"_qs,
                                                     u"length(orders) | How many orders"_qs};
    // Without an id the name is used instead, and the string nested under pet adds a query that
    // searches at any depth.
    QTest::newRow("names and deep key") << "{\"users\":[{\"name\":\"a\",\"age\":250,\"pet\":{\"kind\":\"cat\"}}]}" << false
                                        << QStringList{u"$.users[*].name | All user names"_qs,
                                                       u"$.users[?(@.age > 200)] | Users over 200"_qs,
                                                       u"$..kind | Every kind, any depth"_qs,
                                                       u"$.users.length() | How many users"_qs};
    // An average of 0.4 would round down to 0, so the limit is held at 1. The elements have no
    // string key, so the first kind of example is absent.
    QTest::newRow("small average") << "{\"xs\":[{\"v\":0.4}]}" << false
                                   << QStringList{u"$.xs[?(@.v > 1)] | Xs over 1"_qs, u"$.xs.length() | How many xs"_qs};
    QTest::newRow("huge average leaves the filter out") << "{\"xs\":[{\"v\":1e300}]}" << false
                                                        << QStringList{u"$.xs.length() | How many xs"_qs};
    // A list whose name can't be written bare is not used for examples; the general pair takes its
    // place.
    QTest::newRow("key needing brackets") << "{\"line items\":[{\"id\":\"a\"}]}" << false
                                          << QStringList{u"$.* | Every top-level value"_qs,
                                                         u"$.length() | How many top-level values"_qs};
    QTest::newRow("array") << "[1,2,3]" << false
                           << QStringList{u"$.* | Every top-level value"_qs, u"$.length() | How many top-level values"_qs};
    QTest::newRow("array, JMESPath") << "[1,2,3]" << true
                                     << QStringList{u"[*] | Every top-level value"_qs, u"length(@) | How many top-level values"_qs};
    QTest::newRow("object, JMESPath") << "{\"a\":1}" << true
                                      << QStringList{u"* | Every top-level value"_qs, u"keys(@) | Top-level keys"_qs};
    // JMESPath needs quotes around names with "$" or non-ASCII letters, so "$items" is quoted here
    // although it may stand bare in JSONPath.
    QTest::newRow("names JMESPath quotes") << "{\"$items\":[{\"$id\":\"a\",\"n\u00e4\":150}]}" << true
                                           << QStringList{u"\"$items\"[*].\"$id\" | All $item $ids"_qs,
                                                          u"\"$items\"[?\"n\u00e4\" > `100`] | $items over 100"_qs,
                                                          u"length(\"$items\") | How many $items"_qs};
}

void tst_QelJSONQueryTool::examples()
{
    QFETCH(QString, text);
    QFETCH(bool, jmes);
    QFETCH(QStringList, expected);
    QCOMPARE(exampleTexts(QelJSONQueryTool::examples(json(text), jmes)), expected);
    // Each example is a query the tool runs.
    for (const QelTryExample &example : QelJSONQueryTool::examples(json(text), jmes)) {
        const Result result = run(text, example.query, jmes);
        QVERIFY2(!result.queryError, qPrintable(example.query + u": "_qs + result.queryError.value_or(QString())));
    }
}

// The search returns a key only when its string lies at least four steps down, and array steps
// count: a, b, c, d is enough, while data, user, name is one short. Three nested arrays and k also
// make four.
void tst_QelJSONQueryTool::deepStringKey()
{
    QCOMPARE(QelJSONQueryTool::deepStringKey(json(u"{\"a\":{\"b\":{\"c\":{\"d\":\"x\"}}}}"_qs)), u"d"_qs);
    QCOMPARE(QelJSONQueryTool::deepStringKey(json(u"{\"data\":{\"user\":{\"name\":\"x\"}}}"_qs)), std::nullopt);
    QCOMPARE(QelJSONQueryTool::deepStringKey(json(u"[[[{\"k\":\"v\"}]]]"_qs)), u"k"_qs);
    // Only the first element of an array is followed. It is empty here, so the string inside the
    // second is not found although it lies deep enough.
    QCOMPARE(QelJSONQueryTool::deepStringKey(json(u"[[],[[{\"k\":\"v\"}]]]"_qs)), std::nullopt);
}

QTEST_GUILESS_MAIN(tst_QelJSONQueryTool)
#include "tst_QelJSONQueryTool.moc"
