#pragma once

#include <QString>

namespace HostPlatform {

// The refusal of a reader whose input nests deeper than it follows, naming its limit:
// "Nesting is deeper than 512 levels". Every reader with a nesting limit words it so, so a
// user who meets one knows what to change.
QString nestingRefusal(int levels);

} // namespace HostPlatform
