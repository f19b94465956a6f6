#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QTest>

using namespace DesktopWorkspace;

namespace {

QelWorkbenchDraft draftOf(const QString &text, qint64 mode = 0, const QString &query = {})
{
    QelWorkbenchDraft draft;
    draft.text = text;
    draft.mode = mode;
    draft.query = query;
    return draft;
}

const QString refusal = QStringLiteral("DTD and entity declarations are not expanded in this inspector.");

} // namespace

class TestQelWorkbenchInspect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void limits_data();
    void limits();
    void dispatch_data();
    void dispatch();
    void xpathRows();
    void jsonToCSV_data();
    void jsonToCSV();
    void modeTitles();
};

void TestQelWorkbenchInspect::limits_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QelWorkbenchDraft>("draft");
    QTest::addColumn<bool>("tooLarge");
    QTest::addColumn<bool>("empty");
    const QString limit(2'000'000, u'a');
    QelWorkbenchDraft exact = draftOf(limit);
    QTest::addRow("exactly the limit") << int(ToolKind::permissions) << exact << false << false;
    QTest::addRow("one more") << int(ToolKind::permissions) << draftOf(limit + u'a') << true << false;
    QelWorkbenchDraft split = draftOf(limit.left(1'999'999));
    split.secondary = QStringLiteral("ab");
    QTest::addRow("secondary counts") << int(ToolKind::permissions) << split << true << false;
    QelWorkbenchDraft multiByte = draftOf(QString(1'000'001, u'\u00e9'));
    QTest::addRow("bytes, not characters") << int(ToolKind::permissions) << multiByte << true << false;
    QelWorkbenchDraft queryOnly = draftOf(QStringLiteral("x"));
    queryOnly.query = limit + limit;
    queryOnly.secret = limit;
    QTest::addRow("query and secret do not count") << int(ToolKind::permissions) << queryOnly << false << false;
    QelWorkbenchDraft schemaOnly;
    schemaOnly.secondary = QStringLiteral("{}");
    QTest::addRow("second input alone is empty") << int(ToolKind::jsonSchema) << schemaOnly << false << true;
    QTest::addRow("identifiers inspect, empty") << int(ToolKind::identifiers) << draftOf({}) << false << true;
    QTest::addRow("identifiers generator, empty") << int(ToolKind::identifiers) << draftOf({}, 2) << false << false;
}

void TestQelWorkbenchInspect::limits()
{
    QFETCH(int, kind);
    QFETCH(QelWorkbenchDraft, draft);
    QFETCH(bool, tooLarge);
    QFETCH(bool, empty);
    const QelWorkbenchOutput output = QelWorkbenchModel::inspect(ToolKind::Value(kind), draft);
    if (empty) {
        QCOMPARE(output, QelWorkbenchOutput{});
        return;
    }
    QCOMPARE(output.text == u"Input exceeds the 2 MB inspection limit.", tooLarge);
    if (!tooLarge && ToolKind::Value(kind) == ToolKind::identifiers) {
        // The generator needs no text and reaches its inspector.
        QCOMPARE(output.status, QStringLiteral("Identifier inspected"));
        return;
    }
    QVERIFY(output.isError);
    QCOMPARE(output.status, QStringLiteral("Invalid input"));
}

void TestQelWorkbenchInspect::dispatch_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QelWorkbenchDraft>("draft");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text");
    QTest::addRow("yaml format") << int(ToolKind::yaml) << draftOf("a:   1") << "Valid YAML" << "a: 1";
    QTest::addRow("yaml to json") << int(ToolKind::yaml) << draftOf("a: 1", 1) << "Valid YAML" << "{\n  \"a\": 1\n}";
    QTest::addRow("yaml from json") << int(ToolKind::yaml) << draftOf("{\"a\":1}", 2) << "Valid YAML" << "a: 1";
    QTest::addRow("toml from json") << int(ToolKind::toml) << draftOf("{\"a\":1}", 2) << "Valid TOML" << "a = 1";
    QTest::addRow("json path, empty query") << int(ToolKind::jsonQuery) << draftOf("{\"a\":1}") << "Query evaluated"
                                            << "[\n  {\n    \"a\": 1\n  }\n]";
    QTest::addRow("json path") << int(ToolKind::jsonQuery) << draftOf("{\"a\":[1,2]}", 0, "$.a[*]")
                               << "Query evaluated" << "[\n  1,\n  2\n]";
    QTest::addRow("jmespath") << int(ToolKind::jsonQuery) << draftOf("{\"a\":[3,1,2]}", 1, "sort(a)")
                              << "Query evaluated" << "[\n  1,\n  2,\n  3\n]";
    QTest::addRow("jmespath, empty query") << int(ToolKind::jsonQuery) << draftOf("{\"a\":1}", 1) << "Query evaluated"
                                           << "{\n  \"a\": 1\n}";
    QTest::addRow("jmespath error") << int(ToolKind::jsonQuery) << draftOf("{}", 1, "a ||") << "Invalid input"
                                    << "Use an expression on each side of ||.";
    QTest::addRow("graphql error") << int(ToolKind::graphql) << draftOf("{ a ;") << "Invalid input"
                                   << "Unrecognized GraphQL token at 4.";
    QTest::addRow("markdown") << int(ToolKind::markdown) << draftOf("# A") << "Offline sanitized preview" << "# A";
    QTest::addRow("cron") << int(ToolKind::cron) << draftOf("* * * * *") << "Invalid input" << "Select a supported inspector.";
    QTest::addRow("base64 inspector") << int(ToolKind::base64Inspector) << draftOf("YQ==") << "Invalid input"
                                      << "Select a supported inspector.";
    QTest::addRow("xml pretty") << int(ToolKind::xml) << draftOf("<a><b>1</b></a>") << "Valid XML" << "<a>\n  <b>1</b>\n</a>";
    QTest::addRow("xml pretty re-indents") << int(ToolKind::xml) << draftOf("<a>\n<b>1</b>\n      <c/></a>") << "Valid XML"
                                           << "<a>\n  <b>1</b>\n  <c/>\n</a>";
    QTest::addRow("xml minify") << int(ToolKind::xml) << draftOf("<a>\n  <b>1</b>\n  <pre> x </pre>\n  <p>w <b>b</b></p>\n</a>", 1)
                                << "Valid XML" << "<a><b>1</b><pre> x </pre><p>w <b>b</b></p></a>";
    QTest::addRow("xml to json") << int(ToolKind::xml) << draftOf("<a><b>1</b></a>", 2) << "XML \u2192 JSON"
                                 << "{\n  \"a\": {\n    \"b\": \"1\"\n  }\n}";
    QTest::addRow("xml from json") << int(ToolKind::xml) << draftOf("{\"note\":\"hi\"}", 3)
                                   << "JSON \u2192 XML \u00b7 mapping may require review"
                                   << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<note>hi</note>";
    QTest::addRow("from json is not refused") << int(ToolKind::xml) << draftOf("{\"a\":\"<!DOCTYPE x>\"}", 3)
                                              << "JSON \u2192 XML \u00b7 mapping may require review"
                                              << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>&lt;!DOCTYPE x&gt;</a>";
    for (qint64 mode : {0, 1, 2, 4})
        QTest::addRow("doctype refused, mode %lld", mode) << int(ToolKind::xml) << draftOf("<!DOCTYPE a><a/>", mode)
                                                          << "Invalid input" << refusal;
    QTest::addRow("entity refused in xpath") << int(ToolKind::xpath) << draftOf("<a><! entity x 'y'></a>")
                                             << "Invalid input" << refusal;
    QTest::addRow("malformed xml") << int(ToolKind::xml) << draftOf("<a>\n<b></a>") << "Invalid input"
                                   << "Line 2, column 8: Opening and ending tag mismatch: b line 2 and a";
    QTest::addRow("invalid json from json") << int(ToolKind::xml) << draftOf("{", 3) << "Invalid input" << "";
    QTest::addRow("xpath nothing") << int(ToolKind::xpath) << draftOf("<a/>", 0, "//b") << "0 matches \u00b7 XPath 1.0" << "";
    QTest::addRow("xml xpath mode") << int(ToolKind::xml) << draftOf("<a><b/></a>", 4, "//b") << "1 matches \u00b7 XPath 1.0"
                                    << "<b/>";
}

void TestQelWorkbenchInspect::dispatch()
{
    QFETCH(int, kind);
    QFETCH(QelWorkbenchDraft, draft);
    QFETCH(QString, status);
    QFETCH(QString, text);
    const QelWorkbenchOutput output = QelWorkbenchModel::inspect(ToolKind::Value(kind), draft);
    QCOMPARE(output.status, status);
    QCOMPARE(output.isError, status == u"Invalid input");
    if (!text.isEmpty() || !output.isError)
        QCOMPARE(output.text, text);
    else
        QVERIFY(!output.text.isEmpty());
    if (!status.contains(u"XPath"))
        QVERIFY(output.columns.isEmpty());
}

void TestQelWorkbenchInspect::xpathRows()
{
    const QString xml = QStringLiteral("<catalog><book id=\"a&amp;1\">x</book><!--c--></catalog>");
    const QelWorkbenchOutput root = QelWorkbenchModel::inspect(ToolKind::xpath, draftOf(xml));
    QCOMPARE(root.status, QStringLiteral("1 matches \u00b7 XPath 1.0"));
    QCOMPARE(root.columns, (QStringList{"Node", "Value", "XML"}));
    QCOMPARE(root.rows, (QList<QStringList>{{"catalog", "x", "<catalog><book id=\"a&amp;1\">x</book><!--c--></catalog>"}}));
    const QelWorkbenchOutput attributes = QelWorkbenchModel::inspect(ToolKind::xpath, draftOf(xml, 0, "//@id"));
    QCOMPARE(attributes.rows, (QList<QStringList>{{"id", "a&1", "id=\"a&amp;1\""}}));
    const QelWorkbenchOutput unnamed = QelWorkbenchModel::inspect(ToolKind::xpath, draftOf(xml, 0, "//comment() | //text()"));
    QCOMPARE(unnamed.rows, (QList<QStringList>{{"node", "x", "x"}, {"node", "c", "<!--c-->"}}));
    QCOMPARE(unnamed.text, QStringLiteral("x\n<!--c-->"));
    const QelWorkbenchOutput bad = QelWorkbenchModel::inspect(ToolKind::xpath, draftOf(xml, 0, "//a["));
    QVERIFY(bad.isError);
    QVERIFY(!bad.text.isEmpty());
}

void TestQelWorkbenchInspect::jsonToCSV_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<bool>("isError");
    QTest::addRow("union of keys") << "[{\"a\":1,\"b\":2},{\"c\":3,\"a\":4}]" << "a,b,c\n1,2,\n4,,3" << false;
    QTest::addRow("nested values") << "[{\"o\":{\"x\":1},\"l\":[1,2],\"n\":null,\"s\":\"x\\ny\",\"t\":true}]"
                                   << "o,l,n,s,t\n[object Object],\"1,2\",null,\"x\ny\",true" << false;
    QTest::addRow("quotes doubled") << "[{\"q\":\"say \\\"hi\\\"\"}]" << "q\n\"say \"\"hi\"\"\"" << false;
    QTest::addRow("array with nulls") << "[{\"l\":[null,1,[2,3]]}]" << "l\n\",1,2,3\"" << false;
    QTest::addRow("canonically equal keys") << "[{\"\u00e9\":1},{\"e\u0301\":2}]" << "\u00e9\n1\n2" << false;
    QTest::addRow("empty array") << "[]" << "" << false;
    QTest::addRow("single object") << "{\"a\":1}" << "Use a JSON array of objects." << true;
    QTest::addRow("non-object element") << "[{\"a\":1},2]" << "Use a JSON array of objects." << true;
}

void TestQelWorkbenchInspect::jsonToCSV()
{
    QFETCH(QString, json);
    QFETCH(QString, csv);
    QFETCH(bool, isError);
    const QelWorkbenchOutput output = QelWorkbenchModel::inspect(ToolKind::csv, draftOf(json, 3));
    QCOMPARE(output.text, csv);
    QCOMPARE(output.isError, isError);
    if (!isError) {
        QCOMPARE(output.status, QStringLiteral("JSON \u2192 CSV \u00b7 nested values are serialized"));
        QVERIFY(output.columns.isEmpty() && output.rows.isEmpty());
    }
}

void TestQelWorkbenchInspect::modeTitles()
{
    QCOMPARE(QelWorkbenchModel::modeTitles(ToolKind::identifiers),
             (QStringList{"Inspect", "UUID v4", "UUID v7", "ULID"}));
    QCOMPARE(QelWorkbenchModel::modeTitles(ToolKind::xml),
             (QStringList{"Pretty", "Minify", "To JSON", "From JSON", "XPath"}));
    QCOMPARE(QelWorkbenchModel::modeTitles(ToolKind::cidr), QStringList{"Inspect"});
}

QTEST_APPLESS_MAIN(TestQelWorkbenchInspect)
#include "tst_QelWorkbenchInspect.moc"
