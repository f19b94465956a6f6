#pragma once

#include "Engines/Security/QelJWTStatus.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace DesktopWorkspace {

class QelJWTModel;

// What the JWT builder page derives around its editors on every redraw: the payload check,
// the status line, the payload caption, the time-claim notes and the signing hints. Pure
// functions of the model and the date of the page's timeline.

struct QelJWTPayloadProblem
{
    QString message; // "Line 3: …" when the parser gave a position
    std::optional<int> line;
    std::optional<int> column;
    friend bool operator==(const QelJWTPayloadProblem &, const QelJWTPayloadProblem &) = default;
};

// Why the claims cannot be signed; none when they can, or when they are blank.
std::optional<QelJWTPayloadProblem> payloadProblem(const QelJWTModel &model);
// Blank, or an object without members.
bool isPayloadEmpty(const QelJWTModel &model);
QelJWTStatus builderStatus(const QelJWTModel &model, const QDateTime &now);
// "Line 3, column 7".
QString problemPosition(int line, std::optional<int> column);

struct QelJWTPayloadMeta
{
    QString text;
    bool isProblem = false; // drawn in the danger text colour
    friend bool operator==(const QelJWTPayloadMeta &, const QelJWTPayloadMeta &) = default;
};
std::optional<QelJWTPayloadMeta> payloadMeta(const std::optional<QelJWTPayloadProblem> &problem,
                                             const QelJWTModel &model);

// "iat Mon, Jan 5, 9:00 AM · exp in 15 min".
QString timeClaimSummary(const QelJWTModel &model, const QDateTime &now);
// Zero-based editor line → the time text of the claim it names; empty beyond 18 lines.
QMap<int, QString> timeClaimAnnotations(const QelJWTModel &model, const QDateTime &now);

// The selected algorithm is an HMAC one.
bool signsWithHMAC(const QelJWTModel &model);
// Only the key is missing: key empty, payload neither empty nor broken.
bool needsKeyHint(const QelJWTModel &model);

// The first begin line and the last end line of a pasted key, PKCS #8 markers when it has
// none; the body in between is never shown.
std::pair<QString, QString> maskedKeyMarkers(QStringView key);

} // namespace DesktopWorkspace
