/*
 * Reads typed text into a block and derives the rest from its address bytes and prefix. evaluate
 * passes the trimmed text to the shared readBlock, turns a fault into a titled message, or builds
 * the mask, then the network, then the last address, and from those the display rows. subnets and
 * bitSegments work on a finished Block, while switchFamily starts from text and runs evaluate
 * itself. No state is kept between calls. The host bits stay in the address, and masked bytes live
 * apart in network and last.
 */
#include "Engines/Network/QelCIDRCalculator.h"

#include "Engines/Network/QelIPBytes.h"
#include "Engines/Text/QelNetworkKit.h"
#include "HostPlatform/Text.h"
#include "Engines/Network/IPCIDRInspector.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelCIDRCalculator {

namespace {

Invalid notAnAddress(const QString &detail)
{
    return {u"Not an IP address"_s, detail};
}

// At byte i, r is how many prefix bits remain. For /20 on 4 bytes, bytes 0 and 1 have 8 or more
// left and become 0xFF, byte 2 has 4 left and becomes 0xF0, and byte 3 has -4 left and stays 0:
// 255.255.240.0.
QByteArray maskBytes(int prefix, qsizetype size)
{
    QByteArray mask(size, '\0');
    for (qsizetype i = 0; i < size; ++i) {
        const qsizetype r = prefix - 8 * i;
        mask[i] = char(r >= 8 ? 0xFF : r > 0 ? (0xFF << (8 - r)) & 0xFF : 0x00);
    }
    return mask;
}

// Needs at least four bytes and reads them most significant first. The uchar cast matters: a plain
// char of 0x80 or more may be negative, and its sign bits would overwrite the bytes already
// shifted in.
quint32 fromBytes(QByteArrayView bytes)
{
    quint32 value = 0;
    for (const char byte : bytes.first(4))
        value = (value << 8) | uchar(byte);
    return value;
}

QString dotted(quint32 value)
{
    return QString::number(value >> 24) + u'.' + QString::number((value >> 16) & 0xFF) + u'.'
        + QString::number((value >> 8) & 0xFF) + u'.' + QString::number(value & 0xFF);
}

// The address moved by `offset`, kept within 0.0.0.0 … 255.255.255.255.
QString offsetText(QByteArrayView bytes, qint64 offset)
{
    // The sum is made in 64 bits and clamped before narrowing, so stepping past either end stops
    // there instead of wrapping round.
    return dotted(quint32(std::clamp<qint64>(qint64(fromBytes(bytes)) + offset, 0, 0xFFFFFFFFLL)));
}

// Works on decimal text because the counts can outgrow a 64-bit integer: an IPv6 /0 holds 2^64
// subnets of /64.
QString exactPowerOfTwo(int exponent)
{
    return groupDigitText(WorkspaceFeature::IPCIDR::powerOfTwoText(exponent));
}

QList<Row> ipv4Rows(const Block &block, const QByteArray &mask)
{
    QByteArray wildcard = mask;
    for (char &byte : wildcard)
        byte = char(~byte);
    QString first, last;
    qint64 usable = 0;
    if (block.prefix == 32) {
        usable = 1;
        first = last = ipAddressText(block.address, false);
    } else if (block.prefix == 31) {
        usable = 2;
        first = ipAddressText(block.network, false);
        last = ipAddressText(block.last, false);
    } else {
        // The shift is done in 64 bits because a /0 gives 2^32, which an int can't hold.
        usable = (qint64(1) << (32 - block.prefix)) - 2;
        first = offsetText(block.network, 1);
        last = offsetText(block.last, -1);
    }
    // "Broadcast" has to stay second in this list: it is removed by position below.
    QList<Row> rows{
        {u"Network"_s, ipAddressText(block.network, false), true},
        {u"Broadcast"_s, ipAddressText(block.last, false), true},
        {u"Netmask"_s, ipAddressText(mask, false), true},
        {u"Wildcard"_s, ipAddressText(wildcard, false), true},
        {u"First host"_s, first, true},
        {u"Last host"_s, last, true},
        {u"Usable hosts"_s, formatGroupedIntegerEN(usable), false},
        {u"Type"_s, block.type, false},
    };
    // A /31 link has no broadcast address, both of its addresses are hosts (RFC 3021), and a
    // /32 is one host: a "Broadcast" row would name a host as one.
    if (block.prefix >= 31)
        rows.removeAt(1);
    return rows;
}

QList<Row> ipv6Rows(const Block &block)
{
    // Up to /64 the size is told in /64 subnets, past it in single addresses. A /48 gives 2^16 =
    // 65,536 subnets, a /64 gives 1, and a /120 gives 2^8 = 256 addresses.
    const bool addresses = block.prefix > 64;
    return {
        {u"Network"_s, ipAddressText(block.network, true), true},
        {u"Last address"_s, ipAddressText(block.last, true), true},
        {u"Prefix"_s, u'/' + QString::number(block.prefix), true},
        {addresses ? u"Addresses"_s : u"/64 subnets"_s,
         exactPowerOfTwo(addresses ? 128 - block.prefix : 64 - block.prefix), false},
        {u"Type"_s, block.type, false},
    };
}

// Matches ten zero bytes followed by FF FF. The size is tested first, so the indexing can't run
// past a 4-byte address.
bool isIPv4Mapped(QByteArrayView address)
{
    return address.size() == 16 && std::all_of(address.begin(), address.begin() + 10, [](char b) { return b == 0; })
        && uchar(address[10]) == 0xFF && uchar(address[11]) == 0xFF;
}

} // namespace

Result evaluate(QStringView text)
{
    // readBlock expects trimmed text. Blank input is reported as Empty, not as an error, so an
    // untouched field shows no fault.
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    if (trimmed.isEmpty())
        return Empty{};
    const auto written = WorkspaceFeature::IPCIDR::readBlock(trimmed);
    if (!written) {
        // A failed read returns no block to ask, so the family is taken from the text itself to
        // choose the fitting hint and prefix limit.
        const bool ipv6 = WorkspaceFeature::IPCIDR::writtenAsIPv6(trimmed);
        using Fault = WorkspaceFeature::IPCIDR::BlockFault;
        switch (written.error()) {
        case Fault::slashes:
        case Fault::noAddress:
            return notAnAddress(u"Use an address with an optional prefix, like 10.0.4.17/20 or 2001:db8::/48."_s);
        case Fault::zone:
            return notAnAddress(u"Put an interface after \u201c%\u201d, e.g. fe80::1%eth0."_s);
        case Fault::address:
            return notAnAddress(ipv6 ? u"Check the IPv6 groups, e.g. 2001:db8::1."_s
                                : u"IPv4 has four numbers from 0 to 255, e.g. 192.168.1.10."_s);
        // Leaves the switch for the shared prefix message after it; the other faults return
        // directly.
        case Fault::prefix:
            break;
        }
        return Invalid{u"Invalid prefix"_s,
                       u"The prefix runs from /0 to /"_s + QString::number(ipv6 ? 128 : 32) + u'.'};
    }
    Block block;
    block.isIPv6 = written->ipv6;
    block.zone = written->zone;
    block.prefix = written->prefix;
    block.address = written->address;
    const QByteArray mask = maskBytes(block.prefix, block.address.size());
    // The order counts: the last address is computed from the network bytes, so those must be
    // there first.
    block.network = ipNetworkBytes(block.address, mask);
    block.last = ipLastBytes(block.network, mask);
    block.type = block.isIPv6 ? ipv6RangeType(block.address) : ipv4RangeType(block.address);
    block.rows = block.isIPv6 ? ipv6Rows(block) : ipv4Rows(block, mask);
    if (!block.zone.isEmpty())
        block.rows.append({u"Zone"_s, block.zone, true});
    return block;
}

QString ipv4RangeType(QByteArrayView address)
{
    if (address.size() < 4)
        return u"Public"_s;
    const int a = uchar(address[0]), b = uchar(address[1]), c = uchar(address[2]), d = uchar(address[3]);
    const auto firstThree = [&](int x, int y, int z) { return a == x && b == y && c == z; };
    if (a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168))
        return u"Private \u00b7 RFC 1918"_s;
    if (a == 100 && b >= 64 && b <= 127)
        return u"CGNAT \u00b7 RFC 6598"_s;
    if (a == 169 && b == 254)
        return u"Link-local \u00b7 RFC 3927"_s;
    if (a == 127)
        return u"Loopback \u00b7 RFC 1122"_s;
    if (firstThree(192, 0, 2) || firstThree(198, 51, 100) || firstThree(203, 0, 113))
        return u"Documentation \u00b7 RFC 5737"_s;
    if (a == 198 && (b == 18 || b == 19))
        return u"Benchmarking \u00b7 RFC 2544"_s;
    if (firstThree(192, 0, 0))
        return u"IETF protocol \u00b7 RFC 6890"_s;
    if (a >= 224 && a <= 239)
        return u"Multicast \u00b7 RFC 5771"_s;
    if (a == 255 && b == 255 && c == 255 && d == 255)
        return u"Limited broadcast \u00b7 RFC 919"_s;
    if (a == 255)
        return u"Reserved \u00b7 RFC 1112"_s;
    if (a == 0)
        return u"This network \u00b7 RFC 1122"_s;
    if (a >= 240)
        return u"Reserved \u00b7 RFC 1112"_s;
    return u"Public"_s;
}

// Here too the order decides. 2001:db8:: also satisfies the global unicast test, so the
// documentation test has to come first.
QString ipv6RangeType(QByteArrayView address)
{
    if (address.size() < 16)
        return u"Reserved"_s;
    const auto zeroBefore = [&](int end) {
        return std::all_of(address.begin(), address.begin() + end, [](char b) { return b == 0; });
    };
    const auto byte = [&](int i) { return int(uchar(address[i])); };
    if (zeroBefore(16))
        return u"Unspecified \u00b7 RFC 4291"_s;
    if (zeroBefore(15) && byte(15) == 1)
        return u"Loopback \u00b7 RFC 4291"_s;
    if (isIPv4Mapped(address))
        return u"IPv4-mapped \u00b7 RFC 4291"_s;
    if (byte(0) == 0x20 && byte(1) == 0x01 && byte(2) == 0x0D && byte(3) == 0xB8)
        return u"Documentation \u00b7 RFC 3849"_s;
    if (byte(0) == 0xFC || byte(0) == 0xFD)
        return u"Unique local \u00b7 RFC 4193"_s;
    if (byte(0) == 0xFF)
        return u"Multicast \u00b7 RFC 4291"_s;
    // The link-local prefix is 10 bits long: FE and then the two bits 10, which lets the second
    // byte run from 0x80 to 0xBF.
    if (byte(0) == 0xFE && byte(1) >= 0x80 && byte(1) <= 0xBF)
        return u"Link-local \u00b7 RFC 4291"_s;
    // 0xE0 keeps the top three bits, so first bytes 0x20 to 0x3F pass.
    if ((byte(0) & 0xE0) == 0x20)
        return u"Global unicast \u00b7 RFC 4291"_s;
    return u"Reserved"_s;
}

Split subnets(const Block &block, int newPrefix, int limit)
{
    // Also keeps the shifts below in range: past this point the prefix difference is from 1 to 32.
    if (block.isIPv6 || newPrefix <= block.prefix || newPrefix > 32)
        return {};
    Split split;
    // The total is the full count, even when the limit cuts the rows short. A /24 split into /26
    // gives 4; a /0 split into /32 gives 2^32, hence 64 bits.
    split.total = qint64(1) << (newPrefix - block.prefix);
    // A negative limit counts as 0: no rows, but still a total.
    const qint64 count = std::min<qint64>(std::max(limit, 0), split.total);
    const qint64 size = qint64(1) << (32 - newPrefix);
    const qint64 base = fromBytes(block.network);
    const QString suffix = u'/' + QString::number(newPrefix);
    // Every subnet of one split has the same size: the grouped count is written once.
    const qint64 firstOffset = newPrefix <= 30 ? 1 : 0;
    const qint64 lastOffset = newPrefix <= 30 ? size - 2 : newPrefix == 31 ? 1 : 0;
    const QString hosts = formatGroupedIntegerEN(newPrefix <= 30 ? size - 2 : newPrefix == 31 ? 2 : 1);
    split.rows.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 net = base + i * size;
        split.rows.append({int(i), dotted(quint32(net)) + suffix, dotted(quint32(net + firstOffset)),
                           dotted(quint32(net + lastOffset)), hosts});
    }
    return split;
}

std::optional<QString> switchFamily(QStringView text, bool toIPv6)
{
    // Kept in a local because `block` points into it.
    const Result result = evaluate(text);
    const Block *block = std::get_if<Block>(&result);
    if (!block || block->isIPv6 == toIPv6)
        return std::nullopt;
    if (toIPv6)
        return u"::ffff:"_s + ipAddressText(block->address, false) + u'/' + QString::number(block->prefix + 96);
    // A prefix below 96 reaches beyond the mapped range and would turn negative once 96 is taken
    // off.
    if (!isIPv4Mapped(block->address) || block->prefix < 96)
        return std::nullopt;
    return ipAddressText(QByteArrayView(block->address).last(4), false) + u'/' + QString::number(block->prefix - 96);
}

// Only the byte the prefix ends inside is cut in two. A /20 yields five segments: two network
// bytes, four network bits, four host bits and one host byte. A /24 ends on a byte boundary and
// yields four.
QList<BitSegment> bitSegments(const Block &block)
{
    if (block.isIPv6)
        return {};
    QList<BitSegment> segments;
    for (int i = 0; i < block.address.size(); ++i) {
        // Padding to eight digits keeps the cut at the right bit: 5 is "101" unpadded and
        // "00000101" here.
        const QString bits = QString::number(uchar(block.address[i]), 2).rightJustified(8, u'0');
        const int d = block.prefix - 8 * i;
        if (d >= 8) {
            segments.append({bits, true});
        } else if (d > 0) {
            segments.append({bits.left(d), true});
            segments.append({bits.mid(d), false});
        } else {
            segments.append({bits, false});
        }
    }
    return segments;
}

} // namespace DesktopWorkspace::QelCIDRCalculator
