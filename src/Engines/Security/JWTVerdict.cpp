/*
 * Turns what a token's header, claims and signature check say into a single state, and finds the
 * token in pasted text. The lifetime is judged first from the two dates; the fuller verdict starts
 * from that result and overwrites its state when the signature, "crit", algorithm or date types
 * give a weightier reason. The text built for a "crit" problem feeds that verdict, where an empty
 * string means there is no problem.
 */
#include "Engines/Security/JWTVerdict.h"

#include "Engines/Security/QelJWTAlgorithms.h"
#include "HostPlatform/Regex.h"

#include <algorithm>

namespace JWTFeature {

JWTVerdict JWTVerdict::ofLifetime(std::optional<double> exp, std::optional<double> nbf, double now)
{
    JWTVerdict verdict;
    if (exp)
        verdict.untilExpiry = *exp - now;
    // With "nbf" equal to `now` the difference is 0 and untilValid stays empty, so the token
    // counts as valid from that very second.
    if (nbf && *nbf - now > 0)
        verdict.untilValid = *nbf - now;
    // Expiry is tested first and includes 0. At now 150, "exp" 100 and "nbf" 200 give expired,
    // with untilExpiry -50 and untilValid 50 both kept.
    if (verdict.untilExpiry && *verdict.untilExpiry <= 0)
        verdict.state = State::expired;
    else if (verdict.untilValid)
        verdict.state = State::notYetValid;
    return verdict;
}

JWTVerdict JWTVerdict::of(const std::optional<QString> &alg, std::optional<double> exp, std::optional<double> nbf,
                          std::optional<bool> verified, double now, QStringView badDateClaim,
                          QStringView criticalProblem)
{
    // The lifetime's state survives only if no branch below applies, but its untilExpiry and
    // untilValid stay filled in whatever state wins.
    JWTVerdict verdict = ofLifetime(exp, nbf, now);
    verdict.badDateClaim = badDateClaim.toString();
    verdict.criticalProblem = criticalProblem.toString();
    verdict.verifiable = alg && DesktopWorkspace::isJWTVerifiableName(*alg);
    // An empty optional does not equal false, so a token that was not checked passes on to the
    // later branches; `!verified` would call it a failed signature. The order is the ranking: a
    // failed check on a "none" token reads invalidSignature, not unsignedToken.
    if (verified == false)
        verdict.state = State::invalidSignature;
    else if (!criticalProblem.isEmpty())
        verdict.state = State::unsupportedCritical;
    else if (alg && isUnsignedAlgorithm(*alg))
        verdict.state = State::unsignedToken;
    else if (!alg)
        verdict.state = State::noAlgorithm;
    else if (!badDateClaim.isEmpty())
        verdict.state = State::notNumericDate;
    return verdict;
}

QString criticalHeaderProblem(bool present, const std::optional<QStringList> &names,
                              const std::function<bool(QStringView)> &headerHas)
{
    if (!present)
        return {};
    if (!names || names->isEmpty())
        return QStringLiteral("crit isn\u2019t a list of header names");
    // The members JWS and JWA define; "crit" may not list them.
    static const QStringList defined{u"alg"_qs, u"jku"_qs, u"jwk"_qs, u"kid"_qs, u"x5u"_qs, u"x5c"_qs, u"x5t"_qs,
                                     u"x5t#S256"_qs, u"typ"_qs, u"cty"_qs, u"crit"_qs, u"enc"_qs, u"zip"_qs,
                                     u"epk"_qs, u"apu"_qs, u"apv"_qs, u"iv"_qs, u"tag"_qs, u"p2s"_qs, u"p2c"_qs};
    // The first offending name decides the message, and an extension the header does carry is
    // passed over here. For ["exp-policy", "alg"] with both in the header, the text is about
    // "alg".
    for (const QString &name : *names) {
        if (defined.contains(name))
            return QStringLiteral("crit lists \u201C") + name + QStringLiteral("\u201D, which JWS defines");
        if (!headerHas(name))
            return QStringLiteral("crit lists \u201C") + name + QStringLiteral("\u201D, which the header lacks");
    }
    // Every name left is an extension present in the header, which is still a problem, so a "crit"
    // that is present never yields an empty text.
    QStringList quoted;
    for (const QString &name : *names)
        quoted << u'\u201C' + name + u'\u201D';
    return QStringLiteral("crit ") + quoted.join(QStringLiteral(", "))
        + (names->size() == 1 ? QStringLiteral(" isn\u2019t understood") : QStringLiteral(" aren\u2019t understood"));
}

bool isUnsignedAlgorithm(QStringView alg)
{
    return alg.compare(u"none", Qt::CaseInsensitive) == 0;
}

qsizetype bearerPrefixLength(QStringView text)
{
    // Only once a token follows the word, so that typing "Bearer " keeps what was typed.
    static const HostPlatform::Regex bearer(u"^\\s*(?:authorization\\s*:\\s*)?bearer\\s+(?=\\S)",
                                            HostPlatform::Regex::CaseInsensitive);
    // The lookahead leaves the token's first character out of the match, so "Bearer abc" gives 7,
    // the index of "a".
    const auto prefix = bearer.firstMatch(text);
    return prefix ? prefix->whole.end : 0;
}

QString tokenInText(const QString &text)
{
    const QStringView token = QStringView(text).sliced(bearerPrefixLength(text));
    const auto blank = std::find_if(token.cbegin(), token.cend(), [](QChar c) { return c.isSpace(); });
    // Without white space there is nothing to remove, and an untouched text is returned as the
    // same shared string instead of a copy.
    if (blank == token.cend())
        return token.size() == text.size() ? text : token.toString();
    // Written through a pointer: appending unit by unit took a tenth of a second for a pasted
    // 5 MB text.
    QString kept(token.size(), Qt::Uninitialized);
    // The buffer has room for the whole token, as characters are only dropped. "ab c d" reserves
    // 6, copies "ab", then "cd", and is cut to 4; without the cut the uninitialized tail would
    // show.
    QChar *out = std::copy(token.cbegin(), blank, kept.data());
    out = std::copy_if(blank, token.cend(), out, [](QChar c) { return !c.isSpace(); });
    kept.truncate(out - kept.constData());
    return kept;
}

} // namespace JWTFeature
