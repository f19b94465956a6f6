/*
 * Checks how pasted HTTP text is split into start line, header fields and body, and that three
 * consumers of that reading agree. Sample messages go through read(), whose variant result must
 * hold a Reading, or an Invalid with the number of the refused line. The field rows also run
 * Python's email parser as an outside reference, then compare its list with the reading, with the
 * card from httpMessageReport() and with the tool's parse(). A last test enters through
 * readAfterStartLine(), where the first line isn't judged.
 */
#include "Engines/Network/QelHTTPMessageReader.h"

#include "Engines/Paste/HTTPMessageInspector.h"
#include "Engines/Network/QelHTTPInspector.h"
#include "Engines/Secrets/PasteSecretMask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace DesktopWorkspace::QelHTTPInspector;

// Qt Test runs each private slot as a test; a slot ending in _data runs first and fills the rows
// its namesake is then called with, once per row.
class TestQelHTTPMessageReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The reading keeps what was written; the tool alone upper-cases and names the code.
    void startLineAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addRow("lower-case method") << u"get /a HTTP/1.0"_s << u"get"_s << u"/a"_s;
        QTest::addRow("no reason") << u"HTTP/1.1 404"_s << u"404"_s << QString();
        QTest::addRow("reason") << u"HTTP/1.1 404 Gone Away"_s << u"404"_s << u"Gone Away"_s;
    }
    // The kind variant decides what the two shared columns mean: method and target for a request,
    // code and reason for a response.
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
            // The code is a number in the reading, so it is turned into text to fit the QString
            // column that also holds methods.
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
        // The same body is kept twice: body has its line ends reduced to LF, while bodyAsPasted
        // keeps the CR LF.
        QTest::addRow("CR LF") << u"GET / HTTP/1.1\r\nA: 1\r\n\r\na\r\nb"_s << u"a\nb"_s << u"a\r\nb"_s;
        QTest::addRow("LF head, CR LF body") << u"GET / HTTP/1.1\n\nx\r\n\r\ny"_s << u"x\n\ny"_s << u"x\r\n\r\ny"_s;
        // Blank lines before the start line are skipped, but only one blank line ends the head.
        // The next CR LF already belongs to the body, which therefore starts with a line break.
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

    // The header fields as python's HTTP header policy reads them (folded lines unfolded,
    // duplicates and case kept, blanks around a value dropped), and the card and the tool
    // show the same fields.
    void fieldsAsPython_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("folded") << u"HTTP/1.1 200 OK\r\nX-Fold: one\r\n  two\r\n\tthree\r\nA: 1\r\n\r\nbody"_s;
        QTest::addRow("folded onto an empty value") << u"GET / HTTP/1.1\nX-E:\n  later\nHost: h.test\n\n"_s;
        QTest::addRow("duplicates and case") << u"HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nset-cookie: b=2\r\nSET-COOKIE: c=3\r\n\r\n"_s;
        QTest::addRow("blanks around values") << u"POST /f HTTP/1.1\r\nX-Sp:   v  \t\r\nX-Empty:\r\nX-In: a  b\r\n\r\nq=1"_s;
    }
    void fieldsAsPython()
    {
        QFETCH(QString, text);
        if (QStandardPaths::findExecutable(u"python3"_s).isEmpty())
            QSKIP("python3 is not installed");
        // Python's parser gets fields only, so the start line is cut off, CR LF becomes LF, and
        // the text is kept up to the first blank line.
        const QString head = text.section(u'\n', 1).replace(u"\r\n"_s, u"\n"_s).section(u"\n\n"_s, 0, 0);
        QProcess python;
        // The fields come back as a JSON list of name and value pairs, which keeps order and
        // duplicates where an object would merge equal names. The strip drops blanks and tabs left
        // at the ends of a value.
        python.start(u"python3"_s, {u"-c"_s, u"import sys, json, email.parser, email.policy\n"
                                             "m = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(sys.stdin.buffer.read())\n"
                                             "print(json.dumps([[k, str(v).strip(' \\t')] for k, v in m.items()]))"_s});
        python.write(head.toUtf8() + "\n\n");
        // The script reads its input to the end, so without this close it would wait for more and
        // the test would run into the timeout.
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(120'000));
        QCOMPARE(python.exitCode(), 0);
        QList<Field> expected;
        for (const QJsonValue &pair : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
            expected.append({pair[0].toString(), pair[1].toString()});
        // Output that isn't JSON gives an empty array, so this stops the test before an empty list
        // serves as the reference.
        QVERIFY(!expected.isEmpty());

        const ReadResult result = read(text, 0);
        QVERIFY(std::holds_alternative<Reading>(result));
        QCOMPARE(std::get<Reading>(result).fields, expected);

        QStringList lines;
        // The card shows the same fields, their credentials masked as the HTTP Inspector masks them.
        QStringList shown;
        for (const Field &field : expected) {
            lines.append(field.name + u": "_s + field.value);
            shown.append(field.name + u": "_s + WorkspaceFeature::PasteSecretMask::maskedValue(field.name, field.value));
        }
        const auto card = WorkspaceFeature::httpMessageReport(text);
        QVERIFY(card);
        for (const WorkspaceFeature::PasteSection &section : card->sections) {
            if (section.title == u"Headers"_s)
                QCOMPARE(section.copyText.value_or(QString()), shown.join(u'\n'));
        }
        // Unlike the card, the tool is compared with the unmasked lines.
        const Result tool = parse(text, 0);
        QVERIFY(std::holds_alternative<Message>(tool));
        QStringList toolLines;
        for (const Header &header : std::get<Message>(tool).headers)
            toolLines.append(header.name + u": "_s + header.value);
        QCOMPARE(toolLines, lines);
    }

    // A header name is a token; the card and the tool refuse the same line.
    void headerNameRefused()
    {
        // Line numbers count from 1 with the start line included: GET is 1, Host is 2 and the
        // refused name is on 3.
        const QString text = u"GET / HTTP/1.1\r\nHost: h.test\r\nX@Y: 1\r\n\r\n"_s;
        const ReadResult result = read(text, 0);
        QVERIFY(std::holds_alternative<Invalid>(result));
        QCOMPARE(std::get<Invalid>(result).line, 3);
        QCOMPARE(WorkspaceFeature::httpMessageReport(text).error().message, u"Invalid HTTP header name."_s);
        QVERIFY(std::holds_alternative<Invalid>(parse(text, 0)));
    }

    void afterAnyStartLine()
    {
        const auto result = readAfterStartLine(u"HTTP/2\r\nA:  1 \r\n\r\nhi");
        QVERIFY(std::holds_alternative<Reading>(result));
        QCOMPARE(std::get<Reading>(result).fields, (QList<Field>{{u"A"_s, u"1"_s}}));
        QCOMPARE(std::get<Reading>(result).bodyAsPasted, u"hi"_s);
        const auto broken = readAfterStartLine(u"junk\n \n");
        QVERIFY(std::holds_alternative<Invalid>(broken));
        QCOMPARE(std::get<Invalid>(broken).line, 2);
    }
};

QTEST_GUILESS_MAIN(TestQelHTTPMessageReader)
#include "tst_QelHTTPMessageReader.moc"
