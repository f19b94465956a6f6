#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <expected>
#include <optional>

namespace HostPlatform {

// One release offered by an update feed.
struct UpdateItem
{
    QString version;        // sparkle:version, compared with the running version
    QString displayVersion; // sparkle:shortVersionString, or the version
    QString title;
    QUrl releaseNotes;      // sparkle:releaseNotesLink, https only
    QUrl download;          // the enclosure's url, https only
    qint64 length = 0;      // the enclosure's length in bytes
    QByteArray edSignature; // sparkle:edSignature, decoded from Base64

    friend bool operator==(const UpdateItem &, const UpdateItem &) = default;
};

// The update feed: an RSS "appcast" whose items each describe one release with an
// enclosure signed with Ed25519. Reading it loads no DTD and expands no entity.
namespace UpdateFeed {

inline constexpr qint64 maximumFeedBytes = 1024 * 1024;
inline constexpr qint64 maximumDownloadBytes = 512LL * 1024 * 1024;

// The items of a feed that carry a version, an https enclosure of a known length and a
// signature, in feed order. An unreadable feed is an error sentence.
std::expected<QList<UpdateItem>, QString> parse(QByteArrayView feed);

// The item with the highest version above `currentVersion`, if any.
std::optional<UpdateItem> newest(const QList<UpdateItem> &items, QStringView currentVersion);

// Compares dotted version strings number by number ("1.10" > "1.9", "2.0" == "2");
// a part that is not a number compares as text after the numbers.
int compareVersions(QStringView a, QStringView b);

// The Ed25519 public key from its Base64 text (32 bytes), or none.
std::optional<QByteArray> publicKey(QStringView base64);

// Whether `signature` (64 bytes) is a valid Ed25519 signature of `data` by `key`.
bool verify(QByteArrayView data, QByteArrayView signature, QByteArrayView key);

} // namespace UpdateFeed

} // namespace HostPlatform
