#pragma once

#include "HostPlatform/JsonSerialization.h"

#include <QSet>
#include <QString>

#include <optional>

namespace OpenAPIFeature {

// Which message the example is of: a request leaves out read-only properties, a
// response leaves out write-only ones.
enum class OpenAPIExampleDirection { request, response };

// The state of one generation, shared by every branch of it.
struct OpenAPIExampleContext
{
    const HostPlatform::JsonValue *root = nullptr; // the whole document
    OpenAPIExampleDirection direction = OpenAPIExampleDirection::request;
    qint64 budget = 512; // schema nodes that may still be visited
};

namespace OpenAPIParser {

// A plausible value for a schema (an object value): declared examples and defaults
// first, local references followed, allOf merged, the first oneOf/anyOf alternative,
// otherwise a sample of the type. Depth and visited nodes are bounded, so recursive or
// huge schemas still end quickly. Absent when the schema gives no example.
std::optional<HostPlatform::JsonValue> exampleValue(const HostPlatform::JsonValue &schema, int depth,
                                                    QSet<QString> visited, OpenAPIExampleContext &context);

// The dictionary a local reference ("#/...") names in `root`, or absent.
std::optional<HostPlatform::JsonValue> resolvePointer(const QString &reference, const HostPlatform::JsonValue &root);

// The sample text for a string format.
QString stringSample(const QString &format);

} // namespace OpenAPIParser

} // namespace OpenAPIFeature
