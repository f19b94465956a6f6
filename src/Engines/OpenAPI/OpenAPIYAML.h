#pragma once

#include "Engines/OpenAPI/OpenAPIParseError.h"

#include "HostPlatform/JsonSerialization.h"

#include <QString>
#include <QStringView>

#include <expected>

namespace OpenAPIFeature {

// Reads the subset of YAML that API descriptions are written in into the value tree the
// JSON reader gives, so a YAML and a JSON document are handled alike: block mappings
// and sequences by indentation, plain and quoted scalars (also continued over lines),
// literal and folded block scalars, single-line flow collections, anchors, aliases and
// merge keys. Tags, anchors or aliases inside flow collections, flow collections over
// several lines and complex keys are refused. Nesting is limited to 128 levels and
// aliases may copy at most 1,000,000 nodes per document.
namespace OpenAPIYAML {

inline constexpr int maximumDepth = 128;
inline constexpr qint64 aliasNodeBudget = 1'000'000;

// One document whose root must be a mapping; "---" and "..." lines are skipped, so the
// keys of several documents form one object.
std::expected<HostPlatform::JsonValue, OpenAPIParseError> parse(QStringView text);

// The same for `text` read as if it stood under a "root:" key, every line two spaces deeper,
// so that a sequence at its root reads as that key's value; line numbers count that line.
std::expected<HostPlatform::JsonValue, OpenAPIParseError> parseUnderRootKey(QStringView text);

} // namespace OpenAPIYAML

} // namespace OpenAPIFeature
