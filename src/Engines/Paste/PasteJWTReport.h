#pragma once

#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Security/JWTVerdict.h"
#include "HostPlatform/JsonSerialization.h"

#include <QDateTime>
#include <QString>

namespace WorkspaceFeature::PasteAnalyzer {

// The vocabulary of the JWT report.
// "HMAC with SHA-256 (shared secret)" for HS256, and so on.
QString algorithmName(const QString &alg);
// A claim's table cell: a text as is, anything else as compact JSON, "null" when missing.
QString claimCellText(const HostPlatform::JsonValue *value);
// "alg" first, "typ" second, then the other keys in ascending order.
bool headerKeyPrecedes(const QString &a, const QString &b);
// The JWT tool's verdict on a token the card never verifies.
JWTFeature::JWTVerdict tokenVerdict(const JWTParts &parts, const QDateTime &now);

} // namespace WorkspaceFeature::PasteAnalyzer
