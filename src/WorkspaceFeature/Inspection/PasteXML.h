#pragma once

#include "WorkspaceFeature/Inspection/PasteReport.h"

#include <QString>

#include <optional>

namespace WorkspaceFeature {

// XML for the paste inspection.
namespace PasteXML {

// The XML report, or none when the text does not start like XML (HTML documents are
// not XML here). Text that starts like XML always gives a report, "XML · invalid"
// when it is not well-formed. Entities are never expanded or loaded.
std::optional<PasteReport> report(const QString &text);

} // namespace PasteXML

} // namespace WorkspaceFeature
