// JSON Web Keys (RFC 7517, RFC 7518 section 6, RFC 8037): the public keys of a JWK or a JWK
// Set, built with OpenSSL from their members, for the decoder's signature check.

#include "DesktopWorkspace/Tools/JWT/QelJWTSigner.h"

#include "Engines/Encoding/QelBytes.h"
#include "Engines/JSON/QelJSON.h"
#include "Engines/Security/QelJWTAlgorithms.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

using Key = QelJWTSigner::Key;

// Gives nothing for a missing member and for one that isn't a string, so callers treat a numeric
// "kid" or "alg" as if it were absent.
std::optional<QString> stringMember(const QelJSON &object, QStringView key)
{
    const QelJSON *value = object.find(key);
    return value && value->isString() ? std::optional(value->toString()) : std::nullopt;
}

// Binary members travel as base64 text. Absent text and undecodable text both end as nullopt, so
// the key builders need a single check for either.
std::optional<QByteArray> bytesMember(const QelJSON &object, QStringView key)
{
    const std::optional<QString> text = stringMember(object, key);
    return text ? decodeBase64Lenient(*text) : std::nullopt;
}

struct BuilderDeleter
{
    void operator()(OSSL_PARAM_BLD *builder) const { OSSL_PARAM_BLD_free(builder); }
};
struct ParamsDeleter
{
    void operator()(OSSL_PARAM *params) const { OSSL_PARAM_free(params); }
};
struct NumberDeleter
{
    void operator()(BIGNUM *number) const { BN_free(number); }
};
using Number = std::unique_ptr<BIGNUM, NumberDeleter>;

// A public key of `type` ("RSA", "EC") from the parameters `fill` pushes; none when OpenSSL
// refuses them.
template<typename Fill>
Key publicKeyFrom(const char *type, Fill fill)
{
    // The builder refers to the numbers and strings pushed into it until OSSL_PARAM_BLD_to_param
    // has run. The callers keep them as locals and `fill` captures them by reference, so they
    // outlive this whole call.
    std::unique_ptr<OSSL_PARAM_BLD, BuilderDeleter> builder(OSSL_PARAM_BLD_new());
    if (!builder || !fill(builder.get()))
        return {};
    std::unique_ptr<OSSL_PARAM, ParamsDeleter> params(OSSL_PARAM_BLD_to_param(builder.get()));
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr);
    EVP_PKEY *key = nullptr;
    // The checks run in order and stop at the first failure, so EVP_PKEY_fromdata never sees a
    // null context or null parameters.
    if (!params || !context || EVP_PKEY_fromdata_init(context) != 1
        || EVP_PKEY_fromdata(context, &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
        EVP_PKEY_free(key);
        key = nullptr;
    }
    // Reached on success and on failure alike, as the context has no owner to free it; OpenSSL
    // accepts null here.
    EVP_PKEY_CTX_free(context);
    // A refused key leaves entries in the thread's OpenSSL error queue. They are dropped so that a
    // later call doesn't read them as its own.
    ERR_clear_error();
    return Key(key);
}

// Reads the bytes as an unsigned number, most significant first: 01 00 01 becomes 65537. The
// result is null when OpenSSL can't allocate it, which rsaKey checks before pushing.
Number number(const QByteArray &bigEndian)
{
    return Number(BN_bin2bn(reinterpret_cast<const unsigned char *>(bigEndian.constData()), int(bigEndian.size()), nullptr));
}

Key rsaKey(const QelJSON &jwk)
{
    const std::optional<QByteArray> n = bytesMember(jwk, u"n");
    const std::optional<QByteArray> e = bytesMember(jwk, u"e");
    // Empty bytes would convert to the number zero rather than fail, so they are turned away
    // before the conversion.
    if (!n || !e || n->isEmpty() || e->isEmpty())
        return {};
    const Number modulus = number(*n);
    const Number exponent = number(*e);
    return publicKeyFrom("RSA", [&](OSSL_PARAM_BLD *builder) {
        return modulus && exponent && OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_N, modulus.get()) == 1
            && OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_E, exponent.get()) == 1;
    });
}

// The OpenSSL group and coordinate width of a JWK curve name; none for another curve.
std::optional<std::pair<const char *, int>> ecCurve(QStringView crv)
{
    if (crv == u"P-256")
        return std::pair{"prime256v1", 32};
    if (crv == u"P-384")
        return std::pair{"secp384r1", 48};
    // 521 bits don't fill whole bytes: 65 bytes hold 520, so a coordinate takes 66.
    if (crv == u"P-521")
        return std::pair{"secp521r1", 66};
    return std::nullopt;
}

// Builds the key from its curve and its two coordinates; an unknown curve, a missing coordinate or
// one of the wrong width gives no key.
Key ecKey(const QelJSON &jwk)
{
    const auto curve = ecCurve(stringMember(jwk, u"crv").value_or(QString()));
    const std::optional<QByteArray> x = bytesMember(jwk, u"x");
    const std::optional<QByteArray> y = bytesMember(jwk, u"y");
    // The point has no separators, so its halves are told apart by length alone. For P-256 it must
    // be 1 + 32 + 32 = 65 bytes; an x that lost a leading zero byte has 31 and is refused.
    if (!curve || !x || !y || x->size() != curve->second || y->size() != curve->second)
        return {};
    // The uncompressed point: 04, x, y.
    const QByteArray point = QByteArray(1, '\x04') + *x + *y;
    return publicKeyFrom("EC", [&](OSSL_PARAM_BLD *builder) {
        return OSSL_PARAM_BLD_push_utf8_string(builder, OSSL_PKEY_PARAM_GROUP_NAME, curve->first, 0) == 1
            && OSSL_PARAM_BLD_push_octet_string(builder, OSSL_PKEY_PARAM_PUB_KEY, point.constData(), size_t(point.size()))
                   == 1;
    });
}

// Edwards keys are a single raw byte string with no y, so they skip the parameter builder and go
// to OpenSSL as they are.
Key edwardsKey(const QelJSON &jwk)
{
    const std::optional<QString> crv = stringMember(jwk, u"crv");
    const std::optional<QByteArray> x = bytesMember(jwk, u"x");
    if (!crv || !x)
        return {};
    const int type = *crv == u"Ed25519" ? EVP_PKEY_ED25519 : *crv == u"Ed448" ? EVP_PKEY_ED448 : 0;
    if (!type)
        return {};
    // The length isn't checked beforehand: OpenSSL returns null unless x has the exact size of the
    // curve, 32 bytes for Ed25519 and 57 for Ed448.
    Key key(EVP_PKEY_new_raw_public_key(type, nullptr, reinterpret_cast<const unsigned char *>(x->constData()),
                                        size_t(x->size())));
    ERR_clear_error();
    return key;
}

// Whether the key's type and curve are the ones `algorithm` signs with, and nothing in it
// keeps it from signatures of that algorithm.
bool fits(const QelJSON &jwk, QStringView algorithm)
{
    const QString kty = stringMember(jwk, u"kty").value_or(QString());
    const QString crv = stringMember(jwk, u"crv").value_or(QString());
    // "use" and "alg" are optional: a key without them passes, while one marked "enc", or naming
    // another algorithm than the token's, is ruled out before its type is looked at.
    if (const std::optional<QString> use = stringMember(jwk, u"use"); use && *use != u"sig")
        return false;
    if (const std::optional<QString> alg = stringMember(jwk, u"alg"); alg && *alg != algorithm)
        return false;
    if (isJWTEdDSAName(algorithm))
        return kty == u"OKP" && (crv == u"Ed25519" || crv == u"Ed448");
    if (algorithm.startsWith(u"ES")) {
        // Each ES algorithm is tied to one curve, so a P-384 key doesn't fit ES256 although both
        // are EC.
        const QStringView wanted = algorithm == u"ES256" ? u"P-256" : algorithm == u"ES384" ? u"P-384" : u"P-521";
        return kty == u"EC" && crv == wanted;
    }
    return kty == u"RSA";
}

// Picks the builder by "kty" alone. jwkKeys calls it after fits, which has already matched the
// type and curve to the algorithm.
Key keyOf(const QelJSON &jwk)
{
    const QString kty = stringMember(jwk, u"kty").value_or(QString());
    if (kty == u"RSA")
        return rsaKey(jwk);
    if (kty == u"EC")
        return ecKey(jwk);
    if (kty == u"OKP")
        return edwardsKey(jwk);
    return {};
}

} // namespace

bool QelJWTSigner::isJWKText(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    // Spares text that can't be a JSON object, such as PEM, the cost of a parse.
    if (!trimmed.startsWith(u'{'))
        return false;
    const auto value = QelJSON::parse(trimmed);
    // Only the presence of a member is tested. A text that passes can still yield no keys in
    // jwkKeys, which then explains why.
    return value && value->isObject() && (value->find(u"kty") || value->find(u"keys"));
}

bool QelJWTSigner::isPublicKeyText(QStringView text)
{
    return text.contains(u"-----BEGIN ") || isJWKText(text);
}

// Narrows the keys in two steps, first by kid and then by fit, so that `problem` can tell a key
// that isn't there from one that is there but unusable. Without a kid every fitting key is
// returned, in the order of the set.
QelJWTSigner::JWKKeys QelJWTSigner::jwkKeys(QStringView keyText, QStringView algorithm,
                                            const std::optional<QString> &kid)
{
    JWKKeys result;
    const auto value = QelJSON::parse(keyText.trimmed());
    if (!value || !value->isObject()) {
        result.problem = u"That isn’t a JWK or a JWK Set"_s;
        return result;
    }
    const QelJSON *set = value->find(u"keys");
    const bool isSet = set && set->isArray();
    // A lone JWK becomes a span of one, so both forms share the loops below. The span and the
    // candidate pointers look into `value`, which must stay alive until the keys are built.
    std::span<const QelJSON> keys = isSet ? set->items() : std::span<const QelJSON>(&*value, 1);
    const QString where = isSet ? u"that JWK Set"_s : u"that JWK"_s;
    // A token that names its key is checked with that key alone, as a verifier picks it.
    std::vector<const QelJSON *> candidates;
    for (const QelJSON &jwk : keys) {
        // With a kid asked for, a key that has none is no candidate, as an absent member never
        // equals a string.
        if (jwk.isObject() && (!kid || stringMember(jwk, u"kid") == *kid))
            candidates.push_back(&jwk);
    }
    if (candidates.empty()) {
        result.problem = kid ? u"No key in "_s + where + u" has kid “"_s + *kid + u"”"_s : u"No key in "_s + where;
        return result;
    }
    for (const QelJSON *jwk : candidates) {
        if (!fits(*jwk, algorithm))
            continue;
        // A key that fits but that OpenSSL refuses is skipped without ending the search.
        if (Key key = keyOf(*jwk))
            result.keys.push_back(std::move(key));
    }
    if (result.keys.empty()) {
        const QString subject = kid ? u"The key with kid “"_s + *kid + u"”"_s
                                    : (isSet ? u"No key in that JWK Set"_s : u"That JWK"_s);
        // The wording follows the subject: "The key with kid “a” doesn’t fit ES256" and "That JWK
        // doesn’t fit ES256", but "No key in that JWK Set fits ES256".
        result.problem = subject + (kid || !isSet ? u" doesn’t fit "_s : u" fits "_s) + algorithm.toString();
    }
    return result;
}

} // namespace DesktopWorkspace
