/*
 * Formats or minifies JSON by reading the text into a value and writing it back; the two public
 * functions differ only in the writing options they pass.
 */
#include "HostJSONText.h"

#include "HostPlatform/JsonSerialization.h"

namespace FeatureHost::HostJSONText {

namespace {
using HostPlatform::JsonSerialization;
using HostPlatform::JsonWritingOption;
using HostPlatform::JsonWritingOptions;

std::expected<QString, QString> rewritten(const QString &text, JsonWritingOptions options)
{
    // Fragments are allowed here and in the writer, so a bare "a/b" is accepted as well as an
    // object or array.
    auto value = JsonSerialization::read(QStringView(text), HostPlatform::JsonReadingOption::fragmentsAllowed);
    if (!value)
        return std::unexpected(value.error().message());
    auto written = JsonSerialization::writeText(*value, options | JsonWritingOption::fragmentsAllowed
                                                            | JsonWritingOption::withoutEscapingSlashes);
    // The release comes before the check of the result, so a failed write goes through it too.
    JsonSerialization::release(std::move(*value));
    if (!written)
        return std::unexpected(written.error().message());
    return *written;
}
} // namespace

std::expected<QString, QString> formatted(const QString &text)
{
    return rewritten(text, JsonWritingOption::prettyPrinted);
}

std::expected<QString, QString> minified(const QString &text)
{
    return rewritten(text, {});
}

} // namespace FeatureHost::HostJSONText
