// Key text to keys: the PEM finder, the DER readers and the RSA keys built from them.

#include "DesktopWorkspace/Tools/JWT/QelJWTKeys_p.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTSigner.h"

#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QHash>

#include <algorithm>
#include <cstring>
#include <vector>

namespace DesktopWorkspace {

namespace {

using Key = QelJWTSigner::Key;

// Turns key text into OpenSSL keys in stages: parsePEM() picks one block and gives its label and
// DER bytes, the label chooses how RSA keys are read, and JWTKeys::decodeKey() has OpenSSL decode
// the structure and key type it is told to expect. RSA wrappers are taken apart by the small DER
// readers here, while EC keys go to OpenSSL whole and then have their curve checked. Text or bytes
// that don't fit give an empty result, and Key frees what OpenSSL allocates.
constexpr QStringView beginMarker = u"-----BEGIN ";
constexpr QStringView endMarker = u"-----END ";
constexpr QStringView dashes = u"-----";

bool isLabelCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ';
}

// The end of a label starting at `from` that five hyphens close; -1 when there is none.
// Hyphens are not label characters, so a marker's label is always its longest run.
qsizetype labelEnd(QStringView text, qsizetype from)
{
    qsizetype i = from;
    while (i < text.size() && isLabelCharacter(text[i]))
        ++i;
    if (i == from || !text.sliced(i).startsWith(dashes))
        return -1;
    return i;
}

struct EndMarker
{
    qsizetype start; // of the first hyphen
    qsizetype end;   // after the closing hyphens
};

// Every END marker of the text by label, in text order. A block runs from its BEGIN
// marker to the first END marker of the same label after it; finding those by lookup,
// rather than by a backtracking pattern, keeps a text full of unclosed BEGIN markers
// from being rescanned once per marker.
QHash<QStringView, std::vector<EndMarker>> endMarkers(QStringView text)
{
    // The labels are views into `text`, so the map must not outlive it.
    QHash<QStringView, std::vector<EndMarker>> markers;
    for (qsizetype at = text.indexOf(endMarker); at >= 0; at = text.indexOf(endMarker, at + 1)) {
        const qsizetype labelStart = at + endMarker.size();
        const qsizetype end = labelEnd(text, labelStart);
        // Scanning forward leaves each list sorted by `start`, which the binary search in
        // parsePEM() relies on.
        if (end >= 0)
            markers[text.sliced(labelStart, end - labelStart)].push_back({at, end + dashes.size()});
    }
    return markers;
}

bool isBase64Character(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Standard Base64 with its padding, white space ignored; any other character fails.
std::optional<QByteArray> decodeBase64Strict(QStringView body)
{
    QByteArray ascii;
    ascii.reserve(body.size());
    for (QChar c : body) {
        if (c.isSpace())
            continue;
        // Without this test the narrowing below would turn U+0141 into 0x41, the letter A.
        if (c.unicode() > 0x7F)
            return std::nullopt;
        ascii.append(char(c.unicode()));
    }
    if (ascii.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    while (padding < 2 && padding < ascii.size() && ascii.at(ascii.size() - 1 - padding) == '=')
        ++padding;
    if (!std::all_of(ascii.cbegin(), ascii.cend() - padding, isBase64Character))
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Unsigned, since a plain char may be negative from 0x80 up and would break the comparisons and
// shifts. There is no range check; the caller makes sure the index is inside.
quint8 byteAt(QByteArrayView der, qint64 index)
{
    return quint8(der[qsizetype(index)]);
}

// A length field at `at` as the SubjectPublicKeyInfo reader takes it: the short form, or
// 1 to 4 bytes read big-endian, 0x80 counting as no bytes (length 0). Gives the length
// and where the content starts.
struct LengthField
{
    qint64 length;
    qint64 contentStart;
};
// For 82 01 22 the count is 2, the length 0x0122 = 290, and the content starts 3 bytes after `at`.
// Only the length field itself must lie inside the data; how far the content reaches is for the
// caller to compare.
std::optional<LengthField> readSPKILength(QByteArrayView der, qint64 at)
{
    if (at >= der.size())
        return std::nullopt;
    const quint8 first = byteAt(der, at);
    if (first < 0x80)
        return LengthField{first, at + 1};
    const int count = first & 0x7F;
    if (count > 4 || at + 1 + count > der.size())
        return std::nullopt;
    qint64 length = 0;
    for (int i = 0; i < count; ++i)
        length = (length << 8) | byteAt(der, at + 1 + i);
    return LengthField{length, at + 1 + count};
}

// The nine content bytes of the rsaEncryption object identifier, 1.2.840.113549.1.1.1.
constexpr char rsaEncryption[] = "\x2A\x86\x48\x86\xF7\x0D\x01\x01\x01";

} // namespace

void QelJWTSigner::KeyDeleter::operator()(evp_pkey_st *key) const
{
    EVP_PKEY_free(key);
}

// Returns the first block that is closed, passing over unclosed markers and EC PARAMETERS; a
// closed block with bad Base64 ends the search with none. In "-----BEGIN X-----QUJD-----END
// X-----" the label is at 11, the body runs from 17 to 21, and the DER is the three bytes ABC.
std::optional<QelJWTSigner::PEMBlock> QelJWTSigner::parsePEM(QStringView text)
{
    std::optional<QHash<QStringView, std::vector<EndMarker>>> ends;
    qsizetype from = 0;
    for (;;) {
        const qsizetype begin = text.indexOf(beginMarker, from);
        if (begin < 0)
            return std::nullopt;
        from = begin + 1;
        const qsizetype labelStart = begin + beginMarker.size();
        const qsizetype end = labelEnd(text, labelStart);
        if (end < 0)
            continue;
        if (!ends)
            ends = endMarkers(text);
        const QStringView label = text.sliced(labelStart, end - labelStart);
        const qsizetype bodyStart = end + dashes.size();
        const auto found = ends->constFind(label);
        if (found == ends->cend())
            continue;
        const auto close = std::lower_bound(found->begin(), found->end(), bodyStart,
                                            [](const EndMarker &m, qsizetype at) { return m.start < at; });
        if (close == found->end())
            continue;
        // OpenSSL's ecparam tool writes this block ahead of the private key, so the search goes on
        // after it.
        if (label == u"EC PARAMETERS") {
            from = close->end;
            continue;
        }
        auto der = decodeBase64Strict(text.sliced(bodyStart, close->start - bodyStart));
        if (!der)
            return std::nullopt;
        return PEMBlock{label.toString(), std::move(*der)};
    }
}

// Reads one tag, length and content; `start` and `end` are offsets into `der`, `end` being one
// past the content. In 30 03 02 01 00 the element at 0 spans 2 to 5, and the one inside it, at 2,
// spans 4 to 5.
std::optional<QelJWTSigner::Element> QelJWTSigner::readElement(QByteArrayView der, qint64 offset)
{
    const qint64 count = der.size();
    if (offset < 0 || offset + 1 >= count)
        return std::nullopt;
    const quint8 tag = byteAt(der, offset);
    const quint8 first = byteAt(der, offset + 1);
    qint64 start = offset + 2;
    qint64 length = first;
    if (first >= 0x80) {
        const int n = first & 0x7F;
        // Unlike readSPKILength(), this refuses 0x80, the indefinite length, which DER doesn't
        // allow.
        if (n < 1 || n > 4)
            return std::nullopt;
        start = offset + 2 + n;
        if (start > count)
            return std::nullopt;
        length = 0;
        for (int i = 0; i < n; ++i)
            length = (length << 8) | byteAt(der, offset + 2 + i);
    }
    if (start + length > count)
        return std::nullopt;
    return Element{tag, start, start + length};
}

// A child is read at its parent's `start` and a sibling at the `end` of the one before. The key is
// therefore looked for at algorithm->end, which skips the parameters after the identifier; the
// version's value and anything after the key are not looked at.
std::optional<QelJWTSigner::PKCS8> QelJWTSigner::unwrapPKCS8(QByteArrayView der)
{
    const auto outer = readElement(der, 0);
    if (!outer || outer->tag != 0x30)
        return std::nullopt;
    const auto version = readElement(der, outer->start);
    if (!version || version->tag != 0x02)
        return std::nullopt;
    const auto algorithm = readElement(der, version->end);
    if (!algorithm || algorithm->tag != 0x30)
        return std::nullopt;
    const auto oid = readElement(der, algorithm->start);
    if (!oid || oid->tag != 0x06)
        return std::nullopt;
    const auto key = readElement(der, algorithm->end);
    if (!key || key->tag != 0x04)
        return std::nullopt;
    const auto bytes = [&](const Element &e) { return der.sliced(e.start, e.end - e.start).toByteArray(); };
    return PKCS8{bytes(*oid), bytes(*key)};
}

// The algorithm sequence is stepped over unread, so this doesn't tell RSA from other types; in
// publicKey() the RSA decoding of the result settles that.
std::optional<QByteArray> QelJWTSigner::unwrapSPKI(QByteArrayView der)
{
    if (der.size() < 2 || byteAt(der, 0) != 0x30)
        return std::nullopt;
    const auto outer = readSPKILength(der, 1);
    if (!outer || outer->contentStart >= der.size())
        return std::nullopt;
    const qint64 algorithmAt = outer->contentStart;
    if (byteAt(der, algorithmAt) != 0x30)
        return std::nullopt;
    const auto algorithm = readSPKILength(der, algorithmAt + 1);
    if (!algorithm)
        return std::nullopt;
    const qint64 bitsAt = algorithm->contentStart + algorithm->length;
    if (bitsAt >= der.size() || byteAt(der, bitsAt) != 0x03)
        return std::nullopt;
    const auto bits = readSPKILength(der, bitsAt + 1);
    if (!bits || bits->contentStart >= der.size())
        return std::nullopt;
    // A bit string starts with its count of unused bits, 0 for whole bytes. That byte is dropped
    // below, so a length of 271 gives 270 key bytes, and requiring at least 1 keeps the new length
    // from going negative.
    if (byteAt(der, bits->contentStart) != 0 || bits->length < 1
        || bits->contentStart + bits->length > der.size())
        return std::nullopt;
    return der.sliced(bits->contentStart + 1, bits->length - 1).toByteArray();
}

// Opening PKCS#8 here lets its identifier be compared: an EC or RSA-PSS key under the label
// PRIVATE KEY gives none. Other labels, ENCRYPTED PRIVATE KEY among them, give none too.
QelJWTSigner::Key QelJWTSigner::rsaPrivateKey(QStringView label, QByteArrayView der)
{
    if (label == u"RSA PRIVATE KEY")
        return JWTKeys::decodeKey(der, "type-specific", "RSA", true);
    if (label != u"PRIVATE KEY")
        return {};
    const auto pkcs8 = unwrapPKCS8(der);
    if (!pkcs8 || pkcs8->algorithm != QByteArrayView(rsaEncryption, sizeof rsaEncryption - 1))
        return {};
    return JWTKeys::decodeKey(pkcs8->privateKey, "type-specific", "RSA", true);
}

QelJWTSigner::Key QelJWTSigner::publicKey(QStringView label, QByteArrayView der)
{
    if (label == u"CERTIFICATE")
        return JWTKeys::certificateKey(der);
    // A private key is cut down to its public half, so the private numbers go no further than this
    // block.
    if (label.endsWith(u"PRIVATE KEY")) {
        const Key key = rsaPrivateKey(label, der);
        return key ? JWTKeys::publicHalf(key.get()) : Key();
    }
    if (label == u"RSA PUBLIC KEY")
        return JWTKeys::decodeKey(der, "type-specific", "RSA", false);
    const auto pkcs1 = unwrapSPKI(der);
    if (!pkcs1)
        return {};
    return JWTKeys::decodeKey(*pkcs1, "type-specific", "RSA", false);
}

std::optional<QString> QelJWTSigner::keyKind(QStringView keyText)
{
    const auto block = parsePEM(keyText);
    if (!block)
        return std::nullopt;
    // Any structure and key type: the kind is the question here, not the answer.
    const Key key = block->label == u"CERTIFICATE"
        ? JWTKeys::certificateKey(block->der)
        : JWTKeys::decodeKey(block->der, nullptr, nullptr, block->label.endsWith(u"PRIVATE KEY"));
    if (!key)
        return std::nullopt;
    // verification() compares these phrases with those of requiredKeyKind() in QelJWTModel.cpp, so
    // the two must be worded alike.
    if (EVP_PKEY_is_a(key.get(), "RSA") || EVP_PKEY_is_a(key.get(), "RSA-PSS"))
        return QStringLiteral("an RSA key");
    if (EVP_PKEY_is_a(key.get(), "EC")) {
        char name[64] = {};
        size_t length = 0;
        if (EVP_PKEY_get_group_name(key.get(), name, sizeof name, &length) != 1)
            return QStringLiteral("an EC key");
        static const QHash<QByteArray, QString> curves{{"prime256v1", QStringLiteral("a P-256 key")},
                                                       {"secp384r1", QStringLiteral("a P-384 key")},
                                                       {"secp521r1", QStringLiteral("a P-521 key")}};
        // A curve outside the table shows OpenSSL's own name, as in "an EC key on secp256k1".
        return curves.value(QByteArray(name, qsizetype(length)),
                            QStringLiteral("an EC key on ") + QString::fromLatin1(name, qsizetype(length)));
    }
    if (EVP_PKEY_is_a(key.get(), "ED25519"))
        return QStringLiteral("an Ed25519 key");
    if (EVP_PKEY_is_a(key.get(), "ED448"))
        return QStringLiteral("an Ed448 key");
    const char *type = EVP_PKEY_get0_type_name(key.get());
    return QStringLiteral("a ") + (type ? QString::fromLatin1(type) : QStringLiteral("other")) + QStringLiteral(" key");
}

namespace JWTKeys {

// 521 bits need 66 bytes (65 would hold 520), so a raw ES512 signature is 132 bytes; its hash is
// 512 bits, not 521.
Curve curveFor(QStringView algorithm)
{
    if (algorithm == u"ES256")
        return {"prime256v1", 32, 256, "256"};
    if (algorithm == u"ES384")
        return {"secp384r1", 48, 384, "384"};
    return {"secp521r1", 66, 512, "521"};
}

Key decodeKey(QByteArrayView der, const char *structure, const char *keyType, bool isPrivate)
{
    if (der.isEmpty())
        return {};
    EVP_PKEY *key = nullptr;
    OSSL_DECODER_CTX *context = OSSL_DECODER_CTX_new_for_pkey(
        &key, "DER", structure, keyType, isPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, nullptr, nullptr);
    if (context) {
        auto data = reinterpret_cast<const unsigned char *>(der.data());
        size_t length = size_t(der.size());
        if (OSSL_DECODER_from_data(context, &data, &length) != 1) {
            EVP_PKEY_free(key);
            key = nullptr;
        }
        OSSL_DECODER_CTX_free(context);
    }
    // A refused key is an answer here, not an error to leave for the next caller.
    ERR_clear_error();
    return Key(key);
}

// A null key is simply on no curve, so the callers below can pass a failed decode straight in.
bool isOnCurve(const evp_pkey_st *key, const Curve &curve)
{
    if (!key || !EVP_PKEY_is_a(key, "EC"))
        return false;
    char name[64] = {};
    size_t length = 0;
    if (EVP_PKEY_get_group_name(key, name, sizeof name, &length) != 1)
        return false;
    return std::strcmp(name, curve.groupName) == 0;
}

// Tries PKCS#8, then SEC1, so the PEM label isn't needed. A P-384 key asked for with ES256's curve
// decodes but comes back empty.
Key ecPrivateKey(QByteArrayView der, const Curve &curve)
{
    Key key = decodeKey(der, "PrivateKeyInfo", "EC", true);
    if (!key)
        key = decodeKey(der, "type-specific", "EC", true);
    return isOnCurve(key.get(), curve) ? std::move(key) : Key();
}

Key ecPublicKey(QByteArrayView der, const Curve &curve)
{
    Key key = decodeKey(der, "SubjectPublicKeyInfo", "EC", false);
    return isOnCurve(key.get(), curve) ? std::move(key) : Key();
}

Key certificateKey(QByteArrayView der)
{
    if (der.isEmpty())
        return {};
    auto data = reinterpret_cast<const unsigned char *>(der.data());
    X509 *certificate = d2i_X509(nullptr, &data, long(der.size()));
    // X509_get_pubkey() gives a reference of its own, so the key survives the release of the
    // certificate on the next line.
    Key key(certificate ? X509_get_pubkey(certificate) : nullptr);
    X509_free(certificate);
    ERR_clear_error();
    return key;
}

// Writes the key out as SubjectPublicKeyInfo and reads it back; that form has no room for the
// private numbers, so they can't carry over.
Key publicHalf(const evp_pkey_st *key)
{
    unsigned char *spki = nullptr;
    const int length = i2d_PUBKEY(key, &spki);
    if (length <= 0)
        return {};
    // d2i_PUBKEY() advances the pointer it is given, so a copy goes in and `spki` still marks the
    // start of the buffer to free.
    const unsigned char *data = spki;
    Key result(d2i_PUBKEY(nullptr, &data, length));
    OPENSSL_free(spki);
    ERR_clear_error();
    return result;
}

} // namespace JWTKeys

} // namespace DesktopWorkspace
