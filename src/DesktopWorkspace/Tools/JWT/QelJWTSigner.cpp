// Signing and checking: HMAC, RSA PKCS #1 v1.5 and PSS, and ECDSA with raw r‖s.

#include "DesktopWorkspace/Tools/JWT/QelJWTSigner.h"

#include "Engines/Security/QelStreamingHash.h"
#include "Engines/Security/QelJWTAlgorithms.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTKeys_p.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

using JWTKeys::Curve;

// Turns a signing input and pasted key text into signature bytes, or into a verdict on such bytes.
// sign and verify pick a family from the algorithm name, let the key readers build an OpenSSL key
// from the text, and end in digestSign or digestVerify; an HMAC name leaves sign before any PEM is
// read. ES signatures pass through derToRaw after signing and through rawToDER before checking.
// Nothing is kept between calls except OpenSSL's error queue, which belongs to the thread, so the
// digest helpers empty it when they finish.
const EVP_MD *digest(int bits)
{
    switch (bits) {
    case 384:
        return EVP_sha384();
    case 512:
        return EVP_sha512();
    // Any size other than 384 or 512 ends up here, not only 256.
    default:
        return EVP_sha256();
    }
}

struct ContextDeleter
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

// Sets the RSA padding on a signing or verifying context. Fails for a key that is not
// RSA, which makes RSA names refuse elliptic-curve keys.
bool setRSAPadding(EVP_PKEY_CTX *context, const QelJWTSigner::RSAAlgorithm &scheme)
{
    if (!scheme.pss)
        return EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1;
    // The padding mode has to be set first: OpenSSL accepts a PSS salt length only on a context
    // already in PSS mode. RSA_PSS_SALTLEN_DIGEST ties the salt to the hash, so PS256 uses 32
    // bytes.
    return EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PSS_PADDING) == 1
        && EVP_PKEY_CTX_set_rsa_pss_saltlen(context, RSA_PSS_SALTLEN_DIGEST) == 1
        && EVP_PKEY_CTX_set_rsa_mgf1_md(context, digest(scheme.hashBits)) == 1;
}

const unsigned char *bytes(QByteArrayView data)
{
    return reinterpret_cast<const unsigned char *>(data.data());
}

// The key's signature of the message; for an RSA scheme the key must be RSA. EdDSA hashes
// the message itself: its digest is none.
std::optional<QByteArray> digestSign(EVP_PKEY *key, const EVP_MD *md, const QelJWTSigner::RSAAlgorithm *rsa,
                                     QByteArrayView message)
{
    DigestContext context(EVP_MD_CTX_new());
    // Points into the digest context once the init call has filled it, and is released with that
    // context, so it must not be freed here.
    EVP_PKEY_CTX *keyContext = nullptr;
    std::optional<QByteArray> result;
    size_t length = 0;
    // The conditions run in order: the padding can only be set after init and must be in place
    // before signing. The call without an output buffer signs nothing and only reports the largest
    // size a signature of this key can have.
    if (context && EVP_DigestSignInit(context.get(), &keyContext, md, nullptr, key) == 1
        && (!rsa || setRSAPadding(keyContext, *rsa))
        && EVP_DigestSign(context.get(), nullptr, &length, bytes(message), size_t(message.size())) == 1) {
        QByteArray signature(qsizetype(length), Qt::Uninitialized);
        if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                           bytes(message), size_t(message.size())) == 1) {
            // The second call writes the real size into length, which can be below the maximum. A
            // DER ECDSA signature varies by a few bytes with the values of r and s, and the unused
            // tail would otherwise be uninitialized memory.
            signature.truncate(qsizetype(length));
            result = std::move(signature);
        }
    }
    // Failures leave entries in the thread's OpenSSL error queue, where a later, unrelated call
    // could mistake them for its own. Success and failure both pass through here.
    ERR_clear_error();
    return result;
}

// Gives false for a mismatch and equally for a failed setup, such as a non-RSA key with an RSA
// scheme. Callers that want "no verdict" for an unusable key have to find that out before calling.
// For ECDSA the signature must already be DER.
bool digestVerify(EVP_PKEY *key, const EVP_MD *md, const QelJWTSigner::RSAAlgorithm *rsa, QByteArrayView message,
                  QByteArrayView signature)
{
    DigestContext context(EVP_MD_CTX_new());
    EVP_PKEY_CTX *keyContext = nullptr;
    const bool valid = context
        && EVP_DigestVerifyInit(context.get(), &keyContext, md, nullptr, key) == 1
        && (!rsa || setRSAPadding(keyContext, *rsa))
        && EVP_DigestVerify(context.get(), bytes(signature), size_t(signature.size()), bytes(message),
                            size_t(message.size())) == 1;
    ERR_clear_error();
    return valid;
}

struct SignatureDeleter
{
    void operator()(ECDSA_SIG *signature) const { ECDSA_SIG_free(signature); }
};
using ECSignature = std::unique_ptr<ECDSA_SIG, SignatureDeleter>;

// OpenSSL speaks DER ECDSA signatures; JSON Web Signatures carry r then s, each
// big-endian at the curve's width.
std::optional<QByteArray> derToRaw(QByteArrayView der, int width)
{
    // d2i_ECDSA_SIG advances the pointer it is given, so it gets a copy of its own.
    const unsigned char *data = bytes(der);
    ECSignature signature(d2i_ECDSA_SIG(nullptr, &data, long(der.size())));
    if (!signature)
        return std::nullopt;
    QByteArray raw(2 * width, Qt::Uninitialized);
    auto out = reinterpret_cast<unsigned char *>(raw.data());
    // BN_bn2binpad fills up with zeros on the left and fails when the number is too big for the
    // width. With a width of 32, an r of 31 bytes becomes one zero byte and those 31, and s always
    // starts at byte 32.
    if (BN_bn2binpad(ECDSA_SIG_get0_r(signature.get()), out, width) != width
        || BN_bn2binpad(ECDSA_SIG_get0_s(signature.get()), out + width, width) != width)
        return std::nullopt;
    return raw;
}

// Reads exactly 2 * width bytes without looking at the size of `raw`, so the caller must have
// checked it; verifyWithKey does. The width must match the curve, or r and s are split at the
// wrong place.
std::optional<QByteArray> rawToDER(QByteArrayView raw, int width)
{
    ECSignature signature(ECDSA_SIG_new());
    BIGNUM *r = BN_bin2bn(bytes(raw), width, nullptr);
    BIGNUM *s = BN_bin2bn(bytes(raw) + width, width, nullptr);
    // ECDSA_SIG_set0 takes ownership of r and s only when it succeeds. Until then they are freed
    // by hand, and BN_free accepts null; afterwards the signature object frees them, and freeing
    // them here too would be a double free.
    if (!signature || !r || !s || ECDSA_SIG_set0(signature.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return std::nullopt;
    }
    const int length = i2d_ECDSA_SIG(signature.get(), nullptr);
    if (length <= 0)
        return std::nullopt;
    QByteArray der(length, Qt::Uninitialized);
    // i2d_ECDSA_SIG moves this pointer past the bytes it wrote, so it is kept apart from the
    // array.
    auto out = reinterpret_cast<unsigned char *>(der.data());
    i2d_ECDSA_SIG(signature.get(), &out);
    return der;
}

bool isEdwardsKey(const EVP_PKEY *key)
{
    return key && (EVP_PKEY_is_a(key, "ED25519") || EVP_PKEY_is_a(key, "ED448"));
}

// An Ed25519 or Ed448 key from a PEM block: a PKCS #8 private key, a SubjectPublicKeyInfo or a
// certificate; a private key gives its public half unless `keepPrivate`.
QelJWTSigner::Key edwardsKey(QStringView label, QByteArrayView der, bool keepPrivate)
{
    QelJWTSigner::Key key;
    if (label == u"CERTIFICATE")
        key = JWTKeys::certificateKey(der);
    else if (label == u"PRIVATE KEY")
        key = JWTKeys::decodeKey(der, "PrivateKeyInfo", nullptr, true);
    else if (label == u"PUBLIC KEY")
        key = JWTKeys::decodeKey(der, "SubjectPublicKeyInfo", nullptr, false);
    // A block with another label leaves the key null, and a certificate can hold an RSA or EC key;
    // both come back as an empty key.
    if (!isEdwardsKey(key.get()))
        return {};
    return keepPrivate || label != u"PRIVATE KEY" ? std::move(key) : JWTKeys::publicHalf(key.get());
}

// One key's verdict on a signature of `algorithm`; false for a key of another type.
bool verifyWithKey(EVP_PKEY *key, QStringView algorithm, QByteArrayView message, QByteArrayView signature)
{
    if (isJWTEdDSAName(algorithm))
        return isEdwardsKey(key) && digestVerify(key, nullptr, nullptr, message, signature);
    if (algorithm.startsWith(u"ES")) {
        const JWTKeys::Curve curve = JWTKeys::curveFor(algorithm);
        // The size check guards rawToDER, which reads both halves unconditionally. At a width of
        // 32 only 64 bytes will do; a DER signature of 70 bytes is reported as false, not as "no
        // verdict".
        if (!JWTKeys::isOnCurve(key, curve) || signature.size() != 2 * curve.width)
            return false;
        const auto derSignature = rawToDER(signature, curve.width);
        return derSignature && digestVerify(key, digest(curve.hashBits), nullptr, message, *derSignature);
    }
    // Any name that is neither EdDSA nor ES is treated as RSA here, so callers must have filtered
    // the name. A key of another type fails in setRSAPadding and gives false.
    const QelJWTSigner::RSAAlgorithm scheme = QelJWTSigner::rsaAlgorithm(algorithm);
    return digestVerify(key, digest(scheme.hashBits), &scheme, message, signature);
}

} // namespace

// Expects an RS or PS name: "PS384" gives {true, 384} and "RS256" gives {false, 256}. Nothing is
// rejected, and an unknown ending counts as 512.
QelJWTSigner::RSAAlgorithm QelJWTSigner::rsaAlgorithm(QStringView algorithm)
{
    const bool pss = algorithm.startsWith(u"PS");
    if (algorithm.endsWith(u"256"))
        return {pss, 256};
    if (algorithm.endsWith(u"384"))
        return {pss, 384};
    return {pss, 512};
}

std::expected<QByteArray, QelJWTSigner::Failure> QelJWTSigner::sign(QStringView algorithm,
                                                                   QStringView signingInput,
                                                                   QStringView keyText)
{
    const QByteArray message = signingInput.toUtf8();
    // The key text is used as its plain UTF-8 bytes, so PEM text given with an HS name is just a
    // long secret. The last three characters select the hash: "HS256" becomes "SHA-256".
    if (algorithm.startsWith(u"HS"))
        return hmacBytes(u"SHA-"_s.append(algorithm.right(3)), keyText.toUtf8(), message);

    const auto block = parsePEM(keyText);
    // OpenSSH's own key file is no PEM key, whatever its label says.
    if (block && block->label == u"OPENSSH PRIVATE KEY")
        return std::unexpected(Failure{u"An OpenSSH key file can’t sign here; convert it with "
                                       u"ssh-keygen -p -m PKCS8 -f <file>, then paste it"_s});
    // "ENCRYPTED PRIVATE KEY" also ends in "PRIVATE KEY", hence the separate test. Public keys and
    // certificates stop here, so the readers below only get private key blocks.
    if (!block || !block->label.endsWith(u"PRIVATE KEY") || block->label.contains(u"ENCRYPTED")) {
        // Searches the whole text rather than the label, because older PEM files announce
        // encryption in a "Proc-Type: 4,ENCRYPTED" line inside the block, and parsePEM may have
        // given no block at all.
        if (keyText.contains(u"ENCRYPTED"))
            return std::unexpected(Failure{u"Encrypted keys aren’t supported; export the key without a passphrase"_s});
        return std::unexpected(Failure{u"Paste a PEM private key to sign "_s.append(algorithm)});
    }

    if (isJWTEdDSAName(algorithm)) {
        const Key key = edwardsKey(block->label, block->der, true);
        std::optional<QByteArray> signature = key ? digestSign(key.get(), nullptr, nullptr, message) : std::nullopt;
        if (!signature)
            return std::unexpected(Failure{u"EdDSA needs an Ed25519 or Ed448 private key"_s});
        return *signature;
    }
    if (algorithm.startsWith(u"ES")) {
        const Curve curve = JWTKeys::curveFor(algorithm);
        const Key key = JWTKeys::ecPrivateKey(block->der, curve);
        // Stays empty when the key can't be read, signing fails or the conversion fails, so the
        // three share one message naming the curve.
        std::optional<QByteArray> raw;
        if (key) {
            if (const auto der = digestSign(key.get(), digest(curve.hashBits), nullptr, message))
                raw = derToRaw(*der, curve.width);
        }
        if (!raw)
            return std::unexpected(Failure{algorithm.toString() + u" needs a P-"_s + QLatin1StringView(curve.sizeText)
                                           + u" private key"_s});
        return *raw;
    }

    const Key key = rsaPrivateKey(block->label, block->der);
    if (!key)
        return std::unexpected(Failure{algorithm.toString() + u" needs an RSA private key"_s});
    const RSAAlgorithm scheme = rsaAlgorithm(algorithm);
    auto signature = digestSign(key.get(), digest(scheme.hashBits), &scheme, message);
    if (!signature)
        return std::unexpected(Failure{u"Couldn’t sign with that key"_s});
    return *signature;
}

std::optional<QString> QelJWTSigner::publicKeyPEM(QStringView algorithm, QStringView privateKeyText)
{
    const auto block = parsePEM(privateKeyText);
    if (!block || !block->label.endsWith(u"PRIVATE KEY") || block->label.contains(u"ENCRYPTED"))
        return std::nullopt;
    // Chooses the reader by algorithm just as sign does, so the public key shown belongs to the
    // key that signs. A key of another family gives none.
    const Key privateKey = isJWTEdDSAName(algorithm)   ? edwardsKey(block->label, block->der, true)
                           : algorithm.startsWith(u"ES") ? JWTKeys::ecPrivateKey(block->der, JWTKeys::curveFor(algorithm))
                                                         : rsaPrivateKey(block->label, block->der);
    if (!privateKey)
        return std::nullopt;
    // Starting from null makes i2d_PUBKEY allocate the buffer itself and leave the pointer at its
    // start; it must be released with OPENSSL_free. Only the public half is written, even though
    // the key is private.
    unsigned char *spki = nullptr;
    const int length = i2d_PUBKEY(privateKey.get(), &spki);
    if (length <= 0) {
        ERR_clear_error();
        return std::nullopt;
    }
    const QByteArray base64 = QByteArray(reinterpret_cast<const char *>(spki), length).toBase64();
    OPENSSL_free(spki);
    QString pem = u"-----BEGIN PUBLIC KEY-----\n"_s;
    // PEM bodies break after 64 characters. A P-256 key of 91 bytes makes 124 Base64 characters,
    // so one line of 64 and one of 60; mid() returns the shorter rest at the end.
    for (qsizetype at = 0; at < base64.size(); at += 64)
        pem += QString::fromLatin1(base64.mid(at, 64)) + u'\n';
    return pem + u"-----END PUBLIC KEY-----\n"_s;
}

std::optional<bool> QelJWTSigner::verify(QStringView algorithm, QStringView signingInput,
                                         QByteArrayView signature, QStringView keyText,
                                         const std::optional<QString> &kid)
{
    // HMAC names get no verdict here, so a public key's text is never used as an HMAC secret by
    // this method.
    if (!isJWTPublicKeyName(algorithm))
        return std::nullopt;
    const QByteArray message = signingInput.toUtf8();
    // Tested before PEM because a JWK is JSON and has no PEM markers. Only this path uses kid.
    if (isJWKText(keyText)) {
        const JWKKeys found = jwkKeys(keyText, algorithm, kid);
        // An empty set has to return early: any_of over no keys is false, which would call the
        // signature invalid when nothing was checked.
        if (found.keys.empty())
            return std::nullopt;
        return std::any_of(found.keys.begin(), found.keys.end(),
                           [&](const Key &key) { return verifyWithKey(key.get(), algorithm, message, signature); });
    }
    const auto block = parsePEM(keyText);
    if (!block)
        return std::nullopt;
    if (isJWTEdDSAName(algorithm)) {
        // Asks for the public half even from a private key block. A key of another type is caught
        // here as "no verdict", where verifyWithKey would answer false.
        const Key key = edwardsKey(block->label, block->der, false);
        if (!key)
            return std::nullopt;
        return verifyWithKey(key.get(), algorithm, message, signature);
    }
    if (algorithm.startsWith(u"ES"))
        return verifyECDSA(algorithm, message, signature, block->label, block->der);
    const Key key = publicKey(block->label, block->der);
    if (!key)
        return std::nullopt;
    return verifyWithKey(key.get(), algorithm, message, signature);
}

std::optional<bool> QelJWTSigner::verifyECDSA(QStringView algorithm, QByteArrayView message,
                                              QByteArrayView signature, QStringView label,
                                              QByteArrayView der)
{
    const Curve curve = JWTKeys::curveFor(algorithm);
    Key key;
    if (label == u"CERTIFICATE") {
        key = JWTKeys::certificateKey(der);
        // A certificate can carry any type of key, so the curve is checked here; the other two
        // readers are given the curve. Without this, a certificate for another curve would make
        // verifyWithKey report an invalid signature instead of no verdict.
        if (!JWTKeys::isOnCurve(key.get(), curve))
            return std::nullopt;
    } else if (label.endsWith(u"PRIVATE KEY")) {
        const Key privateKey = JWTKeys::ecPrivateKey(der, curve);
        if (!privateKey)
            return std::nullopt;
        // A pasted private key is reduced to its public half, and the private one is freed at the
        // end of this branch.
        key = JWTKeys::publicHalf(privateKey.get());
    } else {
        key = JWTKeys::ecPublicKey(der, curve);
    }
    if (!key)
        return std::nullopt;
    return verifyWithKey(key.get(), algorithm, message, signature);
}

} // namespace DesktopWorkspace
