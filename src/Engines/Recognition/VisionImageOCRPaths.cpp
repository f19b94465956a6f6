/*
 * Weighs matches of one pattern against matches of another, so the result can fall below zero.
 */
#include "Engines/Recognition/VisionImageOCRPaths.h"

#include "HostPlatform/Regex.h"

namespace WorkspaceFeature::VisionImageOCR {

int jsonLikeness(const QString &text)
{
    static const HostPlatform::Regex keyValue(uR"("[A-Za-z_@][\w.\-]*"\s*:\s*("[^"]*"|-?\d+(\.\d+)?|true|false|null))");
    static const HostPlatform::Regex strayedSpace(uR"([A-Za-z0-9] ,|[^\s"] :"|[A-Za-z0-9] "\s*[,}:])");
    // The text `"a": 1 ,` scores 10 - 4 = 6.
    return 10 * int(keyValue.allMatches(text).size()) - 4 * int(strayedSpace.allMatches(text).size());
}

} // namespace WorkspaceFeature::VisionImageOCR
