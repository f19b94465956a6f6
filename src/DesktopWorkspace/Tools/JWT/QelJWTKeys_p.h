#pragma once

// OpenSSL key building shared by the key readers and the signature operations.

#include "DesktopWorkspace/Tools/JWT/QelJWTSigner.h"

#include <QByteArrayView>
#include <QStringView>

namespace DesktopWorkspace::JWTKeys {

// One of the three curves of the ES names, by the name's curve: ES256 P-256, ES384
// P-384, any other ES name P-521.
struct Curve
{
    const char *groupName; // OpenSSL's name of the curve
    int width;             // bytes of r and of s in a raw signature
    int hashBits;
    const char *sizeText;  // as the failure message names the curve
};
Curve curveFor(QStringView algorithm);

// Keys from DER in one exact structure ("PrivateKeyInfo", "SubjectPublicKeyInfo" or
// "type-specific", i.e. PKCS#1 or SEC1) of one key type; none when OpenSSL refuses.
QelJWTSigner::Key decodeKey(QByteArrayView der, const char *structure, const char *keyType, bool isPrivate);
// An elliptic-curve private key of the curve, in PKCS#8 or SEC1 form.
QelJWTSigner::Key ecPrivateKey(QByteArrayView der, const Curve &curve);
// An elliptic-curve public key of the curve in SubjectPublicKeyInfo form.
QelJWTSigner::Key ecPublicKey(QByteArrayView der, const Curve &curve);
// The key of an X.509 certificate, whatever its type.
QelJWTSigner::Key certificateKey(QByteArrayView der);
// Whether the key is an elliptic-curve key on the curve.
bool isOnCurve(const evp_pkey_st *key, const Curve &curve);
// A key that holds only the public half of `key`.
QelJWTSigner::Key publicHalf(const evp_pkey_st *key);

} // namespace DesktopWorkspace::JWTKeys
