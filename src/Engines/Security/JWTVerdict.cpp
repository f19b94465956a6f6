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
    if (nbf && *nbf - now > 0)
        verdict.untilValid = *nbf - now;
    if (verdict.untilExpiry && *verdict.untilExpiry <= 0)
        verdict.state = State::expired;
    else if (verdict.untilValid)
        verdict.state = State::notYetValid;
    return verdict;
}

JWTVerdict JWTVerdict::of(const std::optional<QString> &alg, std::optional<double> exp, std::optional<double> nbf,
                          std::optional<bool> verified, double now, QStringView badDateClaim)
{
    JWTVerdict verdict = ofLifetime(exp, nbf, now);
    verdict.badDateClaim = badDateClaim.toString();
    verdict.verifiable = alg && DesktopWorkspace::qelJWTAlgorithmIndex(*alg) >= 0;
    if (verified == false)
        verdict.state = State::invalidSignature;
    else if (alg && isUnsignedAlgorithm(*alg))
        verdict.state = State::unsignedToken;
    else if (!alg)
        verdict.state = State::noAlgorithm;
    else if (!badDateClaim.isEmpty())
        verdict.state = State::notNumericDate;
    return verdict;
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
    const auto prefix = bearer.firstMatch(text);
    return prefix ? prefix->whole.end : 0;
}

QString tokenInText(const QString &text)
{
    const QStringView token = QStringView(text).sliced(bearerPrefixLength(text));
    const auto blank = std::find_if(token.cbegin(), token.cend(), [](QChar c) { return c.isSpace(); });
    if (blank == token.cend())
        return token.size() == text.size() ? text : token.toString();
    // Written through a pointer: appending unit by unit took a tenth of a second for a pasted
    // 5 MB text.
    QString kept(token.size(), Qt::Uninitialized);
    QChar *out = std::copy(token.cbegin(), blank, kept.data());
    out = std::copy_if(blank, token.cend(), out, [](QChar c) { return !c.isSpace(); });
    kept.truncate(out - kept.constData());
    return kept;
}

} // namespace JWTFeature
