#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace JWTFeature {

// What a decoded token may be trusted for: the one reading of its "alg", "exp" and "nbf" beside
// a signature check, if any ran. The JWT tool, the paste card and the feature screen each word
// it their own way; what the state is, they all take from here.
struct JWTVerdict
{
    enum class State {
        invalidSignature, // a check ran and failed
        // "crit" names header members a verifier must understand to accept the token, and no
        // reader here implements any (RFC 7515 section 4.1.11); or "crit" itself is malformed
        unsupportedCritical,
        unsignedToken,    // "alg" is "none", in any case: whoever holds it may have written it
        noAlgorithm,      // no "alg" string, which no verifier accepts
        notNumericDate,   // "exp", "nbf" or "iat" is there but no number, which verifiers reject
        expired,          // "exp" has passed
        notYetValid,      // "nbf" is still ahead
        valid,            // nothing above; verified only when the check said so
    };

    State state = State::valid;
    std::optional<double> untilExpiry; // "exp" minus now, in seconds, for a numeric "exp"
    std::optional<double> untilValid;  // "nbf" minus now while it is ahead
    // "alg" names one of the signatures Quillbox checks; a token outside them (ES256K) can't be
    // verified here, so its verdict never goes beyond "not verified".
    bool verifiable = false;
    // The first of "exp", "nbf" and "iat" that is not a number, for notNumericDate.
    QString badDateClaim;
    // What is wrong with "crit", for unsupportedCritical: "crit “exp-policy” isn’t understood".
    QString criticalProblem;

    // `verified` is the signature check's answer, none when none ran; `now` is in seconds
    // since 1970. A token is usable from the second "nbf" names and until the one before
    // "exp", as PyJWT reads them without leeway. `badDateClaim` names a date claim present but
    // not a number (see firstBadDateClaim), empty when there is none.
    // `criticalProblem` is criticalHeaderProblem's answer for the header, empty without "crit".
    static JWTVerdict of(const std::optional<QString> &alg, std::optional<double> exp, std::optional<double> nbf,
                         std::optional<bool> verified, double now, QStringView badDateClaim = {},
                         QStringView criticalProblem = {});
    // The claims' part alone: expired, not yet valid or valid.
    static JWTVerdict ofLifetime(std::optional<double> exp, std::optional<double> nbf, double now);
};

// Whether an "alg" says the token is unsigned: "none" in any case, as "None" is no more a
// signature than "none" is.
bool isUnsignedAlgorithm(QStringView alg);

// The first of "exp", "nbf" and "iat" for which `isBadDate(name)` holds: each caller reads its
// own JSON, so it says which claims are present but not numbers.
template<typename Predicate>
QString firstBadDateClaim(Predicate isBadDate)
{
    for (const char16_t *name : {u"exp", u"nbf", u"iat"}) {
        if (isBadDate(QStringView(name)))
            return QStringView(name).toString();
    }
    return {};
}

// What a header's "crit" asks of a verifier that no reader here can give, in words for a status
// line; empty when the header has no "crit". `names` holds its members when "crit" is a list of
// strings, none when it is another value. Every name is an extension not implemented here; a
// list that is empty, or names a member the header lacks or one JWS itself defines, makes the
// token invalid as well.
QString criticalHeaderProblem(bool present, const std::optional<QStringList> &names,
                              const std::function<bool(QStringView)> &headerHas);

// criticalHeaderProblem of a header, for any of the JSON value types: `items` gives an array
// value's elements.
template<typename Value, typename Items>
QString headerCriticalProblem(const Value &header, Items items)
{
    const Value *crit = header.find(u"crit");
    std::optional<QStringList> names;
    if (crit && crit->isArray()) {
        names = QStringList();
        for (const Value &item : items(*crit)) {
            if (!item.isString()) {
                names.reset();
                break;
            }
            names->append(item.toString());
        }
    }
    return criticalHeaderProblem(crit != nullptr, names, [&](QStringView name) { return header.find(name) != nullptr; });
}

// The token in a pasted text: without a leading "Bearer " or "Authorization: Bearer " (a
// header copied whole) and without the white space of a wrapped line.
QString tokenInText(const QString &text);
// The length of that leading "Bearer " or "Authorization: Bearer ", 0 when the text has none
// or nothing follows it.
qsizetype bearerPrefixLength(QStringView text);

} // namespace JWTFeature
