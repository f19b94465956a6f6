// The builder side of the token model: header assembly, encoding and signing, and the
// hand-over to the decoder.

#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"

#include "Engines/Encoding/QelBytes.h"
#include "Engines/Security/QelStreamingHash.h"
#include "Engines/Security/QelJWTAlgorithms.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTSigner.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTText_p.h"

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

// Builds a token from the claims text, header text and key, and remembers the outcome.
// encodeParsed() does the work: encoded() runs it on demand, while sign() runs it on a copy of the
// inputs and adopt() stores that outcome if the inputs are still the same. Parsed claims, token
// and unsigned token have a one-entry cache each, and a changed field is noticed by comparing the
// entry's key. openInDecoder() passes the finished token on with the key text that checks it.
QString compactSegment(const QelJSON &value)
{
    QByteArray json;
    QelJSON::writeUtf8(value, json);
    return JWTText::base64URL(json);
}

// The object claims text stands for, or why there is none (empty when the text is blank);
// `parsed` is the trimmed text's parse when the caller already has it.
std::expected<QelJSON, QString> payloadObject(QStringView claims,
                                              const std::expected<QelJSON, QelJSONError> *parsed = nullptr)
{
    const QStringView trimmed = claims.trimmed();
    if (trimmed.isEmpty())
        return std::unexpected(QString());
    auto payload = parsed ? *parsed : QelJSON::parse(trimmed);
    if (!payload)
        return std::unexpected(u"Payload: "_s + payload.error().message);
    if (!payload->isObject())
        return std::unexpected(u"The payload must be a JSON object"_s);
    return std::move(*payload);
}

} // namespace

// The result holds one "alg", in first place, whatever the text said: {"kid":"a","alg":"HS256"}
// with HS384 gives {"alg":"HS384","kid":"a"}. "typ" is added only for blank text, so a header
// written without it stays without it.
std::expected<QelJSON, QelJSONError> QelJWTModel::buildHeader(QStringView headerText, QStringView algorithm)
{
    const QStringView trimmed = headerText.trimmed();
    QelJSON::Object members;
    if (trimmed.isEmpty()) {
        members.append({u"typ"_s, QelJSON(u"JWT"_s)});
    } else {
        auto parsed = QelJSON::parse(trimmed);
        if (!parsed)
            return std::unexpected(parsed.error());
        if (!parsed->isObject())
            return std::unexpected(QelJSONError{u"The header must be a JSON object"_s});
        members = parsed->toObject();
        members.removeIf([](const QelJSON::Member &member) { return member.key == u"alg"; });
    }
    members.prepend({u"alg"_s, QelJSON(algorithm)});
    return QelJSON(std::move(members));
}

// A string "alg" in the header text outranks the picked algorithm, and one the builder can't sign
// with is an error, not a reason to fall back. Text that doesn't parse yields the picked name here
// and leaves buildHeader() to report the parse error.
std::expected<QString, QString> QelJWTModel::signingAlgorithm(QStringView headerText, QStringView selected)
{
    const auto header = QelJSON::parse(headerText.trimmed());
    const QelJSON *alg = header && header->isObject() ? header->find(u"alg") : nullptr;
    if (!alg || !alg->isString())
        return selected.toString();
    const QString name = alg->toString();
    if (!isJWTVerifiableName(name))
        return std::unexpected(u"Header: alg “"_s + name + u"” isn’t one the builder signs with"_s);
    return name;
}

QString QelJWTModel::signingAlgorithmName() const
{
    return signingAlgorithm(m_header, algorithmName()).value_or(algorithmName());
}

QelJWTModel::Encoded QelJWTModel::encode(QStringView claims, QStringView headerText, QStringView algorithm,
                                         QStringView key, bool base64Key)
{
    return encodeParsed(claims, nullptr, headerText, algorithm, key, base64Key);
}

// The order of the checks decides which message wins when several inputs are bad: payload,
// algorithm name, header, then key. A missing key is mentioned only once the rest is right.
QelJWTModel::Encoded QelJWTModel::encodeParsed(QStringView claims, const std::expected<QelJSON, QelJSONError> *parsed,
                                               QStringView headerText, QStringView selected, QStringView key,
                                               bool base64Key)
{
    const auto payload = payloadObject(claims, parsed);
    if (!payload)
        return {std::nullopt, payload.error()};
    const auto named = signingAlgorithm(headerText, selected);
    if (!named)
        return {std::nullopt, named.error()};
    const QString &algorithm = *named;
    const auto header = buildHeader(headerText, algorithm);
    if (!header)
        return {std::nullopt, u"Header: "_s + header.error().message};
    if (key.isEmpty()) {
        if (algorithm.startsWith(u"HS"))
            return {std::nullopt, u"Enter the HMAC secret to sign with"_s};
        return {std::nullopt, u"Paste a PEM private key to sign "_s + algorithm};
    }

    const QString signingInput = compactSegment(*header) + u'.' + compactSegment(*payload);
    QByteArray signature;
    if (base64Key && algorithm.startsWith(u"HS")) {
        const auto secret = decodeBase64Lenient(key);
        if (!secret)
            return {std::nullopt, u"The secret isn’t valid Base64"_s};
        // The digest follows from the name's last three digits: HS384 gives SHA-384.
        signature = hmacBytes(u"SHA-"_s.append(algorithm.right(3)), *secret, signingInput.toUtf8());
    } else {
        auto signed_ = QelJWTSigner::sign(algorithm, signingInput, key);
        if (!signed_)
            return {std::nullopt, signed_.error().message};
        signature = std::move(*signed_);
    }
    return {signingInput + u'.' + JWTText::base64URL(signature), {}};
}

QelJWTModel::Encoded QelJWTModel::encoded() const
{
    SigningInputs key = signingInputs();
    if (m_encodeCache && m_encodeCache->first == key)
        return m_encodeCache->second;
    // parsedClaims() also fills the claims cache, which isSigned() looks at. Failures are cached
    // like tokens, so bad input isn't tried again until it changes.
    Encoded result = encodeParsed(m_claims, &parsedClaims(), m_header, algorithmName(), m_signingKey, m_base64Secret);
    m_encodeCache.emplace(std::move(key), result);
    return result;
}

// The cache key: the model fields that encoding reads. A further input to encodeParsed() has to be
// added here as well, or the caches would go on answering for its old value.
QelJWTModel::SigningInputs QelJWTModel::signingInputs() const
{
    return {m_claims, m_algorithm, m_signingKey, m_header, m_base64Secret};
}

// Reads its argument alone and touches no cache, so the work can be done apart from the model and
// handed back through adopt().
QelJWTModel::Signing QelJWTModel::sign(const SigningInputs &inputs)
{
    Signing signing{inputs, QelJSON::parse(QStringView(inputs.claims).trimmed()), {}, {}};
    const QString algorithm = qelJWTAlgorithmName(inputs.algorithm);
    signing.encoded = encodeParsed(inputs.claims, &signing.claims, inputs.header, algorithm, inputs.secret, inputs.base64Secret);
    // A signed token begins with what the preview would show; only without one is it encoded
    // again.
    if (const std::optional<QString> &token = signing.encoded.token)
        signing.unsignedToken = token->first(token->lastIndexOf(u'.'));
    else
        signing.unsignedToken = unsignedTokenOf(inputs, signing.claims);
    return signing;
}

// Tells whether all three caches fit the present inputs, without computing anything. A cached
// failure counts as well, so true doesn't mean that there is a token.
bool QelJWTModel::isSigned() const
{
    const SigningInputs key = signingInputs();
    return m_encodeCache && m_encodeCache->first == key && m_unsignedCache && m_unsignedCache->first == key && m_claimsParse
        && (m_claimsParse->first.isSharedWith(m_claims) || m_claimsParse->first == m_claims);
}

void QelJWTModel::adopt(Signing signing)
{
    if (signing.inputs != signingInputs())
        return;
    m_claimsParse.emplace(signing.inputs.claims, std::move(signing.claims));
    m_encodeCache.emplace(signing.inputs, std::move(signing.encoded));
    // The inputs are moved from last because the two lines above still copy them. changed()
    // follows once the caches are filled, so a listener reads them instead of signing again.
    m_unsignedCache.emplace(std::move(signing.inputs), std::move(signing.unsignedToken));
    Q_EMIT changed();
}

const std::expected<QelJSON, QelJSONError> &QelJWTModel::parsedClaims() const
{
    // Shared string data means equal text, which spares comparing long claims character by
    // character. The returned reference lasts until a call with other claims replaces the entry.
    if (!m_claimsParse || !(m_claimsParse->first.isSharedWith(m_claims) || m_claimsParse->first == m_claims))
        m_claimsParse.emplace(m_claims, QelJSON::parse(QStringView(m_claims).trimmed()));
    return m_claimsParse->second;
}

std::optional<QString> QelJWTModel::unsignedToken() const
{
    SigningInputs key = signingInputs();
    if (!m_unsignedCache || m_unsignedCache->first != key)
        m_unsignedCache.emplace(key, unsignedTokenOf(key, parsedClaims()));
    return m_unsignedCache->second;
}

// Takes the same steps as encodeParsed() up to the signing input but asks for no key, so a preview
// exists before one is entered. Errors become none here; their texts come from encoded().
std::optional<QString> QelJWTModel::unsignedTokenOf(const SigningInputs &inputs,
                                                    const std::expected<QelJSON, QelJSONError> &parsed)
{
    const auto payload = payloadObject(inputs.claims, &parsed);
    if (!payload)
        return std::nullopt;
    const auto algorithm = signingAlgorithm(inputs.header, qelJWTAlgorithmName(inputs.algorithm));
    if (!algorithm)
        return std::nullopt;
    const auto header = buildHeader(inputs.header, *algorithm);
    if (!header)
        return std::nullopt;
    return compactSegment(*header) + u'.' + compactSegment(*payload);
}

// Empty segments keep their place: "a..c" gives five runs (a, dot, empty, dot, c), and c still has
// the third segment's tone.
QList<QelToken> QelJWTModel::coloredToken(QStringView token)
{
    QList<QelToken> runs;
    qsizetype index = 0;
    for (QStringView segment : token.split(u'.')) {
        if (index > 0)
            runs.append({u"."_s, QelTone(QelTone::Dim2)});
        runs.append({segment.toString(), JWTText::segmentTone(index)});
        ++index;
    }
    return runs;
}

void QelJWTModel::openInDecoder()
{
    const Encoded built = encoded();
    if (!built.token)
        return;
    // The token goes in first: setToken() drops the algorithm override and may swap the secret
    // field, which would undo a key set before it.
    setToken(*built.token);
    const QString algorithm = signingAlgorithmName();
    if (algorithm.startsWith(u"HS")) {
        setSecret(m_signingKey);
        setBase64VerifySecret(m_base64Secret);
    } else if (const std::optional<QString> publicKey = QelJWTSigner::publicKeyPEM(algorithm, m_signingKey)) {
        // The decoder checks the new token with the public half of the key that signed it,
        // not with a key it held before; the private key stays in the builder.
        setSecret(*publicKey);
    }
    setMode(0);
}

} // namespace DesktopWorkspace
