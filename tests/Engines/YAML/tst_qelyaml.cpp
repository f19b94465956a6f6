/*
 * Checks QelYAML's reader and writer by turning values into compact JSON text, so one string
 * comparison covers types, nesting and member order. Slots with a matching _data function run once
 * per row of it, while nestingLimits() and writer() build their own inputs. Reading tests go from
 * YAML to JSON or to an exact error message; writing tests go from a value to YAML and, in
 * roundTrip() and plainScalarsKeepTheirText(), back again. The latter also gives its texts to
 * PyYAML and skips that last part when python3 returns nothing. The slots share no state, so they
 * can run alone or in any order.
 */
#include "Engines/YAML/QelYAML.h"
#include "PeerProgram.h"
#include "Support/InflatingInputs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// Compact JSON of the value, "nothing" for no value, or the failure message.
QString read(const QString &yaml)
{
    // The result has two layers: the outer says whether parsing succeeded, the inner whether the
    // text held a value. An empty text succeeds with no value and gives "nothing", while "---"
    // alone succeeds with a null and gives "null".
    const auto value = QelYAML::parse(yaml);
    if (!value)
        return u"error: "_qs + value.error().message;
    return *value ? (*value)->toJSONText() : u"nothing"_qs;
}

// An inline value has one layer where parse() has two, so there is no "nothing" here: the result
// is JSON text or "error: " and the message.
QString inlineText(const QString &text)
{
    const auto value = QelYAML::inlineValue(text);
    return value ? value->toJSONText() : u"error: "_qs + value.error().message;
}

// Builds a value from JSON for the writing tests. A text that does not parse is a mistake in the
// test itself, so qFatal ends the whole program instead of failing one row.
QelJSON json(const QString &text)
{
    auto value = QelJSON::parse(text);
    if (!value)
        qFatal("bad fixture: %s", qPrintable(value.error().message));
    return *value;
}

// The value with every object's members in key order, as compact JSON: the peer's readers
// keep no member order of their own to compare with.
QelJSON sortedMembers(const QelJSON &value)
{
    // Items keep their order, because it is part of the value, but objects inside them still need
    // sorting: [{"b":1,"a":2}] becomes [{"a":2,"b":1}].
    if (value.isArray()) {
        QelJSON::Array items;
        for (const QelJSON &item : value.items())
            items.append(sortedMembers(item));
        return items;
    }
    // Scalars end the recursion and are returned as they are, so a number keeps its written
    // digits.
    if (!value.isObject())
        return value;
    QelJSON::Object members;
    for (const QelJSON::Member &member : value.members())
        members.append({member.key, sortedMembers(member.value)});
    // Sorting comes after the members' own values have been sorted, so {"b":1,"a":{"d":2,"c":3}}
    // becomes {"a":{"c":3,"d":2},"b":1}.
    std::sort(members.begin(), members.end(),
              [](const QelJSON::Member &a, const QelJSON::Member &b) { return a.key.view() < b.key.view(); });
    return members;
}

} // namespace

// QTest runs the private slots as tests and calls a slot's _data function before it, matching the
// two by name; a renamed slot needs its _data function renamed as well, or it finds no rows.
class TestQelYAML : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blocks_data();
    void blocks();
    void commentsAsPyYAML_data();
    void commentsAsPyYAML();
    void inlineValues_data();
    void inlineValues();
    void anchors_data();
    void anchors();
    void yamlForms_data();
    void yamlForms();
    void documents_data();
    void documents();
    void aliasBudget_data();
    void aliasBudget();
    void quotedScalars_data();
    void quotedScalars();
    void errorPlaces_data();
    void errorPlaces();
    void nestingLimits();
    void writer();
    void plainOrQuoted_data();
    void plainOrQuoted();
    void roundTrip_data();
    void roundTrip();
    void plainScalarsKeepTheirText_data();
    void plainScalarsKeepTheirText();
};

void TestQelYAML::blocks_data()
{
    // The result column holds what read() returns, to the letter: compact JSON, "nothing", or
    // "error: " with the full message. Rewording a message in the reader means changing its rows
    // here.
    QTest::addColumn<QString>("yaml");
    QTest::addColumn<QString>("result");
    QTest::addRow("nested mapping") << "a: 1\nb:\n  c: true" << R"({"a":1,"b":{"c":true}})";
    // Keys that are whole numbers come first, in rising order, then the others as written. The
    // second "2" replaces the first one's value, so x is gone and w stays.
    QTest::addRow("index keys first, last duplicate wins") << "2: x\n1: y\nb: z\n2: w" << R"({"1":"y","2":"w","b":"z"})";
    QTest::addRow("mapping on dash line") << "- a: 1\n  b: 2\n- c" << R"([{"a":1,"b":2},"c"])";
    QTest::addRow("bare dash then mapping") << "-\n  x: 1" << R"([{"x":1}])";
    QTest::addRow("sequence at key indentation") << "key:\n- x\n- y" << R"({"key":["x","y"]})";
    QTest::addRow("literal") << "text: |\n  a\n  b" << R"({"text":"a\nb\n"})";
    QTest::addRow("literal strip") << "text: |-\n  a\n  b" << R"({"text":"a\nb"})";
    // "+" keeps the line feed after b and those of both empty lines, three in all; plain "|" would
    // keep one and "|-" none.
    QTest::addRow("literal keep") << "text: |+\n  a\n  b\n\n\nnext: 1" << R"({"text":"a\nb\n\n\n","next":1})";
    // A single break between lines folds to a space, an empty line becomes one line feed, and the
    // final break is kept once.
    QTest::addRow("folded") << "text: >\n  a\n  b\n\n  c" << R"({"text":"a b\nc\n"})";
    // Breaks around a line indented deeper than the content are not folded, and its two extra
    // spaces stay in the text.
    QTest::addRow("folded more indented") << "t: >\n  a\n    b\n  c" << R"({"t":"a\n  b\nc\n"})";
    // The 2 fixes the content indentation, so of the three spaces the third belongs to the text.
    // Without it the indentation would be taken from the line itself and the space lost.
    QTest::addRow("indentation indicator") << "t: |2\n   x" << R"({"t":" x\n"})";
    QTest::addRow("block scalar in sequence") << "- |\n  a\n- b" << R"(["a\n","b"])";
    QTest::addRow("comment in scalar is content") << "t: |\n  # not a comment\nu: 1" << R"({"t":"# not a comment\n","u":1})";
    QTest::addRow("comment") << "a: x # note" << R"({"a":"x"})";
    QTest::addRow("quoted hash") << "a: 'x # y'" << R"({"a":"x # y"})";
    QTest::addRow("hash inside word") << "a: x#y" << R"({"a":"x#y"})";
    // A deeper line may go on with a plain scalar, as "2" does after "1" in yamlForms_data(), but
    // a line that holds a key and a value is an error here.
    QTest::addRow("deeper indentation") << "a: 1\n  b: 2" << R"(error: Unexpected indentation near "b: 2")";
    QTest::addRow("document start") << "---\na: 1" << R"({"a":1})";
    QTest::addRow("document start with a comment") << "--- # Source: app/templates/a.yaml\na: 1" << R"({"a":1})";
    QTest::addRow("document start alone") << "---\n" << "null";
    QTest::addRow("two documents") << "a: 1\n---\nb: 2"
        << "error: Several documents in one text are not supported at position 5 (line 2 column 1)";
    QTest::addRow("node on the start line") << "--- |\n  a"
        << "error: Nodes on a document start line are not supported at position 4 (line 1 column 5)";
    QTest::addRow("bare word") << "hello" << "error: Scalars as the whole document are not supported at position 0 (line 1 column 1)";
    QTest::addRow("line number counts skipped lines") << "# c\n\nnot a pair"
        << "error: Scalars as the whole document are not supported at position 5 (line 3 column 1)";
    // The message quotes the first 30 characters of the 40 in the line, which keeps a long line
    // from filling the report.
    QTest::addRow("long line cut") << u"a: 1\n"_qs + QString(40, u'x') << u"error: Line 2: cannot parse \""_qs + QString(30, u'x') + u'"';
    // The carriage return belongs to the line break: it must end up neither in a value nor in the
    // key "b".
    QTest::addRow("carriage returns") << "a: 1\r\nb:\r\n  - x\r\n" << R"({"a":1,"b":["x"]})";
    QTest::addRow("empty") << "" << "nothing";
    QTest::addRow("comments only") << "# a\n\n   # b\n" << "nothing";
    QTest::addRow("quoted keys") << "\"a b\": 1\n'c': 2" << R"({"a b":1,"c":2})";
    QTest::addRow("empty value") << "a:\nb: 1" << R"({"a":null,"b":1})";
    QTest::addRow("compact nested sequence") << "- - 1\n  - 2\n- 3" << R"([[1,2],3])";
    // Each dash and its space move the nested sequence two columns to the right, so the dashes
    // stand at columns 0, 2 and 4. The dash before c is at 4 and joins b's sequence; the one
    // before d is at 2 and joins the middle one.
    QTest::addRow("compact three deep") << "- - - b\n    - c\n  - d" << R"([[["b","c"],"d"]])";
    QTest::addRow("compact nested mappings")
        << "- - a: 1\n    b: 2\n  - c: 3\n- x" << R"([[{"a":1,"b":2},{"c":3}],"x"])";
    QTest::addRow("compact nested under key") << "k:\n  - - 1\n  - - 2" << R"({"k":[[1],[2]]})";
    QTest::addRow("compact bare dash") << "- -" << R"([[null]])";
    // A dash opens an item when white space or the line's end follows it; the second dash here is
    // followed by a digit and is a minus sign.
    QTest::addRow("negative number is not a dash") << "- -1" << R"([-1])";
    QTest::addRow("compact nested block scalar") << "- - |\n    a\n  - b" << R"([["a\n","b"]])";
    // A deeper line goes on with the plain scalar above it, as in PyYAML.
    QTest::addRow("compact nested wrong indentation") << "- - 1\n   - 2" << R"([["1 - 2"]])";
    QTest::addRow("nested sequence") << "-\n  - 1\n  - 2" << R"([[1,2]])";
    QTest::addRow("flow value") << "a: [1, two]\nb: {c: d}" << R"({"a":[1,"two"],"b":{"c":"d"}})";
    // Position 8 is the end of the text: a collection left open is reported where the missing
    // character should have stood, not at its opening bracket.
    QTest::addRow("bad inline value") << "a: [1, 2" << "error: Expected , or ] in a flow collection at position 8 (line 1 column 9)";
    // Digits of other scripts do not make a number, so a test for any Unicode digit in the reader
    // would be too wide.
    QTest::addRow("other-script digits stay text") << QString::fromUtf8("n: ١٢٣") << QString::fromUtf8(R"({"n":"١٢٣"})");
    // PyYAML reads the exact integer; its digits go on as written.
    QTest::addRow("long number kept") << u"n: "_qs + QString(400, u'9') << u"{\"n\":"_qs + QString(400, u'9') + u'}';
}

void TestQelYAML::blocks()
{
    QFETCH(QString, yaml);
    QFETCH(QString, result);
    QCOMPARE(read(yaml), result);
}

// A quote opens a quoted scalar only where the scalar starts; inside a plain scalar
// " #" still starts a comment. Expected values are PyYAML 6's yaml.safe_load.
void TestQelYAML::commentsAsPyYAML_data()
{
    QTest::addColumn<QString>("yaml");
    QTest::addColumn<QString>("result");
    QTest::addRow("apostrophe in plain value, comment") << "note: it's fine # c" << R"({"note":"it's fine"})";
    QTest::addRow("apostrophe in plain value") << "note: it's fine" << R"({"note":"it's fine"})";
    // The quote follows a 5, so the scalar is already plain and the quote is a character like any
    // other; it must not hide the comment that follows.
    QTest::addRow("double quote in plain value, comment") << "a: 5\" screen # c" << R"({"a":"5\" screen"})";
    QTest::addRow("hash without space before it") << "a: x#y" << R"({"a":"x#y"})";
    QTest::addRow("apostrophe in plain key") << "it's: x # c" << R"({"it's":"x"})";
    QTest::addRow("apostrophe in sequence item") << "- it's # c" << R"(["it's"])";
    QTest::addRow("apostrophe in flow sequence") << "a: [it's, b] # c" << R"({"a":["it's","b"]})";
    QTest::addRow("apostrophe in flow mapping") << "a: {k: it's} # c" << R"({"a":{"k":"it's"}})";
    QTest::addRow("quoted hash in flow mapping") << "a: {\"k\":\"v # w\"} # c" << R"({"a":{"k":"v # w"}})";
    QTest::addRow("single-quoted value, comment") << "a: 'x # y' # c" << R"({"a":"x # y"})";
    // The doubled quote stands for one quote and does not close the scalar, so the first " #" is
    // still inside it and the second starts the comment.
    QTest::addRow("doubled quote in single-quoted") << "a: 'it''s # x' # c" << R"({"a":"it's # x"})";
    // The escaped quote does not close the scalar either; a search for the next quote character
    // would cut the value at x and take the rest for a comment.
    QTest::addRow("escaped quote in double-quoted") << "a: \"x\\\" # y\" # c" << R"({"a":"x\" # y"})";
    // The scalar starts after the anchor, and its first character is i, so the apostrophe is plain
    // text. The anchored value must be stored without the comment, since b repeats it.
    QTest::addRow("anchor before plain value") << "a: &n it's # c\nb: *n" << R"({"a":"it's","b":"it's"})";
}

void TestQelYAML::commentsAsPyYAML()
{
    QFETCH(QString, yaml);
    QFETCH(QString, result);
    QCOMPARE(read(yaml), result);
}

void TestQelYAML::anchors_data()
{
    QTest::addColumn<QString>("yaml");
    QTest::addColumn<QString>("peer"); // PyYAML 6's safe_load, as json.dumps with sorted keys

    // Covers a merge and aliases together. api has no restart of its own and takes "always" from
    // the defaults; worker has one, and its "on-failure" wins over the merged value although the
    // merge key comes first. The port is anchored on one item and repeated by the next.
    QTest::addRow("anchored mapping merged and aliased")
        << "x-defaults: &defaults\n  restart: always\n  labels: &labels\n    team: core\n    tier: web\n"
           "services:\n  api:\n    <<: *defaults\n    image: api:1.4\n    labels: *labels\n  worker:\n"
           "    <<: *defaults\n    restart: on-failure\n    ports:\n      - &port \"8080:80\"\n      - *port\n"
        << R"({"services":{"api":{"image":"api:1.4","labels":{"team":"core","tier":"web"},"restart":"always"},)"
           R"("worker":{"labels":{"team":"core","tier":"web"},"ports":["8080:80","8080:80"],"restart":"on-failure"}},)"
           R"("x-defaults":{"labels":{"team":"core","tier":"web"},"restart":"always"}})";
    QTest::addRow("aliased scalar in a sequence") << "base: &b 5\nlist:\n  - *b\n  - 6\n" << R"({"base":5,"list":[5,6]})";
    // Escapes must be resolved before the value is stored under its anchor, so that k receives
    // "Aé" and not the escaped spelling.
    QTest::addRow("escapes beside an anchor") << "base: &b \"\\x41\\u00e9\"\nk: *b\n\"a\\nb\": 1\n'c''d': \"\\e\"\n"
                                              << u"{\"a\\nb\":1,\"base\":\"A\u00e9\",\"c'd\":\"\\u001b\",\"k\":\"A\u00e9\"}"_qs;
    // A star names an alias where a value starts; in the middle of a plain scalar it is text, so
    // no anchor called b is looked for.
    QTest::addRow("star inside a plain value stays text") << "note: a *b c\n" << R"({"note":"a *b c"})";
}

void TestQelYAML::anchors()
{
    QFETCH(QString, yaml);
    QFETCH(QString, peer);
    const auto value = QelYAML::parse(yaml);
    // Reports the two ways of having no value apart: a text without content, or a parse error with
    // its message. The check also protects the double dereference below it.
    QVERIFY2(value && *value, value ? "no value" : qPrintable(value.error().message));
    // The peer's JSON was written with sorted keys, so the value read has to be sorted before the
    // texts can match.
    QCOMPARE(sortedMembers(**value).toJSONText(), peer);
}

// Forms the reader reads as YAML does, and forms it refuses by name rather than read as
// something else. Values are PyYAML 6's safe_load where it reads the text, else the
// YAML test suite's (tab after a dash: 6BCT; a dash in a flow sequence: YJV2).
void TestQelYAML::yamlForms_data()
{
    QTest::addColumn<QString>("yaml");
    QTest::addColumn<QString>("result");
    // The anchor's place decides what it names. In front of a key on the same line it marks the
    // key, so *a gives the text "a" and not the mapping; after a key or on a line of its own, as
    // in the next two rows, it marks the block below.
    QTest::addRow("anchor on a key") << "&a a: b\nc: *a" << R"({"a":"b","c":"a"})";
    QTest::addRow("anchor on a block") << "base: &b\n  x: 1\ncopy: *b" << R"({"base":{"x":1},"copy":{"x":1}})";
    QTest::addRow("anchor on a line of its own") << "&a\nx: 1" << R"({"x":1})";
    QTest::addRow("anchored key on a dash line") << "- &k a: 1\n- *k" << R"([{"a":1},"a"])";
    // Numbers carry their written text, also through an alias: 1.50 does not become 1.5.
    QTest::addRow("aliased number keeps its text") << "a: &n 1.50\nb: *n" << R"({"a":1.50,"b":1.50})";
    QTest::addRow("flow mapping as the document") << "{foo: you, bar: far}" << R"({"foo":"you","bar":"far"})";
    QTest::addRow("kept block scalar at the end") << "k: |+\n  text\n" << R"({"k":"text\n"})";
    // The content is indented by two and the comment by one, so the comment ends the scalar
    // instead of becoming part of it.
    QTest::addRow("less indented comment ends a block scalar") << "a: |\n  x\n # c\nb: 1" << R"({"a":"x\n","b":1})";
    // The middle line has three spaces; two are indentation and the third is content, which gives
    // " " between the two line feeds.
    QTest::addRow("spaces past the content indentation stay") << "a: |\n  x\n   \n  y\n" << R"({"a":"x\n \ny\n"})";
    // The single space is the indentation and the tab after it is content. A line that starts with
    // the tab itself is refused, as a later row shows.
    QTest::addRow("tab in a block scalar is content") << "a: |\n \t\n x\n" << R"({"a":"\t\nx\n"})";
    QTest::addRow("space before a plain key's colon") << "two : three" << R"({"two":"three"})";
    QTest::addRow("tab after a dash") << "-\tbaz" << R"(["baz"])";
    // The break after b folds to a space, the empty line gives a line feed, and the comment ends
    // the scalar after d.
    QTest::addRow("plain scalar over lines") << "a: b\n  c\n\n  d # e\nf: 2" << R"({"a":"b c\nd","f":2})";
    QTest::addRow("scalar below its key") << "a:\n  b\n  c\nd: 1" << R"({"a":"b c","d":1})";
    QTest::addRow("quoted scalar below a dash") << "-\n  'x'" << R"(["x"])";
    QTest::addRow("anchored scalar and alias below their keys") << "a:\n  &x b\nc:\n  *x" << R"({"a":"b","c":"b"})";
    QTest::addRow("anchor below its key") << "a:\n  &x\n  b: 1\nc: *x" << R"({"a":{"b":1},"c":{"b":1}})";
    QTest::addRow("flow collection below its key") << "a:\n  [1,\n  2]" << R"({"a":[1,2]})";
    // The break between two and three is folded as in block style, giving "two three", and a
    // comment is allowed after the comma. Compare the row with a comment between two items, where
    // the comma is missing.
    QTest::addRow("flow collection over lines") << "a: [1, # one\n  two\n  three, {b:\n  c}]\nd:\n  [x,\n  y]"
        << R"({"a":[1,"two three",{"b":"c"}],"d":["x","y"]})";
    // The closing bracket stands at the same column as its key. A reader that ended the value at
    // the first line not deeper than the key would miss it.
    QTest::addRow("flow collection closing at its key's indentation") << "web:\n  args: [\n    \"--port\", 80,  # the port\n  ]\n  x: 1"
        << R"({"web":{"args":["--port",80],"x":1}})";
    // Broken JSON, not YAML that reads b as null.
    QTest::addRow("flow collection over lines as the document") << "{\"a\": 1,\n\"b\": }"
        << "error: Flow collections over several lines as the whole document are not supported at position 0 (line 1 column 1)";
    QTest::addRow("sequence item over lines") << "- x\n  y\n- z" << R"(["x y","z"])";
    // The lines are joined before the scalar gets its type: "1 2" is no number, so the result is
    // text.
    QTest::addRow("number over lines is text") << "a:  1\n   2" << R"({"a":"1 2"})";
    // Nothing can go on with a scalar that a comment has ended, so the deeper line after it
    // belongs to no node.
    QTest::addRow("comment ends a plain scalar") << "a: b # c\n  d" << R"(error: Unexpected indentation near "d")";

    // The rows from here name a form that is not supported and point at the character that starts
    // it: the tag's "!" is at position 3.
    QTest::addRow("tag") << "a: !!str 1" << "error: Tags are not supported at position 3 (line 1 column 4)";
    QTest::addRow("tag in a flow collection") << "a: [!x 1]" << "error: Tags are not supported at position 4 (line 1 column 5)";
    QTest::addRow("alias in a flow collection") << "a: &x 1\nb: [*x]"
        << "error: Anchors and aliases in flow collections are not supported at position 12 (line 2 column 5)";
    QTest::addRow("alias as a key") << "a: &x 1\n*x : 2" << "error: Aliases as keys are not supported at position 8 (line 2 column 1)";
    QTest::addRow("complex key") << "? a\n: b" << "error: Complex keys are not supported at position 0 (line 1 column 1)";
    // The place is the colon, not the bracket: up to position 3 the text could still be a flow
    // sequence as the document.
    QTest::addRow("flow collection as a key") << "[a]: b" << "error: Flow collections as keys are not supported at position 3 (line 1 column 4)";
    QTest::addRow("directive") << "%YAML 1.2\na: 1" << "error: Directives are not supported at position 0 (line 1 column 1)";
    QTest::addRow("document end") << "a: 1\n..." << R"({"a":1})";
    QTest::addRow("text after the document end") << "a: 1\n... b"
        << "error: Unexpected text after a document end at position 9 (line 2 column 5)";
    // A start line at column 0 closes the block scalar before it opens a document. The error is
    // therefore the one about several documents, at position 5 + 4 = 9.
    QTest::addRow("block scalar ends at a document start") << "a: |\n  x\n---\n" 
        << "error: Several documents in one text are not supported at position 9 (line 3 column 1)";

    // yq -c . reads these as {"a":"b c"}, {"a":"b\nc d"} and {"a":"bc"}. A line at the key's
    // indentation cannot go on the scalar in YAML 1.2 (the value is one level deeper); yq
    // (PyYAML) takes it.
    QTest::addRow("quoted scalar over lines") << "a: \"b\n  c\"" << "{\"a\":\"b c\"}";
    // The empty line gives a line feed, the two spaces after c are dropped, and the break before d
    // folds to a space.
    QTest::addRow("quoted scalar over lines, an empty line") << "a: 'b\n\n  c  \n  d'" << "{\"a\":\"b\\nc d\"}";
    // A backslash at the line's end removes the break and the indentation after it, so b and c
    // meet without a space.
    QTest::addRow("quoted scalar over lines, escaped break") << "a: \"b\\\n   c\"" << "{\"a\":\"bc\"}";
    QTest::addRow("quoted scalar over lines, too little indented") << "a: \"b\nc\"" << "error: A quoted scalar goes on less indented than its node at position 6 (line 2 column 1)";
    // Quoted scalars over several lines are read in block style but refused inside a flow
    // collection; the place is the opening quote.
    QTest::addRow("quoted scalar in a flow collection over lines") << "a: [\"b\n  c\"]"
        << "error: Quoted scalars over several lines are not supported at position 4 (line 1 column 5)";
    QTest::addRow("pair in a flow sequence") << "a: [b: c]" << "error: Mappings inside flow sequences are not supported at position 4 (line 1 column 5)";

    // Refused by every YAML reader.
    QTest::addRow("value holding a key") << "a: b: c" << R"(error: A plain value cannot hold ": " at position 4 (line 1 column 5))";
    QTest::addRow("dash in a flow sequence") << "a: [-]" << R"(error: A plain value cannot start with "-" at position 4 (line 1 column 5))";
    // A comment needs white space before its "#". Without it ">#" is no block scalar header, and
    // the text is judged as a plain value, which cannot start with ">".
    QTest::addRow("block scalar header with a comment but no space") << "a: ># c\n  b"
        << R"(error: A plain value cannot start with ">" at position 3 (line 1 column 4))";
    // The comment ends the item a, so b starts a new one with no comma before it. The place is b:
    // 7 + 5 characters on the lines above and two spaces make 14.
    QTest::addRow("comment between two flow items") << "k: [ a\n#  x\n  b ]"
        << "error: Expected , or ] in a flow collection at position 14 (line 3 column 3)";
    // The comment is cut off first, and what is left, "this is", has no colon and is no pair.
    // Looking for the colon first would find a key that is not there.
    QTest::addRow("comment inside a key") << "k: v\nthis is #not a: key" << R"(error: Line 2: cannot parse "this is")";
    QTest::addRow("tab as indentation") << "a:\n\tb: 1" << "error: Line 2: a tab cannot indent a line";
    QTest::addRow("tab indenting a block scalar") << "a: |\n\t\nb: 1" << "error: Line 2: a tab cannot indent a line";
    QTest::addRow("empty line deeper than a block scalar's first") << "a: >\n   \n  x"
        << "error: Line 3: an empty line of a block scalar is more indented than its first line";
    // The place is the anchor &d at position 8 + 3 = 11, not the alias after it.
    QTest::addRow("anchor on an alias") << "a: &b 1\nc: &d *b" << "error: An alias cannot take an anchor at position 11 (line 2 column 4)";
    QTest::addRow("two anchors on a scalar") << "a: &x\n  &y b" << "error: A node has at most one anchor at position 8 (line 2 column 3)";
    QTest::addRow("unknown alias") << "a: *x" << "error: Unknown alias *x at position 3 (line 1 column 4)";
    // The place is the merge key at position 13 rather than the alias: the alias is valid by
    // itself, and its use under "<<" is what fails.
    QTest::addRow("merge of a scalar") << "a: &x 1\nb:\n  <<: *x" << "error: A merge key takes a mapping or a list of mappings at position 13 (line 3 column 3)";
}

void TestQelYAML::yamlForms()
{
    QFETCH(QString, yaml);
    QFETCH(QString, result);
    QCOMPARE(read(yaml), result);
}

// Aliases of aliases can stand for more values than memory holds: ten levels of ten.
void TestQelYAML::aliasBudget_data()
{
    // The helpers take a width and a depth, or a string length and a number of repeats. The rows
    // lie on both sides of the two limits, so a limit that is too strict fails here as well as one
    // that is missing.
    QTest::addColumn<QString>("yaml");
    QTest::addColumn<QString>("refusal"); // empty: read
    using namespace InflatingInputs;
    // 10^9 and 2^40 values from a few hundred bytes; 20,000,000 characters from 2,000,000.
    QTest::addRow("ten wide, nine deep") << yamlAliasesOfAliases(10, 9) << u"Aliases stand for more than 1,000,000 values"_qs;
    QTest::addRow("two wide, forty deep") << yamlAliasesOfAliases(2, 40) << u"Aliases stand for more than 1,000,000 values"_qs;
    QTest::addRow("a long string ten times") << yamlLongStringAliased(2'000'000, 10)
                                              << u"Aliases stand for more than 10,000,000 characters"_qs;
    // Four times 2,000,000 is 8,000,000 characters, under the limit of 10,000,000.
    QTest::addRow("a long string four times") << yamlLongStringAliased(2'000'000, 4) << QString();
    // Ten to the fifth is 100,000 values, under the limit of 1,000,000.
    QTest::addRow("ten wide, five deep") << yamlAliasesOfAliases(10, 5) << QString();
    QTest::addRow("a flow list twice") << u"a: &a [1, 2]\nb: *a\nc: *a"_qs << QString();
}

// What aliases copy is counted as it is copied, values and characters both: past either limit
// the reader refuses the text (a refusal, which no repair mends), and a text written from what
// it read stays within the limits.
void TestQelYAML::aliasBudget()
{
    QFETCH(QString, yaml);
    QFETCH(QString, refusal);
    const auto read = QelYAML::parse(yaml);
    if (refusal.isEmpty()) {
        QVERIFY(read);
        // The value may be written larger than its source, but by no more than the 10,000,000
        // characters that aliases may copy, so the bound is that limit plus the size of the
        // source.
        QVERIFY(QelJSON::writtenSizeAtLeast(**read, 40'000'000) <= 10'000'000 + yaml.size());
        return;
    }
    QVERIFY(!read);
    // Compares the start of the message up to "at position", because the place depends on the
    // generated text.
    QVERIFY2(read.error().message.startsWith(refusal + u" at position"_qs), qPrintable(read.error().message));
    // The flag tells a limit from broken text; nestingLimits() checks that a plain syntax error
    // leaves it unset.
    QVERIFY(read.error().refusal);
}

void TestQelYAML::quotedScalars_data()
{
    QTest::addColumn<QString>("yaml");
    QTest::addColumn<QString>("peer"); // PyYAML 6's safe_load, as compact json.dumps with sorted keys

    // In the raw strings of this table a backslash is a character of the YAML text: the key here
    // is written with a backslash and an n, and the reader makes a line feed of them.
    QTest::addRow("escaped line feed in a key") << R"("a\nb": 1)" << R"({"a\nb":1})";
    // Single quotes know no escapes, so the backslash stays and JSON doubles it; the same
    // characters in double quotes, one row up, give a line feed.
    QTest::addRow("backslash kept in a single-quoted key") << R"('a\nb': 1)" << R"({"a\\nb":1})";
    QTest::addRow("doubled single quote in a key") << "'it''s': 1" << R"({"it's":1})";
    QTest::addRow("escaped double quotes in a key") << R"("say \"hi\"": 1)" << R"({"say \"hi\"":1})";
    QTest::addRow("\\u escapes in a key") << R"("\u00e9t\u00e9": 1)" << u"{\"\u00e9t\u00e9\":1}"_qs;
    QTest::addRow("\\x escape in a key") << R"("\x41B": 1)" << R"({"AB":1})";
    QTest::addRow("colon in a double-quoted key") << R"("a:b": 1)" << R"({"a:b":1})";
    QTest::addRow("colon and space in a single-quoted key") << "'a: b': 1" << R"({"a: b":1})";
    // A colon ends a plain key when white space or the line's end follows. The first colon is
    // followed by b, so the key is "a:b", a text that plainOrQuoted_data() expects to be written
    // without quotes.
    QTest::addRow("colon in a plain key, as the writer leaves it") << "a:b: 1" << R"({"a:b":1})";
    QTest::addRow("colon in a plain key on a dash line") << "- a:b: 1\n  c: 2" << R"([{"a:b":1,"c":2}])";
    QTest::addRow("colons in a plain value") << "url: http://x:80/a" << R"({"url":"http://x:80/a"})";
    QTest::addRow("space before the colon") << R"("a" : 1)" << R"({"a":1})";
    QTest::addRow("quoted keys on a dash line") << "- \"a\\nb\": 1\n  \"c\\\"d\": 2" << R"([{"a\nb":1,"c\"d":2}])";
    QTest::addRow("quoted key with a colon on a dash line") << "- 'x: y': z" << R"([{"x: y":"z"}])";
    QTest::addRow("quoted keys in a flow mapping") << R"(k: {"a\nb": 1, 'c''d': "\x41"})" << R"({"k":{"a\nb":1,"c'd":"A"}})";
    // Covers the escapes JSON lacks, such as \e, \0, \N, \_, \L and \P. The eight-digit form names
    // a character beyond 16 bits, which JSON spells as the surrogate pair d83d and de00.
    QTest::addRow("every escape in a value") << R"(v: "c\x41\u00e9\U0001F600\e\0\ \/\N\_\L\P\t")"
        << R"({"v":"cA\u00e9\ud83d\ude00\u001b\u0000 /\u0085\u00a0\u2028\u2029\t"})";
    QTest::addRow("escaped quote before a hash") << R"(a: "x\" # y"  # note)" << R"({"a":"x\" # y"})";
}

void TestQelYAML::quotedScalars()
{
    QFETCH(QString, yaml);
    QFETCH(QString, peer);
    const auto value = QelYAML::parse(yaml);
    QVERIFY2(value && *value, value ? "no value" : qPrintable(value.error().message));
    QCOMPARE(sortedMembers(**value).toJSONText(), QelJSON::parse(peer)->toJSONText());
}

void TestQelYAML::errorPlaces_data()
{
    // The place is that of the whole text, in UTF-16 units; PyYAML 6 points at the same
    // character, its index and column counting code points.
    QTest::addColumn<QString>("yaml");
    QTest::addColumn<QString>("error");

    // The place is the character after the backslash: the opening quote is at 13, the 15
    // characters up to the backslash start at 14, so the backslash is at 29 and q at 30.
    QTest::addRow("unknown escape in a value") << R"(description: "a value with a \q bad escape")"
        << R"(Unknown escape \q in a double-quoted scalar at position 30 (line 1 column 31))"; // PyYAML: index 30, column 31
    QTest::addRow("on a later line") << u"a: 1\nlong: \"h\u00e9llo w\u00f6rld \\q\""_qs
        << R"(Unknown escape \q in a double-quoted scalar at position 25 (line 2 column 21))"; // PyYAML: index 25, line 2 column 21
    // The emoji takes two UTF-16 units, so everything after it is one further on than in PyYAML:
    // 15 against 14. The place is the first digit after \x, although the g that breaks the escape
    // comes one later.
    QTest::addRow("after a surrogate pair") << u"a: 1\n\u00e9\u00e9: \"\U0001F600 \\x4g\""_qs
        << R"(Expected 2 hexadecimal digits after \x at position 15 (line 2 column 11))"; // PyYAML: index 14, line 2 column 10
    QTest::addRow("in a sequence item") << "list:\n  - \"ok\"\n  - \"bad \\z\""
        << R"(Unknown escape \z in a double-quoted scalar at position 25 (line 3 column 11))"; // PyYAML: index 25, line 3 column 11
    QTest::addRow("in a flow sequence") << R"(k: [1, "\q"])"
        << R"(Unknown escape \q in a double-quoted scalar at position 9 (line 1 column 10))"; // PyYAML: index 9, column 10
    QTest::addRow("in a key") << R"("k\q": 1)"
        << R"(Unknown escape \q in a double-quoted scalar at position 3 (line 1 column 4))"; // PyYAML: index 3, column 4
    // Position 6 is right after the closing quote, where the scalar ended; the b itself is at 7.
    QTest::addRow("text after the closing quote") << R"(k: "a" b)"
        << "Unexpected text after a quoted scalar at position 6 (line 1 column 7)"; // PyYAML: fails at column 8, the b
}

void TestQelYAML::errorPlaces()
{
    QFETCH(QString, yaml);
    QFETCH(QString, error);
    // The rows hold the message alone, so the prefix that read() puts before a failure is added
    // here.
    QCOMPARE(read(yaml), u"error: "_qs + error);
}

void TestQelYAML::inlineValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::addRow("flow sequence") << "[1, two, 'three', \"four\"]" << R"([1,"two","three","four"])";
    QTest::addRow("json") << "[1, 2]" << "[1,2]";
    QTest::addRow("nested flow") << "{a: 1, b: [x, y], c: {d: e}}" << R"({"a":1,"b":["x","y"],"c":{"d":"e"}})";
    QTest::addRow("key without value") << "{a}" << R"({"a":null})";
    QTest::addRow("empty value") << "{a: , b: 2}" << R"({"a":null,"b":2})";
    // The colon in 12:30 has no space after it, so it does not separate a key from a value, and
    // the result is text rather than a number in base 60.
    QTest::addRow("colon in value") << "{time: 12:30}" << R"({"time":"12:30"})";
    // JSON member names are strings, so keys that would be a number, a boolean or a null as values
    // are kept as their text.
    QTest::addRow("typed keys") << "{1: a, true: b, null: c}" << R"({"1":"a","true":"b","null":"c"})";
    QTest::addRow("index key first") << "{b: 1, 0: x}" << R"({"0":"x","b":1})";
    // A comma after the last item adds no null, so [1,] has one item. A comma with no item before
    // it is an error, as the next two rows show.
    QTest::addRow("trailing comma") << "[1,]" << "[1]";
    QTest::addRow("lone comma") << "[,]" << "error: A flow sequence has no item before a comma at position 1 (line 1 column 2)";
    QTest::addRow("comma first") << "[ , a]" << "error: A flow sequence has no item before a comma at position 2 (line 1 column 3)";
    QTest::addRow("quoted key") << "{\"a b\": 1, 'c''d': 2}" << R"({"a b":1,"c'd":2})";
    QTest::addRow("open sequence") << "[1, 2" << "error: Expected , or ] in a flow collection at position 5 (line 1 column 6)";
    QTest::addRow("ends after comma") << "[1," << "error: Missing ] at position 3 (line 1 column 4)";
    QTest::addRow("ends in mapping") << "{a: 1," << "error: Missing } at position 6 (line 1 column 7)";
    QTest::addRow("text after") << "[1] x" << "error: Unexpected text after a flow collection at position 4 (line 1 column 5)";
    // The bracket is inside the quotes, so the text ends while the string is still open; the error
    // names the quote and not a missing bracket.
    QTest::addRow("unterminated quote in flow") << "[\"abc]" << "error: Unterminated quoted string at position 6 (line 1 column 7)";
    QTest::addRow("value ends early") << "{a: [" << "error: Missing ] at position 5 (line 1 column 6)";
    QTest::addRow("single quotes") << "'it''s'" << R"("it's")";
    QTest::addRow("unterminated single") << "'abc" << "error: Unterminated single-quoted scalar at position 4 (line 1 column 5)";
    // The one quote opens the scalar and must not be taken for its closing quote as well, which
    // would give an empty string.
    QTest::addRow("lone single quote") << "'" << "error: Unterminated single-quoted scalar at position 1 (line 1 column 2)";
    QTest::addRow("double quoted tab") << "\"a\\tb\"" << R"("a\tb")";
    // The closing quote at position 3 stands where the first digit should be; the escape must not
    // read past it.
    QTest::addRow("double quoted bad escape") << "\"\\x\""
                                              << "error: Expected 2 hexadecimal digits after \\x at position 3 (line 1 column 4)";
    QTest::addRow("negative number") << "-12.5" << "-12.5";
    // Plain numbers as the YAML 1.2 core schema and yq read them.
    QTest::addRow("exponent") << "1e3" << "1e3";
    QTest::addRow("exponent with a point and a sign") << "1.0e+0" << "1.0e+0";
    QTest::addRow("large exponent") << "6.02e+23" << "6.02e+23";
    QTest::addRow("capital exponent") << "1E3" << "1E3";
    // Spellings that JSON does not have are turned into JSON numbers, while those it has, such as
    // 1E3 above, keep their text. So .5 gives 0.5, 0x10 gives 16, and 0o17 gives 1 * 8 + 7 = 15.
    QTest::addRow("plus") << "+1" << "1";
    QTest::addRow("leading dot") << ".5" << "0.5";
    QTest::addRow("negative leading dot with exponent") << "-.5e-3" << "-0.0005";
    QTest::addRow("trailing dot") << "1." << "1";
    QTest::addRow("hex") << "0x10" << "16";
    QTest::addRow("octal") << "0o17" << "15";
    // 9 is no octal digit, so the whole scalar is text; the valid part before it is not read as a
    // number.
    QTest::addRow("octal with a bad digit is text") << "0o19" << R"("0o19")";
    QTest::addRow("capital octal prefix is text") << "0O17" << R"("0O17")";
    QTest::addRow("binary is text") << "0b11" << R"("0b11")";
    QTest::addRow("exponent without digits is text") << "1e" << R"("1e")";
    // The value is a number, but JSON has no spelling for infinity and its text says null.
    // Infinity takes a sign; NaN does not, which makes the next row text.
    QTest::addRow("infinity is a number") << "-.Inf" << "null";
    QTest::addRow("signed NaN is text") << "+.nan" << R"("+.nan")";
    QTest::addRow("underscore is text") << "1_000" << R"("1_000")";
    // Leading zeros do not mean octal here: the value is decimal.
    QTest::addRow("leading zeros") << "007" << "7";
    QTest::addRow("tilde") << "~" << "null";
    QTest::addRow("Null") << "Null" << "null";
    QTest::addRow("NULL") << "NULL" << "null";
    QTest::addRow("TRUE") << "TRUE" << "true";
    QTest::addRow("FALSE") << "FALSE" << "false";
    QTest::addRow("True") << "True" << "true";
    QTest::addRow("yes is text") << "yes" << R"("yes")";
    // U+0301 combines with the character before it, and the reader then takes the bracket or quote
    // as part of a text, not as the start of a collection or a quoted scalar.
    const QString mark(QChar(0x0301));
    QTest::addRow("bracket with a combining mark is text") << u"["_qs + mark + u"a, b]"_qs
        << u"\"["_qs + mark + u"a, b]\""_qs;
    QTest::addRow("quote with a combining mark is text") << u"\""_qs + mark + u"a"_qs
        << u"\"\\\""_qs + mark + u"a\""_qs;
    QTest::addRow("fullwidth digits are text") << QString::fromUtf8("１２") << QString::fromUtf8(R"("１２")");
}

void TestQelYAML::inlineValues()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(inlineText(text), result);
}

void TestQelYAML::nestingLimits()
{
    // 64 keys, each two columns deeper than the last, and the mapping of v at column 128 make 65
    // nested mappings, one more than allowed.
    QString mapping;
    for (int i = 0; i < 64; ++i)
        mapping += QString(i * 2, u' ') + u"k:\n"_qs;
    mapping += QString(128, u' ') + u"v: 1"_qs;
    QCOMPARE(read(mapping), QStringLiteral("error: Nesting is deeper than 64 levels"));
    // Too much depth is a refusal, while the unclosed sequence on the next line is broken text;
    // callers can tell the two apart by this flag.
    QVERIFY(QelYAML::parse(mapping).error().refusal);
    QVERIFY(!QelYAML::parse(u"a: [1"_qs).error().refusal);
    // 63 keys and the innermost mapping are exactly 64 levels, the deepest text that must still be
    // read.
    QString sixtyFour;
    for (int i = 0; i < 63; ++i)
        sixtyFour += QString(i * 2, u' ') + u"k:\n"_qs;
    sixtyFour += QString(126, u' ') + u"v: 1"_qs;
    QVERIFY(!read(sixtyFour).startsWith(u"error"));
    // Sequences opened on one dash line nest as blocks too.
    QCOMPARE(read(u"- "_qs.repeated(64) + u"x"_qs), u"["_qs.repeated(64) + u"\"x\""_qs + u"]"_qs.repeated(64));
    // Each dash on the one line counts as a level, so 65 of them pass the limit just as 65
    // indented mappings do.
    QCOMPARE(read(u"- "_qs.repeated(65) + u"x"_qs), QStringLiteral("error: Nesting is deeper than 64 levels"));

    // Flow collections have a limit of their own, 256. Three characters of the result are enough
    // to tell it from an "error: " text.
    QCOMPARE(inlineText(QString(256, u'[') + u"x"_qs + QString(256, u']')).left(3), u"[[["_qs);
    QCOMPARE(inlineText(QString(257, u'[') + u"x"_qs + QString(257, u']')),
             QStringLiteral("error: Nesting is deeper than 256 levels"));
    // The text also lacks all its closing braces, yet the depth must be what is reported: the
    // reader has to stop at the limit on the way down, before its recursion exhausts the stack.
    QCOMPARE(inlineText(u"{a: "_qs.repeated(100000)), QStringLiteral("error: Nesting is deeper than 256 levels"));
}

void TestQelYAML::writer()
{
    const QelJSON value = json(uR"({"name":"app","on":true,"ports":[80,443],"env":{},"empty":"","list":[{"a":1,"b":[]}]})"_qs);
    // The key on is quoted because YAML 1.1 readers take it for true. Empty collections are
    // written as {} and [], since a key with nothing after it would read back as null, and the
    // empty string needs its quotes for the same reason.
    QCOMPARE(QelYAML::lines(value), QStringList({"name: app", "\"on\": true", "ports:", "  - 80", "  - 443",
                                                 "env: {}", "empty: \"\"", "list:", "  - a: 1", "    b: []"}));
    // An array inside an array starts on its parent's dash line, and its further items line up two
    // columns in.
    QCOMPARE(QelYAML::lines(json(u"[[1,2]]"_qs)), QStringList({"- - 1", "  - 2"}));
    // YAML 1.1 takes n for false (PyYAML does not) and PyYAML reads 1e+21 as a string: 1.0e+21 is its float.
    QCOMPARE(QelYAML::render(json(uR"({"8080":null,"n":1e21})"_qs)), u"\"8080\": null\n\"n\": 1.0e+21"_qs);
    // The second argument is the starting indentation in spaces, and it applies to a lone scalar
    // too.
    QCOMPARE(QelYAML::lines(QelJSON(u"x"_qs), 4), QStringList{u"    x"_qs});
}

void TestQelYAML::plainOrQuoted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("quoted");
    // Written plain, these would come back as something else: 12 as a number, "a: b" as a mapping,
    // "x #y" cut at the comment, and "x " without its space.
    for (const char *text : {"yes", "12", "1e5", "0x1F", "Infinity", "nan", "-inf", ".5", "5.", "a: b",
                             "x #y", "#x", "-x", "x:", "x ", " x", "~", "NULL", "off", "[a", "@x", "`x"})
        QTest::addRow("%s", text) << QString::fromUtf8(text) << true;
    QTest::addRow("line break") << "line1\nline2" << true;
    QTest::addRow("empty") << "" << true;
    // Near misses of the list above, which need no quotes: a colon or hash without the space that
    // gives it meaning, a hexadecimal prefix without valid digits, a number with two points. They
    // guard against quoting too much.
    for (const char *text : {"hello world", "café", "a:b", "a#b", "0x", "1.2.3", "inf1", "yes please", "0xg"})
        QTest::addRow("%s", text) << QString::fromUtf8(text) << false;
}

void TestQelYAML::plainOrQuoted()
{
    QFETCH(QString, text);
    QFETCH(bool, quoted);
    // Quoted strings use JSON's quoting, whose escapes YAML's double-quoted style reads as well.
    QCOMPARE(QelYAML::string(text), quoted ? QelJSON::quote(text) : text);
}

void TestQelYAML::roundTrip_data()
{
    // JSON -> YAML -> JSON must give the value back.
    QTest::addColumn<QString>("json");
    QTest::addRow("mixed") << uR"({"a":{"b":[1,"two",{"c":null,"d":[[]]}],"e":"x: y"},"f":[{"g":true},{"h":"#"}]})"_qs;
    QTest::addRow("nested arrays") << uR"([[1,2],[3,[4,[5,"six"]]],[],[[[]]],7])"_qs;
    QTest::addRow("arrays first in arrays") << uR"([[[[1]]],[[2,3],4]])"_qs;
    QTest::addRow("arrays of objects") << uR"([{"a":1,"b":[{"c":2}]},[{"d":3},{"e":[4,5]}],{}])"_qs;
    QTest::addRow("objects of arrays") << uR"({"m":[[1,2],[3]],"n":{"o":[[{"p":"- q"}]]},"r":[]})"_qs;
    // Unquoted, "- x" would open a nested sequence and "-1" would come back as a number.
    QTest::addRow("dash-like strings") << uR"([["-","- x","-1"],"- -"])"_qs;
}

void TestQelYAML::roundTrip()
{
    QFETCH(QString, json);
    // The fetched column hides the helper of the same name, so the call needs the leading "::".
    const QelJSON value = ::json(json);
    const QString yaml = QelYAML::render(value);
    const auto back = QelYAML::parse(yaml);
    // On failure the written YAML is shown before the parser's message, because the row itself
    // holds only the JSON.
    QVERIFY2(back && *back, qPrintable(yaml + u"\n"_qs + (back ? QString() : back.error().message)));
    // The JSON texts are compared unsorted, so the member order has to survive as well.
    QCOMPARE((*back)->toJSONText(), value.toJSONText());
}

// A plain scalar that YAML readers type otherwise than the JSON spelling of its value would
// be (0755 is 493 to PyYAML, 1e3 a string, yes true) is written as it stood, in block and flow
// style alike, while the value keeps the number or string this reader reads: its JSON text is
// unchanged. A quoted scalar stays a string. PyYAML loads the source and what was written to
// equal values.
void TestQelYAML::plainScalarsKeepTheirText_data()
{
    QTest::addColumn<QString>("scalar");
    QTest::addColumn<QString>("json"); // the value as JSON writes it
    QTest::addColumn<QString>("written"); // as the YAML writer writes it
    QTest::addColumn<bool>("kept"); // as it stood, also where the flow style writes JSON
    // For these rows the written form is the scalar itself. The last column says that flow style
    // keeps it too, so the 0755 row expects 0755 there and not 755.
    const auto kept = [](const char *text, const char *json) {
        QTest::addRow("%s", text) << QString::fromUtf8(text) << QString::fromUtf8(json) << QString::fromUtf8(text) << true;
    };
    // Numbers JSON spells otherwise.
    kept("0755", "755");
    kept("017", "17");
    kept("+1", "1");
    kept("-0755", "-755");
    kept("0x1F", "31");
    kept("0o17", "15");
    kept(".5", "0.5");
    kept("-.5e-3", "-0.0005");
    kept("1.", "1");
    kept("+12.5", "12.5");
    // JSON tokens the writer would respell for YAML 1.1.
    kept("1e3", "1e3");
    kept("1E3", "1E3");
    kept("1e+3", "1e+3");
    kept("1.5e3", "1.5e3");
    // The core schema's infinities and NaN: numbers JSON has not (its writer says null).
    for (const char *text : {".inf", ".Inf", ".INF", "-.inf", "-.Inf", "+.inf", ".nan", ".NaN", ".NAN"})
        kept(text, "null");
    // Strings to this reader, other types to YAML 1.1 readers.
    for (const char *text : {"yes", "Yes", "YES", "no", "No", "NO", "on", "On", "ON", "off", "Off", "OFF", "y", "Y", "n",
                             "N", "0b101",
                             "-0x1F", "1_000", "1:30", "190:20:30", "2023-04-11", "2023-04-11T09:12:33Z",
                             "2001-12-14 21:59:43.10 -5"})
        kept(text, qPrintable(QelJSON::quote(QString::fromUtf8(text))));
    // What every reader reads alike is written as before.
    const auto respelled = [](const char *text, const char *json, const char *written) {
        QTest::addRow("%s", text) << QString::fromUtf8(text) << QString::fromUtf8(json) << QString::fromUtf8(written)
                                  << false;
    };
    respelled("12", "12", "12");
    respelled("1.50", "1.50", "1.50");
    respelled("-0", "-0", "-0");
    respelled("6.02e+23", "6.02e+23", "6.02e+23");
    respelled("12345678901234567890", "12345678901234567890", "12345678901234567890");
    respelled("~", "null", "null");
    respelled("Null", "null", "null");
    respelled("True", "true", "true");
    respelled("FALSE", "false", "false");
    respelled("1.2.3", "\"1.2.3\"", "1.2.3");
    respelled("inf", "\"inf\"", "\"inf\"");
    respelled("Infinity", "\"Infinity\"", "\"Infinity\"");
    respelled("0x", "\"0x\"", "0x");
    // YAML 1.1 readers refuse the merge and value indicators as a value: quoted, they read
    // as the string this reader reads.
    respelled("<<", "\"<<\"", "\"<<\"");
    respelled("=", "\"=\"", "\"=\"");
    // Quoted, each is a string and stays one.
    for (const char *text : {"yes", "on", "0755", "~", "<<", "=", ".inf", "1e3", "0x1F", "+1", "1_000", "null", "12",
                             "2023-04-11", "1:30", "0b101", "-.Inf", ".NaN", "Y", "off"}) {
        // The quoted text serves as source, JSON and written form at once. "quoted" in the row
        // name keeps it apart from the plain row of the same scalar.
        const QString quoted = QelJSON::quote(QString::fromUtf8(text));
        QTest::addRow("quoted %s", text) << quoted << quoted << quoted << false;
    }
}

void TestQelYAML::plainScalarsKeepTheirText()
{
    QFETCH(QString, scalar);
    QFETCH(QString, json);
    QFETCH(QString, written);
    QFETCH(bool, kept);
    // Puts the scalar in the three places it can take: after a key, after a dash and inside a flow
    // sequence. The 2 shows that the reader finds the scalar's end before a comma.
    const QString source = u"v: "_qs + scalar + u"\nlist:\n  - "_qs + scalar + u"\nflow: ["_qs + scalar + u", 2]\n"_qs;
    // parseDocument() gives the notes along with the value; for YAML output none of them may
    // mention a spelling, since the scalars keep theirs.
    const auto document = QelYAML::parseDocument(source);
    QVERIFY2(document, qPrintable(document.error().message));
    // A reference into document, which therefore has to stay in scope until the end of the test.
    const QelJSON &value = document->value;
    QCOMPARE(value.toJSONText(), u"{\"v\":"_qs + json + u",\"list\":["_qs + json + u"],\"flow\":["_qs + json + u",2]}"_qs);
    QVERIFY(!document->notes(QelYAML::Document::Output::yaml).join(u' ').contains(u"spelling"_qs));

    const QString block = QelYAML::render(value);
    // The flow sequence comes back as a block sequence: the scalar's text is kept, the style of
    // the collection around it is not.
    QCOMPARE(block, u"v: "_qs + written + u"\nlist:\n  - "_qs + written + u"\nflow:\n  - "_qs + written + u"\n  - 2"_qs);
    // The third argument sets how far nested items are indented, four columns here; the scalars
    // must not change with it.
    QCOMPARE(QelYAML::lines(value, 0, 4).join(u'\n'),
             u"v: "_qs + written + u"\nlist:\n    - "_qs + written + u"\nflow:\n    - "_qs + written + u"\n    - 2"_qs);
    const QString flow = QelYAML::flow(value);
    const QString flowWritten = kept ? written : json;
    QCOMPARE(flow, u"{\"v\":"_qs + flowWritten + u",\"list\":["_qs + flowWritten + u"],\"flow\":["_qs + flowWritten + u",2]}"_qs);
    // This reader reads what was written as it read the source.
    for (const QString &text : {block, flow}) {
        const auto again = QelYAML::parse(text);
        QVERIFY2(again && *again, qPrintable(text));
        QCOMPARE((*again)->toJSONText(), value.toJSONText());
    }

    // One python3 run loads all three texts and prints one line for each. repr() writes line feeds
    // as escapes, so a value cannot spread over several lines.
    const auto peer = peerOutput(u"python3"_qs,
                                 {u"-c"_qs, u"import json, sys, yaml\n"
                                            u"for text in json.load(sys.stdin):\n"
                                            u"    try: print(repr(yaml.safe_load(text)))\n"
                                            u"    except yaml.YAMLError: print('refused')"_qs},
                                 QString::fromUtf8(QJsonDocument(QJsonArray{source, block, flow}).toJson()));
    // Comes after the checks that need no python3, so those have already run when the row is
    // skipped.
    if (!peer || peer->isEmpty())
        QSKIP("python3 with PyYAML is not installed");
    const QStringList loaded = peer->trimmed().split(u'\n');
    // Has to come before the indexing below: a script that stopped early would leave fewer than
    // three lines.
    QCOMPARE(loaded.size(), 3);
    // Compares the printed text, not the values, so nan equals nan, and 1, '1' and True stay
    // different.
    QCOMPARE(loaded[2], loaded[1]);
    // PyYAML refuses << and = as a value; what was written it reads as the string read here.
    if (loaded[0] == u"refused")
        QCOMPARE(loaded[1], u"{'v': '"_qs + scalar + u"', 'list': ['"_qs + scalar + u"'], 'flow': ['"_qs + scalar + u"', 2]}"_qs);
    else
        QCOMPARE(loaded[1], loaded[0]);
}

// A stream's documents, each with what its value cannot hold: comments (c) and anchors,
// aliases or merge keys (r). yq reads the same documents.
void TestQelYAML::documents_data()
{
    // The result column holds the documents' JSON joined by spaces, each followed by c, r, both or
    // neither. A stream without documents gives the empty string.
    QTest::addColumn<QString>("yaml");
    QTest::addColumn<QString>("result");
    QTest::addRow("two") << "a: 1\n---\nb: 2" << R"({"a":1} {"b":2})";
    QTest::addRow("a start line first") << "---\na: 1\n---\nb: 2\n" << R"({"a":1} {"b":2})";
    // Each start line opens a document even if nothing follows it, so two of them give two nulls;
    // a comment alone, in the next row, opens none.
    QTest::addRow("only start lines") << "---\n---\n" << "null null";
    QTest::addRow("nothing") << "# a comment\n\n" << "";
    QTest::addRow("dots end a document") << "a: 1\n...\nb: 2" << R"({"a":1} {"b":2})";
    // The dots end the first document and the start line opens the second; together they must not
    // leave an empty document in between.
    QTest::addRow("dots then a start line") << "a: 1\n...\n---\nb: 2" << R"({"a":1} {"b":2})";
    QTest::addRow("CRLF") << "a: 1\r\n---\r\nb: 2\r\n" << R"({"a":1} {"b":2})";
    // A start line has to begin at column 0, so the indented dashes belong to the block scalar.
    QTest::addRow("indented dashes are content") << "a: |\n  ---\n  x\n" << R"({"a":"---\nx\n"})";
    QTest::addRow("four dashes are content") << "- ----\n" << R"(["----"])";
    // Each comment stands after a start line and counts for the document that line opens, so both
    // carry the c.
    QTest::addRow("Helm output")
        << "---\n# Source: app/templates/service.yaml\nkind: Service\n---\n# Source: app/templates/deploy.yaml\nkind: Deployment\n"
        << R"({"kind":"Service"}c {"kind":"Deployment"}c)";
    QTest::addRow("comment on the start line") << "--- # one\na: 1\n---\nb: 2" << R"({"a":1}c {"b":2})";
    QTest::addRow("comment after a value") << "a: 1 # one\n---\nb: 2" << R"({"a":1}c {"b":2})";
    QTest::addRow("comment before the first key") << "# settings\na: 1" << R"({"a":1}c)";
    QTest::addRow("hash lines of a block scalar are content") << "a: |\n  # not a comment\nb: 2" << R"({"a":"# not a comment\n","b":2})";
    QTest::addRow("anchor and alias") << "a: &x 1\nb: *x\n---\nc: 3" << R"({"a":1,"b":1}r {"c":3})";
    // An anchor, an alias and a merge key share one mark, so a document that uses all three gets a
    // single r.
    QTest::addRow("merge key") << "base: &b {x: 1}\nitem:\n  <<: *b\n  y: 2" << R"({"base":{"x":1},"item":{"x":1,"y":2}}r)";
    // The place counts from the start of the stream: 5 + 4 characters for the first two lines and
    // 8 for the third give 17. The first document is not returned; one error fails the whole
    // stream.
    QTest::addRow("error in the second document") << "a: 1\n---\nb: [1, 2\n"
        << "error: Expected , or ] in a flow collection at position 17 (line 3 column 9)";
    QTest::addRow("node on the start line") << "--- a: 1" << "error: Nodes on a document start line are not supported at position 4 (line 1 column 5)";
}

void TestQelYAML::documents()
{
    QFETCH(QString, yaml);
    QFETCH(QString, result);
    const auto read = QelYAML::documents(yaml);
    if (!read) {
        // A failure is compared in the same column as a result and ends the row, since there are
        // no documents to list.
        QCOMPARE(u"error: "_qs + read.error().message, result);
        return;
    }
    QStringList texts;
    for (const QelYAML::Document &document : *read)
        texts.append(document.value.toJSONText() + (document.comments ? u"c"_qs : QString())
                     + (document.references ? u"r"_qs : QString()));
    QCOMPARE(texts.join(u' '), result);
}

// The tests need no window system, so this main starts a core application. The moc file included
// after it supplies the meta-object code that Q_OBJECT needs for a class defined in a source file.
QTEST_GUILESS_MAIN(TestQelYAML)
#include "tst_qelyaml.moc"
