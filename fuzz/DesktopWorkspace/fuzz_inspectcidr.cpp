// The IP and CIDR inspector: any text is either the seven rows of an address block or
// one of its three messages.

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
            && error != u"Invalid IP address.")
            std::abort();
        return 0;
    }
    if (output->rows.size() != 7 || output->rows.value(5).value(1).isEmpty())
        std::abort();
    // The canonical address reads back to itself.
    const QelWorkbenchResult again = inspectCIDR(output->rows[1][1]);
    if (!again || again->rows[1] != output->rows[1])
        std::abort();
    return 0;
}
