/*
 * Checks the workbench's HTTP message, CIDR, HTTP status and MIME inspectors against tables of
 * input and expected output. Most tests put the input into a draft, send it through the workbench
 * dispatcher and compare the returned rows, columns, notes, status and plain text. Error rows
 * share one check that the output holds the message and nothing else. A few tests call the parsing
 * functions directly, for inputs or results the dispatcher would hide. One runs python3 as an
 * independent judge of how an address block is read and compares three readers with it.
 */
#include "Engines/Network/QelHTTPStatusReference.h"
#include "DesktopWorkspace/Tools/Workbench/QelNetworkInspectors.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "Engines/Network/IPCIDRInspector.h"
#include "Engines/Network/QelCIDRCalculator.h"

#include <QProcess>

#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QStringList>;

// Builds a draft and runs it through the same entry point for each tool kind. The defaults, mode 0
// and an empty extra, suit the tools tested without options; the meaning of mode and extra depends
// on the tool, for example a status class for HTTP status and a file name for MIME.
QelWorkbenchOutput inspect(ToolKind kind, const QString &text, qint64 mode = 0, const QString &extra = {})
{
    QelWorkbenchDraft draft;
    draft.text = text;
    draft.mode = mode;
    draft.extra = extra;
    return QelWorkbenchModel::inspect(kind, draft);
}

// Checks a failure as the dispatcher shows it; true when the output was one.
bool isFailure(const QelWorkbenchOutput &output, const QString &message)
{
    // An empty message marks a row that should succeed, so the caller goes on to its own checks.
    // An error row therefore needs a non-empty expected message, or it would be checked as a
    // success.
    if (message.isEmpty())
        return false;
    // QCOMPARE and QVERIFY leave the enclosing function with a plain return when they fail, which
    // does not compile in a function returning bool. The lambda gives them a void function to
    // leave. After a failed check this function still returns true, so the caller stops instead of
    // comparing success fields against an error output.
    [&] {
        QCOMPARE(output.text, message);
        QCOMPARE(output.status, QStringLiteral("Invalid input"));
        QVERIFY(output.isError);
        // A refusal must not carry partial results: rows, columns or notes beside an error message
        // would fail here.
        QVERIFY(output.rows.isEmpty() && output.columns.isEmpty() && output.notes.isEmpty());
    }();
    return true;
}

// Derives the expected plain text from the expected rows, so a table need not spell out both.
// Cells are joined by the separator and rows by a line feed, with none at the end: {"Host", "a"}
// and {"Body", "hi"} with ": " give "Host: a\nBody: hi". No rows give an empty string.
QString joined(const Rows &rows, const QString &separator)
{
    QStringList lines;
    for (const QStringList &row : rows)
        lines.append(row.join(separator));
    return lines.join(u'\n');
}

// Stands first in the notes of each message that parses; the length note and then the chunked note
// follow it when they apply. The tests compare the whole list, so this order is fixed.
const QString imported = QStringLiteral("Imported data only; no HTTP request is sent.");
const QString chunkedNote = QStringLiteral("Transfer-Encoding is chunked; the body is displayed as imported wire text.");
const QString reference = QStringLiteral("Reference: IANA HTTP Status Code Registry snapshot 2026-10-25 / RFC 9110. "
                                         "Temporary and obsolete registrations are labeled; unassigned codes have no "
                                         "standard meaning.");
// Expected for a code that has no advice of its own, whether the code is registered or not: both
// 404 and 299 get it.
const QString defaultAdvice = QStringLiteral("Interpret this status together with response headers and the API contract.");

// The second number counts the body's UTF-8 bytes, not its characters. The declared number is
// signed because a negative Content-Length is still read as a number and reported.
QString lengthNote(int declared, int contained)
{
    return QStringLiteral("Content-Length declares %1 bytes; imported body contains %2 UTF-8 bytes.").arg(declared).arg(contained);
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data is not a test itself: it fills the table for the slot of the same name without the
// ending, which then runs once per row. A slot without such a partner runs once.
class TestQelNetworkInspectors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void httpMessage_data();
    void httpMessage();
    void httpSplitStandsAlone();

    void cidr_data();
    void cidr();
    void cidrReadersAgreeWithPython_data();
    void cidrReadersAgreeWithPython();
    void classification_data();
    void classification();
    void ipBytes();

    void statusExplanation_data();
    void statusExplanation();
    void statusSearch_data();
    void statusSearch();
    void headerNotes_data();
    void headerNotes();

    void mime_data();
    void mime();
    void magicSignatures_data();
    void magicSignatures();
};

void TestQelNetworkInspectors::httpMessage_data()
{
    QTest::addColumn<QString>("text");
    // The type given here must be the one QFETCH names for the same column, because a mismatch
    // stops the test at run time. The shared alias Rows keeps both sides in step.
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("error");
    const QString request = QStringLiteral("GET / HTTP/1.1\r\n");
    // Gives the first output row of a parsed message, which holds the start line unchanged.
    const auto start = [](const QString &line) { return QStringList{"Start line", line}; };
    const QStringList get = start("GET / HTTP/1.1");
    const QString noError;

    QTest::addRow("request") << request + "Host: a\r\n\r\nhi" << Rows{get, {"Host", "a"}, {"Body", "hi"}}
                             << QStringList{imported} << noError;
    // The body "hi" has 2 bytes while the header declares 5. The message still parses, and the
    // difference appears only as a note.
    QTest::addRow("length differs") << request + "Host: a\r\nContent-Length: 5\r\n\r\nhi"
                                    << Rows{get, {"Host", "a"}, {"Content-Length", "5"}, {"Body", "hi"}}
                                    << QStringList{imported, lengthNote(5, 2)} << noError;
    // The body a, CR, LF, b is 4 bytes against 3 declared. Turning CR LF into a single line feed
    // before counting would give 3 and lose the note, so the body has to be counted as pasted.
    QTest::addRow("carriage returns count") << request + "Content-Length: 3\r\n\r\na\r\nb"
                                            << Rows{get, {"Content-Length", "3"}, {"Body", "a\r\nb"}}
                                            << QStringList{imported, lengthNote(3, 4)} << noError;
    QTest::addRow("length matches in UTF-8") << request + "content-length: +3\r\n\r\n\u00e9a"
                                             << Rows{get, {"content-length", "+3"}, {"Body", "\u00e9a"}}
                                             << QStringList{imported} << noError;
    // With a repeated Content-Length the first one decides. The 2 matches the body, so the 9
    // raises no note, yet both headers keep their own row.
    QTest::addRow("first length only") << request + "Content-Length: 2\r\nContent-Length: 9\r\n\r\nhi"
                                       << Rows{get, {"Content-Length", "2"}, {"Content-Length", "9"}, {"Body", "hi"}}
                                       << QStringList{imported} << noError;
    // An unreadable first value ends the length check. Falling through to the second header would
    // compare 9 with 2 bytes and add a note that this row forbids.
    QTest::addRow("first length unreadable") << request + "Content-Length: abc\r\nContent-Length: 9\r\n\r\nhi"
                                             << Rows{get, {"Content-Length", "abc"}, {"Content-Length", "9"}, {"Body", "hi"}}
                                             << QStringList{imported} << noError;
    QTest::addRow("empty length") << request + "Content-Length:\r\n\r\nhi"
                                  << Rows{get, {"Content-Length", ""}, {"Body", "hi"}} << QStringList{imported} << noError;
    // A number too large to convert counts as unreadable, not as a huge length, so no note is
    // written. The digits stay in the row as they were pasted.
    QTest::addRow("length past 64 bits") << request + "Content-Length: 99999999999999999999999\r\n\r\nhi"
                                         << Rows{get, {"Content-Length", "99999999999999999999999"}, {"Body", "hi"}}
                                         << QStringList{imported} << noError;
    // A negative value does convert, so -1 is compared with the 0 bytes of the empty body and the
    // difference is reported.
    QTest::addRow("negative length") << request + "Content-Length: -1\r\n\r\n"
                                     << Rows{get, {"Content-Length", "-1"}, {"Body", ""}}
                                     << QStringList{imported, lengthNote(-1, 0)} << noError;
    // The coding is found inside a comma-separated list and whatever its case. The length note is
    // kept beside the chunked note and comes before it.
    QTest::addRow("chunked") << "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\nContent-Length: 1\r\n\r\n"
                             << Rows{start("HTTP/1.1 200 OK"), {"Transfer-Encoding", "gzip, Chunked"}, {"Content-Length", "1"}, {"Body", ""}}
                             << QStringList{imported, lengthNote(1, 0), chunkedNote} << noError;
    // A start line with neither header nor line end is a whole message. The Body row is present
    // even when the body is empty, so a reader of the rows can count on it being last.
    QTest::addRow("bare status line") << "HTTP/2" << Rows{start("HTTP/2"), {"Body", ""}} << QStringList{imported} << noError;
    QTest::addRow("request line with trailing text") << "GET /x HTTP/1.1 extra" << Rows{start("GET /x HTTP/1.1 extra"), {"Body", ""}}
                                                     << QStringList{imported} << noError;
    // The line is split at its first colon, so the colons of the time stay in the value. Spaces
    // and tabs around the value are dropped.
    QTest::addRow("two colons") << request + "X-Time:  12:30:00 \t\r\n\r\n" << Rows{get, {"X-Time", "12:30:00"}, {"Body", ""}}
                                << QStringList{imported} << noError;
    QTest::addRow("name kept as written") << request + "x-NaMe: v\r\n\r\n" << Rows{get, {"x-NaMe", "v"}, {"Body", ""}}
                                          << QStringList{imported} << noError;
    // A copied head ends with a line feed and no blank line; it once failed as a malformed header.
    QTest::addRow("head ended by one line feed") << "GET / HTTP/1.1\nHost: a\n" << Rows{get, {"Host", "a"}, {"Body", ""}}
                                                 << QStringList{imported} << noError;
    QTest::addRow("head ended by one CR LF") << request + "Host: a\r\n" << Rows{get, {"Host", "a"}, {"Body", ""}}
                                             << QStringList{imported} << noError;
    // The body starts after the blank line that ends the head, even when a CR LF CR LF follows.
    QTest::addRow("body after the first blank line") << "GET / HTTP/1.1\nHost: a\n\nfirst\r\n\r\nsecond"
                                                     << Rows{get, {"Host", "a"}, {"Body", "first\r\n\r\nsecond"}}
                                                     << QStringList{imported} << noError;
    // Line ends may be mixed: a line feed ends the start line and the CR LF after it is the blank
    // line. The body then starts directly at "body", with no stray carriage return in front.
    QTest::addRow("head ended by LF CR LF") << "GET / HTTP/1.1\n\r\nbody" << Rows{get, {"Body", "body"}}
                                            << QStringList{imported} << noError;
    // The constant already ends the start line, so the first CR LF added here is the blank line
    // that closes the head. What remains, CR LF, LF and x, is body and must not be trimmed.
    QTest::addRow("body keeps its own blank lines") << request + "\r\n\r\n\nx" << Rows{get, {"Body", "\r\n\nx"}}
                                                    << QStringList{imported} << noError;

    const QString paste = QStringLiteral("Paste a raw HTTP request or response.");
    const QString startError = QStringLiteral("Expected an HTTP status line or METHOD target HTTP/version.");
    const QString malformed = QStringLiteral("Malformed header line.");
    QTest::addRow("lower-case method") << "get / HTTP/1.1\r\n\r\n" << Rows{} << QStringList{} << startError;
    QTest::addRow("no version") << "GET /" << Rows{} << QStringList{} << startError;
    QTest::addRow("version without digit") << "GET / HTTP/x" << Rows{} << QStringList{} << startError;
    // A blank first line leaves the head empty, which yields the request to paste a message rather
    // than the complaint about the start line. Leading blank lines are not skipped to reach the
    // valid line behind them.
    QTest::addRow("leading blank line") << "\nGET / HTTP/1.1" << Rows{} << QStringList{} << paste;
    QTest::addRow("leading CR LF") << "\r\n\r\nGET / HTTP/1.1" << Rows{} << QStringList{} << paste;
    // This parser refuses a header without a name, whereas the header notes of the HTTP status
    // tool accept one and show an empty name. The two read headers by different rules.
    QTest::addRow("empty header name") << request + ":x\r\n\r\n" << Rows{} << QStringList{} << malformed;
    QTest::addRow("header without colon") << request + "Host a\r\n\r\n" << Rows{} << QStringList{} << malformed;
    // A line holding one space is not a blank line. It does not end the head, and it is refused
    // because it has no colon.
    QTest::addRow("blank-looking header") << request + " \r\n\r\n" << Rows{} << QStringList{} << malformed;
    // No whitespace may stand between a field name and its colon (RFC 9112); python's
    // http.client does not read such a line as a header either.
    QTest::addRow("space before the colon") << request + "x-Name : v\r\n\r\n" << Rows{} << QStringList{} << malformed;
}

void TestQelNetworkInspectors::httpMessage()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QFETCH(QStringList, notes);
    QFETCH(QString, error);
    const QelWorkbenchOutput output = inspect(ToolKind::http, text);
    // Error rows leave the expected rows and notes empty, so going on after a refusal would
    // compare them with fields that isFailure has already judged.
    if (isFailure(output, error))
        return;
    QCOMPARE(output.rows, rows);
    QCOMPARE(output.notes, notes);
    QCOMPARE(output.columns, (QStringList{"Field", "Value"}));
    QCOMPARE(output.status, QStringLiteral("HTTP message parsed"));
    QCOMPARE(output.text, joined(rows, QStringLiteral(": ")));
    QVERIFY(!output.isError);
    QVERIFY(!output.html);
}

// Calls the parser without the dispatcher to check its own result: start line, headers and body as
// separate fields, or an error with a message.
void TestQelNetworkInspectors::httpSplitStandsAlone()
{
    const auto message = parseRawHTTPMessage(u"HTTP/1.1 404 Not Found\r\nA: 1\r\nA: 2\r\n\r\n{}");
    // The result holds either a message or an error. QVERIFY leaves the test on an error, so the
    // member accesses below are reached only with a message present.
    QVERIFY(message);
    QCOMPARE(message->startLine, QStringLiteral("HTTP/1.1 404 Not Found"));
    // Headers are an ordered list of pairs, not a map: both lines named A survive, in the order
    // they were written.
    QCOMPARE(message->headers, (QList<std::pair<QString, QString>>{{"A", "1"}, {"A", "2"}}));
    QCOMPARE(message->body, QStringLiteral("{}"));
    // The dispatcher never hands over an empty text, but other callers may.
    QCOMPARE(parseRawHTTPMessage(u"").error().message, QStringLiteral("Paste a raw HTTP request or response."));
}

// The values column holds the output cells in row order: family, address, network, mask, last
// address, count and classification. The test adds the titles, so the position of a value decides
// which title it is checked under.
void TestQelNetworkInspectors::cidr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("error");
    const QString noError;
    // The prefix 8 keeps the first octet and clears the rest for the network, or sets them for the
    // last address. 24 bits remain free, so the count is 2^24 = 16777216. The address itself is
    // reported as entered, not rounded down to the network.
    QTest::addRow("IPv4 block") << "10.1.2.3/8"
                                << QStringList{"IPv4", "10.1.2.3", "10.0.0.0/8", "255.0.0.0", "10.255.255.255", "16777216", "Private"}
                                << noError;
    // Without a prefix the address is a block of its own: 32 is assumed for IPv4, and 128 for IPv6
    // in the "IPv6 host" row. Network and last address are then equal, and the count is 1.
    QTest::addRow("IPv4 host") << "192.168.1.77"
                               << QStringList{"IPv4", "192.168.1.77", "192.168.1.77/32", "255.255.255.255", "192.168.1.77", "1", "Private"}
                               << noError;
    // The count is 2^32, one more than an unsigned 32-bit integer can hold. The IPv6 rows go
    // further, to 2^96 and 2^128, so the count has to be written out without passing through a
    // 64-bit number.
    QTest::addRow("IPv4 /0") << "0.0.0.0/0"
                             << QStringList{"IPv4", "0.0.0.0", "0.0.0.0/0", "0.0.0.0", "255.255.255.255", "4294967296", "Reserved / special"}
                             << noError;
    // The prefix ends inside the third octet, whose mask is 240. For the network 5 & 240 = 0, and
    // the last address fills the low four bits, giving 15. The 12 free bits make 2^12 = 4096
    // addresses.
    QTest::addRow("odd prefix") << "172.16.5.4/20"
                                << QStringList{"IPv4", "172.16.5.4", "172.16.0.0/20", "255.255.240.0", "172.16.15.255", "4096", "Private"}
                                << noError;
    QTest::addRow("class ignores the prefix") << "10.0.0.0/4"
                                              << QStringList{"IPv4", "10.0.0.0", "0.0.0.0/4", "240.0.0.0", "15.255.255.255", "268435456", "Private"}
                                              << noError;
    QTest::addRow("surrounding white space") << " \n10.0.0.1/24\r\n "
                                             << QStringList{"IPv4", "10.0.0.1", "10.0.0.0/24", "255.255.255.0", "10.0.0.255", "256", "Private"}
                                             << noError;
    // Output is the canonical form, lower case with the longest run of zero groups shortened,
    // whatever the input looked like. This holds for address, network and mask alike.
    QTest::addRow("IPv6 canonical") << "2001:DB8::1/32"
                                    << QStringList{"IPv6", "2001:db8::1", "2001:db8::/32", "ffff:ffff::",
                                                   "2001:db8:ffff:ffff:ffff:ffff:ffff:ffff", "79228162514264337593543950336", "Documentation"}
                                    << noError;
    QTest::addRow("IPv6 /0") << "::/0"
                             << QStringList{"IPv6", "::", "::/0", "::", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
                                            "340282366920938463463374607431768211456", "Unspecified"}
                             << noError;
    QTest::addRow("IPv6 host") << "0:0:0:0:0:0:0:1"
                               << QStringList{"IPv6", "::1", "::1/128", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "::1", "1", "Loopback"}
                               << noError;
    // The embedded IPv4 part stays in dotted form for address, network and last address. A prefix
    // of 96 leaves exactly that part free, hence 2^32 addresses.
    QTest::addRow("IPv4-mapped") << "::ffff:192.0.2.1/96"
                                 << QStringList{"IPv6", "::ffff:192.0.2.1", "::ffff:0.0.0.0/96", "ffff:ffff:ffff:ffff:ffff:ffff::",
                                                "::ffff:255.255.255.255", "4294967296", "IPv4-mapped; inspect the embedded IPv4 address separately"}
                                 << noError;

    const QString usage = QStringLiteral("Use an IPv4 or IPv6 address with an optional CIDR prefix.");
    const QString prefix = QStringLiteral("Invalid prefix length.");
    const QString address = QStringLiteral("Invalid IP address.");
    QTest::addRow("prefix too long") << "10.0.0.1/33" << QStringList{} << prefix;
    QTest::addRow("IPv6 prefix too long") << "::1/129" << QStringList{} << prefix;
    // A slash with nothing after it is an error and does not fall back to the full-length prefix
    // that applies when there is no slash.
    QTest::addRow("empty prefix") << "10.0.0.1/" << QStringList{} << prefix;
    QTest::addRow("negative prefix") << "10.0.0.1/-1" << QStringList{} << prefix;
    // As python3's ipaddress, the card and the calculator: a prefix is digits alone.
    QTest::addRow("plus sign") << "10.0.0.1/+8" << QStringList{} << prefix;
    QTest::addRow("prefix past 64 bits") << "10.0.0.1/99999999999999999999999" << QStringList{} << prefix;
    QTest::addRow("space after slash") << "10.0.0.1/ 8" << QStringList{} << prefix;
    // One reading with the card and the calculator: the address is read before its prefix.
    QTest::addRow("address checked first") << "300.1.1.1/99" << QStringList{} << address;
    QTest::addRow("two slashes") << "1.2.3.4/8/9" << QStringList{} << usage;
    QTest::addRow("nothing before slash") << "/24" << QStringList{} << usage;
    QTest::addRow("spaces only") << "   " << QStringList{} << usage;
    QTest::addRow("octet too large") << "300.1.1.1" << QStringList{} << address;
    QTest::addRow("empty zone") << "fe80::1%/64" << QStringList{} << QStringLiteral("Put an interface after \u201c%\u201d, e.g. fe80::1%eth0.");
    QTest::addRow("zone on IPv4") << "10.0.0.1%eth0" << QStringList{} << address;
    // White space is dropped only around the whole input. Inside it, a space before the slash
    // spoils the address and a space after the slash spoils the prefix.
    QTest::addRow("space before slash") << "10.0.0.1 /8" << QStringList{} << address;
    QTest::addRow("short IPv4") << "10.1" << QStringList{} << address;
    QTest::addRow("embedded NUL") << QStringLiteral("10.0.0.1") + QChar(0) + "junk" << QStringList{} << address;
    // The first character is a full-width digit one. Unicode classes it as a digit, so a check for
    // digits in general would accept it; an address takes ASCII digits only.
    QTest::addRow("non-ASCII digits") << "１0.0.0.1" << QStringList{} << address;
}

void TestQelNetworkInspectors::cidr()
{
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    QFETCH(QString, error);
    const QelWorkbenchOutput output = inspect(ToolKind::cidr, text);
    if (isFailure(output, error))
        return;
    // first() needs a non-empty list. Error rows have no values, and they have already left
    // through isFailure.
    const bool isIPv6 = values.first() == u"IPv6";
    // A /31 or /32 has no broadcast address.
    const bool noBroadcast = isIPv6 || values.value(2).section(u'/', 1).toInt() >= 31;
    const QStringList titles = {"Family", "Address", "Network", "Mask", noBroadcast ? "Last address" : "Broadcast / last",
                                "Address count", "Classification"};
    Rows rows;
    for (qsizetype i = 0; i < titles.size(); ++i)
        rows.append({titles[i], values.value(i)});
    // Compares the full list, so an additional row would fail too. A Zone row, for instance, must
    // not appear for the addresses in this table, none of which names a zone.
    QCOMPARE(output.rows, rows);
    QCOMPARE(output.columns, (QStringList{"Property", "Value"}));
    QCOMPARE(output.status, QStringLiteral("CIDR calculated"));
    QCOMPARE(output.text, joined(rows, QStringLiteral(": ")));
    QVERIFY(output.notes.isEmpty());
    QVERIFY(!output.isError);
}

// The card, the workbench and the IP & CIDR Calculator read one block the same way, as
// python3's ipaddress.ip_interface does: network, last address and zone, or a refusal.
void TestQelNetworkInspectors::cidrReadersAgreeWithPython_data()
{
    QTest::addColumn<QString>("text");
    // The list mixes blocks that are read with blocks that are refused. The text is passed through
    // "%s" because addRow takes a printf-style format, and the percent sign in "fe80::1%eth0/64"
    // would otherwise begin a conversion.
    for (const char *text : {"fe80::1%eth0/64", "fe80::1%en0", "10.0.4.17/20", "2001:db8::1/48", "192.168.1.10",
                             "fe80::1%/64", "10.0.0.1%eth0", "10.1.2.3/+8", "::1/129", "300.1.1.1/99", "/24"})
        QTest::addRow("%s", text) << QString::fromLatin1(text);
}

void TestQelNetworkInspectors::cidrReadersAgreeWithPython()
{
    QFETCH(QString, text);
    QProcess python;
    python.start(u"python3"_s, {u"-c"_s, u"import ipaddress, sys\n"
                                          "try:\n"
                                          "    i = ipaddress.ip_interface(sys.argv[1])\n"
                                          "    n = i.network\n"
                                          "    plain = lambda a: str(a).split('%')[0]\n"
                                          "    print(plain(n.network_address), plain(n.broadcast_address), i.version == 6 and i.scope_id or '')\n"
                                          "except ValueError:\n"
                                          "    print('refused')"_s,
                                text});
    // A python3 that cannot be started, runs for more than 120 seconds, crashes or exits with an
    // error skips the row instead of failing it, since there is then no answer to compare with.
    if (!python.waitForFinished(120'000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        QSKIP("python3 is not installed");
    // Trimming removes the line end and also the space left before an empty zone. A block without
    // a zone thus gives two parts, one with a zone three, and a refusal the single word "refused".
    const QStringList peer = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u' ');

    const auto card = WorkspaceFeature::ipCIDRReport(text);
    const QelWorkbenchResult workbench = inspectCIDR(text);
    const QelCIDRCalculator::Result calculated = QelCIDRCalculator::evaluate(text);
    // get_if returns null when the result holds something other than a block, which is how a
    // refusal shows here. The pointer refers into calculated, so that variable has to stay alive
    // while block is used.
    const auto *block = std::get_if<QelCIDRCalculator::Block>(&calculated);
    // A text python3 refuses must be refused by the three readers alike. The test ends here,
    // because there are no values to compare.
    if (peer == QStringList{u"refused"_s}) {
        QVERIFY(!card);
        QVERIFY(!workbench);
        QVERIFY(!block);
        return;
    }
    QVERIFY(card);
    QVERIFY(workbench);
    QVERIFY(block);
    // value() returns an empty string when the third part is absent, where peer[2] would be out of
    // range.
    const QString zone = peer.value(2);
    // Looks a value up by its title in the card's first section. A missing row yields an empty
    // string, which equals an empty zone, so a card may leave the Zone row out for addresses
    // without one. A missing address row still fails, since the expected address is not empty.
    const auto cardRow = [&](const QString &key) {
        for (const auto &row : std::get<WorkspaceFeature::PasteSection::Rows>(card->sections.first().content).rows) {
            if (row.key == key)
                return row.value;
        }
        return QString();
    };
    // The same lookup for the workbench rows, where the title is the first cell and the value the
    // second.
    const auto workbenchRow = [&](const QString &key) {
        for (const QStringList &row : workbench->rows) {
            if (row.first() == key)
                return row.value(1);
        }
        return QString();
    };
    QCOMPARE(cardRow(u"First address"_s), peer[0]);
    QCOMPARE(cardRow(u"Zone"_s), zone);
    QCOMPARE(workbenchRow(u"Network"_s).section(u'/', 0, 0), peer[0]);
    QCOMPARE(workbenchRow(u"Zone"_s), zone);
    // The calculator keeps addresses as bytes, so they are turned into text first. This relies on
    // ipAddressText writing the same canonical form as python3, for IPv6 as well.
    QCOMPARE(ipAddressText(block->network, block->isIPv6), peer[0]);
    QCOMPARE(ipAddressText(block->last, block->isIPv6), peer[1]);
    QCOMPARE(block->zone, zone);
    QCOMPARE(cardRow(u"Last address"_s), peer[1]);
    QCOMPARE(workbenchRow(block->isIPv6 || block->prefix >= 31 ? u"Last address"_s : u"Broadcast / last"_s), peer[1]);
}

void TestQelNetworkInspectors::classification_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("label");
    const QString publicV4 = QStringLiteral("Public candidate; routing/reachability not checked");
    const QString globalV6 = QStringLiteral("Global candidate; routing/reachability not checked");
    // The label is a QString rather than a character pointer because the two long labels shared by
    // several entries are QString constants.
    const struct
    {
        const char *address;
        QString label;
    } cases[] = {
        {"10.255.0.1", "Private"},
        {"172.16.0.1", "Private"},
        {"172.31.255.255", "Private"},
        {"172.32.0.1", publicV4},
        {"172.15.0.1", publicV4},
        {"192.168.0.1", "Private"},
        {"100.64.0.0", "Shared address space (CGNAT)"},
        {"100.127.255.255", "Shared address space (CGNAT)"},
        {"100.128.0.1", publicV4},
        {"127.0.0.1", "Loopback"},
        {"169.254.10.1", "Link-local"},
        {"192.0.2.1", "Documentation"},
        {"198.51.100.9", "Documentation"},
        {"203.0.113.7", "Documentation"},
        {"198.51.99.9", publicV4},
        {"198.18.0.1", "Benchmarking (special-use)"},
        {"198.19.0.1", "Benchmarking (special-use)"},
        {"192.0.1.1", "IETF protocol assignments / special-use"},
        {"192.0.200.1", "IETF protocol assignments / special-use"},
        {"224.0.0.1", "Multicast"},
        {"239.255.255.255", "Multicast"},
        {"0.1.2.3", "Reserved / special"},
        {"240.0.0.1", "Reserved / special"},
        {"255.255.255.255", "Reserved / special"},
        {"8.8.8.8", publicV4},
        {"::", "Unspecified"},
        {"::1", "Loopback"},
        {"::2", globalV6},
        {"fc00::1", "Unique-local (private)"},
        {"fdff::1", "Unique-local (private)"},
        {"ff02::1", "Multicast"},
        {"fe80::1/64", "Link-local"},
        {"febf::1", "Link-local"},
        {"fec0::1", globalV6},
        {"::ffff:192.0.2.1", "IPv4-mapped; inspect the embedded IPv4 address separately"},
        {"2001:db8::1", "Documentation"},
        {"2001:db9::1", globalV6},
    };
    for (const auto &entry : cases)
        QTest::addRow("%s", entry.address) << QString::fromLatin1(entry.address) << entry.label;
}

void TestQelNetworkInspectors::classification()
{
    QFETCH(QString, address);
    QFETCH(QString, label);
    const QelWorkbenchResult result = inspectCIDR(address);
    QVERIFY(result);
    // The classification is the seventh row, index 6, so this test depends on the row order that
    // the CIDR table test fixes. value() returns an empty list if the row is absent, which makes
    // the comparison fail instead of reading past the end.
    QCOMPARE(result->rows.value(6), (QStringList{"Classification", label}));
}

// Tests the byte helpers directly, with lengths that a real IPv4 or IPv6 address never has, to fix
// what they do when address and mask differ in size.
void TestQelNetworkInspectors::ipBytes()
{
    const QByteArray address("\x0a\x01\x02\x03", 4);
    const QByteArray mask("\xff\xf0", 2);
    // The result is as long as the shorter input, here two bytes: 0x0a & 0xff = 0x0a and 0x01 &
    // 0xf0 = 0x00. The expected value is built with an explicit length because it contains a zero
    // byte, at which a plain C string would end.
    QCOMPARE(ipNetworkBytes(address, mask), QByteArray("\x0a\x00", 2));
    // The last address sets the bits the mask leaves free: 0x0a stays, and 0x00 | 0x0f = 0x0f. The
    // third mask byte has no network byte to go with and is ignored.
    QCOMPARE(ipLastBytes(QByteArray("\x0a\x00", 2), QByteArray("\xff\xf0\x00", 3)), QByteArray("\x0a\x0f", 2));
    QCOMPARE(ipAddressText(address, false), QStringLiteral("10.1.2.3"));
    // In IPv4 form each byte given is written, even a fifth one; the helper does not insist on
    // four. An empty array gives an empty text.
    QCOMPARE(ipAddressText(QByteArray("\x01\x02\x03\x04\xff", 5), false), QStringLiteral("1.2.3.4.255"));
    QCOMPARE(ipAddressText(QByteArray(), false), QString());
    QByteArray v6(16, '\0');
    v6[0] = char(0x20);
    v6[1] = char(0x01);
    v6[15] = char(0x01);
    QCOMPARE(ipAddressText(v6, true), QStringLiteral("2001::1"));
    // Two bytes are enough for an IPv6 text: the missing fourteen count as zero, giving "2001::",
    // and are not read from beyond the array.
    QCOMPARE(ipAddressText(v6.left(2), true), QStringLiteral("2001::"));
}

// These texts are read as a single status code and give one explanation. Codes from 100 to 599
// qualify, both ends included; the neighbours 99 and 600 are in the search table instead.
void TestQelNetworkInspectors::statusExplanation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("statusClass");
    QTest::addColumn<QString>("advice");
    QTest::addRow("404") << "404" << "404 Not Found" << "Client error" << defaultAdvice;
    QTest::addRow("429 trimmed") << "  429 \n" << "429 Too Many Requests" << "Client error"
                                 << "Rate limit exceeded; inspect Retry-After and provider limits.";
    // A code in range without a registered name is not an error. It gets a generic name, and its
    // class comes from the hundreds: 299 is still "Success".
    QTest::addRow("unassigned") << "299" << "299 Unassigned or extension status" << "Success" << defaultAdvice;
    // The sign is accepted by the number reading but does not reach the output, which prints the
    // code afresh as 200.
    QTest::addRow("plus sign") << "+200" << "200 OK" << "Success" << defaultAdvice;
    QTest::addRow("lowest") << "100" << "100 Continue" << "Informational" << defaultAdvice;
    QTest::addRow("highest") << "599" << "599 Unassigned or extension status" << "Server error" << defaultAdvice;
    QTest::addRow("104") << "104"
                         << "104 Upload Resumption Supported (TEMPORARY - registered 2024-11-13, extension registered "
                            "2025-09-15, expires 2026-11-13)"
                         << "Informational" << defaultAdvice;
    QTest::addRow("306") << "306" << "306 (Unused)" << "Redirection" << defaultAdvice;
    QTest::addRow("413") << "413" << "413 Content Too Large" << "Client error" << defaultAdvice;
    QTest::addRow("418") << "418" << "418 (Unused)" << "Client error" << defaultAdvice;
    QTest::addRow("422") << "422" << "422 Unprocessable Content" << "Client error" << defaultAdvice;
    QTest::addRow("510") << "510" << "510 Not Extended (OBSOLETED)" << "Server error" << defaultAdvice;
    QTest::addRow("511") << "511" << "511 Network Authentication Required" << "Server error" << defaultAdvice;
    // Codes with advice of their own. The expected head is put together from number and name, so
    // the number is written only once per entry.
    const struct
    {
        int code;
        const char *head;
        const char *statusClass;
        const char *advice;
    } advised[] = {
        {204, "No Content", "Success", "Successful response with no content body."},
        {301, "Moved Permanently", "Redirection", "Permanent redirect; historical clients may change POST to GET."},
        {304, "Not Modified", "Redirection", "Use the stored representation after successful conditional revalidation."},
        {307, "Temporary Redirect", "Redirection", "Temporary redirect preserving the request method."},
        {308, "Permanent Redirect", "Redirection", "Permanent redirect preserving the request method."},
        {401, "Unauthorized", "Client error", "Authentication credentials are missing or invalid; inspect WWW-Authenticate."},
        {403, "Forbidden", "Client error", "Server refuses the request; valid authentication does not imply permission."},
        {502, "Bad Gateway", "Server error", "Gateway received an invalid upstream response."},
        {503, "Service Unavailable", "Server error", "Service temporarily unavailable; inspect Retry-After."},
    };
    for (const auto &entry : advised)
        QTest::addRow("advice %d", entry.code) << QString::number(entry.code)
                                               << QString::number(entry.code) + u' ' + QString::fromLatin1(entry.head)
                                               << entry.statusClass << entry.advice;
}

void TestQelNetworkInspectors::statusExplanation()
{
    QFETCH(QString, text);
    QFETCH(QString, head);
    QFETCH(QString, statusClass);
    QFETCH(QString, advice);
    // Mode 0 and mode 2 must give the same explanation. Mode 1 is left out because it reads the
    // text as a block of headers.
    for (const qint64 mode : {0, 2}) {
        const QelWorkbenchOutput output = inspect(ToolKind::httpStatus, text, mode);
        // The text is the code and name, the class on the next line, then a blank line and the
        // advice. For 404 it begins "404 Not Found\nClient error\n\n".
        QCOMPARE(output.text, head + u'\n' + statusClass + QStringLiteral("\n\n") + advice);
        QCOMPARE(output.status, statusClass);
        // The registry reference accompanies an explanation of a single code; a list of search
        // results comes without it.
        QCOMPARE(output.notes, QStringList{reference});
        QVERIFY(output.columns.isEmpty() && output.rows.isEmpty());
        QVERIFY(!output.isError);
    }
}

// Texts that are not a code from 100 to 599 are searched for instead. The extra column is the
// class as typed, and category is the number it should be read as: "4" gives 4, "+3" gives 3, and
// both an empty text and "x" give 0. An unreadable class is therefore no error.
void TestQelNetworkInspectors::statusSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<qint64>("category");
    QTest::addRow("above the range") << "600" << "" << qint64(0);
    QTest::addRow("below the range") << "99" << "" << qint64(0);
    QTest::addRow("class pattern") << "4xx" << "" << qint64(0);
    QTest::addRow("words") << "Gateway" << "" << qint64(0);
    QTest::addRow("words with class") << " Gateway\n" << "4" << qint64(4);
    QTest::addRow("class leaves none") << "Gateway" << "1" << qint64(1);
    QTest::addRow("unreadable class") << "Gateway" << "x" << qint64(0);
    // Blank text is a valid search as well, with or without a class, and must not be answered with
    // an error.
    QTest::addRow("blank text") << " \n" << "" << qint64(0);
    QTest::addRow("blank text with class") << " " << "+3" << qint64(3);
    // Digits that do not fit a 64-bit number are treated as search words, not as an invalid code.
    QTest::addRow("code past 64 bits") << "99999999999999999999999" << "" << qint64(0);
}

void TestQelNetworkInspectors::statusSearch()
{
    QFETCH(QString, text);
    QFETCH(QString, extra);
    QFETCH(qint64, category);
    // The expected lines come from the search itself, called with the category already read. The
    // test thus fixes when a search is made, how the class is read and how the results are
    // written, and it need not change when entries are added to the reference.
    const QList<QelHTTPStatusReference::Code> found = QelHTTPStatusReference::search(text, category);
    QStringList lines;
    // The code is filled in first, then name and meaning together in one call. With separate
    // calls, a percent sign followed by a digit in the name would be taken for the next
    // placeholder.
    for (const auto &entry : found)
        lines.append(QStringLiteral("%1 %2 \u2014 %3").arg(entry.code).arg(entry.name, entry.meaning));
    const QelWorkbenchOutput output = inspect(ToolKind::httpStatus, text, 0, extra);
    QCOMPARE(output.text, lines.join(u'\n'));
    // The word stays plural for any number of hits, so an empty search reads "0 results" and has
    // an empty text.
    QCOMPARE(output.status, QString::number(found.size()) + QStringLiteral(" results"));
    QVERIFY(output.notes.isEmpty() && output.columns.isEmpty() && !output.isError);
}

void TestQelNetworkInspectors::headerNotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("status");
    // The value is split at commas, and the pieces are explained in their order, joined by "; ".
    // max-age=60 becomes "Fresh for 60 seconds", while s-maxage=30 has no wording of its own and
    // is repeated after "Directive: ".
    QTest::addRow("cache directives in order") << "Cache-Control: no-store, max-age=60, s-maxage=30"
                                               << Rows{{"cache-control", "no-store, max-age=60, s-maxage=30",
                                                        "Do not store the response; Fresh for 60 seconds; Directive: s-maxage=30"}}
                                               << "1 headers";
    // The piece between two commas that holds only a space is kept as an empty directive, which
    // leaves "Directive: " with nothing behind it. The max-age argument is copied without being
    // read as a number, so "abc" appears in the sentence.
    QTest::addRow("every directive") << "Cache-Control: no-cache,private, public ,must-revalidate,immutable, ,max-age=abc"
                                     << Rows{{"cache-control", "no-cache,private, public ,must-revalidate,immutable, ,max-age=abc",
                                              "Revalidate before reuse; Shared caches must not store; Shared caches may store; "
                                              "Do not serve stale without successful validation; Content is not expected to "
                                              "change while fresh; Directive: ; Fresh for abc seconds"}}
                                     << "1 headers";
    // Header names are compared and shown in lower case, but directives must match exactly.
    // No-Store and Max-Age=5 therefore get the general wording.
    QTest::addRow("directives keep their case") << "cache-control: No-Store, Max-Age=5"
                                                << Rows{{"cache-control", "No-Store, Max-Age=5", "Directive: No-Store; Directive: Max-Age=5"}}
                                                << "1 headers";
    // The name is not trimmed before the comparison. With its trailing space it is no longer
    // recognised as cache-control, so the value gets the general meaning instead of an explained
    // directive.
    QTest::addRow("space before the colon") << "Cache-Control : no-store"
                                            << Rows{{"cache-control ", "no-store", "Imported header value"}} << "1 headers";
    // Lines without a colon are skipped without an error. That is how a pasted start line drops
    // out, and why text with no header at all gives "0 headers".
    QTest::addRow("no colons") << "HTTP/1.1 200 OK\nno header here" << Rows{} << "0 headers";
    // The start line has no colon and is not counted, which leaves nine headers. Names come out in
    // lower case while values keep theirs, without the tab and space around them. A line that
    // starts with a colon still counts, under an empty name.
    QTest::addRow("every header") << "HTTP/1.1 301 Moved\r\nETag: \"AbC\"\r\nLast-Modified: Tue\r\nVARY: Accept\r\n"
                                     "Expires: 0\r\nLocation: /New\r\nRetry-After: 120\r\nContent-Type: text/html\r\n"
                                     "X-Custom:\tKeep Case \r\n: nameless"
                                  << Rows{{"etag", "\"AbC\"", "Entity validator; use If-None-Match to revalidate"},
                                          {"last-modified", "Tue", "Modification date; use If-Modified-Since"},
                                          {"vary", "Accept", "Cache key also depends on these request headers"},
                                          {"expires", "0", "Freshness expiry; Cache-Control max-age takes precedence"},
                                          {"location", "/New", "Redirect or created-resource target"},
                                          {"retry-after", "120", "Suggested retry delay or HTTP date"},
                                          {"content-type", "text/html", "Media type and optional charset"},
                                          {"x-custom", "Keep Case", "Imported header value"},
                                          {"", "nameless", "Imported header value"}}
                                  << "9 headers";
}

void TestQelNetworkInspectors::headerNotes()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QFETCH(QString, status);
    const QelWorkbenchOutput output = inspect(ToolKind::httpStatus, text, 1);
    QCOMPARE(output.rows, rows);
    QCOMPARE(output.status, status);
    QCOMPARE(output.columns, (QStringList{"Header", "Value", "Meaning"}));
    // Derived from the rows like the other tools' text, but with a middle dot between cells in
    // place of the colon.
    QCOMPARE(output.text, joined(rows, QStringLiteral(" \u00b7 ")));
    QVERIFY(output.notes.isEmpty() && !output.isError);
}

// Mode 1 reads the text as hex and mode 2 as Base64. Mode 0 takes it as text that may also be a
// lone file name, and other values take it as text only. The extra column is an optional file
// name, which supplies the extension hint.
void TestQelNetworkInspectors::mime_data()
{
    QTest::addColumn<qint64>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QStringList>("values"); // detected, evidence, hint, bytes
    QTest::addColumn<QString>("error");
    const QString heuristic = QStringLiteral("Text syntax / UTF-8 heuristic");
    const QString unknownMagic = QStringLiteral("Unknown magic bytes");
    const QString nameOnly = QStringLiteral("Filename extension only; no file bytes supplied");
    const QString pngMagic = QStringLiteral("Magic bytes: 89504e470d0a1a0a");
    const QString noError;
    // Nine bytes are inspected, but the evidence names only the eight that form the signature.
    // Spaces between the hex pairs are ignored.
    QTest::addRow("hex PNG") << qint64(1) << "89 50 4E 47 0D 0A 1A 0A 00" << ""
                             << QStringList{"image/png", pngMagic, "unknown", "9"} << noError;
    // The JPEG signature needs three bytes, so two are no match. The byte FF cannot occur in
    // UTF-8, which rules out text and leaves the general binary type.
    QTest::addRow("too short for JPEG") << qint64(1) << "FFD8" << "" << QStringList{"application/octet-stream", unknownMagic, "unknown", "2"}
                                        << noError;
    // This type is recognised by two marks, one in the first four bytes and one in bytes 9 to 12;
    // the four between them may vary. With one of those removed, as in the next row, the second
    // mark is out of place and the bytes pass as text.
    QTest::addRow("WEBP") << qint64(1) << "52494646 10000000 57454250" << ""
                          << QStringList{"image/webp", "RIFF / WEBP header", "unknown", "12"} << noError;
    QTest::addRow("WEBP one byte short") << qint64(1) << "52494646 100000 57454250" << ""
                                         << QStringList{"text/plain", heuristic, "unknown", "11"} << noError;
    // White space alone decodes to zero bytes. That is reported as plain text of length 0 and not
    // as an error.
    QTest::addRow("only white space") << qint64(1) << " \n " << "" << QStringList{"text/plain", heuristic, "unknown", "0"} << noError;
    // Content and name are judged separately: the bytes decide the detected type, and the
    // extension appears only as a hint, even when the two disagree.
    QTest::addRow("hint beside magic") << qint64(1) << "89504e470d0a1a0a" << "photo.jpg"
                                       << QStringList{"image/png", pngMagic, "image/jpeg", "8"} << noError;
    QTest::addRow("JSON") << qint64(0) << "{\"a\": 1,\n\"b\": [true]}" << ""
                          << QStringList{"application/json", heuristic, "unknown", "21"} << noError;
    QTest::addRow("XML after spaces") << qint64(0) << "   <?xml version=\"1.0\"?>\n<a>\n</a>" << ""
                                      << QStringList{"application/xml", heuristic, "unknown", "33"} << noError;
    // Without a hint, text that looks like a file name is typed by its extension. The byte count
    // is still that of the typed text, 10 characters here.
    QTest::addRow("file name") << qint64(0) << "report.pdf" << "" << QStringList{"application/pdf", nameOnly, "application/pdf", "10"}
                               << noError;
    QTest::addRow("file name in a folder") << qint64(0) << "docs/report.pdf" << ""
                                           << QStringList{"application/pdf", nameOnly, "application/pdf", "15"} << noError;
    // A space stops the text from being taken for a file name, so its content decides. The hint is
    // still derived from the extension at its end.
    QTest::addRow("name with a space") << qint64(0) << "my report.pdf" << ""
                                       << QStringList{"text/plain", heuristic, "application/pdf", "13"} << noError;
    QTest::addRow("no extension") << qint64(0) << "readme" << "" << QStringList{"text/plain", heuristic, "unknown", "6"} << noError;
    QTest::addRow("extension nobody knows") << qint64(0) << "notes.qbxnotatype" << ""
                                            << QStringList{"text/plain", heuristic, "unknown", "17"} << noError;
    // The signature is looked for in the text's own bytes before anything else, so typed text can
    // be detected as an image.
    QTest::addRow("text bytes first") << qint64(0) << "GIF89a" << "" << QStringList{"image/gif", "Magic bytes: 47494638", "unknown", "6"}
                                      << noError;
    // Once a file name is given as extra, the text is content and no longer a name. The detection
    // falls back to plain text, and the hint comes from photo.jpg.
    QTest::addRow("hint given, text is bytes") << qint64(0) << "report.pdf" << "photo.jpg"
                                               << QStringList{"text/plain", heuristic, "image/jpeg", "10"} << noError;
    QTest::addRow("other modes read text, not names") << qint64(5) << "report.pdf" << ""
                                                      << QStringList{"text/plain", heuristic, "unknown", "10"} << noError;
    // Three characters, but five bytes in UTF-8: 2 + 1 + 2. The count is of bytes.
    QTest::addRow("UTF-8 length") << qint64(0) << "\u00e9t\u00e9" << "" << QStringList{"text/plain", heuristic, "unknown", "5"}
                                  << noError;
    // Four Base64 characters decode to the three bytes 1f 8b 08, of which the first two are the
    // signature.
    QTest::addRow("Base64 gzip") << qint64(2) << "H4sI" << "" << QStringList{"application/gzip", "Magic bytes: 1f8b", "unknown", "3"}
                                 << noError;
    // The underscore belongs to the URL-safe alphabet and stands for 63. Six characters carry 36
    // bits, so they decode to the four bytes ff d8 ff e0 with four zero bits left over, and the
    // missing "==" is no error.
    QTest::addRow("URL-safe Base64 without padding") << qint64(2) << "_9j_4A" << "x.pdf"
                                                     << QStringList{"image/jpeg", "Magic bytes: ffd8ff", "application/pdf", "4"}
                                                     << noError;
    // Three digits leave a half byte. The input is refused as a whole instead of being padded or
    // cut to one byte.
    QTest::addRow("odd hex") << qint64(1) << "ABC" << "" << QStringList{} << "Enter pairs of hex bytes.";
    QTest::addRow("not hex") << qint64(1) << "zz" << "" << QStringList{} << "Enter pairs of hex bytes.";
    QTest::addRow("not Base64") << qint64(2) << "!!!" << "" << QStringList{} << "Invalid Base64 bytes.";
}

void TestQelNetworkInspectors::mime()
{
    QFETCH(qint64, mode);
    QFETCH(QString, text);
    QFETCH(QString, extra);
    QFETCH(QStringList, values);
    QFETCH(QString, error);
    // Mode chooses how the text is decoded, and extra carries the file name for the hint.
    const QelWorkbenchOutput output = inspect(ToolKind::mime, text, mode, extra);
    if (isFailure(output, error))
        return;
    const QStringList titles = {"Detected Content-Type", "Evidence", "Extension hint", "Bytes inspected"};
    Rows rows;
    // Pairs the titles with the expected values by position, so the order of the values column
    // must follow the titles above.
    for (qsizetype i = 0; i < titles.size(); ++i)
        rows.append({titles[i], values.value(i)});
    QCOMPARE(output.rows, rows);
    QCOMPARE(output.columns, (QStringList{"Property", "Value"}));
    QCOMPARE(output.status, QStringLiteral("MIME inspection"));
    QCOMPARE(output.text, joined(rows, QStringLiteral(": ")));
    QCOMPARE(output.notes,
             QStringList{"Heuristic detection; an extension or magic signature does not prove a file is safe."});
}

// Signatures are given as lower-case hex, because the test also compares them with the evidence
// text, which is written in lower case.
void TestQelNetworkInspectors::magicSignatures_data()
{
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("type");
    QTest::addRow("png") << "89504e470d0a1a0a" << "image/png";
    QTest::addRow("jpeg") << "ffd8ff" << "image/jpeg";
    QTest::addRow("gif") << "47494638" << "image/gif";
    QTest::addRow("pdf") << "255044462d" << "application/pdf";
    QTest::addRow("zip") << "504b0304" << "application/zip";
    QTest::addRow("gzip") << "1f8b" << "application/gzip";
    QTest::addRow("7z") << "377abcaf271c" << "application/x-7z-compressed";
    QTest::addRow("sqlite") << "53514c69746520666f726d61742033" << "application/vnd.sqlite3";
    QTest::addRow("elf") << "7f454c46" << "application/x-executable";
    QTest::addRow("wasm") << "0061736d" << "application/wasm";
    QTest::addRow("tiff little-endian") << "49492a00" << "image/tiff";
    QTest::addRow("tiff big-endian") << "4d4d002a" << "image/tiff";
}

void TestQelNetworkInspectors::magicSignatures()
{
    QFETCH(QString, signature);
    QFETCH(QString, type);
    // Followed by bytes that alone would read as JSON text.
    const QelWorkbenchOutput output = inspect(ToolKind::mime, signature.toUpper() + "7b7d", 1);
    // The input was in upper case and had two more bytes, 7b 7d, behind the signature. Those are
    // the JSON text {}, so this also shows that a signature takes precedence over the guess from
    // text syntax.
    QCOMPARE(output.rows.value(0), (QStringList{"Detected Content-Type", type}));
    // The evidence repeats the signature alone, in lower case and without the bytes that follow
    // it.
    QCOMPARE(output.rows.value(1), (QStringList{"Evidence", "Magic bytes: " + signature}));
    // One byte short is no match.
    const QelWorkbenchOutput shorter = inspect(ToolKind::mime, signature.chopped(2), 1);
    // Removing two hex digits takes away one whole byte, so the input stays valid hex and a
    // missing match is the only change. Just the type is ruled out, since what is reported instead
    // depends on the remaining bytes: ffd8 is binary, while other remainders may pass as text.
    QVERIFY(shorter.rows.value(0).value(1) != type);
}

// Provides a main function with a QCoreApplication and no graphical one, so the tests run without
// a display. The moc include after it is needed because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestQelNetworkInspectors)
#include "tst_QelNetworkInspectors.moc"
