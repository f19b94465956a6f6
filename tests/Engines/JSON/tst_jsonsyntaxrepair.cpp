/*
 * Runs JSONSyntaxRepair over tables of small texts. Each `_data` slot fills a table, and the slot
 * of the same name then runs once per row. One table pairs an input with the exact text the repair
 * must give back, or with no result; the other pairs an input with the yes or no of the quick
 * check that can come before a repair. A text yields no result when there was nothing to remove or
 * when what remains is still not JSON, and the rows cover both cases. Two more slots check the
 * line count across a repair and the module's name.
 */
#include "Engines/JSON/JSONSyntaxRepair.h"
#include "Engines/JSON/StructuredDataModule.h"

#include <QTest>

using namespace StructuredData;

class TestJSONSyntaxRepair : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void repair_data();
    void repair();
    void mightNeedRepair_data();
    void mightNeedRepair();
    void keepsLineNumbers();
    void moduleName();
};

// Where `repaired` is false the `output` cell is not looked at, so those rows leave it empty.
// Blanks in the expected texts count: a comment within one line becomes one space, so `1 // note`
// ends as a 1 and two spaces, its own and the comment's.
void TestJSONSyntaxRepair::repair_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("repaired");
    QTest::addColumn<QString>("output");

    QTest::addRow("nothing to do, even though invalid") << "{\"a\": 1 ]" << false << "";
    QTest::addRow("valid JSON") << "{\"a\": [1, 2]}" << false << "";
    QTest::addRow("line comment at end of line") << "{\"a\": 1 // note\n}" << true << "{\"a\": 1  \n}";
    QTest::addRow("line comment before CRLF") << "{\"a\": 1 // note\r\n}" << true << "{\"a\": 1  \r\n}";
    // The line break survives, but JSON takes no LS as whitespace.
    QTest::addRow("line comment before LS") << u"[1 // x\u2028]"_qs << false << "";
    QTest::addRow("line comment to the end") << "[1] // done" << true << "[1]  ";
    // A block comment leaves its line breaks and then one space. Here it turns into `\n` and a
    // space, and the space that stood before the 2 follows, hence two spaces in front of it.
    QTest::addRow("block comment over two lines") << "[1, /* one\ntwo */ 2]" << true << "[1, \n  2]";
    QTest::addRow("block comment keeps CRLF") << "[1 /* a\r\nb */]" << true << "[1 \r\n ]";
    QTest::addRow("unterminated block comment") << "[1, 2] /* open" << false << "";
    QTest::addRow("slash star slash is unterminated") << "[1] /*/" << false << "";
    QTest::addRow("slash star star slash is complete") << "[1] /**/" << true << "[1]  ";
    // Three spaces remain: the one before the comment, the one that replaces it and the one after
    // it. Looking for the bracket has to pass over all three before the comma can go.
    QTest::addRow("trailing comma across a block comment") << "[1, 2, /* x */ ]" << true << "[1, 2   ]";
    QTest::addRow("trailing comma across lines and comments")
        << "{\"a\": 1, // last\n}" << true << "{\"a\": 1  \n}";
    QTest::addRow("trailing comma in object") << "{\"a\": 1,}" << true << "{\"a\": 1}";
    QTest::addRow("nested trailing commas") << "[[1,],{\"b\":[2,],},]" << true << "[[1],{\"b\":[2]}]";
    QTest::addRow("trailing comma across a tab") << "[1,\t]" << true << "[1\t]";
    // Removed across Unicode whitespace too, but JSON takes no no-break space.
    QTest::addRow("trailing comma across a no-break space") << u"[1,\u00a0]"_qs << false << "";
    QTest::addRow("comma before } inside a string stays") << "[\"a,}\", 1,]" << true << "[\"a,}\", 1]";
    QTest::addRow("URL in a string, nothing else") << "{\"u\": \"https://example.com/a\"}" << false << "";
    QTest::addRow("comment markers in a string") << "[\"/* x */\", \"// y\"] // z" << true
                                                 << "[\"/* x */\", \"// y\"]  ";
    QTest::addRow("only a comment") << "// nothing" << false << "";
    QTest::addRow("only a block comment") << "/* nothing */" << false << "";
    QTest::addRow("escaped quote does not end the string") << "[\"a\\\"//b\", 1,]" << true << "[\"a\\\"//b\", 1]";
    QTest::addRow("escaped backslash then quote ends it") << "[\"a\\\\\" // c\n]" << true << "[\"a\\\\\"  \n]";
    QTest::addRow("two commas: one removed, still invalid") << "[1,,]" << false << "";
    QTest::addRow("repair that does not parse") << "{a: 1,}" << false << "";
    QTest::addRow("scalar at the top level") << "1 // one" << true << "1  ";
    QTest::addRow("lone slash is copied") << "[1, 2,] /" << false << "";
    // A quote with a combining mark is one character that is no quote.
    QTest::addRow("combining mark on a comma") << u"[1,\u0301]"_qs << false << "";
    QTest::addRow("comment after non-ASCII string") << u"[\"é😀\" /* c */]"_qs << true << u"[\"é😀\"  ]"_qs;
}

void TestJSONSyntaxRepair::repair()
{
    QFETCH(QString, input);
    QFETCH(bool, repaired);
    QFETCH(QString, output);
    const std::optional<QString> result = JSONSyntaxRepair::repair(input);
    QCOMPARE(result.has_value(), repaired);
    // An empty optional must not be dereferenced, so the text is compared just for rows that
    // expect one.
    if (repaired)
        QCOMPARE(*result, output);
}

// A yes is a hint and not a promise of a repair: `[1,é]` answers yes although it holds neither a
// comment nor a trailing comma. A no must be right, since a caller may skip the repair on it.
void TestJSONSyntaxRepair::mightNeedRepair_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("might");
    QTest::addRow("empty") << "" << false;
    QTest::addRow("plain JSON") << "{\"a\": [1, 2], \"b\": {}}" << false;
    // ASCII text is read as the repair reads it: strings, comments and commas
    QTest::addRow("slashes in a string") << "{\"path\": \"/api/a//b/*\"}" << false;
    QTest::addRow("slash outside a string, no comment") << "[1] /" << false;
    QTest::addRow("line comment") << "[1] // x" << true;
    QTest::addRow("block comment") << "[1 /* x */]" << true;
    QTest::addRow("comment after an escaped quote") << "[\"a\\\"\" // c\n]" << true;
    QTest::addRow("comment after an escaped backslash") << "[\"a\\\\\" // c\n]" << true;
    QTest::addRow("comma then bracket") << "[1,]" << true;
    QTest::addRow("comma, whitespace, bracket") << "[1, \t\r\n\v\f]" << true;
    QTest::addRow("comma then value") << "[1, 2]" << false;
    QTest::addRow("comma in a string before a bracket") << "[\"a,\"]" << false;
    // The quote is never closed, so the comma and the bracket count as string text. The last row
    // has the same shape with an é in it and answers yes, because such text is not read as
    // strings.
    QTest::addRow("comma and bracket inside an open string") << "[\",]" << false;
    // other text by its units alone: a slash anywhere, a comma before a bracket
    QTest::addRow("slash anywhere, non-ASCII") << u"\"\u00e9/b\""_qs << true;
    QTest::addRow("comma, non-ASCII, bracket") << u"[1,\u00e9]"_qs << true;
    QTest::addRow("comma then quote, non-ASCII") << u"[\"\u00e9,]"_qs << true;
}

void TestJSONSyntaxRepair::mightNeedRepair()
{
    QFETCH(QString, input);
    QFETCH(bool, might);
    QCOMPARE(JSONSyntaxRepair::mightNeedRepair(input), might);
}

void TestJSONSyntaxRepair::keepsLineNumbers()
{
    // Holds eight line feeds, one of them inside the block comment. The comma after the first 1
    // stays, because past both comments comes the key `b` and not a bracket; the commas after the
    // 2, after `]` and nowhere else are dropped.
    const QString input = u"{\n  \"a\": 1, // first\n  /* two\n     lines */\n  \"b\": [\n    2,\n  ],\n}\n"_qs;
    const auto repaired = JSONSyntaxRepair::repair(input);
    QVERIFY(repaired.has_value());
    QCOMPARE(repaired->count(u'\n'), input.count(u'\n'));
    QCOMPARE(*repaired, u"{\n  \"a\": 1,  \n  \n \n  \"b\": [\n    2\n  ]\n}\n"_qs);
}

void TestJSONSyntaxRepair::moduleName()
{
    QCOMPARE(StructuredDataModule::name, u"StructuredData");
}

// The slots need no application object and no event loop, so the main function creates none.
QTEST_APPLESS_MAIN(TestJSONSyntaxRepair)
#include "tst_jsonsyntaxrepair.moc"
