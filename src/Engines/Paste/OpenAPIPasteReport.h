#pragma once

#include "Engines/Paste/PasteError.h"
#include "Engines/Paste/PasteReport.h"

#include <QString>

#include <expected>

namespace WorkspaceFeature {

// The "OpenAPI" report of a pasted document: specification and API versions, title,
// operations by request method, the first server and the endpoint list. A document the
// OpenAPI reader refuses gives the reader's own message.
std::expected<PasteReport, PasteError> openAPIPasteReport(const QString &text);

} // namespace WorkspaceFeature
