/*
 * Turns JSON samples into TypeScript, Go and Swift type declarations and compares the text whole,
 * so spacing, order and line ends count. Most tests go through generated(), which parses the
 * sample and hands the value to JSONTypes. The larger sample and its expected texts come from
 * fixtures read by dataFile(). The last test takes the PasteConversion functions instead, which
 * accept raw text and pass on the parser's error.
 */
#include "Engines/JSON/JSONTypes.h"
#include "Engines/Paste/PasteConversion.h"

#include <QFile>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// A parse error is returned as text and not asserted here, so it shows up as the actual value in
// the caller's comparison.
QString generated(const QString &json, JSONTypes::Language language)
{
    const auto value = OrderedJSON::parse(json);
    if (!value)
        return u"error: "_s + value.error().message;
    return JSONTypes::declarations(*value, language);
}

// Drops one final line feed, because the generated declarations end without one. Line ends are
// otherwise left alone, as the file is not opened in text mode: a CR in a fixture would make the
// comparison fail. A missing file aborts the whole run.
QString dataFile(const QString &name)
{
    QFile file(QStringLiteral(QUILLBOX_TEST_DATA) + u"/JSONTypes/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

} // namespace

class tst_JSONTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyWords_data();
    void keyWords();
    void sampleDocument_data();
    void sampleDocument();
    void cases_data();
    void cases();
    void elementNames();
    void conversionsParse();
};

// Words split at separators and where a capital follows a lower-case letter, and they keep their
// case. The Pascal form raises the first letter of each word and joins them: user and id give
// UserId.
void tst_JSONTypes::keyWords_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("pascal");
    QTest::addRow("snake") << u"user_id"_s << QStringList{u"user"_s, u"id"_s} << u"UserId"_s;
    QTest::addRow("camel") << u"userId"_s << QStringList{u"user"_s, u"Id"_s} << u"UserId"_s;
    // A run of capitals is not split, so the P of Parser starts no new word.
    QTest::addRow("acronym") << u"XMLParser"_s << QStringList{u"XMLParser"_s} << u"XMLParser"_s;
    // A capital after a digit does not start a word either, which keeps user2Name whole.
    QTest::addRow("digit inside") << u"user2Name"_s << QStringList{u"user2Name"_s} << u"User2Name"_s;
    // A key with no letter or digit leaves no words, so "value" stands in and a name is never
    // empty.
    QTest::addRow("dash") << u"-"_s << QStringList{u"value"_s} << u"Value"_s;
    // An identifier cannot begin with a digit in any of the three languages, hence the Field
    // prefix. The word itself stays 2fa.
    QTest::addRow("digit first") << u"2fa"_s << QStringList{u"2fa"_s} << u"Field2fa"_s;
    QTest::addRow("kebab") << u"api-key.v2"_s << QStringList{u"api"_s, u"key"_s, u"v2"_s} << u"ApiKeyV2"_s;
}

void tst_JSONTypes::keyWords()
{
    QFETCH(QString, key);
    QFETCH(QStringList, words);
    QFETCH(QString, pascal);
    QCOMPARE(JSONTypes::keyWords(key), words);
    QCOMPARE(JSONTypes::pascalName(key), pascal);
}

// One sample with a nullable member, mixed kinds, nested objects and nested arrays,
// against the expected text of each language.
void tst_JSONTypes::sampleDocument_data()
{
    // The enum travels through the table as an int and is cast back in sampleDocument().
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("expected");
    QTest::addRow("TypeScript") << int(JSONTypes::Language::typeScript) << dataFile(u"sample.ts"_s);
    QTest::addRow("Go") << int(JSONTypes::Language::go) << dataFile(u"sample.go"_s);
    QTest::addRow("Swift") << int(JSONTypes::Language::swift) << dataFile(u"sample.swift"_s);
}

void tst_JSONTypes::sampleDocument()
{
    QFETCH(int, language);
    QFETCH(QString, expected);
    QCOMPARE(generated(dataFile(u"sample.json"_s), JSONTypes::Language(language)), expected);
}

void tst_JSONTypes::cases_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("typeScript");
    QTest::addColumn<QString>("go");
    QTest::addColumn<QString>("swift");
    // Go fields are capitalised, since only those are exported and seen by its JSON package; the
    // tag carries the real key. Swift lists CodingKeys once one name differs from its key:
    // user_name forces the block, and then id and tags must be listed too.
    QTest::addRow("record")
        << u"{\"id\":1,\"user_name\":\"a\",\"tags\":[\"x\"]}"_s
        << u"interface Root {\n  id: number;\n  user_name: string;\n  tags: string[];\n}"_s
        << u"type Root struct {\n\tId int64 `json:\"id\"`\n\tUserName string `json:\"user_name\"`\n\tTags []string `json:\"tags\"`\n}"_s
        << u"struct Root: Codable {\n    let id: Int\n    let userName: String\n    let tags: [String]\n\n    enum CodingKeys: String, CodingKey {\n        case id\n        case userName = \"user_name\"\n        case tags\n    }\n}"_s;
    // The records of a list are merged into one type. A member that is null in one record (a) or
    // absent from one (c) becomes optional; b is present in both and stays plain. Every Swift name
    // equals its key, so no CodingKeys are written.
    QTest::addRow("records with optional members")
        << u"[{\"a\":\"x\",\"b\":1},{\"a\":null,\"b\":2,\"c\":true}]"_s
        << u"interface RootItem {\n  a?: string;\n  b: number;\n  c?: boolean;\n}\n\ntype Root = RootItem[];"_s
        << u"type RootItem struct {\n\tA *string `json:\"a,omitempty\"`\n\tB int64 `json:\"b\"`\n\tC *bool `json:\"c,omitempty\"`\n}\n\ntype Root []RootItem"_s
        << u"struct RootItem: Codable {\n    let a: String?\n    let b: Int\n    let c: Bool?\n}\n\ntypealias Root = [RootItem]"_s;
    // One decimal among integers widens the whole list: float64 in Go and Double in Swift, where
    // integers alone give int64 and Int.
    QTest::addRow("integer and decimal") << u"[1,1.5]"_s << u"type Root = number[];"_s << u"type Root []float64"_s
                                         << u"typealias Root = [Double]"_s;
    // The object is only ever part of a union that became unknown: no declaration.
    QTest::addRow("five kinds") << u"[1,\"a\",true,{\"k\":1},[1]]"_s << u"type Root = unknown[];"_s
                                << u"type Root []any"_s << u"typealias Root = [String]"_s;
    // The parentheses matter in TypeScript: number | string[] would mean a number or a list of
    // strings. Go falls back to any and Swift to String.
    QTest::addRow("union list") << u"[1,\"a\"]"_s << u"type Root = (number | string)[];"_s << u"type Root []any"_s
                                << u"typealias Root = [String]"_s;
    // Outside a list the union needs no parentheses. Swift has to settle on String, so a trailing
    // comment names the kinds that were seen.
    QTest::addRow("union member")
        << u"[{\"v\":1},{\"v\":\"x\"}]"_s << u"interface RootItem {\n  v: number | string;\n}\n\ntype Root = RootItem[];"_s
        << u"type RootItem struct {\n\tV any `json:\"v\"`\n}\n\ntype Root []RootItem"_s
        << u"struct RootItem: Codable {\n    let v: String // number or string in the sample\n}\n\ntypealias Root = [RootItem]"_s;
    // With no element to look at, the item type is the same fallback as for mixed kinds.
    QTest::addRow("empty list") << u"[]"_s << u"type Root = unknown[];"_s << u"type Root []any"_s
                                << u"typealias Root = [String]"_s;
    // TypeScript quotes a-b, which is no identifier, but leaves $ok bare, as $ is allowed there.
    // Go and Swift drop the separator and the $, and tie the new name to its key by tag or
    // CodingKeys.
    QTest::addRow("quoted keys") << u"{\"a-b\":1,\"$ok\":2}"_s
                                 << u"interface Root {\n  \"a-b\": number;\n  $ok: number;\n}"_s
                                 << u"type Root struct {\n\tAB int64 `json:\"a-b\"`\n\tOk int64 `json:\"$ok\"`\n}"_s
                                 << u"struct Root: Codable {\n    let aB: Int\n    let ok: Int\n\n    enum CodingKeys: String, CodingKey {\n        case aB = \"a-b\"\n        case ok = \"$ok\"\n    }\n}"_s;
    // A Go slice can already be nil, so an absent list needs no pointer, unlike the *string and
    // *bool of the optional scalars above.
    QTest::addRow("optional list stays plain in Go")
        << u"[{\"l\":[1]},{}]"_s << u"interface RootItem {\n  l?: number[];\n}\n\ntype Root = RootItem[];"_s
        << u"type RootItem struct {\n\tL []int64 `json:\"l,omitempty\"`\n}\n\ntype Root []RootItem"_s
        << u"struct RootItem: Codable {\n    let l: [Int]?\n}\n\ntypealias Root = [RootItem]"_s;
    QTest::addRow("scalar root") << u"\"x\""_s << u"type Root = string;"_s << u"type Root string"_s
                                 << u"typealias Root = String"_s;
}

void tst_JSONTypes::cases()
{
    QFETCH(QString, json);
    QFETCH(QString, typeScript);
    QFETCH(QString, go);
    QFETCH(QString, swift);
    QCOMPARE(generated(json, JSONTypes::Language::typeScript), typeScript);
    QCOMPARE(generated(json, JSONTypes::Language::go), go);
    QCOMPARE(generated(json, JSONTypes::Language::swift), swift);
}

// Checks the names given to list items and their order. A plural loses its ending: users gives
// User, categories gives Category. address ends in a double s and s would become empty, so both
// get Item instead. status simply loses its s. The second meta has another shape and gets the
// number 2. A type comes before the types it holds.
void tst_JSONTypes::elementNames()
{
    const QString ts = generated(
        u"{\"users\":[{\"a\":1}],\"categories\":[{\"a\":1}],\"address\":[{\"a\":1}],\"status\":[{\"a\":1}],"
        "\"s\":[{\"a\":1}],\"x\":{\"meta\":{\"a\":1}},\"y\":{\"meta\":{\"b\":1}}}"_s,
        JSONTypes::Language::typeScript);
    QStringList names;
    // Only declaration lines begin with "interface ", since members are indented. Field 1 between
    // spaces is the name: "interface User {" gives User.
    for (const QString &line : ts.split(u'\n'))
        if (line.startsWith(u"interface "_s))
            names.append(line.section(u' ', 1, 1));
    QCOMPARE(names, (QStringList{u"Root"_s, u"User"_s, u"Category"_s, u"AddressItem"_s, u"Statu"_s, u"SItem"_s,
                                 u"X"_s, u"Meta"_s, u"Y"_s, u"Meta2"_s}));
    // Many records each holding a "meta" object still name the types in order.
    QString records = u"["_s;
    // 2000 equal records must merge into one RootItem, whose member is Meta with no number added.
    for (int i = 0; i < 2000; ++i)
        records += (i ? u","_s : QString()) + u"{\"meta\":{\"a\":1}}"_s;
    records += u']';
    const QString many = generated(records, JSONTypes::Language::typeScript);
    QVERIFY(many.startsWith(u"interface RootItem {\n  meta: Meta;\n}\n\ninterface Meta {"_s));
}

void tst_JSONTypes::conversionsParse()
{
    // A comma, brace or bracket cannot start a value, so the closing brace after the colon is what
    // the parser rejects.
    const auto failed = PasteConversion::goStructs(u"{\"a\":}"_s);
    QVERIFY(!failed);
    QCOMPARE(failed.error().message, u"Invalid value."_s);
    QCOMPARE(*PasteConversion::typeScriptTypes(u"{\"a\":1}"_s), u"interface Root {\n  a: number;\n}"_s);
    // Too deep a sample is refused by the parser, never walked.
    const auto deep = PasteConversion::swiftCodable(QString(300, u'[') + QString(300, u']'));
    QVERIFY(!deep);
    QCOMPARE(deep.error().message, u"Nesting is deeper than 256 levels."_s);
}

QTEST_APPLESS_MAIN(tst_JSONTypes)
#include "tst_JSONTypes.moc"
