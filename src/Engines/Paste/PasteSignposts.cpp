/*
 * Opens named intervals on the shared signposter and ends them; the caller holds the interval in
 * between.
 */
#include "Engines/Paste/PasteSignposts.h"

namespace WorkspaceFeature {

HostPlatform::Signposter::Interval beginPasteSignpost(const QString &name)
{
    return HostPlatform::Signposter::shared().beginInterval(name);
}

void endPasteSignpost(HostPlatform::Signposter::Interval &interval)
{
    interval.end();
}

} // namespace WorkspaceFeature
