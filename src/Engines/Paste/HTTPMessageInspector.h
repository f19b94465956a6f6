#pragma once

#include "Engines/Paste/PasteReport.h"
#include "Engines/Text/UtilityFailure.h"

#include <QString>
#include <QStringView>

#include <expected>

namespace WorkspaceFeature {

// Whether the first line of the text is an HTTP/1.x request line or status line.
bool looksLikeHTTPMessage(QStringView text);

// The report of a raw HTTP request or response: start line, headers, query
// parameters and body.
std::expected<PasteReport, UtilityFailure> httpMessageReport(const QString &text);

} // namespace WorkspaceFeature
