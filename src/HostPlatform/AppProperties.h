#pragma once

#include "HostPlatform/JsonSerialization.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace HostPlatform {

// The application's information properties: the keys the system reads from its
// bundle, generated at build time into the resource :/HostPlatform/AppProperties.json.
// Absent keys (no edition, no update feed, no update key) are simply not there.
class AppProperties
{
public:
    // The properties of this application, read once; safe to ask from any thread.
    static const AppProperties &main();

    // Properties from a JSON object; anything else gives no properties.
    static AppProperties fromJson(QByteArrayView json);

    // The value under `key`, absent when there is none.
    std::optional<JsonValue> value(QStringView key) const;
    // The string under `key`; absent when there is none or it is no string.
    std::optional<QString> string(QStringView key) const;
    // The boolean under `key`, or `fallback` when there is none or it is no boolean.
    bool boolean(QStringView key, bool fallback = false) const;

    QString bundleIdentifier() const; // CFBundleIdentifier
    QString version() const;          // CFBundleShortVersionString
    QString copyright() const;        // NSHumanReadableCopyright

private:
    JsonValue m_values;
};

} // namespace HostPlatform
