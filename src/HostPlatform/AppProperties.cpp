/*
 * Holds application properties read from a JSON object in the Qt resources and answers typed
 * lookups by key. A resource that cannot be opened or parsed leaves the properties at their
 * defaults without reporting an error.
 */
#include "HostPlatform/AppProperties.h"

#include <QFile>

namespace HostPlatform {

const AppProperties &AppProperties::main()
{
    // Initialised once, on the first call, even with several threads calling; a failed load is
    // kept too and not retried.
    static const AppProperties properties = [] {
        QFile file(QStringLiteral(":/HostPlatform/AppProperties.json"));
        if (!file.open(QIODevice::ReadOnly))
            return AppProperties();
        return fromJson(file.readAll());
    }();
    return properties;
}

AppProperties AppProperties::fromJson(QByteArrayView json)
{
    AppProperties properties;
    auto value = JsonSerialization::read(json);
    // Valid JSON that is not an object, such as [1], is dropped as well.
    if (value && value->isObject())
        properties.m_values = std::move(*value);
    return properties;
}

std::optional<JsonValue> AppProperties::value(QStringView key) const
{
    if (const JsonValue *found = m_values.find(key))
        return *found;
    return std::nullopt;
}

std::optional<QString> AppProperties::string(QStringView key) const
{
    const JsonValue *found = m_values.find(key);
    if (!found || !found->isString())
        return std::nullopt;
    return found->toString();
}

bool AppProperties::boolean(QStringView key, bool fallback) const
{
    const JsonValue *found = m_values.find(key);
    // No conversion takes place: the string "true" or the number 1 gives the fallback.
    return found && found->isBool() ? found->toBool() : fallback;
}

QString AppProperties::bundleIdentifier() const
{
    // A missing key, a value that is not a string and an empty string all come back as an empty
    // string.
    return string(u"CFBundleIdentifier").value_or(QString());
}

QString AppProperties::version() const
{
    return string(u"CFBundleShortVersionString").value_or(QString());
}

QString AppProperties::copyright() const
{
    return string(u"NSHumanReadableCopyright").value_or(QString());
}

} // namespace HostPlatform
