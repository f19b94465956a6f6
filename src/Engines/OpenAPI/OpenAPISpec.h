#pragma once

#include "Engines/OpenAPI/Lazy.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace OpenAPIFeature {

// Schema and example texts of one media type of a request body or response.
struct OpenAPIMedia
{
    QString schema;  // the schema as pretty JSON text; empty when there is none
    QString example; // an example body as text; empty when there is none

    friend bool operator==(const OpenAPIMedia &, const OpenAPIMedia &) = default;
};

// What the reader makes of an OpenAPI 3.x document. Texts that are costly and often
// never shown are lazy: built on first reading, once per model however often copied.
struct OpenAPISpec
{
    struct Tag
    {
        QString name;
        QString description; // empty when absent

        friend bool operator==(const Tag &, const Tag &) = default;
    };

    struct Parameter
    {
        QString name;
        QString location; // its `in` as written: path, query, header, cookie
        QString type;     // the schema's type when that is one string
        bool required = false;
        QString description;
        QString example;  // a sample value as text; empty when none

        friend bool operator==(const Parameter &, const Parameter &) = default;
    };

    struct Response
    {
        QString status;      // the key under `responses`: "200", "4XX", "default"
        QString description;
        QString contentType; // the media type chosen for display; empty without `content`
        Lazy<OpenAPIMedia> media;

        QString schema() const { return media.value().schema; }
        QString example() const { return media.value().example; }
    };

    // One operation of one path.
    struct Endpoint
    {
        QString method;  // upper case: "GET"
        QString path;    // as written, braces of path parameters included
        QString summary; // the summary, else the operationId, else empty
        QStringList tags;
        QList<Parameter> parameters;        // path-level ones not overridden, then the operation's
        std::optional<QString> requestBody; // the chosen media type; absent without a body
        QList<Response> responses;          // by status key as text
        QString description;
        bool bodyRequired = false;
        QString operationID;
        bool deprecated = false;
        Lazy<OpenAPIMedia> body;
        Lazy<QString> securityText; // the effective security requirement as JSON text
        Lazy<QString> documentText; // the operation object as JSON text

        // "GET /pets/{id}": the endpoint's identity and the key of its rows in lists.
        QString id() const { return method + u' ' + path; }
        QString bodySchema() const { return body.value().schema; }
        QString bodyExample() const { return body.value().example; }
    };

    QString version; // the document's `openapi` value, beginning "3."
    QString title = QStringLiteral("OpenAPI");
    std::optional<QString> serverURL; // the first server's url
    QList<Endpoint> endpoints;        // paths ascending, then operation keys ascending
    QString description;
    QString apiVersion; // info.version; a non-string is held as its JSON text
    QList<Tag> tags;
    Lazy<QString> metadataText; // the whole document without `paths` as JSON text
};

} // namespace OpenAPIFeature
