#pragma once

#include <QString>

namespace OpenAPIFeature {

// A document the OpenAPI reader (or its YAML reader) refuses. The message is one
// finished sentence for the user, shown as it is.
struct OpenAPIParseError
{
    enum class Case { invalidDocument };

    Case kind = Case::invalidDocument;
    QString message;

    static OpenAPIParseError invalidDocument(QString message)
    {
        return {Case::invalidDocument, std::move(message)};
    }
    QString description() const { return message; }

    friend bool operator==(const OpenAPIParseError &, const OpenAPIParseError &) = default;
};

} // namespace OpenAPIFeature
