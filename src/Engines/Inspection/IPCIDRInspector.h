#pragma once

#include "Engines/Inspection/PasteReport.h"
#include "Engines/Inspection/UtilityFailure.h"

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
