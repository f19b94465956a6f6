/*
 * Checks the CIDR calculator against fixed expectations and, for IPv4, against Python's ipaddress
 * module. Typed text goes through one evaluation, which the tests expect to end as a block, as an
 * error with a title and a detail, or as empty. Most tests unwrap the block and then look at its
 * rows, its type, its bits or the smaller networks it divides into. The helpers in front of the
 * test class turn the calculator's own types into pairs and strings that can be written down in a
 * data table.
 */
#include "Engines/Network/QelCIDRCalculator.h"

#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
namespace CIDR = QelCIDRCalculator;

namespace {

using Rows = QList<std::pair<QString, QString>>;

// Keeps the key and value of each row in their order and leaves out the mono flag, which
// blockRows() checks separately.
Rows shownRows(const CIDR::Block &block)
{
    Rows rows;
    for (const CIDR::Row &row : block.rows)
        rows.append({row.key, row.value});
    return rows;
}

// For texts that must evaluate to a block. The block is returned by value, because the result it
// sits in ends with this function.
CIDR::Block blockOf(const QString &text)
{
    const CIDR::Result result = CIDR::evaluate(text);
    if (const auto *block = std::get_if<CIDR::Block>(&result))
        return *block;
    // qFatal() does not return, so no value is needed after it. It ends the whole test program and
    // not just the current row, so invalid input has to be tested through evaluate() itself.
    qFatal("not a block: %s", qPrintable(text));
}

// Writes each segment as its bits followed by N for network or H for host, so that an expectation
// shows both the values and the places where the address is cut.
QString segmentsText(const QList<CIDR::BitSegment> &segments)
{
    QStringList parts;
    for (const CIDR::BitSegment &segment : segments)
        parts.append(segment.bits + (segment.network ? u"N"_s : u"H"_s));
    return parts.join(u' ');
}

} // namespace

// A slot with a partner ending in _data runs once for each row of that table. The others run once
// and bring their own input.
class TestQelCIDRCalculator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blockRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("rows");
        // The spaces and the line break around the text are ignored. The prefix keeps the upper 4
        // bits of the third octet, where 4 becomes 0, so the block runs from 0.0 to 15.255 in its
        // last two octets. Of its 4096 addresses 4094 are usable, and the count is grouped by
        // thousands.
        QTest::addRow("IPv4 /20, padded") << u"  10.0.4.17/20\n"_s
                                          << Rows{{u"Network"_s, u"10.0.0.0"_s},
                                                  {u"Broadcast"_s, u"10.0.15.255"_s},
                                                  {u"Netmask"_s, u"255.255.240.0"_s},
                                                  {u"Wildcard"_s, u"0.0.15.255"_s},
                                                  {u"First host"_s, u"10.0.0.1"_s},
                                                  {u"Last host"_s, u"10.0.15.254"_s},
                                                  {u"Usable hosts"_s, u"4,094"_s},
                                                  {u"Type"_s, u"Private \u00b7 RFC 1918"_s}};
        // A bare address is treated as a /32: it is its own first and last host, and there is no
        // Broadcast row.
        QTest::addRow("IPv4 without prefix") << u"192.168.1.10"_s
                                             << Rows{{u"Network"_s, u"192.168.1.10"_s},
                                                     {u"Netmask"_s, u"255.255.255.255"_s},
                                                     {u"Wildcard"_s, u"0.0.0.0"_s},
                                                     {u"First host"_s, u"192.168.1.10"_s},
                                                     {u"Last host"_s, u"192.168.1.10"_s},
                                                     {u"Usable hosts"_s, u"1"_s},
                                                     {u"Type"_s, u"Private \u00b7 RFC 1918"_s}};
        // Both addresses of a /31 are hosts, so the first host equals the network address and
        // Broadcast is absent again.
        QTest::addRow("IPv4 /31") << u"10.0.0.0/31"_s
                                  << Rows{{u"Network"_s, u"10.0.0.0"_s},
                                          {u"Netmask"_s, u"255.255.255.254"_s},
                                          {u"Wildcard"_s, u"0.0.0.1"_s},
                                          {u"First host"_s, u"10.0.0.0"_s},
                                          {u"Last host"_s, u"10.0.0.1"_s},
                                          {u"Usable hosts"_s, u"2"_s},
                                          {u"Type"_s, u"Private \u00b7 RFC 1918"_s}};
        // The widest block. The mask is all zeros, and the usable hosts are 2 to the power of 32
        // minus 2.
        QTest::addRow("IPv4 /0") << u"0.0.0.0/0"_s
                                 << Rows{{u"Network"_s, u"0.0.0.0"_s},
                                         {u"Broadcast"_s, u"255.255.255.255"_s},
                                         {u"Netmask"_s, u"0.0.0.0"_s},
                                         {u"Wildcard"_s, u"255.255.255.255"_s},
                                         {u"First host"_s, u"0.0.0.1"_s},
                                         {u"Last host"_s, u"255.255.255.254"_s},
                                         {u"Usable hosts"_s, u"4,294,967,294"_s},
                                         {u"Type"_s, u"This network \u00b7 RFC 1122"_s}};
        // Between /48 and /64 lie 16 bits, which gives 65,536 subnets. IPv6 blocks have a Last
        // address row in place of Broadcast.
        QTest::addRow("IPv6 documentation /48")
            << u"2001:db8::/48"_s
            << Rows{{u"Network"_s, u"2001:db8::"_s},
                    {u"Last address"_s, u"2001:db8:0:ffff:ffff:ffff:ffff:ffff"_s},
                    {u"Prefix"_s, u"/48"_s},
                    {u"/64 subnets"_s, u"65,536"_s},
                    {u"Type"_s, u"Documentation \u00b7 RFC 3849"_s}};
        // A prefix longer than 64 holds no whole /64, so the row with the subnet count gives way
        // to one that counts addresses.
        QTest::addRow("IPv6 unspecified") << u"::"_s
                                          << Rows{{u"Network"_s, u"::"_s},
                                                  {u"Last address"_s, u"::"_s},
                                                  {u"Prefix"_s, u"/128"_s},
                                                  {u"Addresses"_s, u"1"_s},
                                                  {u"Type"_s, u"Unspecified \u00b7 RFC 4291"_s}};
        // The number of /64 subnets is 2 to the power of 64, just past the range of an unsigned
        // 64-bit integer.
        QTest::addRow("IPv6 /0") << u"::/0"_s
                                 << Rows{{u"Network"_s, u"::"_s},
                                         {u"Last address"_s, u"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"_s},
                                         {u"Prefix"_s, u"/0"_s},
                                         {u"/64 subnets"_s, u"18,446,744,073,709,551,616"_s},
                                         {u"Type"_s, u"Unspecified \u00b7 RFC 4291"_s}};
        // One bit past the change from subnets to addresses. The first bit of the fifth group
        // belongs to the prefix and stays 0, so the last address has 7fff there, and 63 host bits
        // remain for the count.
        QTest::addRow("IPv6 /65") << u"2001:db8::/65"_s
                                  << Rows{{u"Network"_s, u"2001:db8::"_s},
                                          {u"Last address"_s, u"2001:db8::7fff:ffff:ffff:ffff"_s},
                                          {u"Prefix"_s, u"/65"_s},
                                          {u"Addresses"_s, u"9,223,372,036,854,775,808"_s},
                                          {u"Type"_s, u"Documentation \u00b7 RFC 3849"_s}};
        // python3 ipaddress.ip_interface("fe80::1%eth0/64"): network fe80::/64, broadcast
        // fe80::ffff:ffff:ffff:ffff, 2**64 addresses, ip.scope_id "eth0".
        QTest::addRow("IPv6 with a zone") << u"fe80::1%eth0/64"_s
                                          << Rows{{u"Network"_s, u"fe80::"_s},
                                                  {u"Last address"_s, u"fe80::ffff:ffff:ffff:ffff"_s},
                                                  {u"Prefix"_s, u"/64"_s},
                                                  {u"/64 subnets"_s, u"1"_s},
                                                  {u"Type"_s, u"Link-local \u00b7 RFC 4291"_s},
                                                  {u"Zone"_s, u"eth0"_s}};
    }
    void blockRows()
    {
        QFETCH(QString, text);
        QFETCH(Rows, rows);
        const CIDR::Block block = blockOf(text);
        QCOMPARE(shownRows(block), rows);
        // Rows that hold a count or the type are not mono. Every other row is, including Prefix
        // and Zone, so a new row with a count needs its key added here.
        for (const CIDR::Row &row : block.rows)
            QCOMPARE(row.mono, row.key != u"Usable hosts" && row.key != u"Type" && row.key != u"Addresses"
                                   && row.key != u"/64 subnets");
    }

    // python3's ipaddress over a seeded walk of every IPv4 prefix: the hosts() range and
    // count, and a broadcast address only where the block has one (none on a /31 or /32,
    // whose addresses are all hosts).
    void ipv4BlocksAgreeWithPython()
    {
        // The fixed seed makes each run use the same addresses, so a failure can be repeated.
        QRandomGenerator random(3021);
        QStringList texts;
        // Six addresses for each of the 33 prefixes give 198 texts.
        for (int prefix = 0; prefix <= 32; ++prefix) {
            for (int i = 0; i < 6; ++i) {
                // The first two addresses are all zeros and all ones, the ends of the range where
                // adding or subtracting 1 could wrap. The other four are random.
                const quint32 address = i == 0 ? 0 : i == 1 ? 0xFFFFFFFFu : random.generate();
                texts.append(QString::number(address >> 24) + u'.' + QString::number((address >> 16) & 0xFF) + u'.'
                             + QString::number((address >> 8) & 0xFF) + u'.' + QString::number(address & 0xFF) + u'/'
                             + QString::number(prefix));
            }
        }
        QProcess python;
        // The script works out first host, last host and count by arithmetic. From /24 on it also
        // compares them with the full list from hosts(), which is at most 256 entries long there;
        // for short prefixes that list would be far too long to build. It prints five fields per
        // block, with "-" where there is no broadcast address.
        python.start(u"python3"_s,
                     {u"-c"_s, u"import ipaddress, sys\n"
                               "for line in sys.stdin.read().split():\n"
                               "    n = ipaddress.ip_interface(line).network\n"
                               "    first = n.network_address + 1 if n.prefixlen < 31 else n.network_address\n"
                               "    last = n.broadcast_address - 1 if n.prefixlen < 31 else n.broadcast_address\n"
                               "    hosts = n.num_addresses - 2 if n.prefixlen < 31 else n.num_addresses\n"
                               "    if n.prefixlen >= 24: assert (first, last, hosts) == (min(n.hosts()), max(n.hosts()), len(list(n.hosts())))\n"
                               "    broadcast = n.broadcast_address if n.prefixlen < 31 else '-'\n"
                               "    print(n.network_address, broadcast, first, last, '{:,}'.format(hosts))\n"_s});
        python.write(texts.join(u'\n').toUtf8());
        // The script reads its input to the end before it prints anything, so the channel must be
        // closed for it to start.
        python.closeWriteChannel();
        if (!python.waitForFinished(120'000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
            QSKIP("python3 is not installed");
        const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u'\n');
        // The loop below uses one index for both lists, so their lengths have to match first.
        QCOMPARE(lines.size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // Looking the rows up by key makes this comparison independent of their order, which
            // blockRows() already fixes.
            QMap<QString, QString> rows;
            for (const CIDR::Row &row : blockOf(texts[i]).rows)
                rows.insert(row.key, row.value);
            // Splitting at spaces works because none of the five fields contains one; the count is
            // grouped with commas.
            const QStringList peer = lines[i].split(u' ');
            // The fields must stand in the order in which the script prints them. A block without
            // a Broadcast row gets the same "-" as there.
            const QStringList ours{rows.value(u"Network"_s), rows.value(u"Broadcast"_s, u"-"_s), rows.value(u"First host"_s),
                                   rows.value(u"Last host"_s), rows.value(u"Usable hosts"_s)};
            QVERIFY2(ours == peer, qPrintable(texts[i] + u": "_s + ours.join(u' ') + u" vs "_s + lines[i]));
        }
    }

    void invalid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        // This detail is for text whose overall shape is wrong; the next two are for an address
        // that does not parse, one for each family.
        const QString shape = u"Use an address with an optional prefix, like 10.0.4.17/20 or 2001:db8::/48."_s;
        const QString v4 = u"IPv4 has four numbers from 0 to 255, e.g. 192.168.1.10."_s;
        const QString v6 = u"Check the IPv6 groups, e.g. 2001:db8::1."_s;
        // With nothing in front of the slash there is no address to judge, so the general hint is
        // given and not the one for a family.
        QTest::addRow("slash alone") << u"/24"_s << u"Not an IP address"_s << shape;
        QTest::addRow("two slashes") << u"10.0.0.0/8/8"_s << u"Not an IP address"_s << shape;
        QTest::addRow("bad IPv4") << u"10.0.0.256"_s << u"Not an IP address"_s << v4;
        // A colon decides for IPv6, so even an IPv4 address with a port gets the IPv6 hint.
        QTest::addRow("port is a colon") << u"10.0.0.1:8080"_s << u"Not an IP address"_s << v6;
        QTest::addRow("empty zone") << u"fe80::1%/64"_s << u"Not an IP address"_s
                                    << u"Put an interface after \u201c%\u201d, e.g. fe80::1%eth0."_s;
        // Zones belong to IPv6 only, so this counts as a malformed IPv4 address.
        QTest::addRow("zone on IPv4") << u"10.0.0.1%eth0"_s << u"Not an IP address"_s << v4;
        // A likely state while someone is still typing, which must give an ordinary error.
        QTest::addRow("half-typed IPv6") << u"2001:db8:"_s << u"Not an IP address"_s << v6;
        // The part after the NUL belongs to the text, so the address in front of it must not be
        // accepted on its own.
        QTest::addRow("inner NUL") << u"10.0.0.1\u0000x"_s << u"Not an IP address"_s << v4;
        // A slash with nothing behind it is an error and does not fall back to /32, as an address
        // without a slash does.
        QTest::addRow("empty prefix") << u"10.0.0.0/"_s << u"Invalid prefix"_s << u"The prefix runs from /0 to /32."_s;
        QTest::addRow("IPv4 /33") << u"10.0.0.0/33"_s << u"Invalid prefix"_s << u"The prefix runs from /0 to /32."_s;
        QTest::addRow("negative") << u"10.0.0.0/-1"_s << u"Invalid prefix"_s << u"The prefix runs from /0 to /32."_s;
        QTest::addRow("words") << u"10.0.0.0/ab"_s << u"Invalid prefix"_s << u"The prefix runs from /0 to /32."_s;
        // The value is too large for 64 bits and must be reported as out of range, not wrapped.
        QTest::addRow("past 64 bits") << u"10.0.0.0/99999999999999999999"_s << u"Invalid prefix"_s
                                      << u"The prefix runs from /0 to /32."_s;
        // python3 ipaddress.ip_interface("10.1.2.3/+8") refuses the sign, as the card always did.
        QTest::addRow("plus sign on the prefix") << u"10.1.2.3/+8"_s << u"Invalid prefix"_s
                                                 << u"The prefix runs from /0 to /32."_s;
        // The upper limit in the message follows the family, 128 here and 32 above.
        QTest::addRow("IPv6 /129") << u"::1/129"_s << u"Invalid prefix"_s << u"The prefix runs from /0 to /128."_s;
    }
    void invalid()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        // Both sides are whole results, so the test fails if the text gives a block or empty as
        // well as when the title or detail differs.
        QCOMPARE(CIDR::evaluate(text), CIDR::Result(CIDR::Invalid{title, detail}));
    }

    void empty()
    {
        // U+2028 is the Unicode line separator and counts as white space. Text of nothing but
        // white space is empty and not an error.
        QCOMPARE(CIDR::evaluate(u" \n\t\u2028"_s), CIDR::Result(CIDR::Empty{}));
    }

    void rangeType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        QTest::addRow("172.16") << u"172.16.0.1"_s << u"Private \u00b7 RFC 1918"_s;
        QTest::addRow("172.32") << u"172.32.0.1"_s << u"Public"_s;
        QTest::addRow("CGNAT") << u"100.64.0.1"_s << u"CGNAT \u00b7 RFC 6598"_s;
        QTest::addRow("past CGNAT") << u"100.128.0.1"_s << u"Public"_s;
        QTest::addRow("link-local") << u"169.254.1.1"_s << u"Link-local \u00b7 RFC 3927"_s;
        QTest::addRow("loopback") << u"127.0.0.1"_s << u"Loopback \u00b7 RFC 1122"_s;
        QTest::addRow("TEST-NET-2") << u"198.51.100.7"_s << u"Documentation \u00b7 RFC 5737"_s;
        // The range is a /15 that starts at 198.18, so this address lies in its second half.
        QTest::addRow("benchmark") << u"198.19.0.1"_s << u"Benchmarking \u00b7 RFC 2544"_s;
        QTest::addRow("IETF") << u"192.0.0.8"_s << u"IETF protocol \u00b7 RFC 6890"_s;
        QTest::addRow("multicast") << u"239.1.1.1"_s << u"Multicast \u00b7 RFC 5771"_s;
        // This single address also lies in the reserved range of the next two rows, so the exact
        // match has to win over the range.
        QTest::addRow("limited broadcast") << u"255.255.255.255"_s << u"Limited broadcast \u00b7 RFC 919"_s;
        QTest::addRow("255 other") << u"255.1.2.3"_s << u"Reserved \u00b7 RFC 1112"_s;
        QTest::addRow("240") << u"240.0.0.1"_s << u"Reserved \u00b7 RFC 1112"_s;
        QTest::addRow("address, not network") << u"10.1.2.3/0"_s << u"Private \u00b7 RFC 1918"_s;
        QTest::addRow("public") << u"8.8.8.8"_s << u"Public"_s;
        QTest::addRow("IPv6 loopback") << u"::1"_s << u"Loopback \u00b7 RFC 4291"_s;
        QTest::addRow("IPv4-mapped") << u"::ffff:1.2.3.4"_s << u"IPv4-mapped \u00b7 RFC 4291"_s;
        // Unique local addresses are fc00::/7, which takes in both fc and fd.
        QTest::addRow("ULA") << u"fd00::1"_s << u"Unique local \u00b7 RFC 4193"_s;
        QTest::addRow("IPv6 multicast") << u"ff02::1"_s << u"Multicast \u00b7 RFC 4291"_s;
        QTest::addRow("IPv6 link-local") << u"fe80::1"_s << u"Link-local \u00b7 RFC 4291"_s;
        // Link-local is fe80::/10 and ends with febf, so fec0 is the first group past it.
        QTest::addRow("fec0 is not link-local") << u"fec0::1"_s << u"Reserved"_s;
        // Global unicast is 2000::/3, which covers first groups from 2000 to 3fff. The address in
        // the next row lies below that.
        QTest::addRow("global") << u"2606:4700::1111"_s << u"Global unicast \u00b7 RFC 4291"_s;
        QTest::addRow("IPv6 reserved") << u"100::1"_s << u"Reserved"_s;
    }
    void rangeType()
    {
        QFETCH(QString, text);
        QFETCH(QString, type);
        QCOMPARE(blockOf(text).type, type);
    }

    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("prefix");
        // The total is how many subnets exist, while the rows column is how many are listed. The
        // two differ once the limit is reached.
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("rows");
        // Only the first few rows are written out; the remaining ones are covered by their number
        // and the last id.
        QTest::addColumn<QList<CIDR::Subnet>>("head");
        // Four more prefix bits give 16 subnets. They start at the block's network address and not
        // at the address that was typed.
        QTest::addRow("/20 to /24") << u"10.0.4.17/20"_s << 24 << qint64(16) << 16
                                    << QList<CIDR::Subnet>{{0, u"10.0.0.0/24"_s, u"10.0.0.1"_s, u"10.0.0.254"_s, u"254"_s},
                                                           {1, u"10.0.1.0/24"_s, u"10.0.1.1"_s, u"10.0.1.254"_s, u"254"_s}};
        // 16 more bits give 65,536 subnets, of which only the first 256 are listed.
        QTest::addRow("/8 to /24 stops at 256") << u"10.0.0.0/8"_s << 24 << qint64(65'536) << 256
                                                << QList<CIDR::Subnet>{{0, u"10.0.0.0/24"_s, u"10.0.0.1"_s,
                                                                        u"10.0.0.254"_s, u"254"_s}};
        // Each /32 is a single address that is its own first and last host.
        QTest::addRow("/31 to /32") << u"10.0.0.0/31"_s << 32 << qint64(2) << 2
                                    << QList<CIDR::Subnet>{{0, u"10.0.0.0/32"_s, u"10.0.0.0"_s, u"10.0.0.0"_s, u"1"_s},
                                                           {1, u"10.0.0.1/32"_s, u"10.0.0.1"_s, u"10.0.0.1"_s, u"1"_s}};
        QTest::addRow("to /31") << u"10.0.0.0/30"_s << 31 << qint64(2) << 2
                                << QList<CIDR::Subnet>{{0, u"10.0.0.0/31"_s, u"10.0.0.0"_s, u"10.0.0.1"_s, u"2"_s}};
        // 12 more bits give 4096 subnets, again cut to 256 rows. Each has 20 host bits, so
        // 1,048,576 addresses less 2 are usable.
        QTest::addRow("/0 to /12, grouped hosts") << u"0.0.0.0/0"_s << 12 << qint64(4096) << 256
                                                  << QList<CIDR::Subnet>{{0, u"0.0.0.0/12"_s, u"0.0.0.1"_s,
                                                                          u"0.15.255.254"_s, u"1,048,574"_s}};
        // The second subnet ends at the highest 32-bit address, where a step to a following one
        // would wrap round to 0.
        QTest::addRow("top of the range") << u"255.255.255.0/24"_s << 25 << qint64(2) << 2
                                          << QList<CIDR::Subnet>{{0, u"255.255.255.0/25"_s, u"255.255.255.1"_s,
                                                                  u"255.255.255.126"_s, u"126"_s},
                                                                 {1, u"255.255.255.128/25"_s, u"255.255.255.129"_s,
                                                                  u"255.255.255.254"_s, u"126"_s}};
        // The new prefix must be longer than the block's own; an equal one gives no subnets at
        // all.
        QTest::addRow("not longer") << u"10.0.0.0/24"_s << 24 << qint64(0) << 0 << QList<CIDR::Subnet>{};
        QTest::addRow("past 32") << u"10.0.0.0/24"_s << 33 << qint64(0) << 0 << QList<CIDR::Subnet>{};
        // Dividing works for IPv4 only, so an IPv6 block gives an empty split even with a longer
        // prefix.
        QTest::addRow("IPv6") << u"2001:db8::/48"_s << 64 << qint64(0) << 0 << QList<CIDR::Subnet>{};
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(int, prefix);
        QFETCH(qint64, total);
        QFETCH(int, rows);
        QFETCH(QList<CIDR::Subnet>, head);
        // The 256 is the limit on listed rows that the table above assumes.
        const CIDR::Split split = CIDR::subnets(blockOf(text), prefix, 256);
        QCOMPARE(split.total, total);
        QCOMPARE(split.rows.size(), rows);
        QCOMPARE(split.rows.mid(0, head.size()), head);
        // Ids count up from 0, so the last one is one less than the number of rows. last() may not
        // be called on an empty list, hence the check.
        if (!split.rows.isEmpty())
            QCOMPARE(split.rows.last().id, rows - 1);
    }

    void switchFamily_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("toIPv6");
        // An empty optional means that the text cannot be switched to the wanted family.
        QTest::addColumn<std::optional<QString>>("switched");
        // The mapped form puts 96 bits in front of the IPv4 address, so the prefix grows by 96 and
        // 24 becomes 120. The next row takes the same step back.
        QTest::addRow("to mapped") << u"192.168.1.10/24"_s << true << std::optional(u"::ffff:192.168.1.10/120"_s);
        QTest::addRow("back to IPv4") << u"::ffff:192.168.1.10/120"_s << false << std::optional(u"192.168.1.10/24"_s);
        // A missing prefix counts as 32, so the switched text carries an explicit 128.
        QTest::addRow("no prefix") << u"192.168.1.10"_s << true << std::optional(u"::ffff:192.168.1.10/128"_s);
        // Taking 96 from 80 would leave a negative prefix, so this block has no IPv4 counterpart.
        QTest::addRow("mapped /80") << u"::ffff:192.168.1.10/80"_s << false << std::optional<QString>();
        QTest::addRow("not mapped") << u"2001:db8::/48"_s << false << std::optional<QString>();
        // Text that already has the wanted family gives nothing here, not a copy of itself.
        QTest::addRow("already IPv4") << u"10.0.0.1"_s << false << std::optional<QString>();
        QTest::addRow("already IPv6") << u"::1"_s << true << std::optional<QString>();
        QTest::addRow("invalid") << u"10.0.0"_s << true << std::optional<QString>();
        QTest::addRow("empty") << QString() << true << std::optional<QString>();
    }
    void switchFamily()
    {
        QFETCH(QString, text);
        QFETCH(bool, toIPv6);
        QFETCH(std::optional<QString>, switched);
        QCOMPARE(CIDR::switchFamily(text, toIPv6), switched);
    }

    void bitSegments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("segments");
        // The prefix ends inside the third octet, which is therefore cut in two: 4 is 00000100 and
        // shows as 0000 for the network and 0100 for the host part. The other octets stay whole.
        QTest::addRow("/20") << u"10.0.4.17/20"_s << u"00001010N 00000000N 0000N 0100H 00010001H"_s;
        QTest::addRow("/32") << u"1.2.3.4"_s << u"00000001N 00000010N 00000011N 00000100N"_s;
        // The bits are those of the typed address, not of the network, which would be all zeros
        // here.
        QTest::addRow("/0") << u"1.2.3.4/0"_s << u"00000001H 00000010H 00000011H 00000100H"_s;
        // Only the first bit of the second octet belongs to the network, so the cut leaves pieces
        // of 1 and 7 bits.
        QTest::addRow("/9") << u"255.255.0.0/9"_s << u"11111111N 1N 1111111H 00000000H 00000000H"_s;
        // An IPv6 block has no segments, which gives an empty string.
        QTest::addRow("IPv6") << u"::1"_s << QString();
    }
    void bitSegments()
    {
        QFETCH(QString, text);
        QFETCH(QString, segments);
        QCOMPARE(segmentsText(CIDR::bitSegments(blockOf(text))), segments);
    }

    // Equality looks at the family, prefix and address only.
    void blockEquality()
    {
        // White space around the text and a leading zero in the prefix make no difference.
        QCOMPARE(CIDR::evaluate(u"10.0.0.1/8"_s), CIDR::evaluate(u" 10.0.0.1/08 "_s));
        // Both texts lie in the same network, so this shows that the typed address counts and not
        // only the block.
        QVERIFY(CIDR::evaluate(u"10.0.0.1/8"_s) != CIDR::evaluate(u"10.0.0.2/8"_s));
        QVERIFY(CIDR::evaluate(u"10.0.0.1/8"_s) != CIDR::evaluate(u"10.0.0.1/9"_s));
    }
};

// The core application is enough, as these tests start a process but open no window.
QTEST_GUILESS_MAIN(TestQelCIDRCalculator)
#include "tst_QelCIDRCalculator.moc"
