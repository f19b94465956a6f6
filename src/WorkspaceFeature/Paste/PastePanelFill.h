#pragma once

// The panel fill lives with the card's shared controls, below the card, so the panels the
// card holds can draw it without linking the card.
#include "WorkspaceFeature/Paste/Controls/PastePanelFill.h"
