#pragma once

#include "AppContracts/SettingsCodec.h"
#include "AppContracts/SettingsKey.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>
#include <type_traits>

namespace AppContracts {

// Typed settings kept as JSON documents. No operation fails: a value that is missing or
// does not decode as the key's type reads as the key's default, and a value that cannot be
// encoded leaves the store as it was. Views bind live through `changed`.
class SettingsStore : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    template <typename T>
    T value(const SettingsKey<T> &key) const
    {
        const std::optional<QByteArray> data = storedData(key.name);
        if (!data)
            return key.defaultValue;
        const std::optional<QJsonValue> json = SettingsJSON::parse(*data);
        if (!json)
            return key.defaultValue;
        std::optional<T> decoded = SettingsCodec<T>::decode(*json);
        return decoded ? std::move(*decoded) : key.defaultValue;
    }

    // The value's type is taken from the key, so `set(13, fontSizeKey)` stores a double.
    template <typename T>
    void set(const std::type_identity_t<T> &value, const SettingsKey<T> &key)
    {
        const std::optional<QJsonValue> json = SettingsCodec<T>::encode(value);
        if (!json)
            return;
        storeData(key.name, SettingsJSON::serialize(*json));
    }

    // Removes every setting this store holds, and nothing else.
    virtual void resetAll() = 0;

Q_SIGNALS:
    // A key's stored value changed through this store (`name` without any prefix).
    void changed(const QString &name);

protected:
    // The JSON document stored for a key name, or nothing when nothing, or something other
    // than a document, is stored under it.
    virtual std::optional<QByteArray> storedData(const QString &name) const = 0;
    virtual void storeData(const QString &name, const QByteArray &document) = 0;
};

} // namespace AppContracts
