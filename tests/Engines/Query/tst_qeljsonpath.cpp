#include "Engines/Query/QelJSONPath.h"

#include <QTest>

using namespace DesktopWorkspace;

namespace {

QelJSON json(const QString &text)
{
    auto value = QelJSON::parse(text);
    if (!value)
        qFatal("bad fixture: %s", qPrintable(value.error().message));
    return *value;
}

const QelJSON &store()
{
    static const QelJSON value = json(uR"({"store":{"book":[
        {"title":"A","price":8,"tag":"x","flag":true},
        {"title":"B","price":60,"tag":"y","flag":false},
        {"title":"C","price":99,"flag":null,"first name":"n"},
        {"title":"D","price":"70","tag":"x","flag":0}],
      "bicycle":{"price":120}}, "first name":"Ann", "nums":[1,2,3]})"_qs);
    return value;
}

// Paths and compact values of the matches, one "path=value" per match.
QStringList run(const QString &query, const QelJSON &root = store())
{
    const auto result = QelJSONPath::matches(query, root);
    if (!result)
        return {u"error: "_qs + result.error().message};
    QStringList out;
    for (const auto &match : *result)
        out << match.path + u'=' + match.value.toJSONText();
    return out;
}

} // namespace

class TestQelJSONPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void queries_data();
    void queries();
    void failures_data();
    void failures();
    void values();
};

void TestQelJSONPath::queries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QelJSON>("root");
    QTest::addColumn<QStringList>("expected");
    const QelJSON three = json(u"[10,20,30]"_qs);
    QTest::addRow("root") << "$" << three << QStringList{"$=[10,20,30]"};
    for (const char *query : {"store.book[0].title", ".store.book[0].title", "$.store.book[0].title"})
        QTest::addRow("%s", query) << query << store() << QStringList{"$.store.book[0].title=\"A\""};
    QTest::addRow("dot before bracket") << "$.[1]" << three << QStringList{"$[1]=20"};
    QTest::addRow("last") << "$[-1]" << three << QStringList{"$[2]=30"};
    QTest::addRow("too negative") << "$[-5]" << three << QStringList{};
    QTest::addRow("repeated index") << "$[0,0]" << three << QStringList{"$[0]=10", "$[0]=10"};
    QTest::addRow("index list skips words") << "$[0, x, 2]" << three << QStringList{"$[0]=10", "$[2]=30"};
    QTest::addRow("slice") << "$[1:3]" << three << QStringList{"$[1]=20", "$[2]=30"};
    QTest::addRow("slice from end") << "$[-2:]" << three << QStringList{"$[1]=20", "$[2]=30"};
    QTest::addRow("slice all") << "$[:]" << three << QStringList{"$[0]=10", "$[1]=20", "$[2]=30"};
    QTest::addRow("slice words") << "$[a:b]" << three << QStringList{"$[0]=10", "$[1]=20", "$[2]=30"};
    QTest::addRow("slice backwards") << "$[3:1]" << three << QStringList{};
    QTest::addRow("slice before start") << "$[:-9]" << three << QStringList{};
    QTest::addRow("slice step ignored") << "$[0:4:2]" << three << QStringList{"$[0]=10", "$[1]=20", "$[2]=30"};
    QTest::addRow("single-quoted key") << "$['first name']" << store() << QStringList{"$[\"first name\"]=\"Ann\""};
    QTest::addRow("double-quoted key") << "$[\"first name\"]" << store() << QStringList{"$[\"first name\"]=\"Ann\""};
    QTest::addRow("recursive") << "$..price" << store()
        << QStringList{"$.store.book[0].price=8", "$.store.book[1].price=60", "$.store.book[2].price=99",
                       "$.store.book[3].price=\"70\"", "$.store.bicycle.price=120"};
    QTest::addRow("recursive outer first") << "$..a" << json(uR"({"a":{"a":1}})"_qs)
        << QStringList{"$.a={\"a\":1}", "$.a.a=1"};
    QTest::addRow("empty brackets") << "$.nums[]" << store() << QStringList{"$.nums[0]=1", "$.nums[1]=2", "$.nums[2]=3"};
    QTest::addRow("wildcard object") << "$.store.bicycle.*" << store() << QStringList{"$.store.bicycle.price=120"};
    QTest::addRow("filter greater") << "$.store.book[?(@.price > 50)].title" << store()
        << QStringList{"$.store.book[1].title=\"B\"", "$.store.book[2].title=\"C\""};
    QTest::addRow("filter string") << "$.store.book[?(@.tag == 'x')].title" << store()
        << QStringList{"$.store.book[0].title=\"A\"", "$.store.book[3].title=\"D\""};
    QTest::addRow("filter self") << "$[?(@ >= 20)]" << three << QStringList{"$[1]=20", "$[2]=30"};
    QTest::addRow("filter missing") << "$.store.book[?(@.missing != 1)]" << store() << QStringList{};
    QTest::addRow("filter not equal other kind") << "$.store.book[?(@.price != 60)].title" << store()
        << QStringList{"$.store.book[0].title=\"A\"", "$.store.book[2].title=\"C\"", "$.store.book[3].title=\"D\""};
    QTest::addRow("filter exists") << "$.store.book[?(@.flag)].title" << store()
        << QStringList{"$.store.book[0].title=\"A\"", "$.store.book[3].title=\"D\""};
    QTest::addRow("filter without parentheses") << "$.nums[?@ < 2]" << store() << QStringList{"$.nums[0]=1"};
    QTest::addRow("filter string order") << "$[?(@ < 'b')]" << json(uR"(["a","b","c",1])"_qs)
        << QStringList{"$[0]=\"a\""};
    QTest::addRow("non-plain key path") << "$.*" << json(QString::fromUtf8(R"({"a-b":1,"9x":2,"aé":3,"é":4})"))
        << QStringList{"$[\"a-b\"]=1", "$[\"9x\"]=2", QString::fromUtf8("$.aé=3"), QString::fromUtf8("$[\"é\"]=4")};
    QTest::addRow("key literally") << "$.a b" << json(uR"({"a b":1})"_qs) << QStringList{"$[\"a b\"]=1"};
    QTest::addRow("no match on scalar") << "$.a.b" << json(uR"({"a":1})"_qs) << QStringList{};
    QTest::addRow("recursive wildcard") << "$..*" << json(uR"({"a":[1]})"_qs) << QStringList{"$.a=[1]", "$.a[0]=1"};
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
    QTest::addRow("empty") << "" << expectedKey;
    QTest::addRow("trailing dot") << "$.a." << expectedKey;
    QTest::addRow("triple dot") << "$...a" << expectedKey;
    QTest::addRow("unreadable index") << "$[x]" << QStringLiteral("Can\u2019t read \u201C[x]\u201D");
    QTest::addRow("bad filter") << "$[?( @.a > 1)]" << QStringLiteral("Filters look like [?(@.price > 50)]");
    QTest::addRow("missing bracket") << "$.a[" << QStringLiteral("Missing \u201C]\u201D");
    QTest::addRow("junk after bracket") << "$[0]x" << QStringLiteral("Unexpected \u201Cx\u201D at position 5");
    QTest::addRow("empty value") << "$[?(@.a ==)]" << QStringLiteral("Can\u2019t read the value \u201C\u201D");
    QTest::addRow("quote inside value") << "$[?(@.a == 'it\"s')]"
        << QStringLiteral("Can\u2019t read the value \u201C\"it\"s\"\u201D");
}

void TestQelJSONPath::failures()
{
    QFETCH(QString, query);
    QFETCH(QString, message);
    QCOMPARE(run(query), QStringList{u"error: "_qs + message});
}

void TestQelJSONPath::values()
{
    const auto values = QelJSONPath::values(u"$.nums[1:]", store());
    QVERIFY(values);
    QCOMPARE(*values, (QList<QelJSON>{QelJSON(2), QelJSON(3)}));
}

QTEST_GUILESS_MAIN(TestQelJSONPath)
#include "tst_qeljsonpath.moc"
