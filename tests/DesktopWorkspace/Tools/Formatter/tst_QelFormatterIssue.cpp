/*
 * Checks how a parse failure in JSON, YAML or XML becomes an issue with a one-based line and
 * column, a short message and a longer detail for display. JSON and XML are located from the text
 * alone, while YAML starts from the reader's own message and corrects its place against the text.
 * The rows hold small broken documents whose columns can be counted by hand. The remaining tests
 * cover texts without an issue, the cost of a hostile XML shape and the title made from a
 * location.
 */
#include "DesktopWorkspace/Tools/Formatter/QelFormatterIssue.h"

#include <QTest>

using namespace DesktopWorkspace;

class tst_QelFormatterIssue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the slots by name: json runs once for each row of json_data, and so on. A
    // renamed slot needs its _data partner renamed with it.
    void json_data();
    void json();
    void jsonFindsNothing_data();
    void jsonFindsNothing();
    void yaml_data();
    void yaml();
    void xml_data();
    void xml();
    void xmlBalanceIsLinearOnUnclosedTags();
    void locationTitle();
};

// The line and column are the strict reader's, as jq and the paste analysis place the
// problem: where the text stops being JSON.
void tst_QelFormatterIssue::json_data()
{
    // The message stands without a place, for use beside a marked line; the detail repeats it with
    // "Line n:" in front and sometimes adds the token before the fault.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");

    // The comma is at column 7, but the place is the brace at column 8, where a key had to follow.
    QTest::addRow("trailing comma") << QByteArray(R"({"a":1,})") << 1 << 8 << u"trailing \u201c,\u201d"_qs
                                    << u"Line 1: trailing \u201c,\u201d"_qs;
    // The place is the 2 at column 4, the first character that cannot follow, while the detail
    // names the 1 before it, after which the comma belongs.
    QTest::addRow("missing comma") << QByteArray("[1 2]") << 1 << 4 << u"missing \u201c,\u201d"_qs
                                   << u"Line 1: missing \u201c,\u201d after 1"_qs;
    QTest::addRow("missing colon") << QByteArray(R"({"key" 1})") << 1 << 8 << u"missing \u201c:\u201d"_qs
                                   << u"Line 1: missing \u201c:\u201d after \"key\""_qs;
    QTest::addRow("single-quoted key") << QByteArray("{'a': 1}") << 1 << 2 << u"keys need double quotes"_qs
                                       << u"Line 1: keys need double quotes"_qs;
    QTest::addRow("single-quoted value") << QByteArray(R"({"a": 'x'})") << 1 << 7 << u"strings need double quotes"_qs
                                         << u"Line 1: strings need double quotes"_qs;
    QTest::addRow("missing value") << QByteArray(R"({"a":})") << 1 << 6 << u"missing value"_qs
                                   << u"Line 1: missing value"_qs;
    // When the text simply ends, the column is one past its last character: 4 after three
    // characters here, 3 after two in the next row.
    QTest::addRow("end after comma") << QByteArray("[1,") << 1 << 4 << u"unexpected end of input"_qs
                                     << u"Line 1: unexpected end of input"_qs;
    QTest::addRow("missing close") << QByteArray("[1") << 1 << 3 << u"missing \u201c]\u201d"_qs
                                   << u"Line 1: missing \u201c]\u201d"_qs;
    QTest::addRow("after the value") << QByteArray("{} x") << 1 << 4
                                     << u"unexpected \u201cx\u201d after the JSON value"_qs
                                     << u"Line 1: unexpected \u201cx\u201d after the JSON value"_qs;
    // 256 open levels are allowed, so the bracket at column 257 is the first one too many.
    // jsonFindsNothing holds the other side of this limit.
    QTest::addRow("nesting") << QByteArray(257, '[') << 1 << 257 << u"nesting is deeper than 256 levels"_qs
                             << u"Line 1: nesting is deeper than 256 levels"_qs;
    // A raw line break may not stand in a JSON string, so the string ends at column 5, where the
    // break is, and not at the quote on the next line.
    QTest::addRow("unterminated") << QByteArray("[\"ab\n\"]") << 1 << 5 << u"unterminated string"_qs
                                  << u"Line 1: unterminated string"_qs;
    // The é takes two bytes but counts as one character, which puts the 1 at column 6. Counting
    // bytes would give 7.
    QTest::addRow("characters count") << QByteArray("[\"\xC3\xA9\" 1]") << 1 << 6 << u"missing \u201c,\u201d"_qs
                                       << u"Line 1: missing \u201c,\u201d after \"\u00e9\""_qs;
    QTest::addRow("second line") << QByteArray("{\n  \"a\": 1,\n}") << 3 << 1 << u"trailing \u201c,\u201d"_qs
                                 << u"Line 3: trailing \u201c,\u201d"_qs;
    // The quoted token is cut after 30 characters, here the opening quote, 26 letters and three
    // digits, with an ellipsis in place of the rest.
    QTest::addRow("long context") << QByteArray("[\"abcdefghijklmnopqrstuvwxyz0123456789\" 1]") << 1 << 41
                                  << u"missing \u201c,\u201d"_qs
                                  << u"Line 1: missing \u201c,\u201d after \"abcdefghijklmnopqrstuvwxyz012\u2026"_qs;
    // Worded differently from a key in single quotes: there only the quotes are wrong, here there
    // is no string at all.
    QTest::addRow("bad key") << QByteArray("{1: 2}") << 1 << 2 << u"expected a key in double quotes"_qs
                             << u"Line 1: expected a key in double quotes"_qs;
    // The scan does not check a number's form: the strict reader words what it finds.
    QTest::addRow("number form") << QByteArray("[1.2.3e]") << 1 << 5
                                  << u"unexpected character '.', expected ',' or ']'"_qs
                                  << u"Line 1: unexpected character '.', expected ',' or ']'"_qs;
    QTest::addRow("stray character") << QByteArray("[1 ;]") << 1 << 4 << u"unexpected \u201c;\u201d"_qs
                                     << u"Line 1: unexpected \u201c;\u201d"_qs;
}

void tst_QelFormatterIssue::json()
{
    QFETCH(QByteArray, text);
    const auto issue = QelFormatterIssue::forJSON(text);
    // The result is an optional; without this check a row with no finding would read through an
    // empty one below.
    QVERIFY(issue);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    QCOMPARE(issue->message, message);
    QCOMPARE(issue->line, line);
    QCOMPARE(issue->column, column);
    QCOMPARE(issue->detail, detail);
}

// Blank input and a lone byte order mark count as nothing typed yet, not as an error. The nested
// row is exactly at the limit of 256 levels.
void tst_QelFormatterIssue::jsonFindsNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addRow("blank") << QByteArray(" \n\t ");
    QTest::addRow("byte order mark") << QByteArray("\xEF\xBB\xBF");
    QTest::addRow("256 levels") << QByteArray(256, '[') + QByteArray(256, ']');
}

void tst_QelFormatterIssue::jsonFindsNothing()
{
    QFETCH(QByteArray, text);
    QCOMPARE(QelFormatterIssue::forJSON(text), std::nullopt);
}

// readerMessage is what the YAML reader reports. Its line cannot be taken as it is, because blank
// lines and comments may be missing from its count; the rows show which evidence goes before it.
void tst_QelFormatterIssue::yaml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readerMessage");
    QTest::addColumn<std::optional<int>>("line");
    QTest::addColumn<std::optional<int>>("column");
    QTest::addColumn<QString>("message");

    QTest::addRow("tab first") << u"a: 1\n\tb: 2"_qs << u"Line 9: whatever"_qs << std::optional(2) << std::optional(1)
                               << u"tabs can\u2019t be used for indentation"_qs;
    QTest::addRow("tab-only line skipped") << u"a: 1\n\t\nb: [1"_qs << u"Line 2: cannot parse"_qs << std::optional(3)
                                           << std::optional(1) << u"cannot parse"_qs;
    const QString seven = u"a: 1\nb: 2\nc: 3\nd: 4\ne: 5\nf: 6\n  g: odd"_qs;
    QTest::addRow("quoted text wins") << seven << u"Line 2: cannot parse \"g: odd\""_qs << std::optional(7)
                                      << std::optional(3) << u"cannot parse \"g: odd\""_qs;
    QTest::addRow("content lines") << u"\n# note\na: 1\nb: 2\nc: [\n"_qs << u"Line 3: Unclosed flow"_qs
                                   << std::optional(5) << std::optional(1) << u"unclosed flow"_qs;
    // A message with both line and column is taken at its word, and the part about the position is
    // removed from the text.
    QTest::addRow("exact place") << u"a: 1\nb: \"x \\q\""_qs
                                 << u"Unknown escape \\q in a double-quoted scalar at position 12 (line 2 column 8)"_qs
                                 << std::optional(2) << std::optional(8)
                                 << u"unknown escape \\q in a double-quoted scalar"_qs;
    // With no line in the message there is no place to show, and yaml then expects the detail to
    // be the message with a capital.
    QTest::addRow("no line") << u"a: 1"_qs << u"Something odd"_qs << std::optional<int>() << std::optional<int>()
                             << u"something odd"_qs;
}

void tst_QelFormatterIssue::yaml()
{
    QFETCH(QString, text);
    QFETCH(QString, readerMessage);
    QFETCH(std::optional<int>, line);
    QFETCH(std::optional<int>, column);
    QFETCH(QString, message);
    const QelFormatterIssue issue = QelFormatterIssue::forYAML(readerMessage, text);
    QCOMPARE(issue.line, line);
    QCOMPARE(issue.column, column);
    QCOMPARE(issue.message, message);
    // The detail has two forms: with the line in front if one is known, otherwise the message as a
    // sentence of its own.
    QCOMPARE(issue.detail, line ? u"Line "_qs + QString::number(*line) + u": "_qs + message
                                : QelFormatterIssue::capitalized(message));
}

void tst_QelFormatterIssue::xml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("line");
    QTest::addColumn<std::optional<int>>("column");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");

    // The fault shows at column 7, where </a> arrives while <b> is still open. The detail names
    // the tag to close and the line it was opened on.
    QTest::addRow("inner not closed") << u"<a><b></a>"_qs << std::optional(1) << std::optional(7)
                                      << u"<b> is not closed"_qs << u"Close the <b> tag on line 1."_qs;
    QTest::addRow("no opening tag") << u"</a>"_qs << std::optional(1) << std::optional(1)
                                    << u"</a> has no opening tag"_qs << u"Line 1: </a> has no opening tag"_qs;
    QTest::addRow("never closed") << u"<a>\n  text"_qs << std::optional(1) << std::optional(7)
                                  << u"<a> is not closed"_qs << u"Close the <a> tag on line 1."_qs;
    // Tag-like text inside a comment or a CDATA section must not count as an opened tag. If it
    // did, <b> or <c> would be reported in place of <d>.
    QTest::addRow("tags in comments and CDATA") << u"<a><!-- <b> --><![CDATA[<c>]]></a>\n<d>"_qs << std::optional(2)
                                                << std::optional(4) << u"<d> is not closed"_qs
                                                << u"Close the <d> tag on line 2."_qs;
    // The second element is well formed by itself, but XML allows a single root, so the issue
    // starts at column 5, right after the first element.
    QTest::addRow("content after the root") << u"<a/><b/>"_qs << std::optional(1) << std::optional(5)
                                            << u"content after the root element"_qs
                                            << u"Line 1: content after the root element"_qs;
    QTest::addRow("empty") << QString() << std::optional(1) << std::optional(1) << u"the document is empty"_qs
                           << u"Line 1: the document is empty"_qs;
    // The ampersand is at column 9 and the place given is column 10, the space after it, where an
    // entity name had to begin.
    QTest::addRow("ampersand") << u"<a>fish & chips</a>"_qs << std::optional(1) << std::optional(10)
                               << u"an \u201c&\u201d needs to be written as &amp;"_qs
                               << u"Line 1: an \u201c&\u201d needs to be written as &amp;"_qs;
    // Column 6 is the c, where a quote had to open the value.
    QTest::addRow("unquoted attribute") << u"<a b=c/>"_qs << std::optional(1) << std::optional(6)
                                        << u"an attribute value needs quotes"_qs
                                        << u"Line 1: an attribute value needs quotes"_qs;
    // xmllint: "-:1: parser error : Attribute rel redefined", its caret at column 28.
    QTest::addRow("repeated attribute") << u"<feed><link rel=\"a\" rel=\"b\"/></feed>"_qs << std::optional(1)
                                        << std::optional(28) << u"the attribute \u201crel\u201d appears twice in one tag"_qs
                                        << u"Line 1: the attribute \u201crel\u201d appears twice in one tag"_qs;
}

void tst_QelFormatterIssue::xml()
{
    QFETCH(QString, text);
    QFETCH(std::optional<int>, line);
    QFETCH(std::optional<int>, column);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    // Returns an issue and not an optional as forJSON does, so there is nothing to test before
    // reading it.
    const QelFormatterIssue issue = QelFormatterIssue::forXML(text);
    QCOMPARE(issue.message, message);
    QCOMPARE(issue.line, line);
    QCOMPARE(issue.column, column);
    QCOMPARE(issue.detail, detail);
}

void tst_QelFormatterIssue::xmlBalanceIsLinearOnUnclosedTags()
{
    // Pasted text full of "<name" with no ">" after it: each tag start used to scan to the
    // end of the text. The same findings come from one pass, and the call returns quickly
    // enough for a test without a timer to notice nothing.
    QString text = u"<root>"_qs;
    // Each round opens a tag and a quote and closes neither. With 600,000 characters in all, a
    // scan to the end from each tag start would take some 30 billion steps.
    for (int i = 0; i < 100'000; ++i)
        text += u"<a \"x "_qs;
    const auto issue = QelFormatterIssue::xmlTagBalanceIssue(text);
    QVERIFY(issue);
    // None of the later starts is completed by a ">", so <root> is the only tag that was opened
    // and stays the finding.
    QCOMPARE(issue->message, u"<root> is not closed"_qs);
}

void tst_QelFormatterIssue::locationTitle()
{
    // The braces fill line, column, message and detail in that order. The column is mentioned only
    // along with a line, and with neither the capitalised message serves as the title.
    QCOMPARE(QelFormatterIssue::locationTitle({4, std::nullopt, u"x"_qs, {}}), u"Line 4"_qs);
    QCOMPARE(QelFormatterIssue::locationTitle({4, 2, u"x"_qs, {}}), u"Line 4, column 2"_qs);
    QCOMPARE(QelFormatterIssue::locationTitle({std::nullopt, std::nullopt, u"the document is empty"_qs, {}}),
             u"The document is empty"_qs);
}

// These tests work on text alone, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(tst_QelFormatterIssue)
#include "tst_QelFormatterIssue.moc"
