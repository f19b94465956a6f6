#pragma once

namespace WorkspaceFeature {

// From now on an expanded log entry in the card answers its explanation requests in an
// embedded explanation view on the local model.
void installLogEntryExplanations();

} // namespace WorkspaceFeature
