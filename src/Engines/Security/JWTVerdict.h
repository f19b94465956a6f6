#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace JWTFeature {

// What a decoded token may be trusted for: the one reading of its "alg", "exp" and "nbf" beside
// a signature check, if any ran. The JWT tool, the paste card and the feature screen each word
// it their own way; what the state is, they all take from here.
struct JWTVerdict
{
    enum class State {
        invalidSignature, // a check ran and failed
        unsignedToken,    // "alg" is "none": whoever holds it may have written it
        noAlgorithm,      // no "alg" string, which no verifier accepts
        expired,          // "exp" has passed
        notYetValid,      // "nbf" is still ahead
        valid,            // nothing above; verified only when the check said so
    };

    State state = State::valid;
    std::optional<double> untilExpiry; // "exp" minus now, in seconds, for a numeric "exp"
    std::optional<double> untilValid;  // "nbf" minus now while it is ahead
    // "alg" names one of the signatures Quillbox checks; a token outside them (EdDSA) can't be
    // verified here, so its verdict never goes beyond "not verified".
    bool verifiable = false;

    // `verified` is the signature check's answer, none when none ran; `now` is in seconds
    // since 1970. A token is usable from the second "nbf" names and until the one before
    // "exp", as PyJWT reads them without leeway.
    static JWTVerdict of(const std::optional<QString> &alg, std::optional<double> exp, std::optional<double> nbf,
                         std::optional<bool> verified, double now);
    // The claims' part alone: expired, not yet valid or valid.
    static JWTVerdict ofLifetime(std::optional<double> exp, std::optional<double> nbf, double now);
};

// The token in a pasted text: without a leading "Bearer " or "Authorization: Bearer " (a
// header copied whole) and without the white space of a wrapped line.
QString tokenInText(const QString &text);
// The length of that leading "Bearer " or "Authorization: Bearer ", 0 when the text has none
// or nothing follows it.
qsizetype bearerPrefixLength(QStringView text);

} // namespace JWTFeature
