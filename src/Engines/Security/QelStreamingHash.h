#pragma once

#include <initializer_list>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>

typedef struct evp_md_ctx_st EVP_MD_CTX;
typedef struct evp_mac_ctx_st EVP_MAC_CTX;

namespace DesktopWorkspace {

// An incremental hash: any number of update() calls, then one finalize().
class QelStreamingHash
{
public:
    virtual ~QelStreamingHash() = default;
    virtual void update(QByteArrayView bytes) = 0;
    // Returns the digest; the hasher is spent afterwards.
    virtual QByteArray finalize() = 0;
};

// SHA3-256 or SHA3-512 (FIPS 202).
class QelSHA3 final : public QelStreamingHash
{
public:
    enum class Variant { sha3_256, sha3_512 };

    explicit QelSHA3(Variant variant);
    ~QelSHA3() override;
    QelSHA3(QelSHA3 &&) noexcept;
    QelSHA3 &operator=(QelSHA3 &&) noexcept;

    // The block size in bytes: 136 for SHA3-256, 72 for SHA3-512.
    int rate() const;
    // The digest size in bytes: 32 or 64.
    int outputLength() const;

    void update(QByteArrayView bytes) override;
    QByteArray finalize() override;

private:
    Variant m_variant;
    EVP_MD_CTX *m_context = nullptr;
};

// Algorithm indexes: 0 MD5, 1 SHA-1, 2 SHA-256, 3 SHA-384, 4 SHA-512, 5 SHA3-256,
// 6 SHA3-512; any other index gives SHA3-512.
std::unique_ptr<QelStreamingHash> makeStreamingHash(int algorithm);

// Display names in algorithm-index order.
inline constexpr int qelHashAlgorithmCount = 7;
QString qelHashAlgorithmName(int algorithm);

// An HMAC computed as the message arrives (OpenSSL's EVP_MAC): "SHA-1", "SHA-384" and
// "SHA-512" pick those hashes, any other name SHA-256. The key may have any length, empty included.
class QelHMAC final : public QelStreamingHash
{
public:
    QelHMAC(QStringView algorithm, QByteArrayView key);
    ~QelHMAC() override;
    QelHMAC(const QelHMAC &) = delete;
    QelHMAC &operator=(const QelHMAC &) = delete;

    void update(QByteArrayView bytes) override;
    // The text's UTF-8 bytes, converted a piece at a time, so a long text is never copied whole.
    void updateUTF8(QStringView text);
    QByteArray finalize() override;

private:
    EVP_MAC_CTX *m_context = nullptr;
};

// HMAC of `message` under `key`: "SHA-1", "SHA-384" and "SHA-512" pick those hashes, any
// other name (lower case included) SHA-256. The key may have any length, empty included.
QByteArray hmacBytes(QStringView algorithm, QByteArrayView key, QByteArrayView message);
// The same over the pieces of a message joined, without joining them.
QByteArray hmacBytes(QStringView algorithm, QByteArrayView key, std::initializer_list<QByteArrayView> message);

} // namespace DesktopWorkspace
