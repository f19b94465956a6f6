#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace DesktopWorkspace {

// One parameter or request body field of an operation.
struct QelAPIField
{
    int id = 0; // position in its list
    QString name;
    QString location; // the parameter's `in`; "body" for body fields
    QString type;     // short type text of its schema
    bool required = false;
    QString description;
    QString pattern; // the schema's regular expression, "" without one
    // A value the document gives a parameter: its example, else its schema's example or default.
    std::optional<QString> sample;
    bool file = false; // a file's content: Swagger 2.0's type file, or a string of format binary

    friend bool operator==(const QelAPIField &, const QelAPIField &) = default;
};

// One documented response of an operation.
struct QelAPIResponse
{
    QString code; // the key under `responses`: "200", "default"
    QString description;
    std::optional<QelJSON> example; // absent when none or null
    QString body;                   // type text of the response schema, "" without one
    std::optional<QList<QelAPIField>> fields; // the response schema's properties

    friend bool operator==(const QelAPIResponse &, const QelAPIResponse &) = default;
};

// One security scheme an operation's requirement names, as the document defines it.
struct QelAPIScheme
{
    QString name;         // its key under securitySchemes (securityDefinitions in Swagger 2.0)
    QString type;         // as written: "http", "apiKey", "oauth2", "openIdConnect", "basic"; "" when undefined
    QString scheme;       // of an http scheme, lower case: "basic", "bearer", "digest"
    QString in;           // of an apiKey: "header", "query" or "cookie"
    QString parameter;    // of an apiKey: the header, query parameter or cookie that carries it
    QString bearerFormat; // of a bearer scheme, "" without one
    QStringList scopes;   // the requirement's scopes for it

    friend bool operator==(const QelAPIScheme &, const QelAPIScheme &) = default;
};

// One way to meet an operation's security: every scheme of it at once.
using QelAPIRequirement = QList<QelAPIScheme>;

// One operation of the document.
struct QelAPIEndpoint
{
    QString tag;    // first tag, or "default"
    QString method; // upper case
    QString path;   // as written
    QString summary;
    QString description;
    bool auth = false;
    QString authLabel = QStringLiteral("Auth required");
    // The requirements any one of which lets the operation be called, in document order: empty
    // without any, or where an empty one (or `security: []`) lets it be called without.
    QList<QelAPIRequirement> security;
    QList<QelAPIField> parameters;
    std::optional<QList<QelAPIField>> body;
    QList<QelAPIResponse> responses;
    QString bodyMedia = QStringLiteral("application/json");
    std::optional<QelJSON> bodyExample; // the request body's example or its schema's, absent when none
    // The operation takes a request body: an OpenAPI requestBody, or Swagger 2.0 body or
    // formData parameters, whether or not its schema lists fields.
    bool hasBody = false;
    bool bodyRequired = false;
    QStringList bodyMedias; // every media type it may be sent as, bodyMedia among them
    QString bodySchema;     // what its schema is: a name or type, its alternatives and discriminator
    // The body's schema as written, for an example when the document gives none.
    std::optional<QelJSON> bodySchemaValue;
    bool deprecated = false;
    bool webhook = false; // an OpenAPI 3.1 webhook: `path` is its name
    QStringList warnings; // what could not be read, such as a $ref that points at nothing

    // "GET /orders/{id}": the selection and the key of the operation lines.
    QString id() const { return method + u' ' + path; }

    friend bool operator==(const QelAPIEndpoint &, const QelAPIEndpoint &) = default;
};

// The shown endpoints of one tag.
struct QelAPIGroup
{
    QString tag;
    QList<QelAPIEndpoint> endpoints;

    friend bool operator==(const QelAPIGroup &, const QelAPIGroup &) = default;
};

// The shown endpoints of one exact path, a node of the path tree.
struct QelAPIPathNode
{
    QString path;
    QList<std::pair<qsizetype, qsizetype>> endpoints; // group and position in it, in the shown groups

    friend bool operator==(const QelAPIPathNode &, const QelAPIPathNode &) = default;
};

// First and last editor line (from 1, both included).
using QelAPILineRange = std::pair<int, int>;

// The published analysis of the OpenAPI tool.
struct QelAPIDerived
{
    QList<QelAPIEndpoint> endpoints;
    QStringList tags{QStringLiteral("All")};
    QList<QelAPIGroup> groups; // shown endpoints by tag
    int shownCount = 0;
    // The shown endpoints a line each ("GET /orders  List orders"): the output card's text
    // while the list or the tree is up. Written with the groups, off the main thread.
    QString shownText;
    QList<QelAPIPathNode> paths; // the shown endpoints by path, in the order the groups first show it
    std::optional<QelAPIEndpoint> current; // the open endpoint
    std::optional<QString> error;
    QString server;
    QString specVersion;
    QString titleVersion;
    std::optional<int> errorLine;
    QHash<QString, QelAPILineRange> operationLines; // YAML input only

    static QelAPIDerived empty() { return {}; }

    friend bool operator==(const QelAPIDerived &, const QelAPIDerived &) = default;
};

} // namespace DesktopWorkspace
