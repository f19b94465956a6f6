/*
 * Reads an update feed's XML into release items, picks the newest one and checks Ed25519
 * signatures. Parsing goes through the XML once, filling one pending item at a time and keeping it
 * at its closing tag only if its fields pass the checks there. The version comparison then ranks
 * the kept items against the running version. Parsing checks a signature for its length only, so
 * the downloaded bytes still have to go through `verify` with the decoded public key. No state is
 * kept between calls.
 */
#include "HostPlatform/UpdateFeed.h"

#include <QXmlStreamReader>

#include <openssl/evp.h>

#include <memory>

namespace HostPlatform::UpdateFeed {

namespace {

constexpr auto sparkleNamespace = "http://www.andymatuschak.org/xml-namespaces/sparkle";

std::optional<QByteArray> base64(QStringView text)
{
    // Whitespace around the text is trimmed first, because the abort option fails on a character
    // outside the Base64 alphabet instead of skipping it.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1().trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool isHTTPS(const QUrl &url)
{
    // QUrl stores schemes in lower case, so an address written with HTTPS in capitals passes too.
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty();
}

bool isSparkle(const QXmlStreamReader &reader, QStringView name)
{
    // Matching on the namespace URI rather than the prefix lets a feed bind the namespace to a
    // prefix of its own choice.
    return reader.namespaceUri() == QLatin1StringView(sparkleNamespace) && reader.name() == name;
}

QString sparkleAttribute(const QXmlStreamAttributes &attributes, const QString &name)
{
    return attributes.value(QString::fromLatin1(sparkleNamespace), name).toString();
}

} // namespace

std::expected<QList<UpdateItem>, QString> parse(QByteArrayView feed)
{
    // Checked before `toByteArray` copies the input, so an oversized feed costs no memory.
    if (feed.size() > maximumFeedBytes)
        return std::unexpected(QStringLiteral("The update feed is too large."));
    QXmlStreamReader reader(feed.toByteArray());
    QList<UpdateItem> items;
    std::optional<UpdateItem> item;
    bool sawChannel = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return std::unexpected(QStringLiteral("The update feed declares a document type, which is not accepted."));
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == u"channel" && reader.namespaceUri().isEmpty())
                sawChannel = true;
            if (reader.name() == u"item" && reader.namespaceUri().isEmpty()) {
                item = UpdateItem{};
                continue;
            }
            if (!item)
                continue;
            if (reader.name() == u"enclosure" && reader.namespaceUri().isEmpty()) {
                const QXmlStreamAttributes attributes = reader.attributes();
                item->download = QUrl(attributes.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
                // Text that is missing or no number becomes 0, which the length test at the
                // closing tag rejects.
                item->length = attributes.value(QStringLiteral("length")).toLongLong();
                // The attributes only fill a gap, while the child elements below assign outright,
                // so an element with text wins whichever comes first.
                if (item->version.isEmpty())
                    item->version = sparkleAttribute(attributes, QStringLiteral("version")).trimmed();
                if (item->displayVersion.isEmpty())
                    item->displayVersion = sparkleAttribute(attributes, QStringLiteral("shortVersionString")).trimmed();
                if (const auto signature = base64(sparkleAttribute(attributes, QStringLiteral("edSignature"))))
                    item->edSignature = *signature;
            } else if (isSparkle(reader, u"version")) {
                // `readElementText` also consumes the closing tag. A nested element inside the
                // text is an XML error, which ends the loop and is reported after it.
                item->version = reader.readElementText().trimmed();
            } else if (isSparkle(reader, u"shortVersionString")) {
                item->displayVersion = reader.readElementText().trimmed();
            } else if (isSparkle(reader, u"releaseNotesLink")) {
                item->releaseNotes = QUrl(reader.readElementText().trimmed(), QUrl::StrictMode);
            } else if (reader.name() == u"title" && reader.namespaceUri().isEmpty()) {
                item->title = reader.readElementText().trimmed();
            }
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"item" && item) {
            if (item->displayVersion.isEmpty())
                item->displayVersion = item->version;
            if (!isHTTPS(item->releaseNotes))
                item->releaseNotes = QUrl();
            // An item that fails one of these tests is dropped silently and the rest of the feed
            // still counts. A length of exactly 536870912 bytes is accepted, one byte more is not.
            if (!item->version.isEmpty() && isHTTPS(item->download) && item->length > 0
                && item->length <= maximumDownloadBytes && item->edSignature.size() == 64)
                items.append(*item);
            item.reset();
        }
    }
    // `atEnd` is also true after an error, so this must be asked before the items are trusted to
    // be complete; those gathered so far are discarded.
    if (reader.hasError())
        return std::unexpected(QStringLiteral("The update feed is not valid XML (line %1).").arg(reader.lineNumber()));
    if (!sawChannel)
        return std::unexpected(QStringLiteral("The update feed has no channel."));
    return items;
}

int compareVersions(QStringView a, QStringView b)
{
    const QList<QStringView> left = a.split(u'.');
    const QList<QStringView> right = b.split(u'.');
    for (qsizetype index = 0; index < std::max(left.size(), right.size()); ++index) {
        // A missing part counts as 0: "3.2" against "3.2.1" ends in 0 < 1 and gives -1, while
        // "3.2" against "3.2.beta" ranks the number above the text and gives 1.
        const QStringView l = index < left.size() ? left[index] : QStringView(u"0");
        const QStringView r = index < right.size() ? right[index] : QStringView(u"0");
        bool lNumber = false;
        bool rNumber = false;
        // A number too large for 64 bits fails to convert and is treated as text.
        const qulonglong ln = l.toULongLong(&lNumber);
        const qulonglong rn = r.toULongLong(&rNumber);
        if (lNumber && rNumber) {
            if (ln != rn)
                return ln < rn ? -1 : 1;
        } else if (lNumber != rNumber) {
            return lNumber ? 1 : -1;
        } else if (const int text = l.compare(r); text != 0) {
            return text < 0 ? -1 : 1;
        }
    }
    return 0;
}

std::optional<UpdateItem> newest(const QList<UpdateItem> &items, QStringView currentVersion)
{
    std::optional<UpdateItem> best;
    for (const UpdateItem &item : items) {
        if (compareVersions(item.version, currentVersion) <= 0)
            continue;
        // The strict comparison keeps the earliest item in the feed when two have equal versions.
        if (!best || compareVersions(item.version, best->version) > 0)
            best = item;
    }
    return best;
}

std::optional<QByteArray> publicKey(QStringView text)
{
    const std::optional<QByteArray> key = base64(text);
    if (!key || key->size() != 32)
        return std::nullopt;
    return key;
}

bool verify(QByteArrayView data, QByteArrayView signature, QByteArrayView key)
{
    if (signature.size() != 64 || key.size() != 32)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> publicKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(key.data()),
                                    size_t(key.size())),
        EVP_PKEY_free);
    if (!publicKey)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 does its own hashing, so no digest may be named here.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
        return false;
    // A failure can be 0 or negative, so only exactly 1 counts as a valid signature.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.data()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char *>(data.data()),
                            size_t(data.size()))
        == 1;
}

} // namespace HostPlatform::UpdateFeed
