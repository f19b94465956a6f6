/*
 * Works out the subnet of an IPv4 or IPv6 address with an optional prefix length and lists it as
 * rows. Addresses travel as byte arrays, 4 or 16 long with the highest byte first, so the same
 * mask arithmetic serves both families. The report parses the address, builds the mask from the
 * prefix, derives the first and last address from the two, and formats them back to text. IPv4
 * gets further rows, which depend on how many addresses the range holds.
 */
#include "Engines/Inspection/IPCIDRInspector.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <vector>

namespace WorkspaceFeature {

namespace IPCIDR {

std::optional<QByteArray> parseIPBytes(bool ipv6, QStringView text)
{
    const QByteArray address = text.toUtf8();
    // inet_pton stops at a NUL; text after one must not slip through.
    if (address.contains('\0'))
        return std::nullopt;
    // inet_pton writes 4 or 16 bytes without knowing the size of the buffer, so the size must
    // follow the family.
    QByteArray bytes(ipv6 ? 16 : 4, '\0');
    // Only 1 means success; malformed text gives 0 and an error -1. Short forms such as 10.1 are
    // refused.
    if (inet_pton(ipv6 ? AF_INET6 : AF_INET, address.constData(), bytes.data()) != 1)
        return std::nullopt;
    return bytes;
}

QString formatIPBytes(bool ipv6, const QByteArray &bytes)
{
    // Room for the longest IPv6 text and its terminator. The size test has to come before
    // inet_ntop, which reads as many bytes as the family needs; a wrong size gives an empty
    // string.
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
    // Decimal digits are doubled by hand because 2 to the power 128 does not fit in 64 bits. From
    // 16, stored as 6, 1: 6 doubles to 12, leaving 2 and carry 1, and 1 doubles to 3 with the
    // carry, which reads 32.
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

} // namespace IPCIDR

std::expected<PasteReport, UtilityFailure> ipCIDRReport(const QString &text)
{
    using namespace IPCIDR;
    const QList<QStringView> pieces = QStringView(text).split(u'/');
    if (pieces.size() > 2)
        return std::unexpected(UtilityFailure{QStringLiteral("Use an IPv4 or IPv6 address with an optional CIDR prefix.")});
    const QStringView addressText = pieces[0];
    // A colon cannot occur in an IPv4 address, so it decides the family, also for forms such as
    // ::ffff:1.2.3.4.
    const bool ipv6 = addressText.contains(u':');
    const int bitCount = ipv6 ? 128 : 32;
    const auto address = parseIPBytes(ipv6, addressText);
    if (!address)
        return std::unexpected(UtilityFailure{QStringLiteral("Invalid IP address.")});

    // Without a prefix the range is the single address itself.
    int prefix = bitCount;
    if (pieces.size() == 2) {
        const QStringView prefixText = pieces[1];
        const auto failure = UtilityFailure{QStringLiteral("CIDR prefix must be between 0 and %1.").arg(bitCount)};
        if (prefixText.isEmpty())
            return std::unexpected(failure);
        qint64 value = 0;
        // Signs, spaces and non-ASCII digits fail, while leading zeros are accepted: 024 reads as
        // 24.
        for (QChar c : prefixText) {
            if (c < u'0' || c > u'9')
                return std::unexpected(failure);
            value = value * 10 + (c.unicode() - u'0');
            if (value > bitCount)
                return std::unexpected(failure); // also keeps long digit runs from overflowing
        }
        prefix = int(value);
    }

    const int byteCount = bitCount / 8;
    QByteArray mask(byteCount, '\0');
    for (int i = 0; i < byteCount; ++i) {
        // n is how many prefix bits are left for this byte. For /26 the first three bytes are 255
        // and the last has n = 2, where 0xFF << 6 cut to eight bits is 192.
        const int n = prefix - 8 * i;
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
    if (ipv6) {
        rows.append(plainRow(QStringLiteral("Broadcast"), QStringLiteral("None in IPv6")));
    } else {
        QByteArray wildcard = mask;
        for (char &byte : wildcard)
            byte = char(~quint8(byte));
        rows.append(plainRow(QStringLiteral("Wildcard mask"), formatIPBytes(false, wildcard)));
        // These two sizes have no separate broadcast row or host range, and subtracting 2 below
        // would give 0 for /31 and wrap around for /32.
        if (prefix >= 31) {
            rows.append(plainRow(QStringLiteral("Usable hosts"),
                                 prefix == 31 ? QStringLiteral("2 (point-to-point)") : QStringLiteral("1 (host route)")));
        } else {
            rows.append(plainRow(QStringLiteral("Broadcast"), formatIPBytes(false, last)));
            // The 64-bit operand is needed for /0, which shifts by 32. For /26 this is 64 - 2 =
            // 62.
            rows.append(plainRow(QStringLiteral("Usable hosts"), QString::number((quint64(1) << (32 - prefix)) - 2)));
            QByteArray firstUsable = network;
            // Changing the last byte is enough: up to /30 the network ends in at least two 0 bits
            // and the last address in two 1 bits, so nothing carries over. For /26 above, 64
            // becomes 65 and 127 becomes 126.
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
