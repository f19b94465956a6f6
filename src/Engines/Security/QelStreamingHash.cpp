/*
 * Wraps OpenSSL's digest and MAC contexts behind one update-then-finalize interface. A factory
 * picks a hasher by index, and the HMAC class takes its hash by name. Each object owns one OpenSSL
 * context from constructor to destructor, and a context that cannot be started ends the process
 * through qFatal, so a built object is ready for update(). Bytes go straight into the context as
 * they arrive, and finalize() reads the result out once. The hmacBytes functions are one-call
 * forms that run a QelHMAC over one or more pieces.
 */
#include "Engines/Security/QelStreamingHash.h"

#include <openssl/evp.h>
#include <openssl/core_names.h>
#include <openssl/params.h>

#include <QStringEncoder>

#include <utility>

namespace DesktopWorkspace {

namespace {

// The five platform hashes, on OpenSSL's EVP interface.
class EVPHash final : public QelStreamingHash
{
public:
    explicit EVPHash(const EVP_MD *md)
        : m_context(EVP_MD_CTX_new())
    {
        if (!m_context || EVP_DigestInit_ex(m_context, md, nullptr) != 1)
            qFatal("Could not start a %s digest", EVP_MD_get0_name(md));
    }
    ~EVPHash() override { EVP_MD_CTX_free(m_context); }

    void update(QByteArrayView bytes) override
    {
        // An empty view may carry a null pointer, and it adds nothing to the digest, so the call
        // is left out.
        if (!bytes.isEmpty())
            EVP_DigestUpdate(m_context, bytes.data(), size_t(bytes.size()));
    }

    QByteArray finalize() override
    {
        // The buffer takes its size from the digest in use, for example 16 bytes for MD5 and 64
        // for SHA-512, and is then cut to the length OpenSSL reports.
        QByteArray digest(EVP_MD_CTX_get_size(m_context), Qt::Uninitialized);
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_context, reinterpret_cast<unsigned char *>(digest.data()), &length);
        digest.truncate(int(length));
        return digest;
    }

private:
    EVP_MD_CTX *m_context;
};

} // namespace

QelSHA3::QelSHA3(Variant variant)
    : m_variant(variant)
    , m_context(EVP_MD_CTX_new())
{
    const EVP_MD *md = variant == Variant::sha3_256 ? EVP_sha3_256() : EVP_sha3_512();
    if (!m_context || EVP_DigestInit_ex(m_context, md, nullptr) != 1)
        qFatal("Could not start a SHA-3 digest");
}

QelSHA3::~QelSHA3()
{
    EVP_MD_CTX_free(m_context);
}

// The source keeps a null context, so its destructor frees nothing. After that it may only be
// destroyed or assigned to.
QelSHA3::QelSHA3(QelSHA3 &&other) noexcept
    : m_variant(other.m_variant)
    , m_context(std::exchange(other.m_context, nullptr))
{
}

QelSHA3 &QelSHA3::operator=(QelSHA3 &&other) noexcept
{
    // Swapping hands this object's former context to the source, whose destructor frees it. Moving
    // an object onto itself changes nothing.
    std::swap(m_variant, other.m_variant);
    std::swap(m_context, other.m_context);
    return *this;
}

int QelSHA3::rate() const
{
    // SHA-3's state has 1600 bits, of which twice the digest length is held back: 1600 - 512 =
    // 1088 bits or 136 bytes, and 1600 - 1024 = 576 bits or 72 bytes.
    return m_variant == Variant::sha3_256 ? 136 : 72;
}

int QelSHA3::outputLength() const
{
    return m_variant == Variant::sha3_256 ? 32 : 64;
}

void QelSHA3::update(QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        EVP_DigestUpdate(m_context, bytes.data(), size_t(bytes.size()));
}

QByteArray QelSHA3::finalize()
{
    QByteArray digest(outputLength(), Qt::Uninitialized);
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context, reinterpret_cast<unsigned char *>(digest.data()), &length);
    return digest;
}

std::unique_ptr<QelStreamingHash> makeStreamingHash(int algorithm)
{
    switch (algorithm) {
    case 0:
        return std::make_unique<EVPHash>(EVP_md5());
    case 1:
        return std::make_unique<EVPHash>(EVP_sha1());
    case 2:
        return std::make_unique<EVPHash>(EVP_sha256());
    case 3:
        return std::make_unique<EVPHash>(EVP_sha384());
    case 4:
        return std::make_unique<EVPHash>(EVP_sha512());
    case 5:
        return std::make_unique<QelSHA3>(QelSHA3::Variant::sha3_256);
    default:
        return std::make_unique<QelSHA3>(QelSHA3::Variant::sha3_512);
    }
}

QString qelHashAlgorithmName(int algorithm)
{
    static const char *const names[] = {"MD5", "SHA-1", "SHA-256", "SHA-384", "SHA-512", "SHA3-256", "SHA3-512"};
    // The range test comes before the array access, and the fallback matches the default case of
    // makeStreamingHash, so name and hasher agree for every index.
    return QString::fromLatin1(algorithm >= 0 && algorithm < qelHashAlgorithmCount ? names[algorithm] : names[6]);
}

QByteArray hmacBytes(QStringView algorithm, QByteArrayView key, QByteArrayView message)
{
    // The braces select the initializer_list overload; without them this function would call
    // itself.
    return hmacBytes(algorithm, key, {message});
}

QelHMAC::QelHMAC(QStringView algorithm, QByteArrayView key)
{
    // The comparison is case-sensitive, so "sha-512" ends up with SHA256.
    const char *digest = algorithm == u"SHA-1"     ? "SHA1"
                         : algorithm == u"SHA-384" ? "SHA384"
                         : algorithm == u"SHA-512" ? "SHA512"
                                                   : "SHA256";
    // OpenSSL refuses a null key pointer even with length 0.
    static const unsigned char noKey = 0;
    const auto *keyData = key.isEmpty() ? &noKey : reinterpret_cast<const unsigned char *>(key.data());
    // The algorithm is fetched on first use and kept for the life of the process, so later HMACs
    // skip the lookup.
    static EVP_MAC *const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    m_context = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string("digest", const_cast<char *>(digest), 0),
                               OSSL_PARAM_construct_end()};
    if (!m_context || !EVP_MAC_init(m_context, keyData, size_t(key.size()), parameters))
        qFatal("HMAC computation failed");
}

QelHMAC::~QelHMAC()
{
    EVP_MAC_CTX_free(m_context);
}

void QelHMAC::update(QByteArrayView bytes)
{
    if (!bytes.isEmpty() && !EVP_MAC_update(m_context, reinterpret_cast<const unsigned char *>(bytes.data()), size_t(bytes.size())))
        qFatal("HMAC computation failed");
}

void QelHMAC::updateUTF8(QStringView text)
{
    // Pieces that stay in the cache; the encoder carries a surrogate pair cut between two.
    constexpr qsizetype piece = 32 * 1024;
    QStringEncoder encoder(QStringEncoder::Utf8);
    QByteArray buffer(piece * 3, Qt::Uninitialized);
    // A text of 70,000 units goes through in pieces of 32,768, 32,768 and 4,464. An empty text
    // never enters the loop.
    for (qsizetype at = 0; at < text.size(); at += piece) {
        char *end = encoder.appendToBuffer(buffer.data(), text.sliced(at, std::min(piece, text.size() - at)));
        update(QByteArrayView(buffer.constData(), end - buffer.constData()));
    }
}

QByteArray QelHMAC::finalize()
{
    // The buffer has room for the longest digest OpenSSL supports and is cut to the real length,
    // such as 20 bytes for SHA-1.
    QByteArray code(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    size_t length = 0;
    if (!EVP_MAC_final(m_context, reinterpret_cast<unsigned char *>(code.data()), &length, size_t(code.size())))
        qFatal("HMAC computation failed");
    code.truncate(qsizetype(length));
    return code;
}

QByteArray hmacBytes(QStringView algorithm, QByteArrayView key, std::initializer_list<QByteArrayView> message)
{
    QelHMAC mac(algorithm, key);
    for (const QByteArrayView piece : message)
        mac.update(piece);
    return mac.finalize();
}

} // namespace DesktopWorkspace
