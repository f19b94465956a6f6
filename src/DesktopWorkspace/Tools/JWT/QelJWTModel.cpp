// The decoder side of the token model: decoding, colours and the signature check.

#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"

#include "Engines/Encoding/QelBytes.h"
#include "Engines/Curl/QelCurlTool.h"
#include "Engines/Security/QelStreamingHash.h"
#include "Engines/Security/JWTVerdict.h"
#include "Engines/Security/QelJWTAlgorithms.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTSigner.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTText_p.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

// The header's "alg" when the first segment decodes to an object whose "alg" is a string.
std::optional<QString> headerAlgorithm(QStringView segment)
{
    const auto header = decodeBase64URLJSON(segment);
    if (!header)
        return std::nullopt;
    const auto alg = QelJSON::valueForKey(*header, u"alg");
    if (!alg || !alg->isString())
        return std::nullopt;
    return alg->toString();
}

// The header's "kid" when the first segment decodes to an object whose "kid" is a string.
std::optional<QString> headerKeyId(QStringView segment)
{
    const auto header = decodeBase64URLJSON(segment);
    const auto kid = header ? QelJSON::valueForKey(*header, u"kid") : std::nullopt;
    return kid && kid->isString() ? std::optional(kid->toString()) : std::nullopt;
}

// The key a public-key name is checked with, in the words of QelJWTSigner::keyKind.
QString requiredKeyKind(QStringView name)
{
    if (isJWTEdDSAName(name))
        return u"an Ed25519 key"_s;
    if (!name.startsWith(u"ES"))
        return u"an RSA key"_s;
    return name == u"ES256" ? u"a P-256 key"_s : name == u"ES384" ? u"a P-384 key"_s : u"a P-521 key"_s;
}

} // namespace

void QelJWTModel::setToken(const QString &token)
{
    if (!update(m_token, token))
        return;
    update(m_verifyAlgorithm, std::nullopt);
    // An HMAC secret is no public key, nor a PEM key a secret: a token signed with a key pair,
    // or not signed at all, starts with an empty secret field or with the PEM key given before,
    // and an HMAC token with the secret given before; the other text waits, never shown.
    const std::optional<QString> algorithm = headerAlgorithm(QStringView(m_token).first(std::max<qsizetype>(0, m_token.indexOf(u'.'))));
    if (!algorithm)
        return;
    const bool hmac = algorithm->startsWith(u"HS");
    const auto fits = [hmac](const QString &key) { return key.isEmpty() || hmac != QelJWTSigner::isPublicKeyText(key); };
    if (m_secret.isEmpty() && !m_heldSecret.isEmpty() && fits(m_heldSecret)) {
        update(m_secret, std::exchange(m_heldSecret, QString()));
    } else if (!fits(m_secret)) {
        QString next = fits(m_heldSecret) ? std::exchange(m_heldSecret, QString()) : QString();
        m_heldSecret = m_secret;
        update(m_secret, std::move(next));
    }
}

QString QelJWTModel::algorithmName() const
{
    return qelJWTAlgorithmName(m_algorithm);
}

namespace {

// The header and payload with the dots between them: all the decoding reads, as the
// signature after the last dot holds no dot.
QStringView signedPart(QStringView token)
{
    return token.first(std::max<qsizetype>(0, token.lastIndexOf(u'.')));
}

} // namespace

bool QelJWTModel::decodesAlike(const QString &a, const QString &b)
{
    if (a.constData() == b.constData() && a.size() == b.size())
        return true;
    const bool dotted = a.contains(u'.') && b.contains(u'.');
    return dotted ? signedPart(a) == signedPart(b) : a == b;
}

QelJWTModel::Decoded QelJWTModel::decode(const QString &token)
{
    if (token.isEmpty())
        return {};
    const QList<QStringView> parts = JWTText::segments(token);
    if (parts.size() == 5) {
        // RFC 7516's compact form: a protected header in clear, then key, IV, ciphertext, tag.
        if (auto header = decodeBase64URLJSON(parts[0]); header && header->isObject() && header->find(u"enc"))
            return {std::move(*header), QelJSON::Object(), u"An encrypted token: only its header can be read."_s, true};
    }
    if (parts.size() != 3)
        return {.error = u"A JWT has three parts separated by dots."_s};
    auto header = decodeBase64URLJSON(parts[0]);
    auto payload = header ? decodeBase64URLJSON(parts[1]) : std::nullopt;
    if (!payload)
        return {.error = u"Couldn’t decode header or payload."_s};
    return {std::move(*header), std::move(*payload), {}};
}

QelJWTModel::Decoded QelJWTModel::decoded() const
{
    if (m_decodedCache && decodesAlike(m_decodedCache->first, m_token)) {
        m_decodedCache->first = m_token;
        return m_decodedCache->second;
    }
    ++m_decodedRevision;
    m_decodedCache.emplace(m_token, decode(m_token));
    return m_decodedCache->second;
}

quint64 QelJWTModel::decodedRevision() const
{
    decoded();
    return m_decodedRevision;
}

QString QelJWTModel::payloadText() const
{
    // An encrypted token's header is all it shows.
    const Decoded token = decoded();
    QString text;
    QelJSON::write(token.encrypted ? token.header : token.payload, text, u"  ");
    return text;
}

QList<QelHighlight> QelJWTModel::tokenHighlights(QStringView text)
{
    QList<QelHighlight> spans;
    qsizetype offset = 0;
    qsizetype index = 0;
    for (QStringView segment : text.split(u'.')) {
        if (index > 0) {
            spans.append({offset, 1, QelTone(QelTone::Dim3), std::nullopt, 1.0});
            ++offset;
        }
        spans.append({offset, segment.size(), JWTText::segmentTone(index), std::nullopt, 1.0});
        offset += segment.size();
        ++index;
    }
    return spans;
}

std::optional<bool> QelJWTModel::isSignatureValid() const
{
    VerifyKey key{m_token, m_secret, m_base64VerifySecret, m_verifyAlgorithm};
    if (!m_verdictCache || m_verdictCache->first != key)
        m_verdictCache.emplace(std::move(key), checkSignature());
    return m_verdictCache->second;
}

std::optional<bool> QelJWTModel::checkSignature() const
{
    const QList<QStringView> parts = JWTText::segments(m_token);
    if (parts.size() != 3 || m_secret.isEmpty())
        return std::nullopt;
    const std::optional<QString> name = m_verifyAlgorithm ? m_verifyAlgorithm : headerAlgorithm(parts[0]);
    if (!name)
        return std::nullopt;

    QByteArray key = m_secret.toUtf8();
    if (m_base64VerifySecret && name->startsWith(u"HS")) {
        auto decodedKey = decodeBase64Lenient(m_secret);
        if (!decodedKey)
            return std::nullopt;
        key = std::move(*decodedKey);
    }
    const QString signingInput = parts[0].toString().append(u'.').append(parts[1]);

    if (isJWTHMACName(*name)) {
        const QByteArray code = hmacBytes(u"SHA-"_s + name->right(3), key, signingInput.toUtf8());
        // Compared as text: a padded or standard-alphabet signature is not this token's.
        return JWTText::base64URL(code) == parts[2];
    }
    const auto signature = decodeBase64Lenient(parts[2]);
    if (!signature)
        return false;
    return QelJWTSigner::verify(*name, signingInput, *signature, m_secret, headerKeyId(parts[0]));
}

QString QelJWTModel::verification() const
{
    const QList<QStringView> parts = JWTText::segments(m_token);
    const std::optional<QString> name = parts.size() == 3 ? headerAlgorithm(parts[0]) : std::nullopt;
    if (!name)
        return u"Paste a complete token"_s;
    if (isJWTPublicKeyName(*name)) {
        if (m_secret.isEmpty())
            return u"Paste the issuer’s public key or certificate (PEM), or its JWK Set, to verify "_s + *name;
        if (QelJWTSigner::isJWKText(m_secret)) {
            if (isSignatureValid().has_value())
                return {};
            const QelJWTSigner::JWKKeys keys = QelJWTSigner::jwkKeys(m_secret, *name, headerKeyId(parts[0]));
            return keys.keys.empty() ? keys.problem : u"This key doesn’t fit "_s + *name;
        }
        if (!QelJWTSigner::parsePEM(m_secret))
            return u"That isn’t a PEM public key or certificate, nor a JWK"_s;
        if (isSignatureValid().has_value())
            return {};
        const std::optional<QString> kind = QelJWTSigner::keyKind(m_secret);
        const QString needed = requiredKeyKind(*name);
        if (kind && *kind != needed)
            return u"That’s "_s + *kind + u"; "_s + *name + u" needs "_s + needed;
        return u"This key doesn’t fit "_s + *name;
    }
    if (isJWTHMACName(*name))
        return m_secret.isEmpty() ? u"Enter the HMAC secret to verify"_s : QString();
    if (JWTFeature::isUnsignedAlgorithm(*name))
        return u"Unsigned token (alg: "_s + *name + u')';
    return *name + u" can’t be verified here"_s;
}

} // namespace DesktopWorkspace
