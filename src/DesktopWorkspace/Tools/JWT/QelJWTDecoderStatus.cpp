#include "DesktopWorkspace/Tools/JWT/QelJWTDecoderStatus.h"

#include "Engines/Security/QelSecurityText.h"
#include "Engines/Security/JWTVerdict.h"
#include "Engines/Security/QelJWTAlgorithms.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTText_p.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

const QString dot = u" · "_s;

std::optional<QString> stringMember(const QelJSON &object, QStringView key)
{
    const auto value = QelJSON::valueForKey(object, key);
    return value && value->isString() ? std::optional(value->toString()) : std::nullopt;
}

double secondsOf(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

std::optional<double> numberMember(const QelJSON &object, QStringView key)
{
    const auto value = QelJSON::valueForKey(object, key);
    return value && value->isNumber() ? std::optional(value->toNumber()) : std::nullopt;
}

qsizetype partCount(const QelJWTModel &model)
{
    return JWTText::segments(model.token()).size();
}

} // namespace

QString tokenSizeFact(const QelJWTModel &model)
{
    const qsizetype n = partCount(model);
    return QString::number(n) + (n == 1 ? u" part"_s : u" parts"_s) + dot
        + byteSizeText(HostPlatform::Text::utf8Length(model.token().trimmed()));
}

QelJWTStatus decoderStatus(const QelJWTModel &model, const QDateTime &now)
{
    if (model.token().trimmed().isEmpty())
        return {u"No token"_s, QelStatusTone::none, {}};
    const QelJWTModel::Decoded decoded = model.decoded();
    if (decoded.encrypted)
        return {u"Encrypted token (JWE)"_s, QelStatusTone::info, {headerCaption(decoded.header), tokenSizeFact(model)}};
    if (!decoded.error.isEmpty())
        return {partCount(model) == 2 ? u"Missing signature"_s : u"Not a valid JWT"_s, QelStatusTone::error,
                {tokenSizeFact(model)}};
    const std::optional<QString> alg = stringMember(decoded.header, u"alg");
    const std::optional<bool> verified = model.isSignatureValid();
    using State = JWTFeature::JWTVerdict::State;
    const QString badDate = JWTFeature::firstBadDateClaim([&](QStringView name) {
        const auto value = QelJSON::valueForKey(decoded.payload, name);
        return value && !value->isNumber();
    });
    const JWTFeature::JWTVerdict verdict =
        JWTFeature::JWTVerdict::of(alg, numberMember(decoded.payload, u"exp"), numberMember(decoded.payload, u"nbf"),
                                   verified, secondsOf(now), badDate, criticalProblem(decoded.header));
    // "Expires in 5 min" or "Expired 3 hours ago".
    const std::optional<QString> expiry = verdict.untilExpiry.transform([](double distance) {
        return (distance > 0 ? u"Expires "_s : u"Expired "_s) + relativeTimeText(distance);
    });
    const QString algorithm = alg.value_or(u"No alg"_s);
    const auto facts = [&](std::initializer_list<std::optional<QString>> middle) {
        QStringList list{algorithm};
        for (const std::optional<QString> &fact : middle) {
            if (fact)
                list.append(*fact);
        }
        list.append(tokenSizeFact(model));
        return list;
    };
    const std::optional<QString> unverified = verified ? std::nullopt : std::optional(u"Not verified"_s);
    switch (verdict.state) {
    case State::invalidSignature:
        return {u"Invalid signature"_s, QelStatusTone::error, facts({expiry})};
    case State::unsupportedCritical:
        return {u"Not valid: "_s + verdict.criticalProblem, QelStatusTone::error, facts({expiry})};
    case State::unsignedToken:
        return {u"Unsigned token"_s, QelStatusTone::warning, facts({expiry})};
    case State::noAlgorithm:
        return {u"No algorithm in the header"_s, QelStatusTone::warning, facts({expiry})};
    case State::notNumericDate:
        return {verdict.badDateClaim + u" isn’t a NumericDate"_s, QelStatusTone::error, facts({expiry, unverified})};
    case State::expired:
        return {*expiry, QelStatusTone::warning, facts({})};
    case State::notYetValid:
        return {u"Not yet valid"_s, QelStatusTone::warning,
                facts({u"Valid "_s + relativeTimeText(*verdict.untilValid), expiry, unverified})};
    case State::valid:
        break;
    }
    return {u"Valid JWT"_s, QelStatusTone::ok, facts({expiry, unverified})};
}

QString criticalProblem(const QelJSON &header)
{
    return JWTFeature::headerCriticalProblem(header, [](const QelJSON &list) { return list.items(); });
}

std::optional<QelJWTDecodeFailure> decodeFailure(const QelJWTModel &model)
{
    const QelJWTModel::Decoded decoded = model.decoded();
    if (decoded.error.isEmpty())
        return std::nullopt;
    if (decoded.encrypted) {
        QString header;
        QelJSON::write(decoded.header, header);
        return QelJWTDecodeFailure{u"Encrypted token (JWE)"_s,
                                   u"Header "_s + header
                                       + u". Its claims are encrypted for the key the header names; only its "_s
                                         u"holder can read them, so there is nothing here to decode or verify."_s,
                                   false};
    }
    const qsizetype n = partCount(model);
    return QelJWTDecodeFailure{u"Not a valid JWT"_s,
                               n == 3 ? u"The header or payload isn’t Base64URL-encoded JSON."_s
                                      : u"Expected 3 parts separated by dots. Found "_s + QString::number(n) + u'.'};
}

QString claimDescription(QStringView name)
{
    static const QHash<QString, QString> descriptions{
        {u"alg"_s, u"Signing algorithm"_s},       {u"typ"_s, u"Media type of the token"_s},
        {u"kid"_s, u"Key ID"_s},                  {u"cty"_s, u"Content type"_s},
        {u"jku"_s, u"JWK Set URL"_s},             {u"x5t"_s, u"Certificate thumbprint"_s},
        {u"sub"_s, u"Subject, the user"_s},       {u"iss"_s, u"Issuer"_s},
        {u"aud"_s, u"Audience"_s},                {u"iat"_s, u"Issued at"_s},
        {u"exp"_s, u"Expires at"_s},              {u"nbf"_s, u"Not before"_s},
        {u"jti"_s, u"Unique token ID"_s},         {u"nonce"_s, u"Nonce"_s},
        {u"scope"_s, u"Scopes"_s},                {u"azp"_s, u"Authorized party"_s},
        {u"auth_time"_s, u"Authenticated at"_s},  {u"sid"_s, u"Session ID"_s},
        {u"client_id"_s, u"Client"_s},
    };
    return descriptions.value(name.toString(), u"Custom claim"_s);
}

QString headerCaption(const QelJSON &header)
{
    QStringList parts;
    for (QStringView key : {u"alg", u"enc", u"typ"}) {
        if (const auto value = stringMember(header, key))
            parts.append(*value);
    }
    return parts.join(dot);
}

QString payloadCaption(const QelJSON &payload)
{
    const qsizetype n = payload.isObject() ? payload.size() : 0;
    return QString::number(n) + (n == 1 ? u" claim"_s : u" claims"_s);
}

QList<QelJWTClaimRow> claimRows(const QelJSON &value, const QDateTime &now)
{
    QList<QelJWTClaimRow> rows;
    if (!value.isObject())
        return rows;
    for (const QelJSON::Member &member : value.members()) {
        QelJWTClaimRow row;
        row.name = member.key.toString();
        if (member.value.isString())
            row.value = member.value.toString();
        else
            QelJSON::write(member.value, row.value);
        const bool timeClaim = row.name == u"iat" || row.name == u"exp" || row.name == u"nbf" || row.name == u"auth_time";
        if (timeClaim && member.value.isNumber()) {
            const double t = member.value.toNumber();
            const double distance = t - secondsOf(now);
            row.dateLine = timeClaimDateText(t);
            // An "exp" always tells how far off it is; a "nbf" only while it keeps the token
            // from being used.
            if (row.name == u"exp" || (row.name == u"nbf" && distance > 0)) {
                row.dateLine += dot + relativeTimeText(distance);
                row.warning = row.name == u"exp" ? distance < 0 : true;
            }
        }
        row.description = claimDescription(row.name);
        rows.append(row);
    }
    return rows;
}

QelJWTBadge verificationBadge(const QelJWTModel &model)
{
    const std::optional<bool> verified = model.isSignatureValid();
    // A signature that checks out is still no token to accept when its header asks for what
    // no verifier here understands.
    if (const QString critical = criticalProblem(model.decoded().header); verified == true && !critical.isEmpty())
        return {false, u"Not accepted"_s, u"The signature matches, but "_s + critical + u": no verifier may accept the token."_s};
    if (!verified && JWTFeature::isUnsignedAlgorithm(headerVerifyAlgorithm(model)) && !model.verifyAlgorithm())
        return {verified, u"Unsigned"_s, model.verification(), true};
    if (!verified)
        return {verified, u"Not verified"_s, model.verification()};
    return {verified, *verified ? u"Verified"_s : u"Doesn’t match"_s, {}};
}

QString headerVerifyAlgorithm(const QelJWTModel &model)
{
    return stringMember(model.decoded().header, u"alg").value_or(u"none"_s);
}

QString effectiveVerifyAlgorithm(const QelJWTModel &model)
{
    return model.verifyAlgorithm().value_or(headerVerifyAlgorithm(model));
}

int verifyAlgorithmIndex(const QelJWTModel &model)
{
    return qelJWTAlgorithmIndex(effectiveVerifyAlgorithm(model));
}

QString verifyAlgorithmTitle(const QelJWTModel &model)
{
    if (const std::optional<QString> &chosen = model.verifyAlgorithm())
        return *chosen;
    return stringMember(model.decoded().header, u"alg").value_or(u"No alg"_s);
}

bool canVerify(const QelJWTModel &model)
{
    return isJWTVerifiableName(effectiveVerifyAlgorithm(model));
}

void selectVerifyAlgorithm(QelJWTModel &model, int index)
{
    const QString name = qelJWTAlgorithmName(index);
    if (name == headerVerifyAlgorithm(model))
        model.setVerifyAlgorithm(std::nullopt);
    else
        model.setVerifyAlgorithm(name);
}

} // namespace DesktopWorkspace
