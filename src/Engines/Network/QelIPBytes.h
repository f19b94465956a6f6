#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace DesktopWorkspace {

// The byte arithmetic of IP blocks, shared by the workbench's IP inspector and the CIDR
// calculator. Addresses are in network order.

// Element-wise address AND mask, as long as the shorter input.
QByteArray ipNetworkBytes(QByteArrayView address, QByteArrayView mask);
// Element-wise network OR NOT mask (the IPv4 broadcast), as long as the shorter input.
QByteArray ipLastBytes(QByteArrayView network, QByteArrayView mask);
// Dotted decimal of any number of bytes, or the system's IPv6 text of 16 bytes.
QString ipAddressText(QByteArrayView bytes, bool isIPv6);

} // namespace DesktopWorkspace
