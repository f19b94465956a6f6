/*
 * Derives the first and last address of a block from raw address and mask bytes, and turns such
 * bytes into display text. The two arithmetic functions work byte by byte and don't need the
 * address family; ipAddressText has to be told it.
 */
#include "Engines/Network/QelIPBytes.h"

#include <QStringList>

#include <arpa/inet.h>

#include <algorithm>
#include <array>

namespace DesktopWorkspace {

QByteArray ipNetworkBytes(QByteArrayView address, QByteArrayView mask)
{
    QByteArray network(std::min(address.size(), mask.size()), Qt::Uninitialized);
    for (qsizetype i = 0; i < network.size(); ++i)
        network[i] = char(address[i] & mask[i]);
    return network;
}

QByteArray ipLastBytes(QByteArrayView network, QByteArrayView mask)
{
    QByteArray last(std::min(network.size(), mask.size()), Qt::Uninitialized);
    for (qsizetype i = 0; i < last.size(); ++i)
        last[i] = char(network[i] | ~mask[i]);
    return last;
}

QString ipAddressText(QByteArrayView bytes, bool isIPv6)
{
    if (!isIPv6) {
        QStringList parts;
        parts.reserve(bytes.size());
        // Without the uchar step a signed char would print 192 as -64.
        for (const char byte : bytes)
            parts.append(QString::number(uchar(byte)));
        return parts.join(u'.');
    }
    // inet_ntop reads sixteen bytes: a shorter input is taken as zero-filled.
    std::array<unsigned char, 16> address{};
    std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), 16), address.begin());
    std::array<char, INET6_ADDRSTRLEN> buffer{};
    if (!inet_ntop(AF_INET6, address.data(), buffer.data(), socklen_t(buffer.size())))
        return {};
    return QString::fromLatin1(buffer.data());
}

} // namespace DesktopWorkspace
