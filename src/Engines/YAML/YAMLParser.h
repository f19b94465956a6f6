#pragma once

#include "Engines/OpenAPI/OpenAPIParseError.h"
#include "Engines/YAML/QelYAML.h"

#include "HostPlatform/JsonSerialization.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>

namespace OpenAPIFeature {

// The workspace's YAML reader (QelYAML) as the paste analysis and the OpenAPI reader take
// it: the platform JSON value, the limits of API descriptions and pastes, and messages that
// are finished sentences.
namespace YAMLParser {

// API descriptions and pastes may nest blocks deeper than the YAML tools allow.
inline constexpr int maximumDepth = 128;

struct Failure
{
    QString message; // a finished sentence for the user
    // The text reads as meant, but nests or copies past the reader's limits: no fix applies.
    bool refusal = false;

    QString description() const { return message; }
    friend bool operator==(const Failure &, const Failure &) = default;
};

// The value of the only document of a YAML stream, or the array of the documents' values in
// order, each mapping's keys as written; a stream without a document is refused.
std::expected<DesktopWorkspace::QelJSON, Failure> readDocuments(QStringView text);

// `value` as the platform JSON value: a number written whole that fits 64 bits is an integer.
HostPlatform::JsonValue jsonValue(const DesktopWorkspace::QelJSON &value);

// readDocuments() as the platform JSON value.
std::expected<HostPlatform::JsonValue, Failure> parseDocuments(QStringView text);

// One description whose root is a mapping, for the OpenAPI reader; the keys of several
// documents in one text form one object, a later document's replacing an earlier's.
std::expected<HostPlatform::JsonValue, OpenAPIParseError> parseMapping(QStringView text);

} // namespace YAMLParser

} // namespace OpenAPIFeature
