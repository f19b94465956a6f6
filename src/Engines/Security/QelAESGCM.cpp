/*
 * Encrypts and decrypts with AES-256-GCM through OpenSSL's EVP calls, and reads a pasted checksum
 * into digest bytes. Both directions choose the cipher, set the IV length, load key and IV, then
 * process the data in one update. They differ in the tag: encryption reads it after the final
 * call, while decryption must supply it before. Failures come back as text in the unexpected
 * value.
 */
#include "Engines/Security/QelAESGCM.h"

#include "Engines/Encoding/QelBytes.h"

#include <QRegularExpression>

#include <openssl/evp.h>

#include <memory>

namespace DesktopWorkspace {

namespace {

// Lets unique_ptr free the context on every return path, the early error returns included.
struct ContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// An empty view may hold a null pointer, which EVP can take as a special request rather than as no
// data. A real byte's address stands in, and the length of 0 passed beside it keeps it from being
// read.
const auto *bytesOf(QByteArrayView bytes)
{
    static const unsigned char none = 0;
    return bytes.isEmpty() ? &none : reinterpret_cast<const unsigned char *>(bytes.data());
}

const QString failed = QStringLiteral("AES-256-GCM failed.");

} // namespace

std::expected<QByteArray, QString> QelAESGCM::encrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView plaintext)
{
    Context context(EVP_CIPHER_CTX_new());
    int length = 0;
    QByteArray sealed(plaintext.size() + tagBytes, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    // The chain stops at the first failure, so the context and both sizes are checked before
    // OpenSSL reads key and IV, which it takes without lengths. GCM's final call writes no bytes
    // but resets `length`, so the tag's place comes from the plaintext size: 5 bytes of text put
    // the tag at offset 5 of 21.
    if (!context || key.size() != keyBytes || iv.size() != ivBytes
        || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(ivBytes), nullptr) != 1
        || EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), bytesOf(iv)) != 1
        || EVP_EncryptUpdate(context.get(), out, &length, bytesOf(plaintext), int(plaintext.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), out + length, &length) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(tagBytes), out + plaintext.size()) != 1)
        return std::unexpected(failed);
    return sealed;
}

std::expected<QByteArray, QString> QelAESGCM::decrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView sealed)
{
    // Keeps cipherLength from going negative. Exactly 16 bytes pass, as the tag of an empty
    // plaintext.
    if (sealed.size() < tagBytes)
        return std::unexpected(QStringLiteral("The ciphertext is shorter than its 16-byte tag."));
    const qsizetype cipherLength = sealed.size() - tagBytes;
    Context context(EVP_CIPHER_CTX_new());
    int length = 0;
    QByteArray plain(cipherLength, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    // The control call takes a non-const pointer, so the tag is handed over as a copy of its own.
    QByteArray tag = sealed.sliced(cipherLength).toByteArray();
    if (!context || key.size() != keyBytes || iv.size() != ivBytes
        || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(ivBytes), nullptr) != 1
        || EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), bytesOf(iv)) != 1
        || EVP_DecryptUpdate(context.get(), out, &length, bytesOf(sealed.first(cipherLength)), int(cipherLength)) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(tagBytes), tag.data()) != 1)
        return std::unexpected(failed);
    // The tag is compared only here. Until this succeeds `plain` holds unauthenticated bytes, so
    // it must not be returned earlier.
    if (EVP_DecryptFinal_ex(context.get(), out + length, &length) != 1)
        return std::unexpected(QStringLiteral("Decryption failed: wrong key, IV or tag."));
    return plain;
}

std::optional<QByteArray> decodeExpectedDigest(QStringView text)
{
    QString token = text.trimmed().toString();
    static const QRegularExpression checksumLine(QStringLiteral("\\)\\s*=\\s*"));
    // "SHA256 (a.iso) = 9f86" leaves "9f86"; a line without ") =" stays whole, and the first-word
    // step below then drops a file name after the digest.
    if (const auto match = checksumLine.match(token); match.hasMatch())
        token = token.mid(match.capturedEnd());
    token = token.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0, QString::SectionSkipEmpty);
    static const QRegularExpression prefix(QStringLiteral("^(md5|sha-?1|sha-?256|sha-?384|sha-?512|sha3-(256|512))[:=-]"),
                                           QRegularExpression::CaseInsensitiveOption);
    // This has to come before the hex test, since the letters of "sha256:" would make it fail.
    token.remove(prefix);
    const bool hex = std::all_of(token.cbegin(), token.cend(), [](QChar c) { return hexDigitValue(c.unicode()) >= 0; });
    // Hex goes first because its digits are Base64 characters too: 64 of them are 32 bytes as hex,
    // but would be 48 as Base64, a length also accepted below.
    const std::optional<QByteArray> bytes = token.size() % 2 == 0 && hex ? decodeHex(token) : decodeBase64Lenient(token);
    if (!bytes)
        return std::nullopt;
    switch (bytes->size()) {
    case 16:
    case 20:
    case 32:
    case 48:
    case 64:
        return bytes;
    default:
        return std::nullopt;
    }
}

} // namespace DesktopWorkspace
