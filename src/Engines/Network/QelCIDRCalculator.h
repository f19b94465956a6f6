#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

namespace DesktopWorkspace {

// The IP & CIDR calculator: one IPv4 or IPv6 address with an optional prefix read into its
// block, the special range the address falls in, an IPv4 split into longer prefixes, the
// IPv4-mapped family switch and the bit groups of an IPv4 address. Pure functions, cheap
// enough to run on every keystroke.
namespace QelCIDRCalculator {

struct Row
{
    QString key;
    QString value;
    bool mono = false; // a monospaced value
    bool operator==(const Row &) const = default;
};

struct Block
{
    bool isIPv6 = false;
    int prefix = 0;
    QByteArray address; // as typed, host bits kept: 4 or 16 bytes in network order
    QByteArray network;
    QByteArray last;    // the IPv4 broadcast, the IPv6 last address
    QList<Row> rows;    // in display order
    QString type;       // the special range of `address`
    QString zone;       // an IPv6 zone (scope) id, "eth0" of fe80::1%eth0; it names an interface, not addresses

    // Everything else follows from these four.
    bool operator==(const Block &other) const
    {
        return isIPv6 == other.isIPv6 && prefix == other.prefix && address == other.address && zone == other.zone;
    }
};

struct Invalid
{
    QString title;
    QString detail;
    bool operator==(const Invalid &) const = default;
};

struct Empty
{
    bool operator==(const Empty &) const = default;
};

using Result = std::variant<Block, Invalid, Empty>;

struct Subnet
{
    int id = 0;
    QString cidr;
    QString first;
    QString last;
    QString hosts; // en_US grouping
    bool operator==(const Subnet &) const = default;
};

struct Split
{
    QList<Subnet> rows; // at most the limit asked for
    qint64 total = 0;
};

struct BitSegment
{
    QString bits; // '0' and '1'
    bool network = false;
    bool operator==(const BitSegment &) const = default;
};

Result evaluate(QStringView text);
// Nothing (and a total of 0) for IPv6, for a prefix not longer than the block's, or past 32.
Split subnets(const Block &block, int newPrefix, int limit);
QString ipv4RangeType(QByteArrayView address);
QString ipv6RangeType(QByteArrayView address);
// The text in the other family: IPv4 as its IPv4-mapped IPv6 form and back. None when the
// text is no block, is already of that family, or (to IPv4) is not an IPv4-mapped /96 or longer.
std::optional<QString> switchFamily(QStringView text, bool toIPv6);
// The network and host bits of each IPv4 byte in address order; nothing for IPv6.
QList<BitSegment> bitSegments(const Block &block);

} // namespace QelCIDRCalculator

} // namespace DesktopWorkspace
