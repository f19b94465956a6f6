/*
 * Starts a request draft from a specification's examples and looks its parameter values up again.
 * Location and name together form the key, so a path `id` and a query `id` keep separate values.
 */
#include "OpenAPIFeature/Explorer/OpenAPIRequestDraft.h"

namespace OpenAPIFeature {

OpenAPIRequestDraft::OpenAPIRequestDraft(const OpenAPISpec &spec, const OpenAPISpec::Endpoint &endpoint)
    : server(spec.serverURL.value_or(QString())), body(endpoint.bodyExample())
{
    // Parameters with the same location and name share one entry, and the later example wins.
    for (const OpenAPISpec::Parameter &parameter : endpoint.parameters)
        values.insert(valueKey(parameter), parameter.example);
}

QString OpenAPIRequestDraft::valueKey(const OpenAPISpec::Parameter &parameter)
{
    return parameter.location + u':' + parameter.name;
}

QString OpenAPIRequestDraft::value(const OpenAPISpec::Parameter &parameter) const
{
    return values.value(valueKey(parameter));
}

} // namespace OpenAPIFeature
