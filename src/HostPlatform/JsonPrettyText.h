#pragma once

#include "HostPlatform/JsonSerialization.h"

namespace HostPlatform {

// A value's text as JsonSerialization::writeText() writes it, with the UTF-8 size of the
// same value written compact with the same options: a pretty text less its line breaks,
// indents and the blanks around ':'. A report that shows the pretty text and the compact
// size needs the value written once.
struct JsonPrettyText
{
    QString text;
    qsizetype compactUtf8Size = 0;

    static std::expected<JsonPrettyText, JsonError> write(const JsonValue &value, JsonWritingOptions options);
};

} // namespace HostPlatform
