/*
 * Reads an IPv4 or IPv6 address with an optional prefix and reports the block it lies in.
 * readBlock checks the text and yields the address bytes, zone and prefix, or a fault that
 * ipCIDRReport turns into a message. From the prefix the report builds a mask, from address and
 * mask the network, and from network and mask the last address, in that order. Addresses are byte
 * arrays in network order, 4 or 16 long, so both families share the same arithmetic; only the
 * closing rows differ.
 */
#include "Engines/Network/IPCIDRInspector.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <vector>

namespace WorkspaceFeature {

namespace IPCIDR {

std::optional<QByteArray> parseIPBytes(bool ipv6, QStringView text)
{
    const QByteArray address = text.toUtf8();
    // inet_pton stops at a NUL; text after one must not slip through.
    if (address.contains('\0'))
        return std::nullopt;
    // inet_pton writes exactly this many bytes for the family, so the array must have its full
    // size before the call.
    QByteArray bytes(ipv6 ? 16 : 4, '\0');
    if (inet_pton(ipv6 ? AF_INET6 : AF_INET, address.constData(), bytes.data()) != 1)
        return std::nullopt;
    return bytes;
}

QString formatIPBytes(bool ipv6, const QByteArray &bytes)
{
    // 46 characters hold the longest IPv6 text with its terminating NUL. The size check comes
    // before inet_ntop, which reads a fixed number of bytes for the family; a wrong size gives a
    // null string.
    char buffer[46] = {};
    if (bytes.size() != (ipv6 ? 16 : 4) || !inet_ntop(ipv6 ? AF_INET6 : AF_INET, bytes.constData(), buffer, sizeof buffer))
        return QString();
    return QString::fromLatin1(buffer);
}

QByteArray networkBytes(const QByteArray &address, const QByteArray &mask)
{
    const qsizetype size = qMin(address.size(), mask.size());
    QByteArray result(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        result[i] = char(quint8(address[i]) & quint8(mask[i]));
    return result;
}

QByteArray lastBytes(const QByteArray &network, const QByteArray &mask)
{
    const qsizetype size = qMin(network.size(), mask.size());
    QByteArray result(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        result[i] = char(quint8(network[i]) | quint8(~quint8(mask[i])));
    return result;
}

QString powerOfTwoText(int exponent)
{
    // Counts reach 2^128, beyond any 64-bit integer, so the number is kept as decimal digits and
    // doubled once per step. Doubling 8 gives digit 6 and carry 1, stored as 6, 1 and read
    // backwards as "16". Exponent 0 leaves "1".
    std::vector<int> digits{1}; // least significant first
    for (int n = 0; n < exponent; ++n) {
        int carry = 0;
        for (int &digit : digits) {
            const int doubled = digit * 2 + carry;
            digit = doubled % 10;
            carry = doubled / 10;
        }
        if (carry)
            digits.push_back(carry);
    }
    QString text;
    text.reserve(qsizetype(digits.size()));
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        text.append(QChar(u'0' + *it));
    return text;
}

bool writtenAsIPv6(QStringView text)
{
    // Only the part before the slash counts, the same colon test readBlock uses, so the family is
    // known even when no block could be read.
    const qsizetype slash = text.indexOf(u'/');
    return (slash < 0 ? text : text.first(slash)).contains(u':');
}

std::expected<WrittenBlock, BlockFault> readBlock(QStringView text)
{
    const QList<QStringView> pieces = text.split(u'/');
    if (pieces.size() > 2)
        return std::unexpected(BlockFault::slashes);
    if (pieces.first().isEmpty())
        return std::unexpected(BlockFault::noAddress);
    WrittenBlock block;
    QStringView written = pieces.first();
    block.ipv6 = written.contains(u':');
    // fe80::1%eth0: the zone after "%" picks the interface a link-local address is reached on.
    if (const qsizetype percent = written.indexOf(u'%'); block.ipv6 && percent >= 0) {
        const QStringView zone = written.sliced(percent + 1);
        if (zone.isEmpty() || std::any_of(zone.begin(), zone.end(), [](QChar c) { return c.isSpace() || c == u'%'; }))
            return std::unexpected(BlockFault::zone);
        block.zone = zone.toString();
        written = written.first(percent);
    }
    const auto address = parseIPBytes(block.ipv6, written);
    if (!address)
        return std::unexpected(BlockFault::address);
    block.address = *address;
    const int width = block.ipv6 ? 128 : 32;
    // Without a slash the block is the single address, /32 or /128.
    block.prefix = width;
    if (pieces.size() == 2) {
        const QStringView prefixText = pieces[1];
        if (prefixText.isEmpty())
            return std::unexpected(BlockFault::prefix);
        qint64 value = 0;
        for (QChar c : prefixText) {
            if (c < u'0' || c > u'9')
                return std::unexpected(BlockFault::prefix);
            // The value is at most 128 before each step, so it cannot overflow. Leading zeros are
            // accepted: "024" reads as 24.
            value = value * 10 + (c.unicode() - u'0');
            if (value > width)
                return std::unexpected(BlockFault::prefix); // also keeps long digit runs from overflowing
        }
        block.prefix = int(value);
    }
    return block;
}

} // namespace IPCIDR

std::expected<PasteReport, UtilityFailure> ipCIDRReport(const QString &text)
{
    using namespace IPCIDR;
    const auto block = readBlock(text);
    if (!block) {
        switch (block.error()) {
        case BlockFault::slashes:
            return std::unexpected(UtilityFailure{QStringLiteral("Use an IPv4 or IPv6 address with an optional CIDR prefix.")});
        case BlockFault::zone:
            return std::unexpected(UtilityFailure{QStringLiteral("Put an interface after \u201c%\u201d, e.g. fe80::1%eth0.")});
        case BlockFault::noAddress:
        case BlockFault::address:
            return std::unexpected(UtilityFailure{QStringLiteral("Invalid IP address.")});
        case BlockFault::prefix:
            break;
        }
        // The limit in the message follows the family as written, since a failed read leaves no
        // block to ask.
        return std::unexpected(UtilityFailure{QStringLiteral("CIDR prefix must be between 0 and %1.")
                                                  .arg(writtenAsIPv6(text) ? 128 : 32)});
    }
    const bool ipv6 = block->ipv6;
    const int bitCount = ipv6 ? 128 : 32;
    const QByteArray *address = &block->address;
    const int prefix = block->prefix;

    const int byteCount = bitCount / 8;
    QByteArray mask(byteCount, '\0');
    for (int i = 0; i < byteCount; ++i) {
        const int n = prefix - 8 * i;
        // n is the number of prefix bits left for this byte. For /26 it runs 26, 18, 10, 2, giving
        // 255, 255, 255 and 0xFF << 6 cut to eight bits, 192.
        mask[i] = char(n > 7 ? 0xFF : n < 1 ? 0x00 : quint8(0xFF << (8 - n)));
    }
    const QByteArray network = networkBytes(*address, mask);
    const QByteArray last = lastBytes(network, mask);
    const QString subnet = formatIPBytes(ipv6, network) + u'/' + QString::number(prefix);

    QList<PasteRow> rows{
        plainRow(QStringLiteral("Family"), ipv6 ? QStringLiteral("IPv6") : QStringLiteral("IPv4")),
        plainRow(QStringLiteral("Address"), formatIPBytes(ipv6, *address)),
        plainRow(QStringLiteral("Subnet"), subnet),
        plainRow(QStringLiteral("Prefix length"), QString::number(prefix)),
        plainRow(QStringLiteral("Mask"), formatIPBytes(ipv6, mask)),
        plainRow(QStringLiteral("First address"), formatIPBytes(ipv6, network)),
        plainRow(QStringLiteral("Last address"), formatIPBytes(ipv6, last)),
        plainRow(QStringLiteral("IP count"), powerOfTwoText(bitCount - prefix)),
    };
    if (!block->zone.isEmpty())
        rows.insert(3, plainRow(QStringLiteral("Zone"), block->zone));
    if (ipv6) {
        rows.append(plainRow(QStringLiteral("Broadcast"), QStringLiteral("None in IPv6")));
    } else {
        QByteArray wildcard = mask;
        for (char &byte : wildcard)
            byte = char(~quint8(byte));
        rows.append(plainRow(QStringLiteral("Wildcard mask"), formatIPBytes(false, wildcard)));
        // Taking off network and broadcast addresses would leave 0 hosts for /31 and wrap below
        // zero for /32, so both get fixed texts and no broadcast or range row.
        if (prefix >= 31) {
            rows.append(plainRow(QStringLiteral("Usable hosts"),
                                 prefix == 31 ? QStringLiteral("2 (point-to-point)") : QStringLiteral("1 (host route)")));
        } else {
            rows.append(plainRow(QStringLiteral("Broadcast"), formatIPBytes(false, last)));
            rows.append(plainRow(QStringLiteral("Usable hosts"), QString::number((quint64(1) << (32 - prefix)) - 2)));
            QByteArray firstUsable = network;
            // With a prefix of at most 30, the network's two lowest bits are 0 and the last
            // address's are 1, so adding or taking 1 never carries into the next byte.
            firstUsable[3] = char(quint8(firstUsable[3]) + 1);
            QByteArray lastUsable = last;
            lastUsable[3] = char(quint8(lastUsable[3]) - 1);
            rows.append(plainRow(QStringLiteral("Host range"), formatIPBytes(false, firstUsable)
                                                                   + QStringLiteral(" \u2013 ")
                                                                   + formatIPBytes(false, lastUsable)));
        }
    }

    PasteReport report;
    report.label = QStringLiteral("IP / CIDR");
    report.tone = PasteTone::info;
    report.summary = subnet;
    report.sections.append(rowsSection(QStringLiteral("Subnet"), rows));
    return report;
}

} // namespace WorkspaceFeature
