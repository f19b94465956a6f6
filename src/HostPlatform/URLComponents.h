#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace HostPlatform {

// A URL reference split into its RFC 3986 components, as written (percent-encoded).
// Parsing is strict: a character that may not stand in its component, or a broken
// percent escape, rejects the whole text.
struct URLComponents
{
    struct QueryItem
    {
        QString name;                 // percent-decoded
        std::optional<QString> value; // percent-decoded; absent without "="
        QString encodedName;
        std::optional<QString> encodedValue;

        bool operator==(const QueryItem &) const = default;
    };

    std::optional<QString> scheme;
    std::optional<QString> user;     // encoded
    std::optional<QString> password; // encoded
    std::optional<QString> host;     // encoded
    std::optional<QString> port;
    QString path;                  // encoded
    std::optional<QString> query;  // encoded, without "?"
    std::optional<QString> fragment;

    static std::optional<URLComponents> parse(QStringView text);

    // The query split at "&", each item at its first "="; none without a query.
    std::optional<QList<QueryItem>> queryItems() const;
    // Appends items after those the query holds (making a query when there is none), each
    // name and value percent-encoded so that "&", "=" and "#" inside them stay theirs.
    void appendQueryItems(const QList<std::pair<QString, QString>> &items);
    // The reference written back from the components.
    QString text() const;

    bool operator==(const URLComponents &) const = default;
};

// Percent escapes decoded; none when an escape is broken or the bytes are not UTF-8.
std::optional<QString> removingPercentEncoding(QStringView text);

} // namespace HostPlatform
