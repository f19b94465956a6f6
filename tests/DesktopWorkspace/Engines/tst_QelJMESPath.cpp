/*
 * Evaluates JMESPath expressions against one fixed JSON document and compares the JSON text of the
 * result, or the error message, with an expected string. The two data tables go through the same
 * helper, which parses the document again for each row and marks a failure with "error: ", so one
 * string comparison covers both outcomes. The nesting test calls the evaluator directly on an
 * empty object, because there only the depth of the expression matters.
 */
#include "DesktopWorkspace/Engines/QelJMESPath.h"

#include <QTest>

using namespace DesktopWorkspace;

namespace {

// The expected rows depend on these exact values: the totals 35, 40 and 12 give the sum 87 and the
// average 29, and order a3 supplies the empty list and the null customer.
const QString document = QStringLiteral(R"({
  "orders": [
    {"id": "a1", "total": 35, "tags": ["x", "y"], "customer": {"name": "Ada"}},
    {"id": "a2", "total": 40, "tags": ["z"], "customer": {"name": "Grace"}},
    {"id": "a3", "total": 12, "tags": [], "customer": null}
  ],
  "meta": {"count": 3, "source": "shop"},
  "matrix": [[1, 2], [3, [4]]]
})");

QString evaluated(const QString &expression)
{
    // The parse result is dereferenced without a check, so the document has to stay valid JSON.
    const auto root = QelJSON::parse(document);
    const auto value = evaluateJMESPath(expression, *root);
    if (!value)
        return u"error: "_qs + value.error().message;
    // The text is compact and a string result keeps its JSON quotes, which is why expected values
    // look like "shop" with quotes and have no space after commas.
    return value->toJSONText();
}

} // namespace

class tst_QelJMESPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expressions_data();
    void expressions();
    void failures_data();
    void failures();
    void deepNestingFailsInsteadOfOverflowing();
};

void tst_QelJMESPath::expressions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    QTest::newRow("field") << "meta.source" << R"("shop")";
    QTest::newRow("missing field") << "meta.nothing" << "null";
    QTest::newRow("list projection") << "orders[*].id" << R"(["a1","a2","a3"])";
    // The customer of a3 is null, so its name is null too and the projection leaves it out: three
    // orders give two names.
    QTest::newRow("projection drops nulls") << "orders[*].customer.name" << R"(["Ada","Grace"])";
    QTest::newRow("index") << "orders[0].id" << R"("a1")";
    QTest::newRow("negative index") << "orders[-1].id" << R"("a3")";
    QTest::newRow("slice") << "orders[1:].id" << R"(["a2","a3"])";
    QTest::newRow("reverse slice") << "orders[::-1].id" << R"(["a3","a2","a1"])";
    QTest::newRow("object projection") << "meta.*" << R"([3,"shop"])";
    QTest::newRow("flatten") << "orders[].tags[]" << R"(["x","y","z"])";
    // Flattening removes one level only: [1, 2] and [3, [4]] are merged, while the inner [4] stays
    // a list.
    QTest::newRow("nested flatten") << "matrix[]" << R"([1,2,3,[4]])";
    QTest::newRow("filter") << "orders[?total > `30`].id" << R"(["a1","a2"])";
    QTest::newRow("filter with raw string") << "orders[?id == 'a2'].total" << "[40]";
    // a1 (35) and a2 (40) pass the total test, the negated comparison removes a1, and a3 (12)
    // already failed.
    QTest::newRow("and, or, not") << "orders[?total > `20` && !(id == 'a1')].id" << R"(["a2"])";
    QTest::newRow("or gives the first truthy") << "meta.nothing || meta.source" << R"("shop")";
    // Without the pipe, [0] would apply to each id string and not to the finished list of ids.
    QTest::newRow("pipe stops the projection") << "orders[*].id | [0]" << R"("a1")";
    QTest::newRow("multi-select list") << "orders[0].[id, total]" << R"(["a1",35])";
    QTest::newRow("multi-select hash") << "orders[*].{i: id, t: total}"
                                       << R"([{"i":"a1","t":35},{"i":"a2","t":40},{"i":"a3","t":12}])";
    QTest::newRow("current node") << "meta.count | @" << "3";
    QTest::newRow("quoted identifier") << R"("meta"."source")" << R"("shop")";
    QTest::newRow("ordering of non-numbers is null") << "meta.source < `1`" << "null";
    QTest::newRow("length") << "length(orders)" << "3";
    QTest::newRow("length of a string counts code points") << "length('na\u00efve')" << "5";
    QTest::newRow("sum") << "sum(orders[*].total)" << "87";
    QTest::newRow("avg") << "avg(orders[*].total)" << "29";
    QTest::newRow("avg of nothing") << "avg(`[]`)" << "null";
    QTest::newRow("max") << "max(orders[*].total)" << "40";
    QTest::newRow("min of strings") << "min(orders[*].id)" << R"("a1")";
    QTest::newRow("max_by") << "max_by(orders, &total).id" << R"("a2")";
    // The totals sort as 12, 35, 40, hence a3, a1, a2. The [*] starts a new projection over the
    // sorted list.
    QTest::newRow("sort_by") << "sort_by(orders, &total)[*].id" << R"(["a3","a1","a2"])";
    QTest::newRow("sort") << "sort(orders[*].total)" << "[12,35,40]";
    QTest::newRow("keys") << "keys(meta)" << R"(["count","source"])";
    QTest::newRow("values") << "values(meta)" << R"([3,"shop"])";
    QTest::newRow("map") << "map(&total, orders)" << "[35,40,12]";
    QTest::newRow("contains") << "contains(orders[*].id, 'a2')" << "true";
    QTest::newRow("starts_with") << "starts_with(meta.source, 'sh')" << "true";
    QTest::newRow("join") << "join(', ', orders[*].id)" << R"("a1, a2, a3")";
    // On a duplicate key the later object wins, so count goes from 3 to 4 but keeps its first
    // place.
    QTest::newRow("merge") << "merge(meta, `{\"count\": 4, \"x\": 1}`)" << R"({"count":4,"source":"shop","x":1})";
    QTest::newRow("not_null") << "not_null(meta.nothing, meta.count)" << "3";
    QTest::newRow("to_string") << "to_string(meta.count)" << R"("3")";
    QTest::newRow("to_number") << "to_number('2.5')" << "2.5";
    QTest::newRow("type") << "type(orders)" << R"("array")";
    QTest::newRow("reverse") << "reverse(orders[*].id)" << R"(["a3","a2","a1"])";
    // The function runs once per order with that order as the current node, giving tag counts 2, 1
    // and 0.
    QTest::newRow("function result projected") << "orders[*].length(tags)" << "[2,1,0]";
}

void tst_QelJMESPath::expressions()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QCOMPARE(evaluated(expression), expected);
}

void tst_QelJMESPath::failures_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unclosed bracket") << "orders[0" << u"error: Missing \u201C]\u201D"_qs;
    // Positions count from 1: "orders[*].id" has 12 characters, so the stray bracket is at 13.
    QTest::newRow("unexpected token") << "orders[*].id]" << u"error: Unexpected \u201C]\u201D at position 13"_qs;
    QTest::newRow("unknown character") << "orders#" << u"error: Unexpected \u201C#\u201D at position 7"_qs;
    QTest::newRow("missing argument") << "length()" << "error: Missing function argument.";
    QTest::newRow("too many arguments") << "length(orders, meta)" << "error: Too many arguments for length().";
    QTest::newRow("wrong type") << "sum(meta)" << "error: Invalid type for argument 1 of sum().";
    QTest::newRow("unknown function") << "shout(meta)" << u"error: Unknown function \u201Cshout()\u201D."_qs;
    QTest::newRow("empty") << "" << "error: Missing expression";
    QTest::newRow("dangling dot") << "meta." << u"error: Missing expression after \u201C.\u201D"_qs;
    QTest::newRow("unclosed literal") << "`[1" << u"error: Missing \u201C`\u201D at position 1"_qs;
    QTest::newRow("zero step") << "orders[::0]" << "error: Slice step cannot be 0.";
}

void tst_QelJMESPath::failures()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QCOMPARE(evaluated(expression), expected);
}

void tst_QelJMESPath::deepNestingFailsInsteadOfOverflowing()
{
    const QelJSON root = QelJSON(QelJSON::Object{});
    // 100,000 open parentheses would exhaust the stack of a recursive parser without a depth
    // limit.
    const QString nested = QString(100'000, u'(') + u'a' + QString(100'000, u')');
    QCOMPARE(evaluateJMESPath(nested, root).error().message, QStringLiteral("Expression nesting limit reached."));
    // A long dotted chain has no brackets at all, yet it has to count towards the same limit.
    QStringList chain(100'000, QStringLiteral("a"));
    QCOMPARE(evaluateJMESPath(chain.join(u'.'), root).error().message, QStringLiteral("Expression nesting limit reached."));
    // With the limit itself passed as the third argument, even a single field name is refused.
    QCOMPARE(evaluateJMESPath(u"a", root, jmesPathNestingLimit).error().message,
             QStringLiteral("Expression nesting limit reached."));
    // Missing fields evaluate to null and not to an error, so a short chain on the empty object
    // still has a value.
    QVERIFY(evaluateJMESPath(u"a.b.c", root).has_value());
}

QTEST_GUILESS_MAIN(tst_QelJMESPath)
#include "tst_QelJMESPath.moc"
