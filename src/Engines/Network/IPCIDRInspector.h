#pragma once

#include "Engines/Paste/PasteReport.h"
#include "Engines/Text/UtilityFailure.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <expected>
#include <optional>

namespace WorkspaceFeature {

// The network an IPv4 or IPv6 address or CIDR range belongs to: mask, first and
// last address, size and, for IPv4, wildcard, broadcast and usable hosts.
std::expected<PasteReport, UtilityFailure> ipCIDRReport(const QString &text);

namespace IPCIDR {

// An address as written, with an optional IPv6 zone ("fe80::1%eth0") and prefix ("/64"):
// the one reading behind the card, the workbench and the IP & CIDR Calculator.
struct WrittenBlock
{
    bool ipv6 = false;
    QByteArray address; // 4 or 16 bytes in network order, host bits kept
    QString zone;       // the interface after "%", empty for none
    int prefix = 0;     // the address's width when no prefix is written
};
// Which part of the text failed, so that each screen can say it in its own words.
enum class BlockFault { slashes, noAddress, zone, address, prefix };
// Python's ipaddress.ip_interface reading of a trimmed text: a zone on IPv6 only, neither
// empty nor holding blanks or "%"; a prefix of ASCII digits from 0 to the address's width.
std::expected<WrittenBlock, BlockFault> readBlock(QStringView text);
// Whether the address before any "/" is written as IPv6: it holds a ":".
bool writtenAsIPv6(QStringView text);

// inet_pton for AF_INET (4 bytes) or AF_INET6 (16 bytes); none unless it succeeds.
std::optional<QByteArray> parseIPBytes(bool ipv6, QStringView text);
// inet_ntop of 4 or 16 bytes.
QString formatIPBytes(bool ipv6, const QByteArray &bytes);
QByteArray networkBytes(const QByteArray &address, const QByteArray &mask);
QByteArray lastBytes(const QByteArray &network, const QByteArray &mask);
// The exact decimal text of 2 to the power n, for n from 0 to 128.
QString powerOfTwoText(int exponent);

} // namespace IPCIDR

} // namespace WorkspaceFeature
