/*
 * Checks how pasted HTTP text is split into start line, fields and body, through read() and
 * through readAfterStartLine(). The data-driven tests pair a table of texts with a check of the
 * same name. Each check first makes sure which alternative the result variant holds, because
 * std::get throws on another one.
 */
#include "Engines/Inspection/QelHTTPMessageReader.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace DesktopWorkspace::QelHTTPInspector;

class TestQelHTTPMessageReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The reading keeps what was written; the tool alone upper-cases and names the code.
    void startLineAsWritten_data()
    {
        // Both kinds of message share these columns: method and target for a request, code and
        // reason for a response.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addRow("lower-case method") << u"get /a HTTP/1.0"_s << u"get"_s << u"/a"_s;
        QTest::addRow("no reason") << u"HTTP/1.1 404"_s << u"404"_s << QString();
        QTest::addRow("reason") << u"HTTP/1.1 404 Gone Away"_s << u"404"_s << u"Gone Away"_s;
    }
    void startLineAsWritten()
    {
        QFETCH(QString, text);
        const ReadResult result = read(text, 0);
        QVERIFY(std::holds_alternative<Reading>(result));
        const Kind &kind = std::get<Reading>(result).kind;
        if (const auto *request = std::get_if<Request>(&kind)) {
            QTEST(request->method, "first");
            QTEST(request->target, "second");
        } else {
            // The code is a number, so it is turned into text to fit the shared column: 404
            // becomes "404".
            QTEST(QString::number(std::get<Response>(kind).code), "first");
            QTEST(std::get<Response>(kind).reason, "second");
        }
    }

    void bodyAsPasted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("pasted");
        QTest::addRow("LF") << u"GET / HTTP/1.1\nA: 1\n\na\nb"_s << u"a\nb"_s << u"a\nb"_s;
        QTest::addRow("CR LF") << u"GET / HTTP/1.1\r\nA: 1\r\n\r\na\r\nb"_s << u"a\nb"_s << u"a\r\nb"_s;
        // The bare LF LF ends the head. From there "body" has each CR LF turned into LF, while
        // "pasted" keeps both.
        QTest::addRow("LF head, CR LF body") << u"GET / HTTP/1.1\n\nx\r\n\r\ny"_s << u"x\n\ny"_s << u"x\r\n\r\ny"_s;
        // Blank lines before the start line are skipped. After the head, the first blank line
        // closes it and the next already belongs to the body.
        QTest::addRow("leading blank lines") << u"\r\n\r\nGET / HTTP/1.1\r\n\r\n\r\nz"_s << u"\nz"_s << u"\r\nz"_s;
        QTest::addRow("no body") << u"GET / HTTP/1.1\r\nA: 1\r\n"_s << QString() << QString();
    }
    void bodyAsPasted()
    {
        QFETCH(QString, text);
        const ReadResult result = read(text, 0);
        QVERIFY(std::holds_alternative<Reading>(result));
        QTEST(std::get<Reading>(result).body, "body");
        QTEST(std::get<Reading>(result).bodyAsPasted, "pasted");
    }

    void afterAnyStartLine()
    {
        const auto result = readAfterStartLine(u"HTTP/2\r\nA:  1 \r\n\r\nhi");
        QVERIFY(std::holds_alternative<Reading>(result));
        // The blanks around the value go: "  1 " is read as "1".
        QCOMPARE(std::get<Reading>(result).fields, (QList<Field>{{u"A"_s, u"1"_s}}));
        QCOMPARE(std::get<Reading>(result).bodyAsPasted, u"hi"_s);
        const auto broken = readAfterStartLine(u"junk\n \n");
        QVERIFY(std::holds_alternative<Invalid>(broken));
        QCOMPARE(std::get<Invalid>(broken).line, 2);
    }
};

QTEST_GUILESS_MAIN(TestQelHTTPMessageReader)
#include "tst_QelHTTPMessageReader.moc"
