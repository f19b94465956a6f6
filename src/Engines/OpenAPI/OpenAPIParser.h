#pragma once

#include "Engines/OpenAPI/OpenAPIParseError.h"
#include "Engines/OpenAPI/OpenAPISpec.h"

#include "HostPlatform/JsonSerialization.h"

#include <QStringView>

#include <expected>
#include <variant>

namespace OpenAPIFeature {

// Reads an OpenAPI 3.x document written as JSON or YAML into the endpoint model. Local
// references ("#/...") are followed wherever parameters, responses, request bodies,
// schemas and named examples are read; Swagger 2.0, external references and "$ref"
// path items are not read. Everything past the document checks is lenient.
namespace OpenAPIParser {

// The reader's own refusal, or the JSON reader's error for a JSON text that does not
// read, passed on unchanged.
using Error = std::variant<OpenAPIParseError, HostPlatform::JsonError>;

// The user-facing sentence of either kind of error.
QString errorMessage(const Error &error);

std::expected<OpenAPISpec, Error> parse(QStringView text);

// The operation keys, in the order they are visited.
inline constexpr const char16_t *methods[] = {u"delete", u"get",   u"head", u"options",
                                              u"patch",  u"post", u"put",  u"trace"};

// A string as it is; any other value as pretty JSON with sorted keys and slashes not
// escaped; the empty text when it cannot be written.
QString jsonText(const HostPlatform::JsonValue &value);

} // namespace OpenAPIParser

} // namespace OpenAPIFeature
