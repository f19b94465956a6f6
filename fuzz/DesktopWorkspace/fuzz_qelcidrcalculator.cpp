// The CIDR calculator: any text is a block, one of the four messages or empty; a block's
// split stays within its limit, and a family switch reads back as a block of the other family.

#include "Engines/Network/QelCIDRCalculator.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
namespace CIDR = QelCIDRCalculator;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const CIDR::Result result = CIDR::evaluate(text);
    if (const auto *invalid = std::get_if<CIDR::Invalid>(&result)) {
        if (invalid->title != u"Not an IP address" && invalid->title != u"Invalid prefix")
            std::abort();
        return 0;
    }
    const auto *block = std::get_if<CIDR::Block>(&result);
    if (!block)
        return 0;
    if (block->rows.size() != (block->isIPv6 ? 5 : 8) + (block->zone.isEmpty() ? 0 : 1) || block->type.isEmpty())
        std::abort();
    const int newPrefix = size ? block->prefix + 1 + data[0] % 12 : block->prefix + 1;
    const CIDR::Split split = CIDR::subnets(*block, newPrefix, 256);
    if (split.rows.size() > 256 || split.rows.size() > split.total || (block->isIPv6 && split.total != 0))
        std::abort();
    for (const bool toIPv6 : {true, false}) {
        const std::optional<QString> switched = CIDR::switchFamily(text, toIPv6);
        if (!switched)
            continue;
        const CIDR::Result again = CIDR::evaluate(*switched);
        const auto *other = std::get_if<CIDR::Block>(&again);
        if (!other || other->isIPv6 != toIPv6)
            std::abort();
    }
    if (CIDR::bitSegments(*block).isEmpty() != block->isIPv6)
        std::abort();
    return 0;
}
