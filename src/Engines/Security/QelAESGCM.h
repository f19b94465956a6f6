#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <expected>
#include <optional>

namespace DesktopWorkspace {

// AES-256-GCM as the crypto tool offers it: a 32-byte key, a 12-byte IV, no associated data,
// and the 16-byte tag after the ciphertext.
namespace QelAESGCM {

inline constexpr qsizetype keyBytes = 32;
inline constexpr qsizetype ivBytes = 12;
inline constexpr qsizetype tagBytes = 16;

// The ciphertext followed by its tag.
std::expected<QByteArray, QString> encrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView plaintext);
// The plaintext of a ciphertext followed by its tag; fails when the tag does not verify.
std::expected<QByteArray, QString> decrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView sealed);

} // namespace QelAESGCM

// A pasted checksum's bytes: a "SHA256 (file) = …" line's digest, the first word, an
// algorithm prefix such as "sha256:" dropped; hex when it is an even run of hex digits, else
// Base64. Only 16, 20, 32, 48 or 64 bytes count.
std::optional<QByteArray> decodeExpectedDigest(QStringView text);

} // namespace DesktopWorkspace
