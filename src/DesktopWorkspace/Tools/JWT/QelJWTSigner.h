#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <expected>
#include <memory>
#include <optional>
#include <vector>

struct evp_pkey_st;

namespace DesktopWorkspace {

// Signs and checks JSON Web Signatures with key text the user pasted: an HMAC secret,
// or a PEM private key, public key or certificate. Our own readers decide which PEM
// blocks and DER structures are accepted; OpenSSL only builds keys from the DER they
// yield. Stateless and safe on any thread; keys live in memory only, and nothing here
// stores, logs or reports them. Every reader gives no value when its input does not fit.
class QelJWTSigner
{
public:
    QelJWTSigner() = delete;

    // Why `sign` made no signature; shown to the user as it is.
    struct Failure
    {
        QString message;
        friend bool operator==(const Failure &, const Failure &) = default;
    };

    struct PEMBlock
    {
        QString label; // as written between the markers, blanks included
        QByteArray der;
    };

    // A DER element with a definite length; the content is [start, end) of the bytes.
    struct Element
    {
        quint8 tag = 0;
        qint64 start = 0;
        qint64 end = 0;
        friend bool operator==(const Element &, const Element &) = default;
    };

    struct PKCS8
    {
        QByteArray algorithm;  // content of the algorithm's object identifier
        QByteArray privateKey; // content of the private key octet string
    };

    struct KeyDeleter
    {
        void operator()(evp_pkey_st *key) const;
    };
    using Key = std::unique_ptr<evp_pkey_st, KeyDeleter>;

    // The RSA scheme of an RS or PS name. PSS uses MGF1 with the same hash and a salt
    // as long as the digest, as JSON Web Signatures require.
    struct RSAAlgorithm
    {
        bool pss = false;
        int hashBits = 256; // 256, 384 or 512
        friend bool operator==(const RSAAlgorithm &, const RSAAlgorithm &) = default;
    };

    // --- Key text --------------------------------------------------------------------

    // The first PEM block that is not "EC PARAMETERS", its body read as strict Base64.
    static std::optional<PEMBlock> parsePEM(QStringView text);
    static std::optional<Element> readElement(QByteArrayView der, qint64 offset);
    static std::optional<PKCS8> unwrapPKCS8(QByteArrayView der);
    // The subject public key of a SubjectPublicKeyInfo (PKCS#1 for an RSA key).
    static std::optional<QByteArray> unwrapSPKI(QByteArrayView der);
    // From "RSA PRIVATE KEY" (PKCS#1) or an rsaEncryption "PRIVATE KEY" (PKCS#8) block.
    static Key rsaPrivateKey(QStringView label, QByteArrayView der);
    // A certificate's key (of any type), the public half of an RSA private key, or an
    // RSA public key in PKCS#1 ("RSA PUBLIC KEY") or SubjectPublicKeyInfo form.
    static Key publicKey(QStringView label, QByteArrayView der);

    // What the first usable PEM block holds, as a reader names it: "an RSA key", "a P-256
    // key", "an Ed25519 key"; none when no key can be read from the text.
    static std::optional<QString> keyKind(QStringView keyText);

    // A key the decoder checks with: a PEM block, or a JSON Web Key or Key Set (RFC 7517), the
    // form an issuer publishes at its jwks_uri.
    static bool isPublicKeyText(QStringView text);
    // Whether the text is a JWK or JWK Set as JSON (an object with "kty" or "keys").
    static bool isJWKText(QStringView text);
    // The public keys of a JWK or JWK Set that may check a token of `algorithm` whose header
    // names `kid`: the key of that kid, or without one every key of the algorithm's type and
    // curve, none meant for encryption or for another algorithm. No keys and why, otherwise.
    struct JWKKeys
    {
        std::vector<Key> keys;
        QString problem; // "No key in that set has kid “a”", "That JWK doesn’t fit RS256"
    };
    static JWKKeys jwkKeys(QStringView keyText, QStringView algorithm, const std::optional<QString> &kid);
    // The public half of the private key `sign` would use for `algorithm`, as a "PUBLIC KEY"
    // block (what `openssl pkey -pubout` writes); none when the text holds no such key.
    static std::optional<QString> publicKeyPEM(QStringView algorithm, QStringView privateKeyText);

    // --- Signatures --------------------------------------------------------------------

    // The signature bytes of the UTF-8 signing input: the HMAC code, the RSA signature,
    // raw r then s of the curve's width for ES names (never DER), or the Ed25519 or Ed448
    // signature for EdDSA.
    static std::expected<QByteArray, Failure> sign(QStringView algorithm, QStringView signingInput,
                                                   QStringView keyText);
    // For the nine public-key names and EdDSA only: true valid, false invalid, no value when
    // the check cannot be made (another name, or no usable key in the text). A JWK Set is
    // narrowed by `kid`, the token header's; a signature any of its fitting keys accepts is valid.
    static std::optional<bool> verify(QStringView algorithm, QStringView signingInput,
                                      QByteArrayView signature, QStringView keyText,
                                      const std::optional<QString> &kid = std::nullopt);
    static std::optional<bool> verifyECDSA(QStringView algorithm, QByteArrayView message,
                                           QByteArrayView signature, QStringView label,
                                           QByteArrayView der);
    static RSAAlgorithm rsaAlgorithm(QStringView algorithm);
};

} // namespace DesktopWorkspace
