/*
 * Pins the table of tools, with raw value, title and symbol name for each, and the JSON forms of
 * ToolKind and WorkspaceID. A tool is written as a bare string, a workspace id as an object with
 * the single key "value". Encoding has one exact form; decoding returns no value for input it does
 * not accept. Table rows feed the slots of the same name.
 */
#include "CoreTypes/ToolKind.h"
#include "CoreTypes/WorkspaceID.h"

#include <QSet>
#include <QTest>

using namespace CoreTypes;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;

class TestToolKind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void table_data();
    void table();
    void rawValuesMatchExactly_data();
    void rawValuesMatchExactly();
    void allCasesInOrder();
    void workspaceIdCoding();
};

// One row for each of the 17 tools. A new tool needs a row here and a new count in
// allCasesInOrder(), which would otherwise fail.
void TestToolKind::table_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("symbol");
    QTest::addRow("json") << int(ToolKind::json) << "json" << "JSON Formatter" << "curlybraces";
    QTest::addRow("jwt") << int(ToolKind::jwt) << "jwt" << "JWT Decoder" << "key.horizontal";
    QTest::addRow("diff") << int(ToolKind::diff) << "diff" << "Text Diff" << "arrow.left.arrow.right";
    QTest::addRow("openAPI") << int(ToolKind::openAPI) << "openAPI" << "OpenAPI Viewer" << "doc.text.magnifyingglass";
    QTest::addRow("crypto") << int(ToolKind::crypto) << "crypto" << "Hash & Encryption" << "lock";
    QTest::addRow("curl") << int(ToolKind::curl) << "curl" << "curl Converter" << "terminal";
    QTest::addRow("logs") << int(ToolKind::logs) << "logs" << "Log Viewer" << "list.bullet.rectangle";
    QTest::addRow("generators") << int(ToolKind::generators) << "generators" << "Generators" << "shippingbox";
    QTest::addRow("regex") << int(ToolKind::regex) << "regex" << "Regex Tester" << "asterisk";
    QTest::addRow("certificate") << int(ToolKind::certificate) << "certificate" << "Certificate Inspector"
                                 << "checkmark.shield";
    QTest::addRow("base64") << int(ToolKind::base64) << "base64" << "Base64" << "01.square";
    QTest::addRow("url") << int(ToolKind::url) << "url" << "URL Tools" << "link";
    QTest::addRow("dateTime") << int(ToolKind::dateTime) << "dateTime" << "Date & Time" << "clock";
    QTest::addRow("color") << int(ToolKind::color) << "color" << "Color Converter" << "circle.lefthalf.filled";
    QTest::addRow("uuid") << int(ToolKind::uuid) << "uuid" << "UUID Generator" << "number.square";
    QTest::addRow("environment") << int(ToolKind::environment) << "environment" << "Environment Variables"
                                 << "text.alignleft";
    QTest::addRow("units") << int(ToolKind::units) << "units" << "Unit Converter" << "ruler";
}

void TestToolKind::table()
{
    QFETCH(int, kind);
    QFETCH(QString, raw);
    QFETCH(QString, title);
    QFETCH(QString, symbol);
    // The table carries the enumerator as an int, so it is cast back to the inner enum and
    // converted to ToolKind from there.
    const ToolKind tool = static_cast<ToolKind::Value>(kind);
    QCOMPARE(tool.rawValue(), raw);
    // The id is the raw value itself, so renaming a raw value changes the id as well.
    QCOMPARE(tool.id(), raw);
    QCOMPARE(tool.title(), title);
    QCOMPARE(tool.symbolName(), symbol);
    QCOMPARE(ToolKind::fromRawValue(raw), std::optional<ToolKind>(tool));
    // Encodes as a bare JSON string and decodes back.
    const auto text = JsonSerialization::write(tool.encode(), HostPlatform::JsonWritingOption::fragmentsAllowed);
    // For jwt the expected output is five bytes, the three letters and their quotes. A string on
    // its own is a fragment rather than an object or array, which is why the writer is given that
    // option.
    QCOMPARE(*text, '"' + raw.toUtf8() + '"');
    QCOMPARE(*ToolKind::decode(tool.encode()), tool);
}

// Matching is by exact spelling. The mixed-case names openAPI and dateTime are listed both ways,
// as they are the easiest to get wrong.
void TestToolKind::rawValuesMatchExactly_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("valid");
    QTest::addRow("JSON") << "JSON" << false;
    QTest::addRow("openapi") << "openapi" << false;
    QTest::addRow("datetime") << "datetime" << false;
    QTest::addRow("openAPI") << "openAPI" << true;
    QTest::addRow("dateTime") << "dateTime" << true;
    QTest::addRow("trailing space") << "json " << false;
    QTest::addRow("empty") << "" << false;
}

void TestToolKind::rawValuesMatchExactly()
{
    QFETCH(QString, raw);
    QFETCH(bool, valid);
    QCOMPARE(ToolKind::fromRawValue(raw).has_value(), valid);
    // Decoding from JSON must accept and refuse the same strings as fromRawValue().
    QCOMPARE(ToolKind::decode(JsonValue(raw)).has_value(), valid);
}

void TestToolKind::allCasesInOrder()
{
    const QList<ToolKind> cases = ToolKind::allCases();
    QCOMPARE(cases.size(), 17);
    QCOMPARE(cases.first(), ToolKind::json);
    QCOMPARE(cases.last(), ToolKind::units);
    // Together with the size check above, this shows that no tool is listed twice.
    QCOMPARE(QSet<ToolKind>(cases.begin(), cases.end()).size(), 17);
    // A JSON number is refused and not taken as an index into the cases.
    QVERIFY(!ToolKind::decode(JsonValue(1)).has_value());
}

void TestToolKind::workspaceIdCoding()
{
    // Given in lower case on purpose: the encoded form checked below is upper case.
    const QUuid uuid = QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    const WorkspaceID id{uuid};
    const JsonValue encoded = id.encode();
    QCOMPARE(encoded.toObject().size(), 1);
    QCOMPARE(encoded.toObject().first().key, u"value"_qs);
    // The exact bytes matter: upper case, hyphens, no braces. QUuid's own default text is lower
    // case with braces, so it would not pass here.
    QCOMPARE(*JsonSerialization::write(encoded), QByteArray(R"({"value":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})"));
    QCOMPARE(*WorkspaceID::decode(encoded), id);
    QCOMPARE(qHash(id), qHash(WorkspaceID{uuid}));

    // Reading is more lenient than writing: lower case decodes to the same id.
    const auto lower = JsonSerialization::read(QByteArrayView(R"({"value":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"})"));
    QCOMPARE(*WorkspaceID::decode(*lower), id);
    const auto nil = JsonSerialization::read(QByteArrayView(R"({"value":"00000000-0000-0000-0000-000000000000"})"));
    // An all-zero UUID is a proper value. QUuid calls it null, so isNull() cannot serve decode()
    // as a sign of failed parsing.
    QVERIFY(WorkspaceID::decode(*nil).has_value());
    // In turn: key absent, wrong key, UUID in braces, text that is no UUID, a number for the
    // value, and an array in place of the object. The braced form needs a check of its own,
    // because QUuid::fromString() accepts it.
    for (const char *bad : {R"({})", R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"})",
                            R"({"value":"{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}"})", R"({"value":"nope"})",
                            R"({"value":1})", R"(["e621e1f8-c36c-495a-93fc-0c247a3e6e5f"])"}) {
        const auto json = JsonSerialization::read(QByteArrayView(bad));
        // Each sample must parse as JSON, so that the refusal below comes from decode() and not
        // from the reader.
        QVERIFY(json.has_value());
        QVERIFY2(!WorkspaceID::decode(*json).has_value(), bad);
    }
}

QTEST_APPLESS_MAIN(TestToolKind)
#include "tst_toolkind.moc"
