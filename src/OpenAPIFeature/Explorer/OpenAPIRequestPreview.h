#pragma once

#include "Engines/OpenAPI/OpenAPISpec.h"
#include "OpenAPIFeature/Explorer/OpenAPIRequestDraft.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace OpenAPIFeature {

// The request one operation and its draft resolve to, written out as a cURL command or a
// fetch snippet. Only texts are built; nothing is sent.
struct OpenAPIRequestPreview
{
    using Pair = std::pair<QString, QString>;

    OpenAPIRequestPreview(const OpenAPISpec::Endpoint &endpoint, const OpenAPIRequestDraft &draft);

    QString method;
    QString url;
    QList<Pair> headers; // header parameters, then Cookie, then Content-Type
    QString body;
    std::optional<QString> issue; // what keeps the request from being tried

    QString curlCommand() const;
    QString fetchCode() const;

    // The server without its trailing slashes, the path and the query items after any the
    // server already has.
    static QString buildURL(const QString &server, const QString &path, const QList<Pair> &queryItems);
    static std::optional<QString> findIssue(const QString &server, const QStringList &missing);
};

} // namespace OpenAPIFeature
