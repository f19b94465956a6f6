/*
 * Checks the IP and CIDR report from the typed text to its finished rows. A report is flattened
 * into one string of "key=value" parts, so an expectation fixes not only the values but also the
 * order of the rows and which of them are absent. Rejected input must give an error with an exact
 * message. Address counts are tested separately as well, because IPv6 takes them beyond 64-bit
 * integers.
 */
#include "Engines/Network/IPCIDRInspector.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Reads the first section only and expects it to hold rows: first() needs a list that is not
// empty, and std::get throws if the content is of another kind.
QString rowsText(const PasteReport &report)
{
    QStringList parts;
    for (const PasteRow &row : std::get<PasteSection::Rows>(report.sections.first().content).rows)
        parts.append(row.key + u'=' + row.value);
    return parts.join(u'|');
}

} // namespace

class tst_IPCIDRInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reports_data();
    void reports();
    void failures_data();
    void failures();
    void powersOfTwo();
};

void tst_IPCIDRInspector::reports_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rows");

    // The prefix leaves 6 host bits, so blocks are 64 addresses wide and 77 falls into the one
    // from 64 to 127. The network and broadcast addresses are not usable, which leaves 62.
    QTest::addRow("ipv4 /26")
        << u"192.168.1.77/26"_s
        << u"Family=IPv4|Address=192.168.1.77|Subnet=192.168.1.64/26|Prefix length=26|Mask=255.255.255.192|"
           "First address=192.168.1.64|Last address=192.168.1.127|IP count=64|Wildcard mask=0.0.0.63|"
           "Broadcast=192.168.1.127|Usable hosts=62|Host range=192.168.1.65 \u2013 192.168.1.126"_s;
    // A missing prefix is read as 32. A single address has no broadcast address and no host range,
    // so those two rows are absent.
    QTest::addRow("host without prefix")
        << u"10.0.0.1"_s
        << u"Family=IPv4|Address=10.0.0.1|Subnet=10.0.0.1/32|Prefix length=32|Mask=255.255.255.255|"
           "First address=10.0.0.1|Last address=10.0.0.1|IP count=1|Wildcard mask=0.0.0.0|Usable hosts=1 (host route)"_s;
    // With one host bit both addresses count as hosts, so nothing is subtracted from the 2.
    QTest::addRow("point to point")
        << u"10.0.0.0/31"_s
        << u"Family=IPv4|Address=10.0.0.0|Subnet=10.0.0.0/31|Prefix length=31|Mask=255.255.255.254|"
           "First address=10.0.0.0|Last address=10.0.0.1|IP count=2|Wildcard mask=0.0.0.1|"
           "Usable hosts=2 (point-to-point)"_s;
    // The count is 2 to the power of 32, one more than an unsigned 32-bit integer can hold.
    QTest::addRow("everything")
        << u"0.0.0.0/0"_s
        << u"Family=IPv4|Address=0.0.0.0|Subnet=0.0.0.0/0|Prefix length=0|Mask=0.0.0.0|First address=0.0.0.0|"
           "Last address=255.255.255.255|IP count=4294967296|Wildcard mask=255.255.255.255|"
           "Broadcast=255.255.255.255|Usable hosts=4294967294|Host range=0.0.0.1 \u2013 255.255.255.254"_s;
    // Leading zeros do not make the prefix octal, and it is shown as 8.
    QTest::addRow("leading zeros in the prefix")
        << u"10.0.0.0/008"_s
        << u"Family=IPv4|Address=10.0.0.0|Subnet=10.0.0.0/8|Prefix length=8|Mask=255.0.0.0|First address=10.0.0.0|"
           "Last address=10.255.255.255|IP count=16777216|Wildcard mask=0.255.255.255|Broadcast=10.255.255.255|"
           "Usable hosts=16777214|Host range=10.0.0.1 \u2013 10.255.255.254"_s;
    // The 64 host bits give 2 to the power of 64, one more than an unsigned 64-bit integer can
    // hold. The wildcard and host rows exist for IPv4 only.
    QTest::addRow("ipv6 /64")
        << u"2001:db8::1/64"_s
        << u"Family=IPv6|Address=2001:db8::1|Subnet=2001:db8::/64|Prefix length=64|Mask=ffff:ffff:ffff:ffff::|"
           "First address=2001:db8::|Last address=2001:db8::ffff:ffff:ffff:ffff|IP count=18446744073709551616|"
           "Broadcast=None in IPv6"_s;
    // Letters become lower case and the longest run of zero groups is shortened.
    QTest::addRow("ipv6 canonical form")
        << u"2001:DB8:0:0::1"_s
        << u"Family=IPv6|Address=2001:db8::1|Subnet=2001:db8::1/128|Prefix length=128|"
           "Mask=ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff|First address=2001:db8::1|Last address=2001:db8::1|"
           "IP count=1|Broadcast=None in IPv6"_s;
    // python3 ipaddress.ip_interface("fe80::1%en0/64"): network fe80::/64, ip.scope_id "en0".
    QTest::addRow("ipv6 with a zone")
        << u"fe80::1%en0/64"_s
        << u"Family=IPv6|Address=fe80::1|Subnet=fe80::/64|Zone=en0|Prefix length=64|Mask=ffff:ffff:ffff:ffff::|"
           "First address=fe80::|Last address=fe80::ffff:ffff:ffff:ffff|IP count=18446744073709551616|"
           "Broadcast=None in IPv6"_s;
    // A mapped address has 96 bits in front of its IPv4 part, so /120 matches an IPv4 /24 and
    // leaves 256 addresses. Addresses keep the dotted tail, but the mask is written in
    // hexadecimal.
    QTest::addRow("mapped ipv4 tail")
        << u"::ffff:10.0.0.1/120"_s
        << u"Family=IPv6|Address=::ffff:10.0.0.1|Subnet=::ffff:10.0.0.0/120|Prefix length=120|"
           "Mask=ffff:ffff:ffff:ffff:ffff:ffff:ffff:ff00|First address=::ffff:10.0.0.0|"
           "Last address=::ffff:10.0.0.255|IP count=256|Broadcast=None in IPv6"_s;
}

void tst_IPCIDRInspector::reports()
{
    QFETCH(QString, text);
    const auto report = ipCIDRReport(text);
    // error() is read only when the report has failed; otherwise the message is empty.
    QVERIFY2(report, qPrintable(report ? QString() : report.error().message));
    QCOMPARE(report->label, u"IP / CIDR"_s);
    QCOMPARE(report->tone, PasteTone::info);
    QVERIFY(report->highlights.isEmpty());
    QCOMPARE(report->sections.size(), 1);
    QCOMPARE(report->sections.first().title, u"Subnet"_s);
    QTEST(rowsText(*report), "rows");
    // Index 2 is the Subnet row, after Family and Address. A row added in front of it would shift
    // this check.
    QCOMPARE(u"Subnet="_s + report->summary, rowsText(*report).split(u'|')[2]);
}

void tst_IPCIDRInspector::failures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString prefix32 = u"CIDR prefix must be between 0 and 32."_s;
    QTest::addRow("prefix too long") << u"10.0.0.0/33"_s << prefix32;
    // Many number parsers accept a sign or a leading space, but here only digits make a prefix.
    QTest::addRow("sign") << u"10.0.0.0/+8"_s << prefix32;
    QTest::addRow("space") << u"10.0.0.0/ 8"_s << prefix32;
    QTest::addRow("decimal") << u"10.0.0.0/8.0"_s << prefix32;
    QTest::addRow("empty prefix") << u"10.0.0.0/"_s << prefix32;
    // A number too large for an integer must get the range message and not wrap round to a valid
    // prefix.
    QTest::addRow("huge prefix") << u"10.0.0.0/99999999999999999999999"_s << prefix32;
    QTest::addRow("ipv6 prefix") << u"::1/129"_s << u"CIDR prefix must be between 0 and 128."_s;
    QTest::addRow("leading zero octet") << u"010.1.1.1"_s << u"Invalid IP address."_s;
    QTest::addRow("two slashes") << u"10.0.0.0/8/9"_s << u"Use an IPv4 or IPv6 address with an optional CIDR prefix."_s;
    QTest::addRow("no address") << u"/8"_s << u"Invalid IP address."_s;
    QTest::addRow("truncated") << u"10.0.0"_s << u"Invalid IP address."_s;
    QTest::addRow("surrounding space") << u" 10.0.0.1"_s << u"Invalid IP address."_s;
    QTest::addRow("empty zone") << u"fe80::1%/64"_s << u"Put an interface after \u201c%\u201d, e.g. fe80::1%eth0."_s;
    QTest::addRow("zone on IPv4") << u"10.0.0.1%eth0"_s << u"Invalid IP address."_s;
    // The literal keeps its full length, so the text after the NUL is part of the input. A parser
    // that stopped at the NUL would accept the address.
    QTest::addRow("embedded nul") << u"10.0.0.1\u0000junk"_s << u"Invalid IP address."_s;
    QTest::addRow("empty") << QString() << u"Invalid IP address."_s;
}

void tst_IPCIDRInspector::failures()
{
    QFETCH(QString, text);
    const auto report = ipCIDRReport(text);
    // This has to hold before error() may be read.
    QVERIFY(!report);
    QTEST(report.error().message, "message");
}

void tst_IPCIDRInspector::powersOfTwo()
{
    QCOMPARE(IPCIDR::powerOfTwoText(0), u"1"_s);
    QCOMPARE(IPCIDR::powerOfTwoText(10), u"1024"_s);
    // A number of 39 digits fits no built-in 64-bit type, hence the result as text.
    QCOMPARE(IPCIDR::powerOfTwoText(128), u"340282366920938463463374607431768211456"_s);
    // Without network bits all 128 bits count, so the same number has to come out of a full
    // report.
    const auto everything = ipCIDRReport(u"::/0"_s);
    QVERIFY(everything);
    QVERIFY(rowsText(*everything).contains(u"IP count=340282366920938463463374607431768211456"_s));
}

QTEST_APPLESS_MAIN(tst_IPCIDRInspector)
#include "tst_IPCIDRInspector.moc"
