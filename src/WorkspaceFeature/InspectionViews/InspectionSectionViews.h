#pragma once

#include "WorkspaceFeature/Paste/PasteSectionViews.h"

namespace WorkspaceFeature {

// The inline regex tester and the SQL statement view, for a host to hand to its card.
PasteSectionViews inspectionSectionViews();

} // namespace WorkspaceFeature
