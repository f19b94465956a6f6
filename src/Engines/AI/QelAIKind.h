#pragma once

#include <QString>
#include <QStringView>

namespace DesktopWorkspace {

// Narrows a tool's generic kind to the kind of the text it holds, so that masking, the local
// check and the action catalogue treat the text by what it is: the SQL tool's plans, the data
// converter's format, and for "Text", "Text Tools" and "Diff" the first shape the text has
// (JSON or OpenAPI, cURL, Certificate, URL, .env, HTTP Response or Request, Stack Trace, Code
// Snippet, CSV). Any other kind comes back unchanged. Pure; safe on any thread.
QString detectAIKind(QStringView kind, QStringView text);

} // namespace DesktopWorkspace
