#pragma once

#include "HostPlatform/URLComponents.h"

#include "Engines/Paste/PasteReport.h"

#include "HostPlatform/JsonSerialization.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace WorkspaceFeature::PasteAnalyzer {

// How a request authenticates, worked out header by header by `headerRow`.
struct RequestAuthState
{
    QString kind = QStringLiteral("none");
    PasteTone tone = PasteTone::dim;
    std::optional<PasteHighlight> token; // the "Token" chip: when the first token expires
    QList<PasteRow> cookieRows;
};

// The report row of one request header. Values are shown as written; the row's sub
// names a token, the user of Basic credentials, or the cookie count.
PasteRow headerRow(const QString &name, const QString &value, const QDateTime &now, RequestAuthState &auth);
// Sets the "Token" chip from a payload's "exp" unless it is already set.
void noteTokenExpiry(const HostPlatform::JsonValue &payload, std::optional<PasteHighlight> &token,
                     const QDateTime &now);

using HostPlatform::removingPercentEncoding;

} // namespace WorkspaceFeature::PasteAnalyzer
