#pragma once

#include "HostPlatform/JsonSerialization.h"

#include <QString>
#include <QStringView>

#include <expected>

namespace OpenAPIFeature {

// A YAML stream of one or more documents, each with a mapping or a sequence at its
// root, read with the restricted reader of OpenAPIYAML.
namespace YAMLParser {

struct Failure
{
    QString message; // a finished sentence for the user

    QString description() const { return message; }
    friend bool operator==(const Failure &, const Failure &) = default;
};

// The value of the only document, or the array of the documents' values in order.
// Line numbers in messages count from the start of the failing document.
std::expected<HostPlatform::JsonValue, Failure> parseDocuments(QStringView text);

} // namespace YAMLParser

} // namespace OpenAPIFeature
