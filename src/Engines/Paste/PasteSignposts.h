#pragma once

#include "HostPlatform/Signposter.h"

#include <QString>

namespace WorkspaceFeature {

// Intervals of the paste pipeline ("Analyze", "Structured model", "Search index", ...).
// Begin always gives an interval, so begin and end pair up whether or not signposts
// are being recorded.
HostPlatform::Signposter::Interval beginPasteSignpost(const QString &name);
void endPasteSignpost(HostPlatform::Signposter::Interval &interval);

} // namespace WorkspaceFeature
