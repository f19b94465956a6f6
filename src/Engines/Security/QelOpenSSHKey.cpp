/*
 * Picks a key's type, size, protection and fingerprint out of the readable front of an
 * openssh-key-v1 file. One Reader walks the file's fields in their order; a second opens the first
 * public key's bytes, which begin with the type name and go on with the fields that keyBits()
 * measures. A field that runs short gives no key at all, except in the size, which is then just
 * left empty.
 */
#include "Engines/Security/QelOpenSSHKey.h"

#include <QCryptographicHash>

#include <algorithm>
#include <limits>

namespace DesktopWorkspace {

namespace {

// The file's strings and numbers, big-endian and length-prefixed; every read is checked
// against the end, and a short file reads as nothing.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    std::optional<quint32> number()
    {
        if (m_bytes.size() - m_at < 4)
            return std::nullopt;
        quint32 value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | quint8(m_bytes[m_at + i]);
        m_at += 4;
        return value;
    }

    // m_at never passes the end, so the remaining count can't be negative and the unsigned
    // comparison holds even for a length of 0xFFFFFFFF. The result is a view into the caller's
    // bytes.
    std::optional<QByteArrayView> string()
    {
        const std::optional<quint32> length = number();
        if (!length || *length > quint64(m_bytes.size() - m_at))
            return std::nullopt;
        const QByteArrayView value = m_bytes.sliced(m_at, qsizetype(*length));
        m_at += qsizetype(*length);
        return value;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

// The bits of a positive multiple-precision integer written most significant byte first.
int bitLength(QByteArrayView mpint)
{
    // A positive number whose top bit is set is written with a zero byte in front. A 2048-bit
    // modulus thus takes 257 bytes, and (257 - 1 - 1) * 8 + 8 gives 2048.
    qsizetype first = 0;
    while (first < mpint.size() && mpint[first] == 0)
        ++first;
    if (first == mpint.size())
        return 0;
    int bits = int(mpint.size() - first - 1) * 8;
    for (auto top = quint8(mpint[first]); top; top >>= 1)
        ++bits;
    return bits;
}

// `blob` must stand just after the type name. It is a copy, so reading on here leaves the caller's
// position alone.
std::optional<int> keyBits(QByteArrayView type, Reader blob)
{
    if (type == "ssh-ed25519" || type == "sk-ssh-ed25519@openssh.com")
        return 256;
    if (type == "ssh-ed448")
        return 456;
    if (type == "ssh-rsa") {
        const auto exponent = blob.string();
        const auto modulus = exponent ? blob.string() : std::nullopt;
        return modulus ? std::optional(bitLength(*modulus)) : std::nullopt;
    }
    if (type.startsWith("ecdsa-sha2-nistp") || type.startsWith("sk-ecdsa-sha2-nistp")) {
        const auto curve = blob.string();
        if (curve == "nistp256")
            return 256;
        if (curve == "nistp384")
            return 384;
        if (curve == "nistp521")
            return 521;
    }
    return std::nullopt;
}

} // namespace

std::optional<QelOpenSSHKey> QelOpenSSHKey::read(QByteArrayView bytes)
{
    // The length is spelled out so that the closing NUL counts as the fifteenth byte.
    static constexpr QByteArrayView magic("openssh-key-v1\0", 15);
    if (!bytes.startsWith(magic))
        return std::nullopt;
    Reader file(bytes.sliced(magic.size()));
    const auto cipher = file.string();
    const auto kdf = cipher ? file.string() : std::nullopt;
    const auto kdfOptions = kdf ? file.string() : std::nullopt;
    const auto count = kdfOptions ? file.number() : std::nullopt;
    const auto publicKey = count && *count >= 1 ? file.string() : std::nullopt;
    if (!publicKey)
        return std::nullopt;
    Reader blob(*publicKey);
    const auto type = blob.string();
    if (!type || type->isEmpty())
        return std::nullopt;
    QelOpenSSHKey key;
    key.keyType = QString::fromLatin1(*type);
    key.bits = keyBits(*type, blob);
    key.cipher = QString::fromLatin1(*cipher);
    key.kdf = QString::fromLatin1(*kdf);
    key.keyCount = int(std::min<quint32>(*count, quint32(std::numeric_limits<int>::max())));
    // The digest covers the whole public key blob, type name included.
    key.fingerprint = QStringLiteral("SHA256:")
                      + QString::fromLatin1(QCryptographicHash::hash(*publicKey, QCryptographicHash::Sha256)
                                                .toBase64(QByteArray::OmitTrailingEquals));
    return key;
}

} // namespace DesktopWorkspace
