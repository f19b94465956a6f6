/*
 * Converts settings values to JSON values and JSON values to text, and back. On the way out a
 * codec's encode makes the JSON value and serialize makes the bytes; on the way in parse runs
 * first and decode then checks the type. Failure at either stage is an empty optional, never a
 * substitute value, so the caller chooses the fallback.
 */
#include "AppContracts/SettingsCodec.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace AppContracts {

namespace SettingsJSON {

QByteArray serialize(const QJsonValue &value)
{
    // Compact output of the one-element array is the value between two brackets, so true is
    // written as "[true]" and dropping the first and last byte leaves "true".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

std::optional<QJsonValue> parse(const QByteArray &data)
{
    QJsonParseError error;
    // Empty data becomes "[]", which parses but has no element, so it is refused by the count
    // below.
    const QJsonDocument document = QJsonDocument::fromJson('[' + data + ']', &error);
    // The element count rules out data such as «1,2» that only the wrapping makes valid.
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

} // namespace SettingsJSON

namespace {

template <typename Int>
std::optional<Int> decodeInteger(const QJsonValue &json)
{
    if (!json.isDouble())
        return std::nullopt;
    const double number = json.toDouble();
    // 13.0 passes as an integer; 13.5 is refused rather than rounded.
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    // toInteger keeps the exact value of integers parsed from text beyond 2^53.
    const qint64 integer = json.toInteger(std::numeric_limits<qint64>::min());
    // The smallest qint64 doubles as the answer for numbers that do not fit. Comparing with the
    // double tells the cases apart: 1e300 differs and is refused, while a stored -2^63 is equal
    // and is kept.
    if (integer == std::numeric_limits<qint64>::min() && number != static_cast<double>(integer))
        return std::nullopt;
    // Checked before the cast, so 3000000000 read as an int is refused instead of wrapping. For
    // qint64 this test cannot fail.
    if (integer < std::numeric_limits<Int>::min() || integer > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(integer);
}

} // namespace

std::optional<QJsonValue> SettingsCodec<bool>::encode(bool value) { return QJsonValue(value); }

std::optional<bool> SettingsCodec<bool>::decode(const QJsonValue &json)
{
    if (!json.isBool())
        return std::nullopt;
    return json.toBool();
}

std::optional<QJsonValue> SettingsCodec<int>::encode(int value) { return QJsonValue(value); }

std::optional<int> SettingsCodec<int>::decode(const QJsonValue &json) { return decodeInteger<int>(json); }

std::optional<QJsonValue> SettingsCodec<qint64>::encode(qint64 value) { return QJsonValue(value); }

std::optional<qint64> SettingsCodec<qint64>::decode(const QJsonValue &json)
{
    return decodeInteger<qint64>(json);
}

std::optional<QJsonValue> SettingsCodec<double>::encode(double value)
{
    // JSON has no spelling for NaN or the infinities.
    if (!std::isfinite(value))
        return std::nullopt;
    return QJsonValue(value);
}

std::optional<double> SettingsCodec<double>::decode(const QJsonValue &json)
{
    // JSON integers count as doubles here, so a stored 13 decodes as 13.0.
    if (!json.isDouble())
        return std::nullopt;
    return json.toDouble();
}

std::optional<QJsonValue> SettingsCodec<QString>::encode(const QString &value) { return QJsonValue(value); }

std::optional<QString> SettingsCodec<QString>::decode(const QJsonValue &json)
{
    if (!json.isString())
        return std::nullopt;
    return json.toString();
}

std::optional<QJsonValue> SettingsCodec<QByteArray>::encode(const QByteArray &value)
{
    // Base64 text is pure ASCII, so the Latin-1 conversion loses nothing.
    return QJsonValue(QString::fromLatin1(value.toBase64()));
}

std::optional<QByteArray> SettingsCodec<QByteArray>::decode(const QJsonValue &json)
{
    if (!json.isString())
        return std::nullopt;
    // One character outside the Base64 alphabet fails the whole value; the default mode would skip
    // it and return altered bytes.
    auto result = QByteArray::fromBase64Encoding(json.toString().toLatin1(),
                                                 QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

std::optional<QJsonValue> SettingsCodec<QJsonValue>::encode(const QJsonValue &value)
{
    // Undefined is the absence of a JSON value and cannot be stored; null is a value and passes.
    if (value.isUndefined())
        return std::nullopt;
    return value;
}

std::optional<QJsonValue> SettingsCodec<QJsonValue>::decode(const QJsonValue &json) { return json; }

std::optional<QJsonValue> SettingsCodec<QJsonObject>::encode(const QJsonObject &value) { return QJsonValue(value); }

std::optional<QJsonObject> SettingsCodec<QJsonObject>::decode(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    return json.toObject();
}

std::optional<QJsonValue> SettingsCodec<QJsonArray>::encode(const QJsonArray &value) { return QJsonValue(value); }

std::optional<QJsonArray> SettingsCodec<QJsonArray>::decode(const QJsonValue &json)
{
    if (!json.isArray())
        return std::nullopt;
    return json.toArray();
}

} // namespace AppContracts
