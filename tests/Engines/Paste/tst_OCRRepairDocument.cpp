/*
 * Checks the repairs that work on a pasted text as a whole: cutting away the lines around a block
 * of records, joining records that were broken over several lines, and mending a single JSON
 * document. Each of these returns an optional text, and nothing returned means the input is left
 * as it was. The tables write that case as a null string, which a helper turns into an empty
 * optional before the comparison. The function that lists missing closing brackets is tested by
 * itself at the end.
 */
#include "Engines/Paste/OCRRepair.h"

#include <QtTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Tests for null and not for empty, so an empty but non-null string would still count as a
// returned text.
std::optional<QString> answer(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

// Numbers the records from 0 and adds no final newline, so the rows that append a line begin it
// with one.
QString recordLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(u"{\"n\": "_s + QString::number(i) + u'}');
    return lines.join(u'\n');
}

} // namespace

class TestOCRRepairDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cropToRecords_data();
    void cropToRecords();
    void rejoinBrokenRecords_data();
    void rejoinBrokenRecords();
    void repairJSONDocument_data();
    void repairJSONDocument();
    void missingClosers();
};

void TestOCRRepairDocument::cropToRecords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cropped");
    QTest::addRow("title and status around three records")
        << u"app.log - Viewer\n{\"a\": 1}\n{\"a\": 2}\n{\"a\": 3}\n3 lines"_s << u"{\"a\": 1}\n{\"a\": 2}\n{\"a\": 3}"_s;
    // A line outside the block that starts with a quote or a brace may be part of the JSON, so
    // nothing is cut. The next row does the same with a brace.
    QTest::addRow("an outside line begins with a quote")
        << u"title\n{\"a\": 1}\n{\"a\": 2}\n\"b\": 3"_s << QString();
    QTest::addRow("an outside line begins with a brace") << u"}\n{\"a\": 1}\n{\"a\": 2}"_s << QString();
    QTest::addRow("records only") << u"{\"a\": 1}\n{\"a\": 2}"_s << QString();
    QTest::addRow("one record line") << u"title\n{\"a\": 1}\nfooter"_s << QString();
    // The last record is still open after its first line, so the block runs on to the line that
    // closes it, and only the prompt lines are dropped.
    QTest::addRow("block ends at its closing line")
        << u"$ tail app.log\n{\"a\": 1}\n{\"a\": 2,\n\"b\": 3}\n$"_s << u"{\"a\": 1}\n{\"a\": 2,\n\"b\": 3}"_s;
}

void TestOCRRepairDocument::cropToRecords()
{
    QFETCH(QString, text);
    QFETCH(QString, cropped);
    QCOMPARE(OCRRepair::cropToRecords(text), answer(cropped));
}

void TestOCRRepairDocument::rejoinBrokenRecords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rejoined");
    QTest::addRow("valid document") << u"{\"a\": 1,\n\"b\": 2}"_s << QString();
    // The trailing comma makes this invalid JSON, yet it is one document spread over lines and not
    // a set of broken records, so it is not joined.
    QTest::addRow("pretty document") << u"{\n\"a\": 1,\n\"b\": 2,\n}"_s << QString();
    // Inside a string, a break before a plain word becomes a space. In the next row the
    // continuation ab12 contains digits and is joined directly, giving reqab12.
    QTest::addRow("prose broken between words")
        << u"{\"msg\": \"disk almost\nfull\", \"n\": 1}\n{\"msg\": \"ok\"}"_s
        << u"{\"msg\": \"disk almost full\", \"n\": 1}\n{\"msg\": \"ok\"}"_s;
    QTest::addRow("token broken before digits")
        << u"{\"id\": \"req\nab12\"}\n{\"id\": \"x\"}"_s << u"{\"id\": \"reqab12\"}\n{\"id\": \"x\"}"_s;
    QTest::addRow("two broken records")
        << u"{\"a\": 1,\n\"b\": 2}\n{\"a\": 3,\n\"b\": 4}"_s << u"{\"a\": 1,\"b\": 2}\n{\"a\": 3,\"b\": 4}"_s;
    // A line that begins a new record ends the one before it, even with its bracket and brace
    // still open. The first record is joined but not closed.
    QTest::addRow("still open when the next record begins")
        << u"{\"a\": [1,\n2\n{\"a\": 3,\n\"b\": 4}"_s << u"{\"a\": [1,2\n{\"a\": 3,\"b\": 4}"_s;
    // The second line follows a record that is already closed, so it has nothing to be joined to
    // and the whole text is left alone.
    QTest::addRow("continuation before any record")
        << u"{\"a\": 1}\n\"b\": 2}\n{\"a\": 3,\n\"b\": 4}"_s << QString();
    // Two stray lines before eight records are dropped. In the next row there are four stray lines
    // for four records, and nothing is returned.
    QTest::addRow("two junk lines before eight records")
        << u"Terminal\n$ cat log\n"_s + recordLines(7) + u"\n{\"n\": 7,\n\"m\": 8}"_s
        << recordLines(7) + u"\n{\"n\": 7,\"m\": 8}"_s;
    QTest::addRow("four junk lines before four records")
        << u"a\nb\nc\nd\n"_s + recordLines(3) + u"\n{\"n\": 3,\n\"m\": 4}"_s << QString();
}

void TestOCRRepairDocument::rejoinBrokenRecords()
{
    QFETCH(QString, text);
    QFETCH(QString, rejoined);
    QCOMPARE(OCRRepair::rejoinBrokenRecords(text), answer(rejoined));
}

void TestOCRRepairDocument::repairJSONDocument_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("repaired");
    // This text is valid JSON already. Only the claim names change, and the values HS256 and JWT
    // keep their capitals.
    QTest::addRow("JWT header claim names")
        << u"{\"Alg\": \"HS256\", \"TYP\": \"JWT\"}"_s << u"{\"alg\": \"HS256\", \"typ\": \"JWT\"}"_s;
    QTest::addRow("valid without claims") << u"{\"a\": 1}"_s << QString();
    QTest::addRow("claims already lower case") << u"{\"alg\": \"none\"}"_s << QString();
    QTest::addRow("single quotes") << u"{\n'a': 'b',\n'c': ['d']\n}"_s << u"{\n\"a\": \"b\",\n\"c\": [\"d\"]\n}"_s;
    // A comma is added where another member follows, also after a closing brace or bracket. The
    // line that opens d gets none, nor does the last member before a closer. The final brace goes
    // on a line of its own.
    QTest::addRow("commas and closers lost")
        << u"{\n  \"a\": \"x\"\n  \"b\": 1\n  \"c\": true\n  \"d\": {\n    \"e\": null\n  }\n  \"f\": [1]\n  \"g\": false"_s
        << u"{\n  \"a\": \"x\",\n  \"b\": 1,\n  \"c\": true,\n  \"d\": {\n    \"e\": null\n  },\n  \"f\": [1],\n  \"g\": false\n}"_s;
    QTest::addRow("first line l") << u"l\n  \"a\": 1\n}"_s << u"{\n  \"a\": 1\n}"_s;
    QTest::addRow("first line (") << u"(\n  \"a\": 1\n}"_s << u"{\n  \"a\": 1\n}"_s;
    QTest::addRow("nested brace read as (")
        << u"{\n  \"a\": (\n    \"b\": 1\n  }\n}"_s << u"{\n  \"a\": {\n    \"b\": 1\n  }\n}"_s;
    // A parenthesis before a value becomes a square bracket, whereas in the row above, at the end
    // of a line and before a key, it becomes a brace. The l after the quote is the closing
    // bracket.
    QTest::addRow("list in ( and l")
        << u"{\n  \"a\": (\"x\", \"y\"l,\n  \"b\": 1\n}"_s << u"{\n  \"a\": [\"x\", \"y\"],\n  \"b\": 1\n}"_s;
    QTest::addRow("two members on one line")
        << u"{\n  \"a\": {\"b\": 1} \"c\": 2\n}"_s << u"{\n  \"a\": {\"b\": 1},\n\"c\": 2\n}"_s;
    QTest::addRow("closer look-alike") << u"{\n  \"a\": 1\n\uFF5D"_s << u"{\n  \"a\": 1\n}"_s;
    // Two of the five lines are prose, which is too much for a JSON document.
    QTest::addRow("mostly prose") << u"{\n\"a\": 1\nsome words\nmore words\n}"_s << QString();
    QTest::addRow("no key line") << u"[\n1,\n2"_s << QString();
    // Two numbers in a row cannot be mended, and a result that does not parse is not returned.
    QTest::addRow("still not JSON") << u"{\n\"a\": 1 2\n}"_s << QString();
}

void TestOCRRepairDocument::repairJSONDocument()
{
    QFETCH(QString, text);
    QFETCH(QString, repaired);
    QCOMPARE(OCRRepair::repairJSONDocument(text), answer(repaired));
}

void TestOCRRepairDocument::missingClosers()
{
    // The bracket characters inside the string do not count, and the escaped quote does not end
    // it. Open at the end are a brace, a bracket and a brace, so the closers come in reverse order
    // after a newline.
    QCOMPARE(OCRRepair::missingClosers(u"{\"a\": [1, {\"b\": \"}]\\\"\""), u"\n}]}"_s);
    // A closer with no opener is ignored and does not make the result fail.
    QCOMPARE(OCRRepair::missingClosers(u"{}]"), QString());
}

QTEST_GUILESS_MAIN(TestOCRRepairDocument)
#include "tst_OCRRepairDocument.moc"
