#pragma once

#include "Engines/OpenAPI/OpenAPISpec.h"

#include <QMap>
#include <QString>

namespace OpenAPIFeature {

// What the user fills in to try one operation.
struct OpenAPIRequestDraft
{
    OpenAPIRequestDraft() = default;
    // The document's first server, each parameter's example and the body's example.
    OpenAPIRequestDraft(const OpenAPISpec &spec, const OpenAPISpec::Endpoint &endpoint);

    // "query:limit": a parameter's location, ":" and its name.
    static QString valueKey(const OpenAPISpec::Parameter &parameter);
    // The value under `parameter`'s key; empty when there is none.
    QString value(const OpenAPISpec::Parameter &parameter) const;

    QString server; // as typed, not trimmed
    QMap<QString, QString> values;
    QString body;

    friend bool operator==(const OpenAPIRequestDraft &, const OpenAPIRequestDraft &) = default;
};

} // namespace OpenAPIFeature
