#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace DesktopWorkspace {

// The builder's twelve signing algorithms, in the order of its algorithm index.
inline constexpr std::array<QStringView, 12> qelJWTAlgorithms = {
    u"HS256", u"HS384", u"HS512", u"RS256", u"RS384", u"RS512",
    u"PS256", u"PS384", u"PS512", u"ES256", u"ES384", u"ES512",
};

// The name of an algorithm index, clamped into the table: below 0 is "HS256", above 11 "ES512".
QString qelJWTAlgorithmName(int index);
// The table index of a name spelled exactly as in the table; -1 for anything else.
int qelJWTAlgorithmIndex(QStringView name);
// "HS256", "HS384" and "HS512".
bool isJWTHMACName(QStringView name);
// EdDSA, signed with an Ed25519 or Ed448 key (RFC 8037); no entry of the table, which the
// builder's index and its stored settings count on.
bool isJWTEdDSAName(QStringView name);
// The nine RS, PS and ES names, and EdDSA.
bool isJWTPublicKeyName(QStringView name);
// The names Quillbox signs and checks: the table's and EdDSA.
bool isJWTVerifiableName(QStringView name);

} // namespace DesktopWorkspace
