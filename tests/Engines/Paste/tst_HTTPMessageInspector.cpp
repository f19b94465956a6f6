/*
 * Checks what HTTP text pasted by a user turns into. One entry point says whether the text begins
 * with a request or response start line; the other returns either a report or an error message.
 * The table-driven slots take their rows from the slot of the same name ending in _data, which Qt
 * Test runs first. Small helpers flatten highlights, section titles and rows into plain values, so
 * that one comparison covers both content and order. Requests add a section for the query, and
 * text after the blank line adds a body section at the end.
 */
#include "Engines/Paste/HTTPMessageInspector.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Joins the highlights in report order, so one that is missing, extra or moved changes the string.
// An empty value still leaves its equals sign, as in "Reason=".
QString highlightsText(const PasteReport &report)
{
    QStringList parts;
    for (const PasteHighlight &highlight : report.highlights)
        parts.append(highlight.label + u'=' + highlight.value);
    return parts.join(u'|');
}

QStringList sectionTitles(const PasteReport &report)
{
    QStringList titles;
    for (const PasteSection &section : report.sections)
        titles.append(section.title);
    return titles;
}

// Returns a pointer into the report's own list, so the report must outlive it. The first section
// with the title wins, and null means there is none, which queryParameters uses to check that a
// section was left out.
const PasteSection *section(const PasteReport &report, const QString &title)
{
    for (const PasteSection &candidate : report.sections) {
        if (candidate.title == title)
            return &candidate;
    }
    return nullptr;
}

// The section must hold rows: std::get throws std::bad_variant_access for text or JSON content. A
// section without rows gives an empty string.
QString rowsText(const PasteSection &section)
{
    QStringList parts;
    for (const PasteRow &row : std::get<PasteSection::Rows>(section.content).rows)
        parts.append(row.key + u'=' + row.value);
    return parts.join(u'|');
}

} // namespace

class tst_HTTPMessageInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startLines_data();
    void startLines();
    void reports_data();
    void reports();
    void failures_data();
    void failures();
    void queryParameters();
    void bodies_data();
    void bodies();
};

void tst_HTTPMessageInspector::startLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::addRow("request") << u"GET /a HTTP/1.1\nHost: x"_s << true;
    QTest::addRow("http2 status") << u"HTTP/2 200 OK"_s << true;
    QTest::addRow("http2.0 status") << u"HTTP/2.0 200 OK"_s << true;
    QTest::addRow("status without reason") << u"HTTP/1.1 204"_s << true;
    // U+2028 is Unicode's line separator. It ends the start line just as a line feed would, so
    // "junk" does not spoil the version.
    QTest::addRow("first line ends at U+2028") << u"GET / HTTP/1.1\u2028junk"_s << true;
    QTest::addRow("lower-case method") << u"get / HTTP/1.1"_s << false;
    // A target holds no blank, so the extra word before the version makes the line invalid.
    QTest::addRow("space in target") << u"GET /a b HTTP/1.1"_s << false;
    QTest::addRow("two-digit minor") << u"HTTP/1.10 200"_s << false;
    QTest::addRow("status 600") << u"HTTP/1.1 600"_s << false;
    QTest::addRow("empty") << QString() << false;
    // The version must be the last thing on the line; even one blank after it is refused.
    QTest::addRow("trailing space after version") << u"GET / HTTP/1.1 "_s << false;
}

void tst_HTTPMessageInspector::startLines()
{
    QFETCH(QString, text);
    QTEST(looksLikeHTTPMessage(text), "expected");
}

void tst_HTTPMessageInspector::reports_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("highlights");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QString>("headers");

    // A missing reason still yields its highlight, with an empty value, and the Headers section is
    // there even when it has no rows.
    QTest::addRow("204 without reason")
        << u"HTTP/1.1 204"_s << u"HTTP Response"_s << u"Version=HTTP/1.1|Status=204|Reason="_s
        << QStringList{u"Start line"_s, u"Headers"_s} << QString();
    // One blank separates status and reason. Of the two blanks here the second belongs to the
    // reason, which becomes " OK".
    QTest::addRow("reason keeps its leading space")
        << u"HTTP/1.1 200  OK\nServer: x"_s << u"HTTP Response"_s << u"Version=HTTP/1.1|Status=200|Reason= OK"_s
        << QStringList{u"Start line"_s, u"Headers"_s} << u"Server=x"_s;
    // A copied request often ends in one line break without the blank line.
    QTest::addRow("final line break ends the head")
        << u"GET / HTTP/1.1\nHost: a\n"_s << u"HTTP Request"_s << u"Method=GET|Target=/|Version=HTTP/1.1|Host=a"_s
        << QStringList{u"Start line"_s, u"Headers"_s} << u"Host=a"_s;
    QTest::addRow("several final line breaks")
        << u"GET / HTTP/1.1\r\nHost: a\r\n"_s << u"HTTP Request"_s << u"Method=GET|Target=/|Version=HTTP/1.1|Host=a"_s
        << QStringList{u"Start line"_s, u"Headers"_s} << u"Host=a"_s;
    // The blank line closes the head, but nothing follows it, so no Body section is made.
    QTest::addRow("blank line before the end has no body")
        << u"GET / HTTP/1.1\nHost: a\n\n"_s << u"HTTP Request"_s << u"Method=GET|Target=/|Version=HTTP/1.1|Host=a"_s
        << QStringList{u"Start line"_s, u"Headers"_s} << u"Host=a"_s;
    // Header names keep the case they were typed in, while values lose the blanks around them. The
    // highlight finds "hOsT" whatever its case and takes the first of the two, "a"; both stay in
    // the rows.
    QTest::addRow("crlf reads like lf")
        << u"POST /x HTTP/1.1\r\nhOsT:  a \r\nHost: b\r\n\r\nhi"_s << u"HTTP Request"_s
        << u"Method=POST|Target=/x|Version=HTTP/1.1|Host=a"_s
        << QStringList{u"Start line"_s, u"Headers"_s, u"Body"_s} << u"hOsT=a|Host=b"_s;
    QTest::addRow("responses have no query section")
        << u"HTTP/1.1 200 OK?x=1"_s << u"HTTP Response"_s << u"Version=HTTP/1.1|Status=200|Reason=OK?x=1"_s
        << QStringList{u"Start line"_s, u"Headers"_s} << QString();
}

void tst_HTTPMessageInspector::reports()
{
    QFETCH(QString, text);
    const auto report = httpMessageReport(text);
    // The conditional keeps error() from being called on a report that holds a value, however the
    // macro evaluates its message.
    QVERIFY2(report, qPrintable(report ? QString() : report.error().message));
    QTEST(report->label, "label");
    QCOMPARE(report->tone, PasteTone::info);
    QTEST(highlightsText(*report), "highlights");
    QTEST(sectionTitles(*report), "sections");
    // The section is dereferenced unchecked. The comparison of titles above returns from the test
    // when it fails, and each row lists "Headers", so the pointer is not null here.
    QTEST(rowsText(*section(*report, u"Headers"_s)), "headers");
    QCOMPARE(report->summary, std::get<PasteSection::Text>(report->sections.first().content).text);
    QVERIFY(std::get<PasteSection::Text>(report->sections.first().content).wraps);
}

void tst_HTTPMessageInspector::failures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addRow("no start line") << u"hello"_s << u"Use an HTTP request or response start line."_s;
    QTest::addRow("empty") << QString() << u"Use an HTTP request or response start line."_s;
    // A start line cut off in its version gives the same message as text with no start line at
    // all.
    QTest::addRow("truncated start line") << u"GET / HTT"_s << u"Use an HTTP request or response start line."_s;
    QTest::addRow("header without colon") << u"GET / HTTP/1.1\nHost a"_s << u"Invalid HTTP header: Host a"_s;
    // A line that starts with a blank folds onto the header before it; the first has none.
    QTest::addRow("blank-looking first header line")
        << u"GET / HTTP/1.1\n \nX: b"_s << u"Invalid HTTP header:  "_s;
    // The blank counts as part of the name "Content-Type ", which is refused instead of being
    // trimmed.
    QTest::addRow("space before colon") << u"GET / HTTP/1.1\nContent-Type : text/plain"_s << u"Invalid HTTP header name."_s;
    QTest::addRow("continuation without a header") << u"GET / HTTP/1.1\n c: d"_s << u"Invalid HTTP header name."_s;
    QTest::addRow("empty name") << u"GET / HTTP/1.1\n: x"_s << u"Invalid HTTP header name."_s;
}

void tst_HTTPMessageInspector::failures()
{
    QFETCH(QString, text);
    const auto report = httpMessageReport(text);
    // This must come before error() is read, since the report has an error just when it holds no
    // value.
    QVERIFY(!report);
    QTEST(report.error().message, "message");
}

void tst_HTTPMessageInspector::queryParameters()
{
    // Covers two decoding rules: "a%20b" is shown as "a b", and a bare "flag" becomes a row with
    // an empty value.
    const auto search = httpMessageReport(u"GET /search?q=a%20b&flag HTTP/1.1"_s);
    QVERIFY(search);
    const PasteSection *query = section(*search, u"Query params"_s);
    QVERIFY(query);
    QCOMPARE(rowsText(*query), u"q=a b|flag="_s);
    QVERIFY(!query->copyText);

    // A question mark with nothing after it still makes the section, with no rows in it.
    const auto empty = httpMessageReport(u"GET /path? HTTP/1.1"_s);
    QVERIFY(empty && section(*empty, u"Query params"_s));
    QCOMPARE(rowsText(*section(*empty, u"Query params"_s)), QString());

    // A query the URL reader rejects is left out without failing the report.
    const auto rejected = httpMessageReport(u"GET /a?x=%zz HTTP/1.1"_s);
    QVERIFY(rejected);
    QVERIFY(!section(*rejected, u"Query params"_s));

    // Copy text is put together again from name and value, so "B:2" comes out as "B: 2". Without
    // headers it is empty.
    const auto headers = httpMessageReport(u"GET / HTTP/1.1\nA: 1\nB:2"_s);
    QCOMPARE(section(*headers, u"Headers"_s)->resolvedCopyText(), u"A: 1\nB: 2"_s);
    QCOMPARE(section(*search, u"Headers"_s)->resolvedCopyText(), QString());
}

void tst_HTTPMessageInspector::bodies_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("shown");
    QTest::addRow("array") << u"[1,2]"_s << true << u"[\n  1,\n  2\n]"_s;
    QTest::addRow("number") << u"42"_s << true << u"42"_s;
    QTest::addRow("string") << u"\"s\""_s << true << u"\"s\""_s;
    QTest::addRow("prose") << u"hello"_s << false << u"hello"_s;
    // Put in brackets this would parse as the array [1, 2], but by itself it is not a single JSON
    // value, so it stays text.
    QTest::addRow("two values") << u"1, 2"_s << false << u"1, 2"_s;
    QTest::addRow("array closed early") << u"1],[2"_s << false << u"1],[2"_s;
    QTest::addRow("truncated json") << u"{\"a\": [1,"_s << false << u"{\"a\": [1,"_s;
}

void tst_HTTPMessageInspector::bodies()
{
    QFETCH(QString, body);
    QFETCH(bool, json);
    QFETCH(QString, shown);
    // The blank line is part of the prefix, so the body begins exactly where the row's text does.
    const auto report = httpMessageReport(u"HTTP/1.1 200 OK\nContent-Type: x\n\n"_s + body);
    QVERIFY(report);
    const PasteSection *section = &report->sections.last();
    QCOMPARE(section->title, u"Body"_s);
    if (json) {
        // The section holds both forms: the indented text to show and the body as it arrived, such
        // as "[1,2]".
        QCOMPARE(std::get<PasteSection::Json>(section->content).text, shown);
        QCOMPARE(section->rawJSONBody, body);
    } else {
        QCOMPARE(std::get<PasteSection::Text>(section->content).text, shown);
        QVERIFY(std::get<PasteSection::Text>(section->content).wraps);
        QVERIFY(!section->rawJSONBody);
    }
}

// Runs the slots without creating an application object. The moc include has to follow because the
// Q_OBJECT class is declared in a source file.
QTEST_APPLESS_MAIN(tst_HTTPMessageInspector)
#include "tst_HTTPMessageInspector.moc"
