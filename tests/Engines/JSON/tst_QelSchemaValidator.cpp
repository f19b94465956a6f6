/*
 * Checks a JSON Schema validator and the tool built on it, with schema and data given mostly as
 * JSON text. Many tests go through outcome(), which parses both, rewrites the schema when it
 * belongs to an older draft, and flattens the report or the thrown error into lines, so rows
 * compare findings, their order and failures in one way. Other tests pin the bounds on findings
 * and on work, so that a schema cannot make validation run without end. The tool tests add what
 * the tool itself decides: which error wins, the line of each finding and when it stops.
 */
#include "Engines/JSON/QelSchemaTool.h"
#include "Engines/JSON/QelSchemaValidator.h"

#include "PeerProgram.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

QelJSON json(const QString &text)
{
    auto value = QelJSON::parse(text);
    if (!value)
        qFatal("bad fixture: %s", qPrintable(value.error().message));
    return *value;
}

// "path: message" per finding, or "throws: message".
QStringList outcome(const QString &instance, const QString &schema, int draft = 0, bool formats = false)
{
    QelJSON parsed = json(schema);
    // Draft 0 is 2020-12, the form the validator works on, so only other drafts are rewritten
    // first. The rewrite stands outside the try block: an error thrown there would not become a
    // throws line.
    if (draft != 0)
        parsed = QelSchemaValidator::normalize(parsed, draft);
    try {
        const auto report = QelSchemaValidator::validate(json(instance), parsed, {draft, formats});
        QStringList lines;
        for (const auto &finding : report.findings)
            lines.append(finding.path + u": "_s + finding.message);
        return lines;
    } catch (const QelSchemaValidator::Error &error) {
        return {u"throws: "_s + error.message};
    }
}

QString limit()
{
    return u"throws: Schema evaluation limit reached; validation is incomplete."_s;
}

} // namespace

class tst_QelSchemaValidator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keywords_data();
    void keywords();
    void bigNumbersAsJsonschema_data();
    void bigNumbersAsJsonschema();
    void agreesWithAjv_data();
    void agreesWithAjv();
    void rewrite_data();
    void rewrite();
    void warnings();
    void runawayWork_data();
    void runawayWork();
    void uniqueItemsAtScale();
    void longArrays_data();
    void longArrays();
    void toolStates_data();
    void toolStates();
    void toolStopsAtTheFindingLimit();
    void toolLines();
    void parentPath_data();
    void parentPath();
    void helpers();
};

void tst_QelSchemaValidator::keywords_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<bool>("formats");
    QTest::addColumn<QStringList>("expected");

    // Takes the flag that few rows need as the last argument, with a default; the stream below
    // puts the values back in column order.
    const auto row = [](const char *name, const QString &instance, const QString &schema, QStringList expected,
                        bool formats = false) {
        QTest::newRow(name) << instance << schema << formats << expected;
    };
    row("false root", u"1"_s, u"false"_s, {u"$: Not allowed by the schema."_s});
    row("true root", u"1"_s, u"true"_s, {});
    row("type list", u"true"_s, uR"({"type": ["string", "integer"]})"_s, {u"$: Must be a string or an integer. Got boolean."_s});
    // The 5 in the list is skipped, but a list without entries, as in the next row, is an error in
    // the schema and not a list that nothing matches.
    row("type skips non-strings", u"\"x\""_s, uR"({"type": ["string", 5]})"_s, {});
    row("type empty", u"1"_s, uR"({"type": []})"_s, {u"throws: Invalid schema type at $."_s});
    row("type float", u"1"_s, uR"({"type": "float"})"_s, {u"throws: Invalid schema type at $."_s});
    row("integer 1.0", u"1.0"_s, uR"({"type": "integer"})"_s, {});
    row("integer 1.5", u"1.5"_s, uR"({"type": "integer"})"_s, {u"$: Must be an integer. Got number."_s});
    row("enum", u"\"b\""_s, uR"({"enum": ["a", 1]})"_s, {u"$: Must be one of a, 1. Got \u201cb\u201d."_s});
    row("enum empty", u"1"_s, uR"({"enum": []})"_s, {u"$: Must be one of . Got 1."_s});
    row("const any order", uR"({"b": 2, "a": 1})"_s, uR"({"const": {"a": 1, "b": 2}})"_s, {});
    row("const", u"3"_s, uR"({"const": "x"})"_s, {u"$: Must be \u201cx\u201d. Got 3."_s});
    row("allOf empty", u"1"_s, uR"({"allOf": []})"_s, {});
    // With no branches allOf holds and anyOf fails, because the first only forbids a failure and
    // the second needs a success.
    row("anyOf empty", u"1"_s, uR"({"anyOf": []})"_s, {u"$: Does not satisfy anyOf."_s});
    row("oneOf two pass", u"1"_s, uR"({"oneOf": [true, {}]})"_s, {u"$: Does not satisfy oneOf."_s});
    row("not", u"1"_s, uR"({"not": {}})"_s, {u"$: Matches a disallowed not schema."_s});
    // 5 is over the maximum of 3, so the if fails without a finding of its own, the false under
    // then is not used, and the else asks for at least 9.
    row("if else", u"5"_s, uR"({"if": {"maximum": 3}, "then": false, "else": {"minimum": 9}})"_s, {u"$: Must be 9 or more. Got 5."_s});
    row("minimum", u"3"_s, uR"({"minimum": 5})"_s, {u"$: Must be 5 or more. Got 3."_s});
    // Integers past 2^53 are compared by their digits, as Python's jsonschema compares them.
    row("maximum of a big integer", u"9007199254740993"_s, uR"({"maximum": 9007199254740992})"_s,
        {u"$: Must be 9007199254740992 or less. Got 9007199254740993."_s});
    row("maximum met by a big integer", u"9007199254740992"_s, uR"({"maximum": 9007199254740992})"_s, {});
    row("exclusiveMinimum of a long id", u"12345678901234567890"_s, uR"({"exclusiveMinimum": 12345678901234567890})"_s,
        {u"$: Must be more than 12345678901234567890. Got 12345678901234567890."_s});
    // 10e-1 is 1, so the bounds leave just that value, and 1.0 meets both despite its spelling.
    row("minimum written two ways", u"1.0"_s, uR"({"minimum": 1, "maximum": 10e-1})"_s, {});
    // As doubles both numbers are 9007199254740992, so a comparison through double would find them
    // equal and miss this.
    row("const big integer", u"9007199254740993"_s, uR"({"const": 9007199254740992})"_s,
        {u"$: Must be 9007199254740992. Got 9007199254740993."_s});
    row("exclusive bounds", u"10"_s, uR"({"exclusiveMaximum": 10, "exclusiveMinimum": 10})"_s,
        {u"$: Must be more than 10. Got 10."_s, u"$: Must be less than 10. Got 10."_s});
    // In binary doubles 0.3 / 0.1 gives a little under 3, so a plain test of the quotient for a
    // whole number would refuse this value.
    row("multipleOf 0.1", u"0.3"_s, uR"({"multipleOf": 0.1})"_s, {});
    row("multipleOf miss", u"7"_s, uR"({"multipleOf": 2})"_s, {u"$: Must be a multiple of 2."_s});
    row("multipleOf 0", u"1"_s, uR"({"multipleOf": 0})"_s, {u"throws: multipleOf must be positive."_s});
    row("multipleOf negative", u"1"_s, uR"({"multipleOf": -1})"_s, {u"throws: multipleOf must be positive."_s});
    row("minLength precomposed", u"\"\u00e9\""_s, uR"({"minLength": 2})"_s, {u"$: Must have at least 2 characters. Got 1."_s});
    // The letter with a separate accent looks like the one in the row above but holds two code
    // points, and the accent counts towards the length.
    row("minLength combining", u"\"e\u0301\""_s, uR"({"minLength": 2})"_s, {});
    row("maxItems singular", u"[1, 2]"_s, uR"({"maxItems": 1})"_s, {u"$: Must have at most 1 item. Got 2."_s});
    row("minProperties", u"{}"_s, uR"({"minProperties": 2})"_s, {u"$: Must have at least 2 properties. Got 0."_s});
    // 1 and 1.0 are the repeated pair: equality goes by value, not by spelling.
    row("uniqueItems", u"[1, {\"a\": 1, \"b\": 2}, 1.0]"_s, uR"({"uniqueItems": true})"_s, {u"$: Array items must be unique."_s});
    row("uniqueItems objects any order", u"[{\"a\": 1, \"b\": 2}, {\"b\": 2, \"a\": 1}]"_s, uR"({"uniqueItems": true})"_s,
        {u"$: Array items must be unique."_s});
    row("uniqueItems distinct", u"[1, \"1\", [1], {\"a\": 1}]"_s, uR"({"uniqueItems": true})"_s, {});
    // items starts after the positions that prefixItems covers, so index 0 is checked by the first
    // schema alone, and 1 and 2 by the second.
    row("prefixItems then items", u"[1, \"x\", \"y\"]"_s, uR"({"prefixItems": [{"type": "number"}], "items": {"type": "number"}})"_s,
        {u"$[1]: Must be a number. Got string."_s, u"$[2]: Must be a number. Got string."_s});
    // The array form is from older drafts. With draft 0 nothing rewrites it to prefixItems, so it
    // reaches the validator as something that is not a schema.
    row("items array under 2020-12", u"[1]"_s, uR"({"items": [{}]})"_s, {u"throws: A schema must be an object or boolean."_s});
    row("required", uR"({"a": 1})"_s, uR"({"required": ["b", 3, "c"]})"_s,
        {u"$: Missing required property \u201cb\u201d."_s, u"$: Missing required property \u201cc\u201d."_s});
    // The third record lacks a, and the repeated name is reported once for each time it is listed.
    // The 3 in the row above is passed over for not being a string.
    row("required per record, names repeated", uR"([{"a": 1, "b": 2}, {"a": 1}, {"b": 1}])"_s,
        uR"({"items": {"required": ["a", "b", "a"]}})"_s,
        {u"$[1]: Missing required property \u201cb\u201d."_s, u"$[2]: Missing required property \u201ca\u201d."_s,
         u"$[2]: Missing required property \u201ca\u201d."_s});
    // The name in the data is e with a combining accent and the name in the schema is the single
    // letter; they are taken as the same member name.
    row("required canonically equal", u"{\"e\u0301\": 1}"_s, u"{\"required\": [\"\u00e9\"]}"_s, {});
    row("properties per record", uR"([{"n": 1}, {"n": "x"}, {"m": "x"}])"_s,
        uR"({"items": {"properties": {"n": {"type": "number"}}}})"_s, {u"$[1].n: Must be a number. Got string."_s});
    // The euro sign does not fit in Latin-1, while é does, so the row mixes strings of both kinds,
    // and the dot must stand for one character in each. Only the second fails, as it does not end
    // in é.
    row("pattern on narrow and wide strings", u"[\"x\u00e9\", \"x\u20ac\", \"\u20ac\u00e9\"]"_s,
        u"{\"items\": {\"pattern\": \"^.\u00e9$\"}}"_s, {u"$[1]: Must match the pattern ^.\u00e9$."_s});
    row("additionalProperties false", uR"({"a": 1, "x": 2, "my key": 3})"_s,
        uR"({"properties": {"a": {}}, "additionalProperties": false})"_s,
        {u"$.x: Not allowed by the schema."_s, u"$[\"my key\"]: Not allowed by the schema."_s});
    row("patternProperties skips additional", uR"({"x": 2})"_s,
        uR"({"patternProperties": {"y": {}}, "additionalProperties": false})"_s, {});
    row("dependentRequired", uR"({"a": 1})"_s, uR"({"dependentRequired": {"a": ["b"]}})"_s, {u"$: 'a' requires 'b'."_s});
    row("nested path", uR"({"user": {"tags": ["a", "b", 3]}})"_s,
        uR"({"properties": {"user": {"properties": {"tags": {"items": {"type": "string"}}}}}})"_s,
        {u"$.user.tags[2]: Must be a string. Got number."_s});
    row("pattern", u"\"abc\""_s, uR"({"pattern": "^b"})"_s, {u"$: Must match the pattern ^b."_s});
    row("pattern unanchored", u"\"abc\""_s, uR"({"pattern": "b"})"_s, {});
    row("pattern invalid", u"\"abc\""_s, uR"({"pattern": "("})"_s, {u"throws: Invalid pattern at $."_s});
    // The broken pattern goes unnoticed here, because a pattern is looked at only when the value
    // is a string.
    row("pattern on non-string", u"1"_s, uR"({"pattern": "("})"_s, {});
    row("format asserted", u"\"nope\""_s, uR"({"format": "email"})"_s, {u"$: Must be a valid email address."_s}, true);
    row("format ipv6", u"\"::1\""_s, uR"({"format": "ipv6"})"_s, {}, true);
    // Without the flag, format is an annotation, so the value that fails two rows above passes.
    row("format annotation", u"\"nope\""_s, uR"({"format": "email"})"_s, {});
    // The text satisfies the referenced type, and the finding comes from the minLength beside the
    // reference, so siblings of $ref are not ignored.
    row("ref sibling kept", u"\"x\""_s, uR"({"$defs": {"n": {"type": "string"}}, "$ref": "#/$defs/n", "minLength": 2})"_s,
        {u"$: Must have at least 2 characters. Got 1."_s});
    row("ref escaped", u"1"_s, uR"({"$defs": {"a/b": false}, "$ref": "#/$defs/a~1b"})"_s, {u"$: Not allowed by the schema."_s});
    row("ref percent", u"1"_s, uR"({"definitions": {"x y": false}, "$ref": "#/definitions/x%20y"})"_s, {u"$: Not allowed by the schema."_s});
    // The reference is followed first and reports the type. allOf then reports its own verdict
    // without repeating the finding from inside its branch.
    row("ref array index", u"1"_s, uR"({"allOf": [{"type": "string"}], "$ref": "#/allOf/0"})"_s,
        {u"$: Must be a string. Got number."_s, u"$: Does not satisfy allOf."_s});
    // A schema that refers straight back to itself never gets to an end, so it has to finish with
    // the limit error and not with unbounded recursion.
    row("ref root cycle", u"1"_s, uR"({"$ref": "#"})"_s, {limit()});
    row("ref plain name", u"1"_s, uR"({"$ref": "#foo"})"_s, {u"throws: Only local JSON Pointer $ref values are supported."_s});
    row("ref external", u"1"_s, uR"({"$ref": "other.json#/a"})"_s,
        {u"throws: External schema references are not fetched. Supply local $defs and JSON Pointer references."_s});
    row("ref unresolved", u"1"_s, uR"({"$ref": "#/$defs/none"})"_s, {u"throws: Unresolved local reference: #/$defs/none"_s});
    row("ref to a number", u"1"_s, uR"({"$defs": {"n": 3}, "$ref": "#/$defs/n"})"_s, {u"throws: A schema must be an object or boolean."_s});
}

void tst_QelSchemaValidator::keywords()
{
    QFETCH(QString, instance);
    QFETCH(QString, schema);
    QFETCH(bool, formats);
    QFETCH(QStringList, expected);
    QCOMPARE(outcome(instance, schema, 0, formats), expected);
}

// The peer is ajv 8 (Ajv2020, or Ajv for draft-07; allErrors, ajv-formats): the instance
// paths of its errors, an additionalProperties error at the property it names, and errors
// inside anyOf and oneOf branches left out, since only the combinator's own verdict is
// reported here. "count" is the number of distinct paths.
// Bounds and constants of integers past 2^53 hold as Python's jsonschema, whose integers are
// exact, finds: as many findings.
void tst_QelSchemaValidator::bigNumbersAsJsonschema_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("schema");
    QTest::addRow("over maximum") << u"9007199254740993"_s << uR"({"maximum": 9007199254740992})"_s;
    QTest::addRow("at maximum") << u"9007199254740992"_s << uR"({"maximum": 9007199254740992})"_s;
    QTest::addRow("under minimum") << u"-9007199254740993"_s << uR"({"minimum": -9007199254740992})"_s;
    QTest::addRow("exclusive at a long id") << u"12345678901234567890"_s << uR"({"exclusiveMaximum": 12345678901234567890})"_s;
    QTest::addRow("const") << u"9007199254740993"_s << uR"({"const": 9007199254740992})"_s;
    QTest::addRow("enum") << u"[12345678901234567891]"_s << uR"({"items": {"enum": [12345678901234567890, 1]}})"_s;
    QTest::addRow("unique") << u"[9007199254740993, 9007199254740992]"_s << uR"({"uniqueItems": true})"_s;
}

void tst_QelSchemaValidator::bigNumbersAsJsonschema()
{
    QFETCH(QString, instance);
    QFETCH(QString, schema);
    const qsizetype found = outcome(instance, schema).size();
    // After -c, sys.argv[1] is the schema and sys.argv[2] the data, which is the order of the
    // arguments below. A missing package prints a marker and exits normally, so the test is
    // skipped and not failed.
    const QString script = u"import json, sys\n"
                           "try:\n    import jsonschema\nexcept ImportError:\n    print('absent'); sys.exit()\n"
                           "schema, data = json.loads(sys.argv[1]), json.loads(sys.argv[2])\n"
                           "print(len(list(jsonschema.Draft202012Validator(schema).iter_errors(data))))"_s;
    const auto peer = peerOutput(u"python3"_s, {u"-c"_s, script, schema, instance});
    if (!peer || peer->trimmed() == u"absent")
        QSKIP("Python's jsonschema is not installed");
    QCOMPARE(QString::number(found), peer->trimmed());
}

void tst_QelSchemaValidator::agreesWithAjv_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<int>("draft");
    QTest::addColumn<bool>("formats");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<int>("count");

    const auto row = [](const char *name, const QString &instance, const QString &schema, int draft, bool formats,
                        QStringList paths, int count) {
        QTest::newRow(name) << instance << schema << draft << formats << paths << count;
    };
    // Every third entry, starting with 0, is a string: 300 of the 900 break the integer rule. That
    // is under the limit of 500 findings, so none is cut off.
    QStringList many;
    for (int i = 0; i < 900; ++i)
        many.append(i % 3 ? QString::number(i) : u"\"s%1\""_s.arg(i));
    const QString manyViolations = u'[' + many.join(u',') + u']';
    row("api user", uR"({"id": "u1", "email": "a@example.com", "age": -3, "tags": ["x", 2], "extra": true})"_s,
        uR"({"type": "object", "required": ["id", "email", "name"], "properties": {"id": {"type": "string"}, "email": {"type": "string", "format": "email"}, "age": {"type": "integer", "minimum": 0}, "tags": {"type": "array", "items": {"type": "string"}}}, "additionalProperties": false})"_s,
        0, true, {u"$"_s, u"$.age"_s, u"$.extra"_s, u"$.tags[1]"_s}, 4);
    row("valid order", uR"({"order": {"id": 7, "lines": [{"sku": "A-1", "qty": 2}]}})"_s,
        uR"({"$defs": {"line": {"type": "object", "required": ["sku", "qty"], "properties": {"sku": {"type": "string", "pattern": "^[A-Z]-\\d+$"}, "qty": {"type": "integer", "exclusiveMinimum": 0}}}}, "type": "object", "properties": {"order": {"type": "object", "properties": {"lines": {"type": "array", "items": {"$ref": "#/$defs/line"}, "minItems": 1}}}}})"_s,
        0, false, {}, 0);
    row("bad order lines", uR"({"order": {"lines": [{"sku": "a1", "qty": 0}, {"qty": 1}]}})"_s,
        uR"({"$defs": {"line": {"type": "object", "required": ["sku", "qty"], "properties": {"sku": {"type": "string", "pattern": "^[A-Z]-\\d+$"}, "qty": {"type": "integer", "exclusiveMinimum": 0}}}}, "type": "object", "properties": {"order": {"type": "object", "properties": {"lines": {"type": "array", "items": {"$ref": "#/$defs/line"}, "minItems": 1}}}}})"_s,
        0, false, {u"$.order.lines[0].qty"_s, u"$.order.lines[0].sku"_s, u"$.order.lines[1]"_s}, 3);
    row("anyOf branch", uR"({"contact": {"phone": 5}})"_s,
        uR"({"properties": {"contact": {"anyOf": [{"required": ["email"]}, {"properties": {"phone": {"type": "string"}}, "required": ["phone"]}]}}})"_s,
        0, false, {u"$.contact"_s}, 1);
    // The rewrite gives this schema the form of the next row: two numbers under prefixItems and a
    // string type for index 2, hence the same two paths.
    row("draft-07 items array", uR"([1, "x", 3])"_s,
        uR"({"$schema": "http://json-schema.org/draft-07/schema#", "items": [{"type": "number"}, {"type": "number"}], "additionalItems": {"type": "string"}})"_s,
        2, false, {u"$[1]"_s, u"$[2]"_s}, 2);
    row("prefixItems 2020", uR"([1, "x", 3])"_s,
        uR"({"prefixItems": [{"type": "number"}, {"type": "number"}], "items": {"type": "string"}})"_s,
        0, false, {u"$[1]"_s, u"$[2]"_s}, 2);
    row("key with space and unique", uR"({"my key": [1, 1]})"_s,
        uR"({"properties": {"my key": {"uniqueItems": true}}})"_s,
        0, false, {u"$[\"my key\"]"_s}, 1);
    row("many violations", manyViolations,
        uR"({"items": {"type": "integer"}})"_s,
        0, false, {}, 300);
}

void tst_QelSchemaValidator::agreesWithAjv()
{
    QFETCH(QString, instance);
    QFETCH(QString, schema);
    QFETCH(int, draft);
    QFETCH(bool, formats);
    QFETCH(QStringList, paths);
    QFETCH(int, count);
    QStringList found;
    // Keeps the text before the first colon and space, so a key holding those two characters would
    // cut its path short.
    for (const QString &line : outcome(instance, schema, draft, formats))
        found.append(line.section(u": "_s, 0, 0));
    // Several findings at one place count once, as in the peer's figures, and sorting removes the
    // order of evaluation; the lists in the rows have to be sorted too.
    found.removeDuplicates();
    found.sort();
    QCOMPARE(found.size(), count);
    if (!paths.isEmpty())
        QCOMPARE(found, paths);
}

void tst_QelSchemaValidator::rewrite_data()
{
    QTest::addColumn<int>("draft");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("expected");
    // In draft 4 the exclusive keyword is a flag on minimum. The rewrite moves the 5 to the
    // numeric keyword of later drafts and drops minimum; a false flag, as in the next row, just
    // disappears.
    QTest::newRow("draft 4 exclusive") << 4 << uR"({"minimum": 5, "exclusiveMinimum": true})"_s << uR"({"exclusiveMinimum":5})"_s;
    QTest::newRow("draft 4 exclusive false") << 4 << uR"({"maximum": 5, "exclusiveMaximum": false})"_s << uR"({"maximum":5})"_s;
    QTest::newRow("draft 4 exclusive alone") << 4 << uR"({"exclusiveMaximum": true})"_s << uR"({})"_s;
    QTest::newRow("draft 4 id") << 4 << uR"({"id": "x"})"_s << uR"({"$id":"x"})"_s;
    QTest::newRow("draft 7 id stays") << 2 << uR"({"id": "x"})"_s << uR"({"id":"x"})"_s;
    // The tuple moves to prefixItems and additionalItems takes over the name items, each in its
    // old place, since the comparison is by text.
    QTest::newRow("tuple items") << 2 << uR"({"items": [{}], "additionalItems": false, "x": 1})"_s
                                 << uR"({"prefixItems":[{}],"items":false,"x":1})"_s;
    // The kind of value decides: an array of names goes to dependentRequired, a schema to
    // dependentSchemas.
    QTest::newRow("dependencies split") << 2 << uR"({"dependencies": {"a": ["b"], "c": {"required": ["d"]}}})"_s
                                        << uR"({"dependentRequired":{"a":["b"]},"dependentSchemas":{"c":{"required":["d"]}}})"_s;
    QTest::newRow("dependencies 2019") << 1 << uR"({"dependencies": {"a": ["b"]}})"_s << uR"({"dependencies":{"a":["b"]}})"_s;
    QTest::newRow("dependencies not object") << 3 << uR"({"dependencies": 3})"_s << uR"({})"_s;
}

void tst_QelSchemaValidator::rewrite()
{
    QFETCH(int, draft);
    QFETCH(QString, schema);
    QFETCH(QString, expected);
    QCOMPARE(QelSchemaValidator::normalize(json(schema), draft).toJSONText(), expected);
    // Independent of the row: it follows one draft 4 schema through rewrite and validation, where
    // 10 fails only if the flag took effect.
    QCOMPARE(outcome(u"10"_s, uR"({"maximum": 10, "exclusiveMaximum": true})"_s, 4), QStringList{u"$: Must be less than 10. Got 10."_s});
}

void tst_QelSchemaValidator::warnings()
{
    const QString schema = uR"({"$schema": "http://json-schema.org/draft-07/schema#", "dependencies": {"a": ["b"], "c": {"required": ["d"]}}})"_s;
    // After the rewrite the dependency of a is checked, while the one of c becomes
    // dependentSchemas and only warns. The declared draft is the one asked for, so no warning
    // about it appears.
    auto report = QelSchemaValidator::validate(json(uR"({"a": 1})"_s), QelSchemaValidator::normalize(json(schema), 2), {2, false});
    QCOMPARE(report.findings.size(), 1);
    QCOMPARE(report.findings.first().message, u"'a' requires 'b'."_s);
    QCOMPARE(report.sortedWarnings(), QStringList{u"Constraint 'dependentSchemas' is not evaluated by this core validator."_s});

    // The same schema without the rewrite: the validator does not evaluate dependencies, so the
    // missing b shows up only as a warning, and the declared draft no longer fits the chosen one.
    report = QelSchemaValidator::validate(json(uR"({"a": 1})"_s), json(schema), {0, false});
    QVERIFY(report.findings.isEmpty());
    QCOMPARE(report.sortedWarnings(),
             (QStringList{u"Constraint 'dependencies' is not evaluated by this core validator."_s,
                          u"Schema declares http://json-schema.org/draft-07/schema#; it is checked as 2020-12."_s}));
    report = QelSchemaValidator::validate(json(u"\"x\""_s), json(uR"({"format": "color"})"_s), {0, true});
    QCOMPARE(report.sortedWarnings(), QStringList{u"format 'color' is not checked."_s});
}

void tst_QelSchemaValidator::runawayWork_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QStringList>("expected");

    // 30 definitions, each an anyOf of two references to the next: 2^30 evaluations unbounded.
    QString defs;
    // The first arg() fills %1 and the second fills both %2, so each definition names the next one
    // twice. The work doubles at each step while the schema stays short.
    for (int i = 0; i < 30; ++i)
        defs += u"\"d%1\": {\"anyOf\": [{\"$ref\": \"#/$defs/d%2\"}, {\"$ref\": \"#/$defs/d%2\"}]},"_s.arg(i).arg(i + 1);
    defs += u"\"d30\": {\"type\": \"string\"}"_s;
    QTest::newRow("exponential references") << u"1"_s << u"{\"$defs\": {%1}, \"$ref\": \"#/$defs/d0\"}"_s.arg(defs) << QStringList{limit()};

    QStringList names;
    for (int i = 0; i < 600; ++i)
        names.append(u"\"k%1\""_s.arg(i));
    const QString required = names.join(u',');
    // All 600 missing names are found within one evaluation, which is not cut off at the limit of
    // 500; the limit takes effect between evaluations.
    QTest::newRow("600 findings in one step") << u"{}"_s << u"{\"required\": [%1]}"_s.arg(required) << QStringList();
    // The next evaluation stops the validation, keeping the 600 findings made before it.
    QTest::newRow("limit when the next starts") << uR"({"a": 1})"_s
                                                << u"{\"required\": [%1], \"properties\": {\"a\": {}}}"_s.arg(required)
                                                << QStringList();
    // The final ! makes the match fail, and the nested repeats let a backtracking engine try a
    // vast number of ways to split the letters. The result must be the limit error, not a finding
    // that the text does not match.
    QTest::newRow("catastrophic pattern") << (u"\""_s + QString(30000, u'a') + u"!\""_s) << uR"({"pattern": "^(a+)+$"})"_s
                                          << QStringList{limit()};
}

void tst_QelSchemaValidator::runawayWork()
{
    QFETCH(QString, instance);
    QFETCH(QString, schema);
    QFETCH(QStringList, expected);
    const QStringList got = outcome(instance, schema);
    // These two rows are recognised by name and checked by size alone; their expected column is
    // empty and unused, so renaming a row means changing it here too.
    if (QTest::currentDataTag() == QByteArray("600 findings in one step")
        || QTest::currentDataTag() == QByteArray("limit when the next starts"))
        QCOMPARE(got.size(), 600);
    else
        QCOMPARE(got, expected);
}

void tst_QelSchemaValidator::longArrays_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QStringList>("expected");

    // Long top-level arrays are checked in pieces; the report must be the single pass's.
    const auto array = [](const auto &element) {
        QStringList items;
        for (int i = 0; i < 40'000; ++i)
            items.append(element(i));
        return u'[' + items.join(u',') + u']';
    };
    const QString numbers = array([](int i) { return QString::number(i); });
    // Elements 7, 10007, 20007 and 30007 fail. They must come in index order, after the finding
    // for the array as a whole.
    QTest::newRow("findings in element order")
        << array([](int i) { return i % 10'000 == 7 ? u"{\"n\": \"x\"}"_s : u"{\"n\": %1}"_s.arg(i); })
        << uR"({"items": {"required": ["n"], "properties": {"n": {"type": "integer"}}}, "minItems": 50000})"_s
        << QStringList{u"$: Must have at least 50000 items. Got 40000."_s, u"$[7].n: Must be an integer. Got string."_s,
                       u"$[10007].n: Must be an integer. Got string."_s, u"$[20007].n: Must be an integer. Got string."_s,
                       u"$[30007].n: Must be an integer. Got string."_s};
    // The first 500 findings are kept, in element order, where every element fails.
    QStringList first;
    // All 40,000 elements fail, and the ones kept must be $[0] to $[499], not a mix from several
    // pieces.
    for (int i = 0; i < int(QelSchemaValidator::findingLimit); ++i)
        first.append(u"$[%1]: Must be a string. Got number."_s.arg(i));
    QTest::newRow("finding limit") << numbers << uR"({"items": {"type": "string"}})"_s << first;
    // float is not a valid type, but the then branch is reached only at the element equal to
    // 30000, so the error must carry that path and be thrown even from far inside the array.
    QTest::newRow("schema error late in the array")
        << numbers << uR"({"items": {"if": {"const": 30000}, "then": {"type": "float"}}})"_s
        << QStringList{u"throws: Invalid schema type at $[30000]."_s};
    // No element is costly alone: it goes through a once and through the list of b three times.
    // Over 40,000 elements the sum passes the limit, so the pieces have to share one budget and
    // not start anew.
    QTest::newRow("budget across pieces") << numbers
                                          << uR"({"items": {"$ref": "#/$defs/a"}, "$defs": {"a": {"allOf": [)"
                                             uR"({"$ref": "#/$defs/b"}, {"$ref": "#/$defs/b"}, {"$ref": "#/$defs/b"}]},)"
                                             uR"("b": {"allOf": [true, true, true, true, true, true, true, true, true, true,)"
                                             uR"(true, true, true, true, true, true, true, true, true, true, true, true, true, true,)"
                                             uR"(true, true, true, true, true, true, true, true, true, true, true, true, true, true,)"
                                             uR"(true, true, true, true, true, true, true, true, true, true, true, true]}}})"_s
                                          << QStringList{limit()};
}

void tst_QelSchemaValidator::longArrays()
{
    QFETCH(QString, instance);
    QFETCH(QString, schema);
    QFETCH(QStringList, expected);
    QCOMPARE(outcome(instance, schema), expected);
}

void tst_QelSchemaValidator::uniqueItemsAtScale()
{
    QelJSON::Array numbers;
    // Comparing each pair would take about 80 billion steps for 400,000 numbers, so the check has
    // to find repeats in another way for this test to finish.
    for (int i = 0; i < 400'000; ++i)
        numbers.append(QelJSON(double(i)));
    QelJSON schema = json(uR"({"uniqueItems": true})"_s);
    QVERIFY(QelSchemaValidator::validate(QelJSON(numbers), schema).findings.isEmpty());
    numbers.append(QelJSON(12.0));
    QCOMPARE(QelSchemaValidator::validate(QelJSON(numbers), schema).findings.size(), 1);
    // Repeated member names make equality one-sided; they are compared pair by pair.
    const QelJSON::Member a{QelJSON::Key(u"a"_s), QelJSON(1)};
    // Both objects have two members, and each member of repeated has an equal in plain, but b has
    // none in repeated. The direction of the comparison therefore matters, and the array below has
    // to count as having a repeat.
    const QelJSON repeated(QelJSON::Object{a, a});
    const QelJSON plain(QelJSON::Object{a, {QelJSON::Key(u"b"_s), QelJSON(2)}});
    QCOMPARE(QelSchemaValidator::validate(QelJSON(QelJSON::Array{plain, repeated}), schema).findings.size(), 1);
}

void tst_QelSchemaValidator::toolStates_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("state");
    // Neither text is usable here, the schema being empty, and the data error is the one reported.
    QTest::newRow("data error first") << u"{"_s << u""_s << u"data"_s;
    QTest::newRow("blank data") << u"  "_s << u"{}"_s << u"data"_s;
    // White space alone counts as no schema yet, not as a broken one; blank data, by contrast, is
    // an error.
    QTest::newRow("missing schema") << u"{}"_s << u" \t\n"_s << u"missing"_s;
    QTest::newRow("schema error") << u"{}"_s << u"{"_s << u"schema"_s;
    QTest::newRow("failure") << u"{}"_s << uR"({"$ref": "#"})"_s << u"failure"_s;
    QTest::newRow("valid") << u"{}"_s << u"{}"_s << u"evaluated"_s;
}

void tst_QelSchemaValidator::toolStopsAtTheFindingLimit()
{
    QStringList items;
    for (int i = 0; i < 2'000; ++i)
        items.append(QString::number(i));
    const QString data = u"[\n"_s + items.join(u",\n"_s) + u"\n]"_s;
    const auto result = QelSchemaTool::run({data, uR"({"items": {"type": "string"}})"_s, 0, false, false});
    QVERIFY(!result.failure);
    QVERIFY(result.stoppedAtLimit);
    QCOMPARE(result.rows.size(), QelSchemaValidator::findingLimit);
    QCOMPARE(result.rows.last().path, u"$[499]"_s);
    QCOMPARE(result.rows.last().line, std::optional<int>(501));
    // With the last flag set the tool stops after one finding, which does not count as stopping at
    // the limit.
    const auto first = QelSchemaTool::run({data, uR"({"items": {"type": "string"}})"_s, 0, false, true});
    QCOMPARE(first.rows.size(), 1);
    QVERIFY(!first.stoppedAtLimit);
}

void tst_QelSchemaValidator::toolStates()
{
    QFETCH(QString, data);
    QFETCH(QString, schema);
    QFETCH(QString, state);
    const auto result = QelSchemaTool::run({data, schema, 0, true, false});
    const QString got = result.dataError ? u"data"_s
        : result.schemaError             ? u"schema"_s
        : result.failure                 ? u"failure"_s
        : result.missingSchema           ? u"missing"_s
                                         : u"evaluated"_s;
    QCOMPARE(got, state);
    QVERIFY(result.rows.isEmpty());
    if (result.dataError)
        QCOMPARE(result.dataError->line, 1);
    if (result.failure)
        QCOMPARE(*result.failure, u"Schema evaluation limit reached; validation is incomplete."_s);
}

void tst_QelSchemaValidator::toolLines()
{
    const QString data = u"{\n  \"a\": 1,\n  \"tags\": [\n    \"x\",\n    \"y\",\n    3\n  ],\n  \"o\": {\"k\": 1}\n}"_s;
    const QString schema = uR"({"type": "object", "required": ["b"], "properties": {"tags": {"items": {"type": "string"}},
        "o": {"properties": {"k": {"type": "string"}}}, "a": {"type": "string"}}, "$schema": "draft-07", "zz": 1})"_s;
    auto result = QelSchemaTool::run({data, schema, 0, true, false});
    QCOMPARE(result.rows.size(), 4);
    QCOMPARE(result.rows[0].path, u"$"_s);
    QCOMPARE(result.rows[0].line, 1);
    QCOMPARE(result.rows[1].path, u"$.a"_s);
    QCOMPARE(result.rows[1].line, 2);
    QCOMPARE(result.rows[2].path, u"$.tags[2]"_s);
    QCOMPARE(result.rows[2].line, 6);
    QCOMPARE(result.rows[3].path, u"$.o.k"_s);
    QCOMPARE(result.rows[3].line, 8);
    QCOMPARE(result.warnings.first().left(10), u"Constraint"_s);
    QCOMPARE(result.warnings.last().left(15), u"Schema declares"_s);
    result = QelSchemaTool::run({data, schema, 0, true, true});
    QCOMPARE(result.rows.size(), 1);
    QCOMPARE(result.rows[0].id, 0);
    // Stopping at the first finding must not lose the warnings.
    QCOMPARE(result.warnings.size(), 2);
}

void tst_QelSchemaValidator::parentPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parent");
    QTest::newRow("member") << u"$.user.name"_s << u"$.user"_s;
    QTest::newRow("top member") << u"$.user"_s << u"$"_s;
    QTest::newRow("element") << u"$.tags[2]"_s << u"$.tags"_s;
    QTest::newRow("nested elements") << u"$[0][1]"_s << u"$[0]"_s;
    // The dot and the brackets inside the quotes belong to the name, so the whole quoted step is
    // removed at once.
    QTest::newRow("quoted name") << uR"($.a["x.y[1]"])"_s << u"$.a"_s;
    QTest::newRow("below quoted") << uR"($["a b"].y)"_s << uR"($["a b"])"_s;
    QTest::newRow("root") << u"$"_s << u""_s;
}

void tst_QelSchemaValidator::parentPath()
{
    QFETCH(QString, path);
    QFETCH(QString, parent);
    QCOMPARE(QelSchemaTool::parentPath(path), parent);
}

void tst_QelSchemaValidator::helpers()
{
    // Numbers outside the known drafts are pulled to the nearest end: 7 gives the last title and
    // -1 the first.
    QCOMPARE(QelSchemaTool::draftTitle(0), u"Draft 2020-12"_s);
    QCOMPARE(QelSchemaTool::draftTitle(7), u"Draft 4"_s);
    QCOMPARE(QelSchemaTool::draftTitle(-1), u"Draft 2020-12"_s);
    QCOMPARE(QelSchemaTool::draftTitle(2), u"Draft 7"_s);
    QCOMPARE(QelSchemaTool::requiredKeyCount(json(uR"({"required": ["a", "c"], "properties": {"c": {"required": ["d"]}}})"_s)), 3);
    QCOMPARE(QelSchemaTool::requiredKeyCount(json(uR"({"required": "x"})"_s)), 0);
}

QTEST_GUILESS_MAIN(tst_QelSchemaValidator)
#include "tst_QelSchemaValidator.moc"
