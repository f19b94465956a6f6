#pragma once

namespace DesktopWorkspace {

// Installs the local checks of AI sources whose parsers live with the tools (logs, units, raw
// HTTP, CIDR, GraphQL). Once per process; later calls do nothing. The workspace calls it.
void installToolAISourceChecks();

} // namespace DesktopWorkspace
