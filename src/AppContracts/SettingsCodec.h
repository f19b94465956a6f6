#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>

namespace AppContracts {

// Settings values are kept as JSON documents. A document may be a bare scalar ("dark" in
// quotes, 13, true, null), which QJsonDocument alone cannot write or read, so these two
// go through a one-element array.
namespace SettingsJSON {
QByteArray serialize(const QJsonValue &value);    // compact
std::optional<QJsonValue> parse(const QByteArray &data); // nothing unless exactly one JSON value
} // namespace SettingsJSON

// How a settings value type maps to a JSON value. encode gives nothing when the value
// cannot be represented (a non-finite double); decode gives nothing for a value of
// another type. Records provide `QJsonValue toJson() const` and
// `static std::optional<T> fromJson(const QJsonValue &)` and need no specialisation.
template <typename T>
struct SettingsCodec;

template <typename T>
concept JSONRecord = requires(const T &record, const QJsonValue &json) {
    { record.toJson() } -> std::convertible_to<QJsonValue>;
    { T::fromJson(json) } -> std::same_as<std::optional<T>>;
};

template <JSONRecord T>
struct SettingsCodec<T>
{
    static std::optional<QJsonValue> encode(const T &value) { return QJsonValue(value.toJson()); }
    static std::optional<T> decode(const QJsonValue &json) { return T::fromJson(json); }
};

template <>
struct SettingsCodec<bool>
{
    static std::optional<QJsonValue> encode(bool value);
    static std::optional<bool> decode(const QJsonValue &json);
};

// Integers decode only from numbers without a fraction that fit the type.
template <>
struct SettingsCodec<int>
{
    static std::optional<QJsonValue> encode(int value);
    static std::optional<int> decode(const QJsonValue &json);
};

template <>
struct SettingsCodec<qint64>
{
    static std::optional<QJsonValue> encode(qint64 value);
    static std::optional<qint64> decode(const QJsonValue &json);
};

template <>
struct SettingsCodec<double>
{
    static std::optional<QJsonValue> encode(double value);
    static std::optional<double> decode(const QJsonValue &json);
};

template <>
struct SettingsCodec<QString>
{
    static std::optional<QJsonValue> encode(const QString &value);
    static std::optional<QString> decode(const QJsonValue &json);
};

// Bytes travel as a Base64 string.
template <>
struct SettingsCodec<QByteArray>
{
    static std::optional<QJsonValue> encode(const QByteArray &value);
    static std::optional<QByteArray> decode(const QJsonValue &json);
};

template <>
struct SettingsCodec<QJsonValue>
{
    static std::optional<QJsonValue> encode(const QJsonValue &value);
    static std::optional<QJsonValue> decode(const QJsonValue &json);
};

template <>
struct SettingsCodec<QJsonObject>
{
    static std::optional<QJsonValue> encode(const QJsonObject &value);
    static std::optional<QJsonObject> decode(const QJsonValue &json);
};

template <>
struct SettingsCodec<QJsonArray>
{
    static std::optional<QJsonValue> encode(const QJsonArray &value);
    static std::optional<QJsonArray> decode(const QJsonValue &json);
};

// An absent optional is null; null decodes as absent.
template <typename T>
struct SettingsCodec<std::optional<T>>
{
    static std::optional<QJsonValue> encode(const std::optional<T> &value)
    {
        if (!value)
            return QJsonValue(QJsonValue::Null);
        return SettingsCodec<T>::encode(*value);
    }
    static std::optional<std::optional<T>> decode(const QJsonValue &json)
    {
        if (json.isNull())
            return std::optional<std::optional<T>>(std::in_place, std::nullopt);
        auto inner = SettingsCodec<T>::decode(json);
        if (!inner)
            return std::nullopt;
        return std::optional<T>(std::move(*inner));
    }
};

// A list decodes only when every element does (QStringList is QList<QString>).
template <typename T>
struct SettingsCodec<QList<T>>
{
    static std::optional<QJsonValue> encode(const QList<T> &values)
    {
        QJsonArray array;
        for (const T &value : values) {
            auto json = SettingsCodec<T>::encode(value);
            if (!json)
                return std::nullopt;
            array.append(*json);
        }
        return QJsonValue(array);
    }
    static std::optional<QList<T>> decode(const QJsonValue &json)
    {
        if (!json.isArray())
            return std::nullopt;
        const QJsonArray array = json.toArray();
        QList<T> values;
        values.reserve(array.size());
        for (const QJsonValue &element : array) {
            auto value = SettingsCodec<T>::decode(element);
            if (!value)
                return std::nullopt;
            values.append(std::move(*value));
        }
        return values;
    }
};

} // namespace AppContracts
