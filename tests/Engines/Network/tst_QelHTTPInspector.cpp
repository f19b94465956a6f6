/*
 * Runs pasted HTTP texts through parse and checks what comes back: the Message, the refusal, or
 * Empty. Most slots are table tests, where a _data slot adds rows and the slot of the same name
 * runs once per row. Two other readers, httpMessageReport for the card and inspectHTTPMessage or
 * parseRawHTTPMessage for the workbench, get the same text, so that agreements and intended
 * differences are both pinned. For message framing the expected values are also checked against
 * outside programs, node for requests and python3 for chunked bodies, and those checks are skipped
 * when the program cannot be run.
 */
#include "Engines/Network/QelHTTPInspector.h"
#include "DesktopWorkspace/Tools/Workbench/QelNetworkInspectors.h"
#include "Engines/Paste/HTTPMessageInspector.h"
#include "HostPlatform/NodeRuntime.h"
#include "PeerProgram.h"
#include "Engines/Secrets/PasteSecretMask.h"

#include <QRandomGenerator>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
using namespace DesktopWorkspace::QelHTTPInspector;

namespace {

// For texts that must parse. qFatal ends the whole test program on a refusal or an empty text, so
// rows that expect either call parse directly and look at the variant.
Message message(const QString &text, qint64 mode = 0)
{
    const Result result = parse(text, mode);
    if (!std::holds_alternative<Message>(result))
        qFatal("not a message: %s", qPrintable(text));
    return std::get<Message>(result);
}

// What each screen makes of a text, in one line: the start line's parts and the body, or
// its refusal.
QString toolSays(const QString &text)
{
    // Mode 0 takes requests and responses alike, which lets one helper serve both kinds of row.
    const Result result = parse(text, 0);
    if (const auto *invalid = std::get_if<Invalid>(&result))
        return invalid->title;
    // Only Invalid is handled above, so the text must not be blank: an Empty result would make
    // std::get throw.
    const Message &read = std::get<Message>(result);
    // A request reads "GET /x HTTP/1.1", a response "HTTP/1.1 404|Not Found". The bar marks where
    // the reason begins, so an empty reason still shows, as "HTTP/1.1 404|".
    const QString start = std::holds_alternative<Request>(read.kind)
        ? std::get<Request>(read.kind).method + u' ' + std::get<Request>(read.kind).target + u' ' + read.version
        : read.version + u' ' + QString::number(std::get<Response>(read.kind).code) + u'|' + std::get<Response>(read.kind).reason;
    return start + u" \u00b6 "_s + read.body;
}

// Rebuilds the line toolSays gives, but from the card's chips and sections, so the two can be
// compared as plain strings.
QString cardSays(const QString &text)
{
    const auto card = WorkspaceFeature::httpMessageReport(text);
    if (!card)
        return card.error().message;
    QStringList chips;
    for (const WorkspaceFeature::PasteHighlight &highlight : card->highlights) {
        // The tool's line has no host in it, so a Host chip would make equal readings look
        // different.
        if (highlight.label != u"Host")
            chips.append(highlight.value);
    }
    // Chips are taken by position: method, target and version for a request, then version, code
    // and reason for a response. A response card therefore needs its reason chip even when the
    // reason is empty, or chips[2] would be out of range.
    const QString start = card->label == u"HTTP Request" ? chips.join(u' ') : chips[0] + u' ' + chips[1] + u'|' + chips[2];
    QString body;
    for (const WorkspaceFeature::PasteSection &section : card->sections) {
        if (section.title == u"Body")
            body = section.rawJSONBody.value_or(std::get<WorkspaceFeature::PasteSection::Text>(section.content).text);
    }
    return start + u" \u00b6 "_s + body;
}

// Relies on the table's layout: the last cell of the first row is the start line as a whole, and
// the last cell of the last row is the body. A new row at either end of that table changes what
// this returns.
QString workbenchSays(const QString &text)
{
    const auto table = inspectHTTPMessage(text);
    if (!table)
        return table.error().message;
    return table->rows.first().last() + u" \u00b6 "_s + table->rows.last().last();
}

} // namespace

// Rows are independent of each other, and no state is kept in the object between slots. QCOMPARE
// and QVERIFY return from the slot on failure, so later checks in a row may rely on earlier ones.
class TestQelHTTPInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // RFC 9112 section 6 and the Fetch standard's CORS check, row by row; for a request, node's
    // own HTTP server (llhttp) reads the same bytes on a loopback port and its verdict is beside
    // the row: "error …" where it refuses the message.
    void warnings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("warnings");
        // An empty node value means that node is not asked. The response rows leave it empty,
        // because an HTTP server reads only requests.
        QTest::addColumn<QString>("node");
        QTest::addRow("a sound request") << u"POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\nabc"_s << QStringList{}
                                         << u"ok 3"_s;
        // The parser still returns a Message here and puts the conflict in its warnings, while
        // node refuses the same bytes outright.
        QTest::addRow("Transfer-Encoding with Content-Length")
            << u"POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"_s
            << QStringList{u"Transfer-Encoding and Content-Length together: RFC 9112 forbids it, and proxies may read the "
                           u"body differently (request smuggling)."_s}
            << u"error HPE_INVALID_TRANSFER_ENCODING"_s;
        // The differing values are listed in the order they were pasted, so "3, 4" would fail if
        // they were sorted the other way or merged.
        QTest::addRow("two lengths") << u"POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd"_s
                                     << QStringList{u"Content-Length has differing values (3, 4): RFC 9112 treats the message as invalid."_s}
                                     << u"error HPE_UNEXPECTED_CONTENT_LENGTH"_s;
        // 97 declared, 98 bytes sent (97 characters, "é" being two bytes): the byte past the
        // length starts another message.
        const QString body98 = u"é"_s + QString(96, u'x');
        QTest::addRow("a length one short") << u"HTTP/1.1 429 Too Many Requests\r\nContent-Type: application/problem+json\r\n"
                                               u"Content-Length: 97\r\n\r\n"_s + body98
                                            << QStringList{u"Content-Length is 97 but the body is 98 bytes."_s} << QString();
        // "ab\r\ncd\r\n" is 2 + 2 + 2 + 2 = 8 bytes. Counted after the line ends were turned into
        // single line feeds it would be 6, and a correct length would draw a warning.
        QTest::addRow("CRLF counted as sent") << u"HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nab\r\ncd\r\n"_s << QStringList{}
                                              << QString();
        // A response to HEAD states the length a GET would have had and sends no body, so a length
        // with nothing after it must not be reported as a mismatch.
        QTest::addRow("a HEAD response's length, no body") << u"HTTP/1.1 200 OK\r\nContent-Length: 512\r\n\r\n"_s << QStringList{}
                                                           << QString();
        QTest::addRow("any origin with credentials")
            << u"HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: *\r\nAccess-Control-Allow-Credentials: true\r\n\r\n"_s
            << QStringList{u"Access-Control-Allow-Origin * with credentials: browsers reject this response. Name the origin instead."_s}
            << QString();
        QTest::addRow("a named origin with credentials")
            << u"HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: https://app.example\r\nAccess-Control-Allow-Credentials: true\r\n\r\n"_s
            << QStringList{} << QString();
        // The wildcard alone is valid; the warning needs both headers. Together with the two rows
        // above, this pins each half of the condition.
        QTest::addRow("any origin without credentials") << u"HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: *\r\n\r\n"_s
                                                        << QStringList{} << QString();
    }
    void warnings()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, warnings);
        QFETCH(QString, node);
        // The lists are compared whole, so an extra warning, a missing one or a different order
        // fails the row.
        QCOMPARE(message(text).warnings, warnings);
        // Home's and Quick Paste's card gives the same warnings.
        const auto card = WorkspaceFeature::httpMessageReport(text);
        QVERIFY(card);
        const auto section = std::find_if(card->sections.cbegin(), card->sections.cend(),
                                          [](const auto &s) { return s.title == u"Warnings"; });
        // The card must have a Warnings section exactly when there are warnings: an empty section
        // on a sound message fails as well. Several warnings would be joined by line feeds into
        // one text.
        QCOMPARE(section != card->sections.cend(), !warnings.isEmpty());
        if (section != card->sections.cend())
            QCOMPARE(std::get<WorkspaceFeature::PasteSection::Text>(section->content).text, warnings.join(u'\n'));
        // Placed after the checks of both readers, so that response rows are still fully tested
        // before they leave.
        if (node.isEmpty())
            return;
        // Sends the text unchanged over a raw socket, since an HTTP client would rewrite or refuse
        // the broken messages. Port 0 lets the system choose a free one. The server prints "ok"
        // with the number of body bytes, or "error" with the parser's code, and closes on either
        // path so that the process can end. The client ignores socket errors, because the server
        // destroys the connection when it refuses a message.
        const QString script = uR"(const net = require('net'), http = require('http'); let input = '';
process.stdin.setEncoding('utf8').on('data', (d) => (input += d)).on('end', () => {
  const server = http.createServer((req, res) => { let n = 0; req.on('data', (c) => (n += c.length));
    req.on('end', () => { res.end(); console.log('ok ' + n); server.close(); }); });
  server.on('clientError', (err, socket) => { console.log('error ' + err.code); socket.destroy(); server.close(); });
  server.listen(0, '127.0.0.1', () => { const s = net.connect(server.address().port, '127.0.0.1', () => s.write(input));
    s.on('error', () => {}); setTimeout(() => s.end(), 300); });
});)"_s;
        // The skip comes only after the parser and the card have passed, so a machine without node
        // still reports failures in either of them.
        if (HostPlatform::nodeProblem())
            QSKIP("node is not available to read the message");
        const std::optional<QString> peer = peerOutput(HostPlatform::nodeProgram(), {u"-e"_s, script}, text);
        if (!peer)
            QSKIP("node is not available to read the message");
        // console.log ends its line with a line feed, which trimmed() takes off before the
        // comparison.
        QCOMPARE(peer->trimmed(), node);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("text");
        // 0 is Auto, 1 is Request and 2 is Response, as the advice in the mismatch rows below
        // shows.
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        // Counted from 1 in the text as pasted, with leading blank lines included, so that the
        // number matches what the user sees.
        QTest::addColumn<int>("line");
        const QString notHTTP = QStringLiteral("Not an HTTP message");
        const QString notHTTPDetail =
            QStringLiteral("Start with a request line (GET /path HTTP/1.1) or a status line (HTTP/1.1 200 OK).");
        const QString status = QString::fromUtf8("Can’t read the status line");
        const QString statusDetail = QStringLiteral("Expected HTTP/1.1 200 OK.");
        // The method may be in lower case, as startLines_data shows, but the version may not.
        QTest::addRow("lower-case version") << "GET / http/1.1" << qint64(0) << notHTTP << notHTTPDetail << 1;
        QTest::addRow("word after version") << "GET / HTTP/1.1 extra" << qint64(0) << notHTTP << notHTTPDetail << 1;
        // Without a version, a tab between method and target is not enough to make a request line.
        // The same tab is accepted in startLines_data when HTTP/1.0 follows the target.
        QTest::addRow("tab only, no version") << "GET\t/x" << qint64(0) << notHTTP << notHTTPDetail << 1;
        // 600 is refused although 299, which has no listed reason either, is accepted in
        // startLines_data. Being absent from the reason list is therefore not what refuses a code.
        QTest::addRow("code 600") << "HTTP/1.1 600 Nope" << qint64(0) << status << statusDetail << 1;
        // The line begins like a status line, so the unreadable code is reported first. The advice
        // to switch modes comes only when the line can be read as the other kind.
        QTest::addRow("word for code, request mode") << "HTTP/1.1 OK" << qint64(1) << status << statusDetail << 1;
        QTest::addRow("no code") << "\n\nHTTP/1.1" << qint64(0) << status << statusDetail << 3;
        // A sound message of the other kind gets advice on the mode instead of the general
        // refusal.
        QTest::addRow("request in response mode") << "GET / HTTP/1.1" << qint64(2) << "This is a request"
            << "Switch to Auto or Request, or paste a status line such as HTTP/1.1 200 OK." << 1;
        QTest::addRow("response in request mode") << "HTTP/1.1 200 OK" << qint64(1) << "This is a response"
            << "Switch to Auto or Response, or paste a request line such as GET /path HTTP/1.1." << 1;
        // Text that is neither kind gets the general refusal even in response mode, since
        // switching modes would not help.
        QTest::addRow("neither in response mode") << "hello there friend" << qint64(2) << notHTTP << notHTTPDetail << 1;
        const QString malformed = QStringLiteral("Malformed header");
        QTest::addRow("no colon") << "GET / HTTP/1.1\nHost example.com" << qint64(0) << malformed
                                  << "Headers use Name: value. Line 2 has no colon." << 2;
        // An empty name counts as having no usable colon, so a pseudo-header copied from an HTTP/2
        // trace is refused with the same text as a line without one.
        QTest::addRow("leading colon") << "GET / HTTP/1.1\n:authority: x" << qint64(0) << malformed
                                       << "Headers use Name: value. Line 2 has no colon." << 2;
        QTest::addRow("space in name") << "GET / HTTP/1.1\nX Y: z" << qint64(0) << malformed
                                       << "Headers use Name: value. Line 2 has no colon." << 2;
        QTest::addRow("counts leading blank lines") << "\r\n\r\nget /users?id=1\r\nbroken" << qint64(0) << malformed
                                                    << "Headers use Name: value. Line 4 has no colon." << 4;
    }
    void failures()
    {
        QFETCH(QString, text);
        QFETCH(qint64, mode);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(int, line);
        const Result result = parse(text, mode);
        QVERIFY(std::holds_alternative<Invalid>(result));
        // The three fields are compared as one value, so a right title with a wrong line number
        // fails too.
        QCOMPARE(std::get<Invalid>(result), (Invalid{title, detail, line}));
    }

    void empty()
    {
        // Blank input is Empty and not Invalid, in Auto as well as in Response mode, so having
        // nothing to read is kept apart from an error.
        QVERIFY(std::holds_alternative<Empty>(parse(u"", 0)));
        QVERIFY(std::holds_alternative<Empty>(parse(u" \t\n\r\n ", 2)));
    }

    void startLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first"); // method or code
        QTest::addColumn<QString>("second"); // target or reason
        QTest::addColumn<QString>("version");
        // Three allowances in one row: leading blank lines are skipped, the method is put in upper
        // case, and a missing version is read as HTTP/1.1.
        QTest::addRow("lower-case method, no version") << "\n\nget /users?id=1" << "GET" << "/users?id=1" << "HTTP/1.1";
        QTest::addRow("HTTP/2") << "POST /x HTTP/2" << "POST" << "/x" << "HTTP/2";
        QTest::addRow("tab and version") << "GET\t/x\tHTTP/1.0" << "GET" << "/x" << "HTTP/1.0";
        QTest::addRow("reason") << "HTTP/1.1 200 OK" << "200" << "OK" << "HTTP/1.1";
        // A missing reason is filled in from the list of known codes. The next row shows that a
        // code outside the list keeps an empty reason and is still accepted.
        QTest::addRow("reason from the reference") << "HTTP/1.1 404" << "404" << "Not Found" << "HTTP/1.1";
        QTest::addRow("unlisted code") << "HTTP/1.1 299" << "299" << "" << "HTTP/1.1";
        // The reason is the rest of the line, not its words joined again, so the three blanks
        // inside it survive.
        QTest::addRow("inner blanks kept") << "HTTP/2 503 Service   Unavailable" << "503" << "Service   Unavailable" << "HTTP/2";
    }
    void startLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, version);
        const Message read = message(text);
        // The shared columns are read according to the kind parsed: method and target for a
        // request, code and reason for a response. The code is turned into text to fit the string
        // column.
        if (const auto *request = std::get_if<Request>(&read.kind)) {
            QCOMPARE(request->method, first);
            QCOMPARE(request->target, second);
        } else {
            const Response &response = std::get<Response>(read.kind);
            QCOMPARE(QString::number(response.code), first);
            QCOMPARE(response.reason, second);
        }
        QCOMPARE(read.version, version);
    }

    // Home's and Quick Paste's card reads a message the tool also reads into the same start
    // line, headers and body, as RFC 9112 frames them.
    void pasteCardReadsTheSameMessage_data()
    {
        // A row belongs here only if all three readers accept it and its body has no CR LF inside;
        // texts on which they differ go to eachScreenKeepsItsOwnAcceptance_data.
        QTest::addColumn<QString>("text");
        QTest::addRow("request with a query") << "GET /users?id=1&sort=name HTTP/1.1\nHost: api.example.com\nAccept: */*";
        QTest::addRow("CR LF and a JSON body") << "POST /orders HTTP/1.1\r\nHost: shop.test\r\nContent-Type: application/json"
                                                "\r\n\r\n{\"id\": 7}";
        // Blanks and tabs on both sides of a value are dropped, so X-Trace is "abc". A header with
        // nothing after its colon stays in the list with an empty value.
        QTest::addRow("padded values") << "PUT /x HTTP/2\nX-Trace:   abc \t\nX-Empty:";
        QTest::addRow("response with a reason") << "HTTP/1.1 404 Not Found\nContent-Length: 9\n\nnot found";
        QTest::addRow("reason with inner blanks") << "HTTP/2 503 Service   Unavailable\nRetry-After: 120";
        // Repeated names must stay two entries in their pasted order. A reader that kept headers
        // in a map by name would lose the first cookie.
        QTest::addRow("duplicate headers") << "HTTP/1.1 200 OK\nSet-Cookie: a=1\nSet-Cookie: b=2\n";
    }
    void pasteCardReadsTheSameMessage()
    {
        QFETCH(QString, text);
        const Message tool = message(text);
        const auto card = WorkspaceFeature::httpMessageReport(text);
        // The conditional keeps error() from being called on a card that holds a value, which is
        // not allowed.
        QVERIFY2(card, qPrintable(card ? QString() : card.error().message));
        // Gives the first value under a label, or an empty string when the label is absent. A
        // missing chip therefore fails wherever the tool's own value is not empty.
        const auto chip = [&](const QString &label) {
            for (const WorkspaceFeature::PasteHighlight &highlight : card->highlights) {
                if (highlight.label == label)
                    return highlight.value;
            }
            return QString();
        };
        if (const auto *request = std::get_if<Request>(&tool.kind)) {
            QCOMPARE(chip(u"Method"_s), request->method);
            QCOMPARE(chip(u"Target"_s), request->target);
        } else {
            const Response &response = std::get<Response>(tool.kind);
            QCOMPARE(chip(u"Status"_s), QString::number(response.code));
            QCOMPARE(chip(u"Reason"_s), response.reason);
        }
        QCOMPARE(chip(u"Version"_s), tool.version);
        QStringList toolHeaders;
        // The card masks the headers the tool marks secret, as the tool's screen does.
        QStringList shownHeaders;
        // Two lists are built from the same headers: the plain values for the workbench, which
        // does not mask, and the masked ones for the card. The Set-Cookie row is one where they
        // differ.
        for (const Header &header : tool.headers) {
            toolHeaders.append(header.name + u": "_s + header.value);
            shownHeaders.append(header.name + u": "_s
                                + (header.isSecret ? WorkspaceFeature::PasteSecretMask::maskedValue(header.name, header.value)
                                                   : header.value));
        }
        QStringList cardHeaders;
        QString cardBody;
        for (const WorkspaceFeature::PasteSection &section : card->sections) {
            if (section.title == u"Headers") {
                for (const WorkspaceFeature::PasteRow &row : std::get<WorkspaceFeature::PasteSection::Rows>(section.content).rows)
                    cardHeaders.append(row.key + u": "_s + row.value);
            } else if (section.title == u"Body") {
                // The type of the content is checked because value_or evaluates its argument even
                // when rawJSONBody is set, and std::get would throw on a section that does not
                // hold Text. The raw JSON is preferred since it is the body to be compared with
                // the tool's.
                cardBody = section.rawJSONBody.value_or(
                    std::holds_alternative<WorkspaceFeature::PasteSection::Text>(section.content)
                        ? std::get<WorkspaceFeature::PasteSection::Text>(section.content).text
                        : QString());
            }
        }
        QCOMPARE(cardHeaders, shownHeaders);
        QCOMPARE(cardBody, tool.body);

        const auto workbench = parseRawHTTPMessage(text);
        QVERIFY2(workbench, qPrintable(workbench ? QString() : workbench.error().message));
        QStringList workbenchHeaders;
        for (const auto &[name, value] : workbench->headers)
            workbenchHeaders.append(name + u": "_s + value);
        // Compared with the unmasked list: the workbench's parser hands back header values as they
        // were sent, cookies included.
        QCOMPARE(workbenchHeaders, toolHeaders);
        // Holds because no body in these rows contains CR LF. The workbench keeps such line ends
        // while the tool's body turns them into line feeds.
        QCOMPARE(workbench->body, tool.body);
    }

    // Where the three screens part, each keeps its own acceptance, and the peer's answer
    // (python's http.server and http.client, RFC 9112) says why. The method is
    // case-sensitive: "get" is no standard method, so http.server answers 501 or, without a
    // version, 400; only the tool reads it, as GET, by design. A status line without a
    // reason has an empty reason in http.client; the tool names the code from its reference.
    void eachScreenKeepsItsOwnAcceptance_data()
    {
        // Each of the other columns holds one reader's answer in the form its helper gives: start
        // line, pilcrow and body when accepted, or the bare refusal text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("workbench");
        const QString cardStart = u"Use an HTTP request or response start line."_s;
        const QString workbenchStart = u"Expected an HTTP status line or METHOD target HTTP/version."_s;
        QTest::addRow("lower-case method, no version (400)")
            << "get /users?id=1" << u"GET /users?id=1 HTTP/1.1 \u00b6 "_s << cardStart << workbenchStart;
        QTest::addRow("lower-case method (501)")
            << "get / HTTP/1.1" << u"GET / HTTP/1.1 \u00b6 "_s << cardStart << workbenchStart;
        // All three accept the line but fill it differently: the tool supplies "Not Found", the
        // card leaves an empty reason, and the workbench shows the line as pasted.
        QTest::addRow("no reason (http.client: empty)")
            << "HTTP/1.1 404" << u"HTTP/1.1 404|Not Found \u00b6 "_s << u"HTTP/1.1 404| \u00b6 "_s
            << u"HTTP/1.1 404 \u00b6 "_s;
        // http.client ends the head only at an empty line; it reads a line of blanks as the
        // Host value's continuation, and so does the one reader behind the three screens.
        QTest::addRow("a line of blanks in the head")
            << "GET / HTTP/1.1\nHost: a\n \nX: b" << u"GET / HTTP/1.1 \u00b6 "_s << u"GET / HTTP/1.1 \u00b6 "_s
            << u"GET / HTTP/1.1 \u00b6 "_s;
        // RFC 9112 5.1: no whitespace between the field name and the colon.
        QTest::addRow("space before the colon")
            << "HTTP/1.1 200 OK\nX Y: z" << u"Malformed header"_s << u"Invalid HTTP header name."_s
            << u"Malformed header line."_s;
        // A header name is a token (RFC 9110 5.1); http.client reads no header from it either
        // (a missing-separator defect).
        QTest::addRow("tab in the name")
            << "HTTP/1.1 200 OK\nX\tY: z" << u"Malformed header"_s << u"Invalid HTTP header name."_s
            << u"Malformed header line."_s;
        // Content-Length counts the body's bytes as sent, so the workbench keeps its CR LF.
        QTest::addRow("CR LF inside the body")
            << "POST /f HTTP/1.1\r\nContent-Length: 4\r\n\r\na\r\nb" << u"POST /f HTTP/1.1 \u00b6 a\nb"_s
            << u"POST /f HTTP/1.1 \u00b6 a\nb"_s << u"POST /f HTTP/1.1 \u00b6 a\r\nb"_s;
        // The workbench accepts the extra word and shows the whole line, whereas the tool and the
        // card refuse it.
        QTest::addRow("word after the version (400)")
            << "GET /x HTTP/1.1 extra" << u"Not an HTTP message"_s << cardStart << u"GET /x HTTP/1.1 extra \u00b6 "_s;
    }
    void eachScreenKeepsItsOwnAcceptance()
    {
        QFETCH(QString, text);
        // QTEST compares with the column of that name in the current row, so a failure names the
        // reader that changed.
        QTEST(toolSays(text), "tool");
        QTEST(cardSays(text), "card");
        QTEST(workbenchSays(text), "workbench");
    }

    void contentLengthCountsThePastedBody()
    {
        // The body "a\r\nb" is 4 bytes as sent and would be 3 with a bare line feed. The notes
        // must hold only the fixed sentence, so nothing is said about the length.
        const auto table = inspectHTTPMessage(u"POST /f HTTP/1.1\r\nContent-Length: 4\r\n\r\na\r\nb");
        QVERIFY(table);
        QCOMPARE(table->notes, QStringList{u"Imported data only; no HTTP request is sent."_s});
    }

    void secrets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("secret");
        // The number of leading characters of the value that stay readable: 7 for "Bearer ", blank
        // included, and 4 for "sid=".
        QTest::addColumn<int>("prefix");
        QTest::addColumn<bool>("alarm");
        QTest::addRow("bearer") << "Authorization" << "Bearer abc.def" << true << 7 << false;
        QTest::addRow("proxy basic") << "Proxy-Authorization" << "Basic dXNlcg==" << true << 6 << false;
        // With no blank there is no scheme to show, so the whole value is hidden. Showing the
        // first word regardless would reveal the credential itself.
        QTest::addRow("no scheme word") << "Authorization" << "token" << true << 0 << false;
        QTest::addRow("cookie") << "Cookie" << "sid=1; theme=dark" << true << 4 << false;
        QTest::addRow("set-cookie") << "Set-Cookie" << "id=2; Secure" << true << 3 << false;
        // The value has a blank and an equals sign, yet nothing of it stays visible: the scheme
        // and cookie-name prefixes depend on the header's name, not on the look of the value.
        QTest::addRow("api key") << "X-Api-Key" << "k 1=2" << true << 0 << false;
        QTest::addRow("csrf") << "X-CSRF-Token" << "a b" << true << 0 << false;
        QTest::addRow("token in the name") << "X-Token" << "abc" << true << 0 << false;
        QTest::addRow("not a secret name") << "X-Request-Id" << "abc" << false << 0 << false;
        // The name contains "Credentials" but carries a policy, so it is not secret. In the next
        // row the value lists secret header names, which does not make it secret either.
        QTest::addRow("a CORS policy") << "Access-Control-Allow-Credentials" << "true" << false << 0 << false;
        QTest::addRow("a CORS header list") << "Access-Control-Allow-Headers" << "Authorization, X-Api-Key" << false << 0 << false;
        QTest::addRow("limit spent") << "X-RateLimit-Remaining" << "0" << false << 0 << true;
        QTest::addRow("limit spent, draft name") << "RateLimit-Remaining" << "0" << false << 0 << true;
        // The alarm needs the value to be exactly "0". This matches explainHeader, where "0" gives
        // "None left" and "00" gives "0 left".
        QTest::addRow("zeros are not an alarm") << "RateLimit-Remaining" << "00" << false << 0 << false;
        QTest::addRow("retry after zero") << "Retry-After" << "0" << false << 0 << false;
    }
    void secrets()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, secret);
        QFETCH(int, prefix);
        QFETCH(bool, alarm);
        const Header header = makeHeader(3, name, value);
        // The id is the caller's own number, handed back unchanged; parse uses it for the header's
        // position, as headersAndBody shows.
        QCOMPARE(header.id, 3);
        QCOMPARE(header.name, name);
        QCOMPARE(header.isSecret, secret);
        QCOMPARE(header.visiblePrefix, prefix);
        QCOMPARE(header.isAlarm, alarm);
    }

    void notes_data()
    {
        // Every name in this table is in lower case, the form in which explainHeader is exercised
        // here. An empty note means that the header gets no explanation.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("note");
        QTest::addRow("retry seconds") << "retry-after" << "120" << "Wait 120 s";
        // The value is read as a number and printed again, which drops the plus sign. A value that
        // is no number, such as the date below, gets a general note.
        QTest::addRow("retry plus sign") << "retry-after" << "+30" << "Wait 30 s";
        QTest::addRow("retry date") << "retry-after" << "Wed, 21 Oct 2015 07:28:00 GMT" << "Retry after this date";
        QTest::addRow("limit") << "x-ratelimit-limit" << "100" << "100 per window";
        // The number ends at the semicolon, so a window parameter does not keep the limit from
        // being read.
        QTest::addRow("limit with window") << "x-ratelimit-limit" << "100;w=60" << "100 per window";
        // The leading zero goes because the limit is printed as a number. The max-age row further
        // down keeps "0600", so that one is shown as written.
        QTest::addRow("limit leading zero") << "ratelimit-limit" << "0100" << "100 per window";
        QTest::addRow("limit word") << "x-ratelimit-limit" << "many" << "Rate limit";
        QTest::addRow("limit empty") << "x-ratelimit-limit" << "" << "Rate limit";
        QTest::addRow("none left") << "ratelimit-remaining" << "0" << "None left";
        QTest::addRow("zeros left") << "ratelimit-remaining" << "00" << "0 left";
        QTest::addRow("some left") << "x-ratelimit-remaining" << "25" << "25 left";
        QTest::addRow("left unknown") << "x-ratelimit-remaining" << "n/a" << "Requests left";
        QTest::addRow("reset seconds") << "x-ratelimit-reset" << "60" << "Resets in 60 s";
        // The bound is inclusive: 1000000000 is still a count of seconds to wait, and one more is
        // read as a point in time.
        QTest::addRow("reset at the bound") << "x-ratelimit-reset" << "1000000000" << "Resets in 1000000000 s";
        QTest::addRow("reset epoch") << "ratelimit-reset" << "1000000001" << "Resets at epoch 1000000001";
        QTest::addRow("reset date") << "x-ratelimit-reset" << "tomorrow" << "When it resets";
        // Attribute names match in any case. Both attributes together give "Secure cookie", and
        // the next three rows cover one alone and neither.
        QTest::addRow("secure cookie") << "set-cookie" << "a=1; SECURE; httpOnly" << "Secure cookie";
        QTest::addRow("http-only cookie") << "set-cookie" << "a=1; HttpOnly" << "HttpOnly cookie";
        QTest::addRow("https-only cookie") << "set-cookie" << "a=1; Secure" << "HTTPS-only cookie";
        QTest::addRow("script cookie") << "set-cookie" << "a=1" << "Readable by scripts";
        QTest::addRow("two cookies") << "cookie" << "a=1; b=2" << "2 cookies";
        // The empty part after the last semicolon is not a cookie, so "a=1;" counts as one and an
        // empty value as none.
        QTest::addRow("one cookie") << "cookie" << "a=1;" << "1 cookie";
        QTest::addRow("no cookies") << "cookie" << "" << "0 cookies";
        // The strictest directive decides, even though no-cache is present too. Testing no-cache
        // first would give "Revalidate first" for this value.
        QTest::addRow("no-store wins") << "cache-control" << "no-store, no-cache" << "Never cached";
        QTest::addRow("no-cache") << "cache-control" << "no-cache" << "Revalidate first";
        QTest::addRow("max-age digits kept") << "cache-control" << "public, max-age=0600" << "Fresh for 0600 s";
        // s-maxage is a different directive from max-age and must not be taken for it by a loose
        // match.
        QTest::addRow("s-maxage") << "cache-control" << "s-maxage=60" << "";
        QTest::addRow("private") << "cache-control" << "private" << "Browser only";
        QTest::addRow("revalidate") << "cache-control" << "must-revalidate" << "";
        // A +json suffix counts as JSON, so types built on it need no entry of their own.
        QTest::addRow("problem json") << "content-type" << "application/problem+json" << "JSON";
        QTest::addRow("image") << "content-type" << "image/png" << "Image";
        QTest::addRow("charset") << "content-type" << "application/json;charset=utf-8" << "JSON, UTF-8";
        QTest::addRow("charset alone") << "content-type" << "charset=latin1" << "LATIN1";
        QTest::addRow("unlisted type") << "content-type" << "application/zip" << "";
        // A list that starts with text/html gets no note, while a list of image types or a single
        // JSON type does.
        QTest::addRow("browser accept") << "accept" << "text/html,application/xhtml+xml;q=0.9" << "";
        QTest::addRow("image accept") << "accept" << "image/webp,image/apng" << "Wants Image";
        QTest::addRow("json accept") << "accept" << "application/json" << "Wants JSON";
        QTest::addRow("any image accept") << "accept" << "image/*" << "Wants Image";
        QTest::addRow("length") << "content-length" << "1500" << "1.5 KB";
        QTest::addRow("bad length") << "content-length" << "abc" << "";
        // The coding is shown as typed, unlike the charset above, which is put in upper case.
        QTest::addRow("encoding case kept") << "content-encoding" << "GZip" << "Compressed (GZip)";
        QTest::addRow("chunked") << "transfer-encoding" << "gzip, chunked" << "Sent in chunks";
        QTest::addRow("close") << "connection" << "Close" << "Closes after";
        // Only a connection value that says close is explained. "Close" matches despite its
        // capital, and this list gives nothing.
        QTest::addRow("keep-alive list") << "connection" << "keep-alive, Upgrade" << "";
        QTest::addRow("any origin") << "access-control-allow-origin" << "*" << "Any origin";
        QTest::addRow("one origin") << "access-control-allow-origin" << "https://a.test" << "CORS origin";
        // The first word of the challenge is the scheme. With an empty value there is none to
        // name, so the general wording is used.
        QTest::addRow("challenge") << "www-authenticate" << "Bearer realm=\"api\"" << "Asks for Bearer";
        QTest::addRow("empty challenge") << "www-authenticate" << "" << "Asks for credentials";
        QTest::addRow("credentials") << "authorization" << "Bearer x" << "Bearer credentials";
        QTest::addRow("api credential") << "x-auth-token" << "x" << "API credential";
        // The header is treated as a secret in secrets_data and yet has no note: masking and
        // explaining are decided separately.
        QTest::addRow("csrf") << "x-csrf-token" << "x" << "";
        QTest::addRow("conditional") << "if-none-match" << "\"v1\"" << "Conditional";
        QTest::addRow("unlisted") << "x-request-id" << "1" << "";
    }
    void notes()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, note);
        QCOMPARE(explainHeader(name, value), note);
    }

    void headersAndBody()
    {
        const Message read = message(u"HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\nX-Pad:   v  \r\nX-Empty:\r\n\r\n{\"a\":1}\r\n"_qs);
        QCOMPARE(read.headers.size(), 4);
        // Ids are positions from 0, so two headers with the same name can still be told apart.
        QCOMPARE(read.headers[0].id, 0);
        QCOMPARE(read.headers[1].id, 1);
        QCOMPARE(read.headers[1].value, u"b=2"_qs);
        QCOMPARE(read.headers[2].value, u"v"_qs);
        QCOMPARE(read.headers[3].value, QString());
        // The body for reading has line feeds only, while bodyAsPasted, checked below, keeps the
        // CR LF.
        QCOMPARE(read.body, u"{\"a\":1}\n"_qs);
        QCOMPARE(read.bodyKind, u"JSON"_qs);
        // The blank after the colon is not in the pasted text, so finding it shows that the body
        // was really reformatted.
        QVERIFY(read.prettyBody.contains(u"\"a\": 1"));
        // Line ends do not change the reading, only the line end and body kept for the copy.
        Message withFeeds = read;
        // Starting from a copy and replacing just these two fields means that every other field
        // the comparison covers must be the same for both kinds of line end. A further field that
        // depends on line ends has to be set here too.
        withFeeds.lineEnd = u"\n"_qs;
        withFeeds.bodyAsPasted = read.body;
        QCOMPARE(read.bodyAsPasted, u"{\"a\":1}\r\n"_qs);
        QCOMPARE(parse(u"HTTP/1.1 200 OK\nSet-Cookie: a=1\nSet-Cookie: b=2\nX-Pad:   v  \nX-Empty:\n\n{\"a\":1}\n"_qs, 0),
                 Result(withFeeds));
    }

    // A chunked body reads as the data its chunks carry, the trailer fields after the last one
    // joining the headers, as Python's http.client reads the same bytes: generated bodies of
    // ASCII, accented and CJK text and CR LF inside the data, cut into chunks of every size,
    // sizes in either case and padded, with chunk extensions and trailers; a broken body
    // (a size too large, a size that isn't hexadecimal, no last chunk) is refused by both.
    void chunkedBodiesReadAsPythonReadsThem()
    {
        // Chosen to mislead a reader that goes by lines or characters: line ends inside the data,
        // a "0" that looks like the last chunk's size, and text whose UTF-8 length differs from
        // its character count. No piece is empty, so no case has empty data.
        static const QStringList pieces{u"Mozilla"_qs, u" Developer "_qs, u"\u00e9t\u00e9"_qs, u"\u65e5\u672c\u8a9e"_qs,
                                        u"\r\n"_qs, u"line\n"_qs, u"{\"a\":1}"_qs, u"0"_qs, u"\U0001F600"_qs};
        // A fixed seed gives the same cases on every run, so a failure can be repeated. Adding,
        // removing or reordering calls to random changes all the cases that follow.
        QRandomGenerator random(9112);
        // One generated message with what it should decode to. For a broken case, data and
        // trailers are filled but not compared.
        struct Case
        {
            QString text;
            QString data;
            QList<Field> trailers;
            bool broken = false;
        };
        QList<Case> cases;
        // 160 cases in cycles of 8: remainders 5, 6 and 7 are broken in three different ways, 20
        // cases each, which leaves 100 sound ones.
        for (int n = 0; n < 160; ++n) {
            Case c;
            // bounded leaves out its upper limit, so this picks 1 to 6 pieces.
            for (int p = 0, count = 1 + random.bounded(6); p < count; ++p)
                c.data += pieces[random.bounded(int(pieces.size()))];
            QString chunks;
            QStringList characters;
            // Splits the data into characters and keeps a surrogate pair together. Cut between its
            // halves, the emoji would leave each chunk with a lone surrogate that has no valid
            // UTF-8 form. Adding pair, which is 0 or 1, steps over the second half.
            for (qsizetype i = 0; i < c.data.size(); ++i) {
                const bool pair = c.data[i].isHighSurrogate() && i + 1 < c.data.size();
                characters.append(c.data.mid(i, pair ? 2 : 1));
                i += pair;
            }
            for (qsizetype at = 0; at < characters.size();) {
                // Takes 1 to 6 characters but no more than are left, so the loop ends exactly at
                // the end of the data.
                const qsizetype take = std::min<qsizetype>(1 + random.bounded(6), characters.size() - at);
                const QString piece = characters.mid(at, take).join(QString());
                at += take;
                // A chunk's size is its number of bytes in hexadecimal. The three CJK characters
                // are 9 bytes and give "9"; six emoji are 24 bytes and give "18".
                QString size = QString::number(piece.toUtf8().size(), 16);
                // Upper case matters only for the digits a to f. It is applied before the
                // extension is added, so the extension's own text keeps its case.
                if (random.bounded(3) == 0)
                    size = size.toUpper();
                if (random.bounded(4) == 0)
                    size.prepend(u"00"_qs);
                if (random.bounded(5) == 0)
                    size += u";name=\"v\""_qs;
                chunks += size + u"\r\n"_qs + piece + u"\r\n"_qs;
            }
            QString last = u"0\r\n"_qs;
            // Adds 0 to 2 trailer fields, X-Checksum first and then Expires, between the last
            // chunk's size line and the empty line that ends the message.
            for (int t = 0, count = random.bounded(3); t < count; ++t) {
                c.trailers.append({t == 0 ? u"X-Checksum"_qs : u"Expires"_qs, u"v"_qs + QString::number(n)});
                last += c.trailers.back().name + u": "_qs + c.trailers.back().value + u"\r\n"_qs;
            }
            last += u"\r\n"_qs;
            switch (n % 8) {
            case 5: // the last chunk is missing
                c.broken = true;
                // Drops the trailers from the text along with the last chunk, so the message
                // simply stops after its data.
                last.clear();
                break;
            case 6: // a size that isn't hexadecimal
                c.broken = true;
                // Put before the sound chunks, so the first size read is already invalid.
                chunks.prepend(u"zz\r\nab\r\n"_qs);
                break;
            case 7: // a size larger than what follows
                c.broken = true;
                // 40 is hexadecimal for 64 bytes, and only the 5 of "short" follow.
                last = u"40\r\nshort"_qs;
                break;
            }
            c.text = u"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Type: text/plain\r\n\r\n"_qs + chunks + last;
            cases.append(c);
        }
        QStringList lines;
        // Base64 keeps each message on one line, since the bodies contain line ends and the script
        // takes one message per word of its input.
        for (const Case &c : std::as_const(cases))
            lines.append(QString::fromLatin1(c.text.toUtf8().toBase64()));
        // HTTPResponse needs only makefile from its socket, so a small class over the bytes stands
        // in for a connection. A body that http.client cannot read raises an exception and prints
        // "-", a character that standard base64 does not use, so it cannot be mistaken for data.
        const auto printed = peerOutput(
            u"python3"_qs,
            {u"-c"_qs, u"import base64, http.client, io, sys\n"
                       u"class Socket:\n"
                       u"    def __init__(self, data): self.data = data\n"
                       u"    def makefile(self, *args, **kwargs): return io.BytesIO(self.data)\n"
                       u"for line in sys.stdin.read().split():\n"
                       u"    response = http.client.HTTPResponse(Socket(base64.b64decode(line)))\n"
                       u"    try:\n"
                       u"        response.begin()\n"
                       u"        print(base64.b64encode(response.read()).decode())\n"
                       u"    except Exception:\n"
                       u"        print('-')\n"_qs},
            lines.join(u'\n'));
        if (!printed)
            QSKIP("python3 is not installed");
        // Empty parts can be dropped without losing the pairing, because each case prints either
        // "-" or the base64 of data that is not empty. The size check that follows guards the
        // indexing in the loop.
        const QStringList read = printed->split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(read.size(), cases.size());
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const Case &c = cases[i];
            const Message m = message(c.text);
            // A broken chunked body still yields a Message, and the refusal shows only as a
            // warning. It is recognised by how the warning begins, so rewording those warnings
            // means changing these three prefixes as well.
            const bool refused = std::any_of(m.warnings.cbegin(), m.warnings.cend(), [](const QString &w) {
                return w.startsWith(u"Chunk "_qs) || w.startsWith(u"The chunked body"_qs) || w.startsWith(u"The trailer"_qs);
            });
            // The first check compares with python, the second with how the case was built. Both
            // are needed: agreement with python alone would not show that a case meant to be
            // broken really was.
            QVERIFY2(refused == (read[i] == u"-"), qPrintable(c.text + u"\n"_qs + m.warnings.join(u" | "_qs)));
            QCOMPARE(refused, c.broken);
            if (refused)
                continue;
            // bodyAsPasted holds the decoded data without the chunk framing, line ends untouched;
            // body is the same with CR LF turned into line feeds.
            QCOMPARE(m.bodyAsPasted, QString::fromUtf8(QByteArray::fromBase64(read[i].toLatin1())));
            QCOMPARE(m.bodyAsPasted, c.data);
            QCOMPARE(m.body, QString(c.data).replace(u"\r\n"_qs, u"\n"_qs));
            // The two are Transfer-Encoding and Content-Type from the head, so trailers start at
            // index 2 and keep their order.
            QCOMPARE(m.headers.size(), 2 + c.trailers.size());
            for (qsizetype t = 0; t < c.trailers.size(); ++t) {
                QCOMPARE(m.headers[2 + t].name, c.trailers[t].name);
                QCOMPARE(m.headers[2 + t].value, c.trailers[t].value);
                QVERIFY(m.headers[2 + t].means.startsWith(u"Trailer"_qs));
            }
        }
        // Pasted with bare line feeds, as a terminal copies it, the body still reads.
        const Message fed = message(u"HTTP/1.1 200 OK\nTransfer-Encoding: gzip, chunked\n\n7\nMozilla\n0\n"_qs);
        // The size 7 is the length of "Mozilla". No empty line follows the last chunk here, and
        // that is accepted without a warning. Only the chunk framing is taken off; the gzip named
        // before it is left alone.
        QCOMPARE(fed.body, u"Mozilla"_qs);
        QVERIFY(fed.warnings.size() == 0);
        // A coding after chunked leaves the body as it is.
        QCOMPARE(message(u"HTTP/1.1 200 OK\nTransfer-Encoding: chunked, gzip\n\n7\nMozilla\n0\n"_qs).body,
                 u"7\nMozilla\n0\n"_qs);
    }

    void bodyKinds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("body");
        QTest::addRow("no blank line") << "GET / HTTP/1.1\nHost: a" << "" << "";
        // A body of blanks has no kind, but its text is kept as it is and not trimmed away.
        QTest::addRow("blank body") << "GET / HTTP/1.1\n\n  \n" << "" << "  \n";
        // Content that reads as JSON wins over the declared type. By the same rule the bare 42
        // below is JSON, since a number is a complete JSON text.
        QTest::addRow("json under text/plain") << "HTTP/1.1 200 OK\nContent-Type: text/plain\n\n{\"a\":[1]}" << "JSON" << "{\"a\":[1]}";
        QTest::addRow("bare number") << "HTTP/1.1 200 OK\n\n42" << "JSON" << "42";
        // The charset parameter after the semicolon must not keep the type from being recognised.
        QTest::addRow("form") << "POST / HTTP/1.1\nContent-Type: application/x-www-form-urlencoded; charset=utf-8\n\na=1&b=2"
                              << "Form" << "a=1&b=2";
        // The type also ends in +xml, so HTML has to be tested before the suffix rule that makes
        // the SOAP row XML.
        QTest::addRow("xhtml is HTML") << "HTTP/1.1 200 OK\nContent-Type: application/xhtml+xml\n\n<html/>" << "HTML" << "<html/>";
        QTest::addRow("soap is XML") << "HTTP/1.1 200 OK\ncontent-type: application/soap+xml\n\n<e/>" << "XML" << "<e/>";
        QTest::addRow("no type") << "HTTP/1.1 200 OK\n\nhello" << "Text" << "hello";
    }
    void bodyKinds()
    {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QString, body);
        const Message read = message(text);
        QCOMPARE(read.bodyKind, kind);
        QCOMPARE(read.body, body);
        // JSON may be laid out afresh, so only the other kinds must show the body unchanged.
        if (kind != u"JSON")
            QCOMPARE(read.prettyBody, read.body);
    }
};

// Starts the tests without creating an application object, so nothing tested here may depend on
// one. The moc file included below is needed because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_APPLESS_MAIN(TestQelHTTPInspector)
#include "tst_QelHTTPInspector.moc"
