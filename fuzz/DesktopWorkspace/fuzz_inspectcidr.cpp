// The IP and CIDR inspector: any text is either the seven rows of an address block (eight
// with an IPv6 zone) or one of its four messages.

#include "DesktopWorkspace/Tools/Workbench/QelNetworkInspectors.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QelWorkbenchResult output = inspectCIDR(text);
    if (!output) {
        const QString &error = output.error().message;
        if (error != u"Use an IPv4 or IPv6 address with an optional CIDR prefix." && error != u"Invalid prefix length."
            && error != u"Invalid IP address." && error != u"Put an interface after \u201c%\u201d, e.g. fe80::1%eth0.")
            std::abort();
        return 0;
    }
    const bool zoned = output->rows.value(3).value(0) == u"Zone";
    if (output->rows.size() != (zoned ? 8 : 7) || output->rows.value(zoned ? 6 : 5).value(1).isEmpty())
        std::abort();
    // The canonical address reads back to itself.
    const QelWorkbenchResult again = inspectCIDR(output->rows[1][1]);
    if (!again || again->rows[1] != output->rows[1])
        std::abort();
    return 0;
}
