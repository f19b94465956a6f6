#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace WorkspaceFeature {

// The breakdown of one absolute http or https URL: its parts, its query in decoded and
// written form, a copy without tracking parameters and the parts as JSON.
struct URLInspection
{
    struct Query
    {
        int id = 0; // position in the query, from 0
        QString name;
        std::optional<QString> value; // absent for a parameter written without "="
        QString encodedValue;         // as written, still percent-encoded

        bool operator==(const Query &) const = default;
    };

    QUrl url;
    QString scheme; // lower-cased
    QString host;
    std::optional<int> port;
    QString path; // decoded
    std::optional<QString> fragment;
    QList<Query> queries;
    QString cleanURL;
    QString json; // empty when the parts could not be written

    // Nothing unless the whole text, untrimmed, is an absolute http(s) URL with a host.
    // With `redacting`, an OAuth callback URL is read with its secrets replaced first.
    static std::optional<URLInspection> parse(const QString &text, bool redacting);

    // Query names that only track where a visitor came from.
    static bool isTrackingParameter(QStringView name);
};

} // namespace WorkspaceFeature
