/*
 * Checks YAMLParser by comparing what it reads from YAML text with expected JSON, and by comparing
 * its refusals word for word, positions included. Generators at the top build a long YAML text and
 * its JSON side by side, so that texts big enough to be read in pieces can be checked like the
 * short ones. Data functions fill a yaml column and a json or message column, and the test of the
 * same name runs once for each row. Values are compared only after both sides have gone through
 * canonical(), so member order and number spelling in an expectation do not matter. parseMapping()
 * is tested for a single object, parseDocuments() for whole streams and other roots.
 */
#include "Engines/YAML/YAMLParser.h"

#include <QTest>

using namespace OpenAPIFeature;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::JsonWritingOption;

namespace {

// Sorted compact JSON, so results compare whatever their member order.
QString canonical(const JsonValue &value)
{
    // Fragments are allowed because a stream may read as a bare value, such as the null that one
    // row of documents_data() expects.
    return JsonSerialization::writeText(value, JsonWritingOption::sortedKeys | JsonWritingOption::fragmentsAllowed
                                                   | JsonWritingOption::withoutEscapingSlashes)
        .value_or(u"<unwritable>"_qs);
}

// The expectation is read and written by the same writer as the parser's result, so {"b":1,"a":2}
// and {"a":2,"b":1} both become {"a":2,"b":1}.
QString canonicalJSON(const QString &json)
{
    const auto value = JsonSerialization::read(json, HostPlatform::JsonReadingOption::fragmentsAllowed);
    // An expectation that is not JSON becomes a text the writer cannot produce, so a mistyped row
    // fails instead of matching.
    return value ? canonical(*value) : u"<bad expectation>"_qs;
}

// The parts are joined with LF and no break follows the last one, so a text made here ends in the
// middle of a line, as many of the short rows do.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList result;
    for (const char *part : parts)
        result.append(QString::fromUtf8(part));
    return result.join(u'\n');
}

// A YAML text of `depth` mappings nested one inside the other, the root counted.
QString nestedMappings(int depth)
{
    QString text;
    // Each level is indented by one space more than its parent, and the leaf's mapping counts as
    // the last level: depth 3 gives "k:", " k:" and "  leaf: 1", depth 1 only "leaf: 1".
    for (int level = 0; level < depth - 1; ++level)
        text += QString(level, u' ') + QStringLiteral("k:\n");
    text += QString(depth - 1, u' ') + QStringLiteral("leaf: 1\n");
    return text;
}

// A mapping of `count` keys at `indent`, each with a small mapping under it, as YAML and as
// the JSON it reads as. Long enough, it is read in pieces.
std::pair<QString, QString> longMapping(int count, int indent)
{
    // An entry takes three lines, and the line numbers expected further down rest on that.
    // longMapping(1, 2) gives "  k0:", "    n: 0" and "    s: 'x y'" with {"k0":{"n":0,"s":"x
    // y"}}. The text ends in a break, so callers can append lines directly.
    const QString pad(indent, u' ');
    QString yaml;
    QString json = u"{"_qs;
    for (int i = 0; i < count; ++i) {
        const QString key = u"k"_qs + QString::number(i);
        yaml += pad + key + u":\n"_qs + pad + u"  n: "_qs + QString::number(i) + u"\n"_qs + pad + u"  s: 'x y'\n"_qs;
        // Entries are written without spaces and in a fixed member order because some tests find
        // one by its exact text, such as "k5":{"n":5,"s":"x y"}, and replace it.
        json += (i ? u","_qs : QString()) + u"\""_qs + key + u"\":{\"n\":"_qs + QString::number(i)
                + u",\"s\":\"x y\"}"_qs;
    }
    return {yaml, json + u"}"_qs};
}

// A sequence of `count` small mappings at `indent`, as YAML and as JSON; long enough, it is
// read in pieces.
std::pair<QString, QString> longSequence(int count, int indent)
{
    // An item takes two lines, "- n: 0" and "  s: 'x y'", the second aligned with the first key
    // after the dash so that both keys belong to one mapping.
    const QString pad(indent, u' ');
    QString yaml;
    QString json = u"["_qs;
    for (int i = 0; i < count; ++i) {
        yaml += pad + u"- n: "_qs + QString::number(i) + u"\n"_qs + pad + u"  s: 'x y'\n"_qs;
        json += (i ? u","_qs : QString()) + u"{\"n\":"_qs + QString::number(i) + u",\"s\":\"x y\"}"_qs;
    }
    return {yaml, json + u"]"_qs};
}

// Entries k0 .. k(count - 1) under "root:", each written by `entry` as YAML and as JSON.
template <typename Entry>
std::pair<QString, QString> rootOf(int count, const Entry &entry)
{
    // The entry's YAML is put straight after "k0:", so it must bring its own space or line break
    // in front and a break at its end. " 1\n" gives "  k0: 1", while a text that starts with a
    // break opens a nested block, which must be indented by more than two spaces.
    QString yaml = u"root:\n"_qs;
    QString json = u"{\"root\":{"_qs;
    for (int i = 0; i < count; ++i) {
        const auto [entryYAML, entryJSON] = entry(i);
        yaml += u"  k"_qs + QString::number(i) + u":"_qs + entryYAML;
        json += (i ? u","_qs : QString()) + u"\"k"_qs + QString::number(i) + u"\":"_qs + entryJSON;
    }
    // Two braces close the inner and the outer object. Callers that put a key before "root" drop
    // the opening brace with mid(1) and write their own.
    return {yaml, json + u"}}"_qs};
}

// A stream of `count` short documents, each with an anchor of the same name, as YAML and
// as the JSON array it reads as. Long enough, its documents are read side by side.
std::pair<QString, QString> longStream(int count)
{
    // A document takes three lines: "---", "a: &x 7" and "b: *x" for number 7. As the anchor's
    // value differs in each, an alias resolved with a neighbour's anchor would show as a wrong
    // number in b.
    QString yaml;
    QString json = u"["_qs;
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        yaml += u"---\na: &x "_qs + n + u"\nb: *x\n"_qs;
        json += (i ? u","_qs : QString()) + u"{\"a\":"_qs + n + u",\"b\":"_qs + n + u"}"_qs;
    }
    return {yaml, json + u"]"_qs};
}

// The same text read alone: short enough to be read in one piece, as the pieces of a long
// text must read together.
QString readAlone(const QString &yaml)
{
    // A text of one document reads as that document's value and not as an array of one, so the
    // results can be joined with commas into the array expected of the whole stream.
    const auto value = YAMLParser::parseDocuments(yaml);
    // The failure text is not JSON, so an array built with it cannot be read by canonicalJSON()
    // and the comparison fails.
    return value ? canonical(*value) : u"<failed: "_qs + value.error().message + u">"_qs;
}

// A stream of `count` short documents of several kinds, their separators written in several
// ways, so that separators stand next to every cut of a long text; as YAML and as the array
// of the documents each read alone.
std::pair<QString, QString> mixedStream(int count)
{
    // A start line may carry a comment or trailing blanks and still separates documents. The three
    // forms turn with i % 3 and the four documents with i % 4, so the twelve combinations all
    // occur within twelve documents.
    const QString separators[] = {u"---\n"_qs, u"--- # next\n"_qs, u"---   \n"_qs};
    QString yaml;
    QStringList values;
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        QString document;
        // Some of the documents hold dashes that separate nothing: "---" inside quotes, inside a
        // plain word and after a comment sign, and a plain value of four dashes. A search for
        // separators that took one of them for a start line would change the number of documents.
        switch (i % 4) {
        case 0:
            document = u"a: &x "_qs + n + u"\nb: *x\n"_qs;
            break;
        case 1:
            document = u"- "_qs + n + u"\n- s: 'x --- y'\n"_qs;
            break;
        case 2:
            document = u"k: |\n  text "_qs + n + u"\n  more\n"_qs;
            break;
        default:
            document = u"v: x---y\nw: ----\n# ---\n"_qs;
            break;
        }
        yaml += separators[i % 3] + document;
        values.append(readAlone(document));
    }
    return {yaml, u"["_qs + values.join(u',') + u"]"_qs};
}

// A sequence at the root of `count` items, each with a literal and a folded block scalar.
// yq -c . reads the item of 0 as {"name":"n0","script":"line 0\n  deeper\n\nlast\n","note":"folded text"}.
std::pair<QString, QString> itemsWithBlockScalars(int count)
{
    QString yaml;
    QStringList values;
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        // The block scalar holds a deeper line and an empty one, neither of which ends it or the
        // item. Its indent is four spaces, so "deeper" at six keeps two of them in the value, and
        // the next item begins only at the dash in the first column.
        yaml += u"- name: n"_qs + n + u"\n  script: |\n    line "_qs + n
                + u"\n      deeper\n\n    last\n  note: >-\n    folded\n    text\n"_qs;
        values.append(u"{\"name\":\"n"_qs + n + u"\",\"script\":\"line "_qs + n
                      + u"\\n  deeper\\n\\nlast\\n\",\"note\":\"folded text\"}"_qs);
    }
    return {yaml, u"["_qs + values.join(u',') + u"]"_qs};
}

// The stream that yq reads as three documents, its answer in the tests below.
const char *const peerStream = "# deploy\nname: first\nlist: &l [1, 2]\ncopy: *l\n---\n- a\n- b: &b 1\n  c: *b\n"
                               "--- # the last\nx: |\n  text\n";

} // namespace

// Qt Test calls the slots in the order of their declaration and pairs each test with the _data
// function of the same name. The long texts are built anew for each test, and no state is kept
// between tests.
class TestYAML : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows are read by parseMapping(), so each text must give an object at its root. They
    // cover scalar types, flow collections, merge keys, block scalars, folding and documents
    // joined into one.
    void values_data()
    {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("json");

        QTest::addRow("comment after value") << "key: value # note" << R"({"key":"value"})";
        QTest::addRow("hash in quotes") << "key: 'a # b'" << R"({"key":"a # b"})";
        QTest::addRow("hash inside word") << "key: a#b" << R"({"key":"a#b"})";
        // PyYAML: a quote inside a plain scalar opens nothing, " #" still starts the comment.
        QTest::addRow("apostrophe in plain value, comment") << "note: it's fine # c" << "{\"note\":\"it's fine\"}";
        // A leading zero does not make the number octal: only the 0o prefix does, as the row
        // "octal and hexadecimal" shows.
        QTest::addRow("leading zeros") << "n: 007" << R"({"n":7})";
        // Plain scalars are typed by the YAML 1.2 core schema, as yq and QelYAML type them.
        QTest::addRow("exponent without stop") << "v: 1e3" << R"({"v":1000})";
        QTest::addRow("capital False") << "f: False" << R"({"f":false})";
        // 0o17 is 1 × 8 + 7 = 15 and 0x1F is 16 + 15 = 31. As 9 is no octal digit, 0o19 is no
        // number and stays a string; it is not an error.
        QTest::addRow("octal and hexadecimal") << "o: 0o17\nh: 0x1F\ns: 0o19" << R"({"o":15,"h":31,"s":"0o19"})";
        QTest::addRow("tilde") << "z: ~" << R"({"z":null})";
        QTest::addRow("nothing after colon") << "a:\nb: 1" << R"({"a":null,"b":1})";
        // A colon ends a plain key only when a space follows, so "a:1" is the whole key and has no
        // value, which reads as null.
        QTest::addRow("colon without space") << "x: {a:1}" << R"({"x":{"a:1":null}})";
        QTest::addRow("flow mapping") << "x: {a: 1, b}" << R"({"x":{"a":1,"b":null}})";
        // A comma before the closing bracket adds no item. Nothing between two commas is another
        // matter: failures_data() expects that to be refused.
        QTest::addRow("flow list items") << "x: [a, b,]" << R"({"x":["a","b"]})";
        QTest::addRow("flow JSON") << R"(x: {"a": [1, {"b": null}]})" << R"({"x":{"a":[1,{"b":null}]}})";
        // yq -c . gives the same for these flow collections, JSON-like or not.
        QTest::addRow("flow opening as JSON, then YAML") << R"(x: {"a": b, c: [1, x]})" << R"({"x":{"a":"b","c":[1,"x"]}})";
        QTest::addRow("flow numbers and signs") << "y: [ 1, -2.5, \"s\", null, .5]\nz: [+1]"
                                                << R"({"y":[1,-2.5,"s",null,0.5],"z":[1]})";
        // The colon has no space after it, so the value is a plain string and not a nested
        // mapping. It is not read as a base-60 number either, as YAML 1.1 would read it.
        QTest::addRow("time value") << "time: 12:30" << R"({"time":"12:30"})";
        QTest::addRow("quoted stay strings") << "a: '123'\nb: \"true\"\nc: \"x\\u00e9\"" << R"({"a":"123","b":"true","c":"xé"})";
        QTest::addRow("single quote pairs") << "a: 'it''s'" << "{\"a\":\"it's\"}";
        // PyYAML 6 reads the escapes JSON has not as well: {"kA": "\u001bA/", "a'b": 1}.
        QTest::addRow("YAML escapes in keys and values") << "\"k\\x41\": \"\\e\\x41\\/\"\n'a''b': 1"
                                                         << "{\"kA\":\"\\u001bA/\",\"a'b\":1}";
        QTest::addRow("merge either order") << lines({"base: &b {a: 1}", "one:", "  <<: *b", "  a: 2", "two:", "  a: 2", "  <<: *b"})
                                            << R"({"base":{"a":1},"one":{"a":2},"two":{"a":2}})";
        // b stands in both merged mappings and gets 1, from *x, the first in the list; c comes
        // from *y because only that one has it.
        QTest::addRow("merge list first wins") << lines({"x: &x {a: 1, b: 1}", "y: &y {b: 2, c: 2}", "m:", "  <<:", "    - *x", "    - *y"})
                                               << R"({"x":{"a":1,"b":1},"y":{"b":2,"c":2},"m":{"a":1,"b":1,"c":2}})";
        // yq -c . gives these: a mapping's own keys win over merged ones wherever it stands.
        QTest::addRow("merge in a sequence item, after its first key")
            << "base: &m {a: 9, b: 2}\nl:\n  - a: 1\n    <<: *m\n" << R"({"base":{"a":9,"b":2},"l":[{"a":1,"b":2}]})";
        QTest::addRow("merge in sequence items, either order")
            << "base: &m {a: 9, b: 2}\nl:\n  - a: 1\n    <<: *m\n    b: 3\n  - <<: *m\n    a: 1\n"
            << R"({"base":{"a":9,"b":2},"l":[{"a":1,"b":3},{"a":1,"b":2}]})";
        // Three sources meet here: x is 0 from the item's own key although both merged mappings
        // have one, y is 1 from *a, and z is 2 from *b.
        QTest::addRow("merge list in a sequence item")
            << "a: &a {x: 1, y: 1}\nb: &b {x: 2, z: 2}\nl:\n  - x: 0\n    <<:\n      - *a\n      - *b\n"
            << R"({"a":{"x":1,"y":1},"b":{"x":2,"z":2},"l":[{"x":0,"z":2,"y":1}]})";
        QTest::addRow("merge list at the root, after an own key")
            << "a: &a {x: 1, y: 1}\nb: &b {x: 2, z: 2}\nx: 0\n<<:\n  - *a\n  - *b\n"
            << R"({"x":0,"z":2,"y":1,"a":{"x":1,"y":1},"b":{"x":2,"z":2}})";
        // In d the own y is written after the merge and still beats the merged 2, while x is 1
        // from the first mapping of the list. The merged values here are written in place, since
        // aliases inside flow collections are refused.
        QTest::addRow("merge in flow mappings") << "c: {x: 0, <<: {x: 1, y: 1}}\nd: {<<: [{x: 1}, {x: 2, y: 2}], y: 0}\n"
                                                << R"({"c":{"x":0,"y":1},"d":{"x":1,"y":0}})";
        QTest::addRow("literal block") << "s: |\n  one\n  two\nt: 1" << R"({"s":"one\ntwo\n","t":1})";
        // yq -c . reads CR LF, and a CR alone, as it reads LF.
        QTest::addRow("literal block, CR LF") << "s: |\r\n  one\r\n  two\r\nt: 1\r\n" << R"({"s":"one\ntwo\n","t":1})";
        QTest::addRow("literal block, CR alone") << "s: |\r  one\r  two\rt: 1\r" << R"({"s":"one\ntwo\n","t":1})";
        QTest::addRow("folded block, CR LF") << "s: >\r\n  one\r\n  two\r\n  three\r\nt: 1\r\n"
                                             << R"({"s":"one two three\n","t":1})";
        QTest::addRow("folded block, CR alone") << "s: >\r  one\r  two\r  three\rt: 1\r" << R"({"s":"one two three\n","t":1})";
        // Stripping removes only the breaks at the end: the empty line between "one" and "two"
        // stays, the one before "t" goes.
        QTest::addRow("literal strip with blank lines, CR LF") << "s: |-\r\n  one\r\n\r\n  two\r\n\r\nt: 1\r\n"
                                                               << R"({"s":"one\n\ntwo","t":1})";
        QTest::addRow("literal keep, CR LF") << "s: |+\r\n  one\r\n  two\r\nt: 1\r\n" << R"({"s":"one\ntwo\n","t":1})";
        // "two" is indented by one space more than the block, so that space is kept and the breaks
        // before and after it are not folded into spaces.
        QTest::addRow("folded strip, a deeper line, CR LF") << "s: >-\r\n  one\r\n   two\r\n  three\r\nt: 1\r\n"
                                                            << R"({"s":"one\n two\nthree","t":1})";
        QTest::addRow("literal block in a sequence item, CR LF") << "l:\r\n  - s: |\r\n      one\r\n      two\r\n    t: 1\r\n"
                                                                 << R"({"l":[{"s":"one\ntwo\n","t":1}]})";
        // The three scalar styles fold alike over lines: one break becomes a space, and an empty
        // line between becomes a single break. A CR LF pair must count as one break here, or "one"
        // and "two" would be parted by a line break.
        QTest::addRow("continued scalars, CR LF") << "p: one\r\n  two\r\n\r\n  three\r\nq: \"a\r\n  b\"\r\nr: 'c\r\n  d'\r\n"
                                                  << R"({"p":"one two\nthree","q":"a b","r":"c d"})";
        // yq reads it's as a key, as YAML does; the reader took the apostrophe for a quote.
        QTest::addRow("apostrophe in a key") << "ok: 1\nit's: x" << "{\"ok\":1,\"it's\":\"x\"}";
        QTest::addRow("literal strip") << "s: |-\n  one\n  two" << R"({"s":"one\ntwo"})";
        QTest::addRow("folded block") << "s: >\n  one\n  two" << R"({"s":"one two\n"})";
        // The rows below are yq's readings: an empty line between lines of text gives one
        // break, not two; around a line more indented the breaks stay.
        QTest::addRow("folded block, an empty line") << "s: >\n  a\n\n  b\n" << R"({"s":"a\nb\n"})";
        QTest::addRow("folded block, two empty lines") << "s: >\n  a\n\n\n  b\n" << R"({"s":"a\n\nb\n"})";
        // "b" is two spaces deeper than the block, so the break after "a" is kept beside the one
        // from the empty line: two breaks, then the two spaces.
        QTest::addRow("folded block, an empty line before a deeper one") << "s: >\n  a\n\n    b\n" << R"({"s":"a\n\n  b\n"})";
        QTest::addRow("folded block, a deeper line, then an empty one") << "s: >\n  a\n    b\n\n  c\n"
                                                                     << R"({"s":"a\n  b\n\nc\n"})";
        QTest::addRow("folded strip, paragraphs") << "s: >-\n  a\n  b\n\n  c\n  d\n\n" << R"({"s":"a b\nc d"})";
        QTest::addRow("folded block, an empty line first") << "s: >\n\n  a\n" << R"({"s":"\na\n"})";
        // A block scalar without lines is an empty string, unlike a key with nothing after its
        // colon, which is null.
        QTest::addRow("empty block") << "s: |\nt: 1" << R"({"s":"","t":1})";
        QTest::addRow("continued scalar") << "key: a\n  b c" << R"({"key":"a b c"})";
        QTest::addRow("continued with blank line") << "key: a\n\n  b\n" << R"({"key":"a\nb"})";
        // A dash at the key's own indent still belongs to that key. The long rows with a sequence
        // at its key's indent depend on the same rule when the text is cut.
        QTest::addRow("sequence under key, same indent") << "list:\n- a\n- b" << R"({"list":["a","b"]})";
        QTest::addRow("sequence of mappings") << "l:\n  - a: 1\n    b: 2\n  - c: 3" << R"({"l":[{"a":1,"b":2},{"c":3}]})";
        QTest::addRow("empty items") << "l:\n  -\n  - b" << R"({"l":[null,"b"]})";
        QTest::addRow("anchor on block") << "a: &n\n  x: 1\nb: *n" << R"({"a":{"x":1},"b":{"x":1}})";
        QTest::addRow("later key replaces") << "a: 1\na: 2" << R"({"a":2})";
        // parseMapping() joins the keys of all documents into one object. parseDocuments() gives
        // an array of two for the same text, as documents_data() expects.
        QTest::addRow("several documents one object") << "a: 1\n---\nb: 2" << R"({"a":1,"b":2})";
    }
    void values()
    {
        QFETCH(QString, yaml);
        QFETCH(QString, json);
        const auto value = YAMLParser::parseMapping(yaml);
        // error() is asked for only when there is no value, whether or not QVERIFY2 evaluates its
        // message on success.
        QVERIFY2(value.has_value(), qPrintable(value ? QString() : value.error().message));
        QCOMPARE(canonical(*value), canonicalJSON(json));
    }

    // Long mappings are read in pieces at once; the value and the errors are those of one reading.
    void longMappingsReadAsAWhole_data()
    {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("json");
        // 30,000 entries make 90,000 lines and 877,780 units: long enough to be read in pieces,
        // yet below the million units from which the lines are cut up as well.
        const auto [top, topJSON] = longMapping(30'000, 0);
        QTest::addRow("at the root") << top << topJSON;
        const auto [inner, innerJSON] = longMapping(30'000, 2);
        QTest::addRow("under a key") << u"root:\n"_qs + inner + u"last: 1\n"_qs
                                     << u"{\"root\":"_qs + innerJSON + u",\"last\":1}"_qs;
        // The later entry has no s, and the expectation has none either: a repeated key replaces
        // the whole earlier value and is not merged into it. The pieces must therefore be joined
        // in the order of the text.
        QTest::addRow("a later key replaces an earlier piece's")
            << top + u"k5:\n  n: -1\n"_qs << QString(topJSON).replace(u"\"k5\":{\"n\":5,\"s\":\"x y\"}"_qs, u"\"k5\":{\"n\":-1}"_qs);
        // mid(1) and chopped(1) take the outer braces off topJSON so that its members can stand
        // between a and z in one object.
        QTest::addRow("an anchor early, its alias late")
            << u"a: &base\n  n: 7\n"_qs + top + u"z: *base\n"_qs
            << u"{\"a\":{\"n\":7},"_qs + topJSON.mid(1).chopped(1) + u",\"z\":{\"n\":7}}"_qs;
        // Past a million units the lines themselves are cut in pieces, each after a break.
        const auto [longer, longerJSON] = longMapping(100'000, 0);
        QTest::addRow("lines cut in pieces") << longer << longerJSON;
        // Each of the 300,000 lines grows by one unit, so the cuts fall in other places than in
        // the row before, while the value must stay the same.
        QTest::addRow("lines ending in CR LF cut in pieces") << QString(longer).replace(u"\n"_qs, u"\r\n"_qs)
                                                              << longerJSON;
        const auto [items, itemsJSON] = longSequence(30'000, 2);
        QTest::addRow("a sequence under a key") << u"root:\n"_qs + items << u"{\"root\":"_qs + itemsJSON + u"}"_qs;
        const auto [flush, flushJSON] = longSequence(30'000, 0);
        // The items stand in the same column as "list" and "last", so only the missing dash shows
        // that the sequence has ended and that "last" is a key beside "list".
        QTest::addRow("a sequence at its key's indent") << u"list:\n"_qs + flush + u"last: 1\n"_qs
                                                        << u"{\"list\":"_qs + flushJSON + u",\"last\":1}"_qs;
        // The pieces are given the anchors before them; what one piece defines, a later one
        // reads as the one reader would.
        const auto [merged, mergedJSON] = rootOf(30'000, [](int i) {
            const QString n = QString::number(i);
            return std::pair{u"\n    <<: *d\n    n: "_qs + n + u"\n"_qs, u"{\"a\":1,\"n\":"_qs + n + u"}"_qs};
        });
        QTest::addRow("defaults anchored before, merged into every entry")
            << u"defaults: &d {a: 1}\n"_qs + merged << u"{\"defaults\":{\"a\":1},"_qs + mergedJSON.mid(1);
        // Wherever the text is cut, the first entry after the cut needs the anchor of the last
        // entry before it. Entry 0 has none before it and holds only its own value.
        const auto [chained, chainedJSON] = rootOf(30'000, [](int i) {
            const QString n = QString::number(i);
            if (i == 0)
                return std::pair{u"\n    own: &a0 0\n"_qs, u"{\"own\":0}"_qs};
            const QString before = QString::number(i - 1);
            return std::pair{u"\n    own: &a"_qs + n + u" "_qs + n + u"\n    before: *a"_qs + before + u"\n"_qs,
                             u"{\"own\":"_qs + n + u",\"before\":"_qs + before + u"}"_qs};
        });
        QTest::addRow("each entry aliases the one before") << chained << chainedJSON;
        // An anchored node that merges an earlier piece's anchor is itself aliased further on.
        const auto [anchoredMerge, anchoredMergeJSON] = rootOf(30'000, [](int i) {
            const QString n = QString::number(i);
            const QString own = u"\n    own: &e"_qs + n + u"\n      <<: *d\n      n: "_qs + n + u"\n"_qs;
            const QString ownJSON = u"{\"a\":1,\"n\":"_qs + n + u"}"_qs;
            if (i == 0)
                return std::pair{own, u"{\"own\":"_qs + ownJSON + u"}"_qs};
            const QString before = QString::number(i - 1);
            return std::pair{own + u"    before: *e"_qs + before + u"\n"_qs,
                             u"{\"own\":"_qs + ownJSON + u",\"before\":{\"a\":1,\"n\":"_qs + before + u"}}"_qs};
        });
        QTest::addRow("anchored entries merge an anchor of the first piece")
            << u"defaults: &d {a: 1}\n"_qs + anchoredMerge << u"{\"defaults\":{\"a\":1},"_qs + anchoredMergeJSON.mid(1);
        // An alias takes the last definition before it in the text: k0 to k14999 read 0 from
        // "first", k15000 sets x to 1, and the entries after it read 1. A piece that used the
        // first or the final definition for all of its aliases would fail.
        const auto [redefined, redefinedJSON] = rootOf(30'000, [](int i) {
            if (i == 15'000)
                return std::pair{u" &x 1\n"_qs, u"1"_qs};
            return std::pair{u" *x\n"_qs, i < 15'000 ? u"0"_qs : u"1"_qs};
        });
        QTest::addRow("an anchor defined again in a later piece")
            << u"first: &x 0\n"_qs + redefined << u"{\"first\":0,"_qs + redefinedJSON.mid(1);
    }
    void longMappingsReadAsAWhole()
    {
        QFETCH(QString, yaml);
        QFETCH(QString, json);
        const auto value = YAMLParser::parseMapping(yaml);
        QVERIFY2(value.has_value(), qPrintable(value ? QString() : value.error().message));
        QCOMPARE(canonical(*value), canonicalJSON(json));
    }
    void longMappingFailureNamesItsLine()
    {
        QString yaml = longMapping(30'000, 0).first;
        // An entry is 20 units plus its number's digits twice, so "bad" starts at 600,000 + 2 ×
        // 138,890 = 877,780 and the refused colon stands 6 further on. Positions count from 0,
        // lines and columns from 1. The 100 entries after it repeat earlier keys, which is no
        // error, and put the failure inside the text and not at its end.
        yaml += u"bad: b: c\n"_qs + longMapping(100, 0).first; // line 90,001
        const auto value = YAMLParser::parseMapping(yaml);
        QVERIFY(!value.has_value());
        QCOMPARE(value.error().message, u"A plain value cannot hold \": \" at position 877786 (line 90001 column 7)."_qs);
    }
    void unknownAliasInALaterPieceNamesItsLine()
    {
        // The indent adds two spaces to each of the 90,000 lines and "root:" adds 6 units, so the
        // last line starts at 1,057,786 and its asterisk is at 1,057,791.
        const QString yaml = u"root:\n"_qs + longMapping(30'000, 2).first + u"  z: *nope\n"_qs; // line 90,002
        const auto value = YAMLParser::parseMapping(yaml);
        QVERIFY(!value.has_value());
        QCOMPARE(value.error().message, u"Unknown alias *nope at position 1057791 (line 90002 column 6)."_qs);
    }
    void anchorOfAnEarlierDocumentIsUnknownInALaterPiece()
    {
        // Both documents use the name x, but the anchor stands only in the first. The second must
        // fail although the text before it defines x, so the anchors handed to its pieces must be
        // those of its own document.
        const QString yaml = u"x: &x 1\n---\n"_qs + longMapping(40'000, 0).first + u"z: *x\n"_qs; // line 120,003
        const auto value = YAMLParser::parseDocuments(yaml);
        QVERIFY(!value.has_value());
        // The text ends in "*x" and a break, so the asterisk is the third unit from the end.
        QCOMPARE(value.error().message, u"Unknown alias *x at position %1 (line 120003 column 4)."_qs.arg(yaml.size() - 3));
    }
    void failureNamesItsLineInALaterPieceOfLines()
    {
        // The text before "bad" is 2,977,780 units long, past the million from which the lines are
        // cut up too. The line number must then add up the lines of all the pieces before the
        // failing one.
        QString yaml = longMapping(100'000, 0).first;
        yaml += u"bad: b: c\n"_qs + longMapping(100, 0).first; // line 300,001
        const auto value = YAMLParser::parseMapping(yaml);
        QVERIFY(!value.has_value());
        QCOMPARE(value.error().message, u"A plain value cannot hold \": \" at position 2977786 (line 300001 column 7)."_qs);
    }

    void scalarTypes()
    {
        // The values are asked for their kind directly, since the comparison by JSON text used
        // elsewhere cannot show an infinity. 1.0 stays a real although it is whole, 1.0e999
        // overflows to infinity without a refusal, and twenty nines pass the 64-bit range and
        // become a real.
        const auto value = YAMLParser::parseMapping(u"d: 1.0\ni: -42\nb: true\nbig: 1.0e999\nhuge: 99999999999999999999");
        QVERIFY(value.has_value());
        QVERIFY(value->find(u"d")->isReal());
        QCOMPARE(value->find(u"i")->toInteger(), -42);
        QVERIFY(value->find(u"b")->isBool());
        QVERIFY(std::isinf(value->find(u"big")->toDouble()));
        QVERIFY(value->find(u"huge")->isReal());
    }

    // Messages are compared in full, so rewording one in the parser means changing it here. Most
    // name a position in the whole text, counted from 0, with line and column from 1; those on the
    // root, the indentation and the nesting name none.
    void failures_data()
    {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("message");

        QTest::addRow("sequence root") << "- a\n- b" << "The YAML root must be an object.";
        // parseMapping() reports a text of comments alone as a root that is no object, where
        // parseDocuments() says that the document is empty.
        QTest::addRow("only comments") << "# x\n...\n" << "The YAML root must be an object.";
        QTest::addRow("colon in a value") << "ok: 1\nbad: b: c" << "A plain value cannot hold \": \" at position 12 (line 2 column 7).";
        // Refused as the YAML test suite refuses them (G5U8, CTN5, ZCZ6, Q4CL, SR86, 4EJS).
        QTest::addRow("plain dash in a flow sequence") << "z: [-, +1]" << "A plain value cannot start with \"-\" at position 4 (line 1 column 5).";
        QTest::addRow("empty flow item") << "x: [a, , b]" << "A flow sequence has no item before a comma at position 7 (line 1 column 8).";
        QTest::addRow("colon in a plain value") << "a: b: c" << "A plain value cannot hold \": \" at position 4 (line 1 column 5).";
        QTest::addRow("key line under a plain value") << "key: a\n  b: c" << "Unexpected indentation near \"b: c\".";
        QTest::addRow("text after a quoted value") << "a: \"b\" c" << "Unexpected text after a quoted scalar at position 6 (line 1 column 7).";
        QTest::addRow("anchor on an alias") << "a: &x 1\nb: &y *x" << "An alias cannot take an anchor at position 11 (line 2 column 4).";
        QTest::addRow("tab as indentation") << "a:\n\tb: 1" << "Line 2: a tab cannot indent a line.";
        QTest::addRow("JSON array") << "[1, 2]" << "The YAML root must be an object.";
        QTest::addRow("open flow") << "x: [1, 2" << "Expected , or ] in a flow collection at position 8 (line 1 column 9).";
        QTest::addRow("tag") << "x: !!str 1" << "Tags are not supported at position 3 (line 1 column 4).";
        QTest::addRow("alias in flow") << "a: &a 1\nx: [*a]" << "Anchors and aliases in flow collections are not supported at position 12 (line 2 column 5).";
        QTest::addRow("unknown alias") << "a: 1\nb: *nope" << "Unknown alias *nope at position 8 (line 2 column 4).";
        // The first key sets the root's indent at two spaces. "b" stands to its left, so it does
        // not belong to that mapping and is left over.
        QTest::addRow("left over") << "  a: 1\nb: 2" << "Unexpected indentation near \"b: 2\".";
        // CR LF is one line break but two units of position: "a: 1" with its break takes 6 units,
        // and the second colon of "bad: b: c" stands 6 further on, at 12.
        QTest::addRow("CR LF line numbers") << "a: 1\r\nbad: b: c" << "A plain value cannot hold \": \" at position 12 (line 2 column 7).";
        QTest::addRow("quoted over lines, less indented") << "q: \"a\r\nb\"\r\n" << "A quoted scalar goes on less indented than its node at position 7 (line 2 column 1).";
        QTest::addRow("129 nested") << nestedMappings(129) << "Nesting is deeper than 128 levels.";
        // Flow collections have a limit of their own, 256, apart from the 128 for block nesting.
        // 300 brackets pass it on a single line without any indentation.
        QTest::addRow("deep flow") << u"x: "_qs + QString(300, u'[') + QString(300, u']') << "Nesting is deeper than 256 levels.";
    }
    void failures()
    {
        QFETCH(QString, yaml);
        QFETCH(QString, message);
        const auto value = YAMLParser::parseMapping(yaml);
        QVERIFY(!value.has_value());
        QCOMPARE(value.error().message, message);
        // The rows all share one kind of error, so callers can tell an invalid document without
        // looking at the message.
        QCOMPARE(value.error().kind, OpenAPIParseError::Case::invalidDocument);
    }

    void nestingLimit()
    {
        // 128 levels are the most that is accepted; failures_data() has the row with 129, so both
        // sides of the limit are checked.
        const auto deepest = YAMLParser::parseMapping(nestedMappings(128));
        QVERIFY2(deepest.has_value(), qPrintable(deepest ? QString() : deepest.error().message));
        // A very deep text is refused with the same message, not by the stack.
        QString deep;
        // The indentation grows with the level, so the text comes to about 50 million units. The
        // keys have no leaf, which does not matter because the depth is refused first.
        for (int level = 0; level < 10'000; ++level)
            deep += QString(level, u' ') + QStringLiteral("k:\n");
        const auto refused = YAMLParser::parseMapping(deep);
        QVERIFY(!refused.has_value());
        QCOMPARE(refused.error().message, u"Nesting is deeper than 128 levels."_qs);
    }

    void aliasBudget()
    {
        // Each anchor is a list holding the previous alias twice, so level k copies
        // 2 * (2^(k+1) - 1) nodes: 16 levels copy 524,248 in all, 17 levels 1,048,534.
        auto chain = [](int levels) {
            // a0 is a list of two numbers, three nodes with the list itself. Each level doubles
            // that and adds its own list: a1 has 7 nodes, a2 has 15.
            QString text = QStringLiteral("a0: &a0 [1, 2]\n");
            for (int k = 1; k <= levels; ++k)
                text += QStringLiteral("a%1: &a%1\n  - *a%2\n  - *a%2\n").arg(k).arg(k - 1);
            return text;
        };
        const auto within = YAMLParser::parseMapping(chain(16));
        QVERIFY2(within.has_value(), qPrintable(within ? QString() : within.error().message));
        const auto beyond = YAMLParser::parseMapping(chain(17));
        QVERIFY(!beyond.has_value());
        // Only the start of the message is compared, so whatever follows it is left open here.
        QVERIFY(beyond.error().message.startsWith(u"Aliases stand for more than 1,000,000 values"_qs));
        // The aliases of a long mapping's pieces count together: a12 copies 16,382 nodes, and
        // 40 of them stay within the budget where 70 do not, though no piece holds 70.
        const auto spread = [&](int aliases) {
            return chain(12) + rootOf(30'000, [&](int i) {
                       // The division sets the distance between aliases: 30,000 / 40 = 750 puts
                       // them at entries 0, 750 and so on to 29,250, 40 in all. For 70 it is 428,
                       // the last at 29,960. The other entries hold 1, and the JSON half stays
                       // empty because only the YAML is used.
                       return std::pair{i % (30'000 / aliases) ? u" 1\n"_qs : u" *a12\n"_qs, QString()};
                   }).first;
        };
        const auto spreadWithin = YAMLParser::parseMapping(spread(40));
        QVERIFY2(spreadWithin.has_value(), qPrintable(spreadWithin ? QString() : spreadWithin.error().message));
        const auto spreadBeyond = YAMLParser::parseMapping(spread(70));
        QVERIFY(!spreadBeyond.has_value());
        QVERIFY(spreadBeyond.error().message.startsWith(u"Aliases stand for more than 1,000,000 values"_qs));
    }

    void documents_data()
    {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("json");
        QTest::addRow("two documents") << "a: 1\n---\nb: 2" << R"([{"a":1},{"b":2}])";
        QTest::addRow("sequence root") << "- a\n- b" << R"(["a","b"])";
        // The first document has neither a start line nor content and is dropped. One document is
        // left, so the result is that object itself and not an array.
        QTest::addRow("comment-only document dropped") << "# c\n...\n---\na: 1" << R"({"a":1})";
        // A "---" line opens a document even if only comments follow, and that document is null.
        // Without the line the same comments are an empty stream, which documentFailures_data()
        // expects to be refused.
        QTest::addRow("start line of a stream of comments") << "# a\n...\n---\n# b" << "null";
        // yq -c . prints the documents one a line: {"name":"first","list":[1,2],"copy":[1,2]},
        // ["a",{"b":1,"c":1}] and {"x":"text\n"}.
        QTest::addRow("stream as yq reads it") << QString::fromUtf8(peerStream)
                                               << R"([{"name":"first","list":[1,2],"copy":[1,2]},["a",{"b":1,"c":1}],{"x":"text\n"}])";
        const auto [stream, streamJSON] = longStream(50'000);
        QTest::addRow("long stream, each document its own anchor") << stream << streamJSON;
        const auto [items, itemsJSON] = longSequence(30'000, 0);
        QTest::addRow("long sequence root") << items << itemsJSON;
    }
    void documents()
    {
        QFETCH(QString, yaml);
        QFETCH(QString, json);
        const auto value = YAMLParser::parseDocuments(yaml);
        QVERIFY2(value.has_value(), qPrintable(value ? QString() : value.error().message));
        QCOMPARE(canonical(*value), canonicalJSON(json));
    }

    void documentFailures_data()
    {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("message");
        QTest::addRow("empty stream") << "# a\n...\n# b" << "The YAML document is empty.";
        QTest::addRow("node on a start line") << "--- a: 1\nb: 2" << "Nodes on a document start line are not supported at position 4 (line 1 column 5).";
        QTest::addRow("a sentence") << "x: [1" << "Expected , or ] in a flow collection at position 5 (line 1 column 6).";
        QTest::addRow("lines count per document") << "a: 1\n---\nok: 1\nbad: b: c" << "A plain value cannot hold \": \" at position 21 (line 4 column 7).";
        QTest::addRow("sequence root counts its lines") << "- a\n- b: 1\n  bad: b: c" << "A plain value cannot hold \": \" at position 19 (line 3 column 9).";
        // yq: "found undefined alias": a document's anchors end with it.
        QTest::addRow("alias of an earlier document") << QString::fromUtf8(peerStream) + u"y: *l\n"_qs
                                                      << "Unknown alias *l at position 102 (line 12 column 4).";
        QString failing = longStream(50'000).first;
        failing.replace(u"---\na: &x 7000\n"_qs, u"---\na: &x 7000\nbad: b: c\n"_qs);
        failing.replace(u"---\na: &x 15000\n"_qs, u"---\na: [15000\n"_qs);
        QTest::addRow("long stream names its first failing document") << failing << "A plain value cannot hold \": \" at position 145911 (line 21003 column 7).";
    }
    void documentFailures()
    {
        QFETCH(QString, yaml);
        QFETCH(QString, message);
        const auto value = YAMLParser::parseDocuments(yaml);
        QVERIFY(!value.has_value());
        QCOMPARE(value.error().message, message);
    }

    // A long text is read in pieces: cut where documents are searched for, at the lines of a
    // long mapping or sequence, and long documents side by side. Each reading must equal the
    // one of the same text read in one piece: here, of its parts read alone.
    void piecewiseReading_data()
    {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("json");
        // yq -c . on the item alone gives the array of that one item.
        QTest::addRow("sequence root, block scalars, as yq reads it")
            << u"- name: a\n  script: |\n    line one\n      indented\n\n    last\n  note: >-\n    folded\n    text\n"
               "- |\n  top level\n   literal\n- k: \"q\"\n"_qs
            << R"([{"name":"a","script":"line one\n  indented\n\nlast\n","note":"folded text"},"top level\n literal\n",{"k":"q"}])";
        // Twelve kinds of separator and document follow one another 10,000 times, so a cut may
        // fall beside any of them. The expected array comes from the same parser reading each
        // document alone.
        const auto [stream, streamJSON] = mixedStream(120'000);
        QTest::addRow("separators next to every cut of the search") << stream << streamJSON;
        const auto [items, itemsJSON] = itemsWithBlockScalars(10'000);
        QTest::addRow("sequence root in pieces, block scalars in every item") << items << itemsJSON;
        const auto [inner, innerJSON] = longMapping(30'000, 2);
        QString commented;
        // The comment goes after the keys that end in 0, so between a key and its value, 3,000
        // times. It starts in the first column, left of the mapping, and must not end it, nor may
        // the empty line after it.
        for (const QString &line : inner.split(u'\n')) {
            commented += line + u'\n';
            if (line.startsWith(u"  k") && line.endsWith(u"0:"))
                commented += u"# a comment less indented\n\n"_qs;
        }
        QTest::addRow("comments less indented inside a long mapping")
            << u"root:\n"_qs + commented + u"last: 1\n"_qs << u"{\"root\":"_qs + innerJSON + u",\"last\":1}"_qs;
        const auto [top, topJSON] = longMapping(30'000, 0);
        QString merging = top;
        // The merge key stands before k20000, far from k5 and k7. The mapping's own k5 must beat
        // the merged one although it may lie in another piece, "extra" must come in once, and the
        // k7 at the end must replace the early one.
        merging.replace(u"k20000:\n"_qs, u"<<: *d\nk20000:\n"_qs);
        QTest::addRow("a long mapping's own merge key and a key again")
            << u"d: &d {k5: merged, extra: 1}\n"_qs + merging + u"k7: again\n"_qs
            << u"{\"d\":{\"k5\":\"merged\",\"extra\":1},\"extra\":1,"_qs
                   + QString(topJSON).mid(1).replace(u"\"k7\":{\"n\":7,\"s\":\"x y\"}"_qs, u"\"k7\":\"again\""_qs);
        // yq -c . on one item: {"d":{"n":-1,"extra":1},"l":[{"n":0,"extra":1}]}.
        QString mergingItems = u"d: &d {n: -1, extra: 1}\nl:\n"_qs;
        QStringList mergedItems;
        for (int i = 0; i < 30'000; ++i) {
            const QString n = QString::number(i);
            // The merge comes after n, so each item keeps its own number over the merged -1 and
            // gains only "extra".
            mergingItems += u"  - n: "_qs + n + u"\n    <<: *d\n"_qs;
            mergedItems.append(u"{\"n\":"_qs + n + u",\"extra\":1}"_qs);
        }
        QTest::addRow("a long sequence, a merge key after each item's first key")
            << mergingItems << u"{\"d\":{\"n\":-1,\"extra\":1},\"l\":["_qs + mergedItems.join(u',') + u"]}"_qs;
        // The mapping's indent of two matches the keys after "- first", so its 30,000 keys
        // continue that item's mapping. The item's own first key and the merge are read together
        // with the long part after them.
        const auto [itemKeys, itemKeysJSON] = longMapping(30'000, 2);
        QTest::addRow("an item's long mapping, merged after its first key")
            << u"d: &d {first: 9, extra: 1}\nl:\n- first: 1\n  <<: *d\n"_qs + itemKeys
            << u"{\"d\":{\"first\":9,\"extra\":1},\"l\":[{\"first\":1,\"extra\":1,"_qs + itemKeysJSON.mid(1) + u"]}"_qs;
        // With 9 lines an item, the CRs add 90,000 units and take the text from 937,780 to
        // 1,027,780, past the million from which the lines are cut up too.
        QTest::addRow("sequence root in pieces, block scalars in every item, CR LF")
            << QString(items).replace(u"\n"_qs, u"\r\n"_qs) << itemsJSON;
        const auto [flush, flushJSON] = longSequence(40'000, 0);
        const auto [after, afterJSON] = longMapping(20'000, 0);
        // Two long stretches follow each other at the same indent, first items and then keys. The
        // sequence must end at "mid" and the rest must be read as keys of the root.
        QTest::addRow("a long sequence at its key's indent, more keys after")
            << u"list:\n"_qs + flush + u"mid: 1\n"_qs + after
            << u"{\"list\":"_qs + flushJSON + u",\"mid\":1,"_qs + afterJSON.mid(1);
        // Each of the three documents is about 1.3 million units long. The first and the last are
        // equal and the middle one is a sequence, so a result in the wrong order would show.
        const auto [first, firstJSON] = longMapping(45'000, 0);
        const auto [second, secondJSON] = longSequence(60'000, 0);
        QTest::addRow("long documents read side by side")
            << first + u"---\n"_qs + second + u"---\n"_qs + first
            << u"["_qs + firstJSON + u","_qs + secondJSON + u","_qs + firstJSON + u"]"_qs;
    }
    void piecewiseReading()
    {
        QFETCH(QString, yaml);
        QFETCH(QString, json);
        const auto value = YAMLParser::parseDocuments(yaml);
        QVERIFY2(value.has_value(), qPrintable(value ? QString() : value.error().message));
        QCOMPARE(canonical(*value), json.startsWith(u'<') ? json : canonicalJSON(json));
    }

    // A failure in a piece is the one reading in one piece would report, line included.
    void piecewiseFailures_data()
    {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("message");
        const QString items = longSequence(30'000, 0).first;
        // The root sequence is read under a key of its own, and its lines count from 2.
        QTest::addRow("sequence root, a later piece")
            << items + u"- n: 1\n  bad: b: c\n"_qs + items << "A plain value cannot hold \": \" at position 648905 (line 60002 column 9).";
        // "mid" already has its value 1, so the dashes after it have no key to belong to, unlike
        // those after "list:". The message quotes the first line that cannot be placed.
        QTest::addRow("a long sequence at its key's indent, items after a key")
            << u"list:\n"_qs + longSequence(40'000, 0).first + u"mid: 1\n"_qs + longSequence(40'000, 0).first
            << "Unexpected indentation near \"- n: 0\".";
        const QString top = longMapping(30'000, 0).first;
        // The open bracket goes on over the break and fails after the 2, on the second line. The
        // error is placed there, at the end of that line, and not at the bracket or at the key
        // that follows.
        QTest::addRow("flow collection over two lines in a later piece")
            << top + u"k: [1,\n  2\n"_qs + top << "Expected , or ] in a flow collection at position 877790 (line 90002 column 4).";
        // The second and the third document hold the same mistake. The second is reported: its
        // line is 135,000 + 1 + 135,000 + 1 = 270,002, counted over the whole stream.
        QTest::addRow("of long documents side by side, the first that fails")
            << longMapping(45'000, 0).first + u"---\n"_qs + longMapping(45'000, 0).first + u"bad: b: c\n"_qs
                   + u"---\nbad: b: c\n"_qs + longMapping(45'000, 0).first
            << "A plain value cannot hold \": \" at position 2655570 (line 270002 column 7).";
        QString stream = mixedStream(120'000).first;
        stream.replace(u"---   \nv: x---y\nw: ----\n# ---\n"_qs, u"---   \nv: x---y\nw: [----\n"_qs);
        QTest::addRow("stream, its first failing document")
            << stream << "Expected , or ] in a flow collection at position 314 (line 41 column 9).";
    }
    void piecewiseFailures()
    {
        QFETCH(QString, yaml);
        QFETCH(QString, message);
        const auto value = YAMLParser::parseDocuments(yaml);
        QVERIFY(!value.has_value());
        QCOMPARE(value.error().message, message);
    }
};

// The tests run without an application object, as nothing here uses an event loop.
QTEST_APPLESS_MAIN(TestYAML)
#include "tst_yaml.moc"
