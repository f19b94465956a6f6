#pragma once

#include "Engines/JSON/QelJSON.h"
#include "Engines/Security/QelJWTStatus.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace DesktopWorkspace {

class QelJWTModel;

// What the JWT decoder page computes rather than draws: its verdict, its failure texts, its
// captions, claim rows and badge, and the algorithm override. Pure functions of the model and
// the date of the page's 30-second timeline; main thread, like the model.

// "3 parts · 612 B".
QString tokenSizeFact(const QelJWTModel &model);
QelJWTStatus decoderStatus(const QelJWTModel &model, const QDateTime &now);

// What the header's "crit" asks that nothing here understands; empty without "crit".
QString criticalProblem(const QelJSON &header);

struct QelJWTDecodeFailure
{
    QString title;
    QString detail;
    bool isError = true; // an encrypted token is no broken one
    friend bool operator==(const QelJWTDecodeFailure &, const QelJWTDecodeFailure &) = default;
};
std::optional<QelJWTDecodeFailure> decodeFailure(const QelJWTModel &model);

// The registered claim's description, or "Custom claim".
QString claimDescription(QStringView name);
// "HS256 · JWT": the header's "alg", "enc" (an encrypted token's) and "typ" strings.
QString headerCaption(const QelJSON &header);
// "7 claims".
QString payloadCaption(const QelJSON &payload);

struct QelJWTClaimRow
{
    QString name;
    QString value;    // a string as it is, anything else as compact JSON
    QString dateLine; // for numeric time claims; empty otherwise
    bool warning = false; // "exp" has passed or "nbf" is ahead: the date line in the warning colour
    QString description;
    friend bool operator==(const QelJWTClaimRow &, const QelJWTClaimRow &) = default;
};
QList<QelJWTClaimRow> claimRows(const QelJSON &value, const QDateTime &now);

// The verification badge; `verified` none means no check ran, and the tooltip says why.
struct QelJWTBadge
{
    std::optional<bool> verified;
    QString text;
    QString tooltip;
    bool unsignedToken = false; // "alg" is "none": a warning, not a check still to make
};
QelJWTBadge verificationBadge(const QelJWTModel &model);

// The header's "alg" for verification, "none" when it is not a string.
QString headerVerifyAlgorithm(const QelJWTModel &model);
// The override when set, else the header's.
QString effectiveVerifyAlgorithm(const QelJWTModel &model);
// The chip's entry: the effective algorithm's place among the twelve, -1 when it has none.
int verifyAlgorithmIndex(const QelJWTModel &model);
// The chip's title: the effective algorithm as the token names it ("EdDSA", "none"), or
// "No alg".
QString verifyAlgorithmTitle(const QelJWTModel &model);
// Whether the effective algorithm is one the decoder checks: the twelve and EdDSA.
bool canVerify(const QelJWTModel &model);
// Re-picking the token's own algorithm removes the override rather than storing it.
void selectVerifyAlgorithm(QelJWTModel &model, int index);

} // namespace DesktopWorkspace
