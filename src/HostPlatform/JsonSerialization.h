#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringView>

#include <expected>
#include <type_traits>
#include <variant>

namespace HostPlatform {

struct JsonMember;

// A JSON value as the platform reader gives it: true and false stay apart from
// numbers, and a number written without fraction or exponent that fits 64 bits stays
// an integer. Object members keep the order they were read or built in; duplicate keys
// are merged on read (the last value wins, in the place of the first).
class JsonValue
{
public:
    enum class Type { null, boolean, integer, real, string, array, object };
    using Array = QList<JsonValue>;
    using Object = QList<JsonMember>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : m_data(value) {}
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    JsonValue(T value) : m_data(qint64(value)) {}
    JsonValue(double value) : m_data(value) {}
    JsonValue(const QString &value) : m_data(value) {}
    JsonValue(QString &&value) : m_data(std::move(value)) {}
    JsonValue(QStringView value) : m_data(value.toString()) {}
    JsonValue(const char16_t *value) : m_data(QString::fromUtf16(value)) {}
    JsonValue(const char *) = delete; // would silently become a bool
    JsonValue(Array value) : m_data(std::move(value)) {}
    JsonValue(Object value) : m_data(std::move(value)) {}

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isNull() const { return type() == Type::null; }
    bool isBool() const { return type() == Type::boolean; }
    bool isInteger() const { return type() == Type::integer; }
    bool isReal() const { return type() == Type::real; }
    bool isNumber() const { return isInteger() || isReal(); } // never true for a bool
    bool isString() const { return type() == Type::string; }
    bool isArray() const { return type() == Type::array; }
    bool isObject() const { return type() == Type::object; }

    bool toBool(bool fallback = false) const;
    qint64 toInteger(qint64 fallback = 0) const; // a real is truncated
    double toDouble(double fallback = 0) const;  // an integer is converted
    QString toString() const;                    // empty unless a string
    QStringView stringView() const;              // the same, without a copy; valid while the value lives
    const Array &toArray() const;                // empty unless an array
    const Object &toObject() const;              // empty unless an object

    // Mutable access; the value must already be of that type.
    Array &asArray();
    Object &asObject();

    // Object lookup; nullptr when this is no object or has no such key.
    const JsonValue *find(QStringView key) const;
    // The member's value, or null.
    JsonValue value(QStringView key) const;
    bool contains(QStringView key) const { return find(key) != nullptr; }

    // Structural equality: same types (1 and 1.0 differ), members in the same order.
    friend bool operator==(const JsonValue &, const JsonValue &) = default;

private:
    std::variant<std::monostate, bool, qint64, double, QString, Array, Object> m_data;
};

struct JsonMember
{
    QString key;
    JsonValue value;

    friend bool operator==(const JsonMember &, const JsonMember &) = default;
};

} // namespace HostPlatform

// Both only hold Qt's implicitly shared containers, which move by memcpy.
Q_DECLARE_TYPEINFO(HostPlatform::JsonValue, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(HostPlatform::JsonMember, Q_RELOCATABLE_TYPE);

namespace HostPlatform {

// The first problem found while reading, or why a value could not be written.
struct JsonError
{
    enum class Code {
        syntax,             // not JSON per RFC 8259
        invalidEncoding,    // bytes that are not UTF-8, or an unpaired surrogate escape
        fragmentNotAllowed, // a scalar at the top level without fragmentsAllowed
        tooDeep,            // nesting past the depth limit
        invalidValue,       // writing: NaN or infinity, or nesting past the limit
    };

    Code code = Code::syntax;
    QString reason;     // the problem without its position, e.g. "Unexpected character 'x'"
    qsizetype offset = 0; // in bytes for byte input, in UTF-16 units for text input
    qsizetype line = 1;   // from 1; LF, CR and CRLF end a line
    qsizetype column = 1; // from 1, in the same unit as offset

    // The reason with its position: "Unexpected character 'x' around line 1, column 5."
    QString message() const;
};

// Why a JSON value does not decode as the type asked for (a value type's decode()).
struct JsonDecodingError
{
    QString message;
};

// The option values are those of the platform's serializer, so a documented option
// value such as 15 reads as the same set: JsonWritingOptions::fromInt(15).
enum class JsonReadingOption {
    fragmentsAllowed = 0x4, // a scalar may stand at the top level
};
Q_DECLARE_FLAGS(JsonReadingOptions, JsonReadingOption)

enum class JsonWritingOption {
    prettyPrinted = 0x1,          // two-space indent, "key" : value
    sortedKeys = 0x2,             // members by key, in UTF-16 order
    fragmentsAllowed = 0x4,       // a scalar may be written at the top level
    withoutEscapingSlashes = 0x8, // "/" is written as is, not as "\/"
};
Q_DECLARE_FLAGS(JsonWritingOptions, JsonWritingOption)

// Reading and writing JSON text with the behaviour of the platform's serializer.
// Reading is strict RFC 8259 (no comments, trailing commas, NaN or leading zeros;
// UTF-8 only, a leading byte order mark is skipped) and refuses nesting deeper than
// maximumDepth with an error rather than by running out of stack.
class JsonSerialization
{
public:
    static constexpr int maximumDepth = 256; // as jq

    static std::expected<JsonValue, JsonError> read(QByteArrayView utf8, JsonReadingOptions options = {});
    static std::expected<JsonValue, JsonError> read(QStringView text, JsonReadingOptions options = {});

    // The same checks as read() without building the value.
    static std::expected<void, JsonError> validate(QByteArrayView utf8, JsonReadingOptions options = {});
    static std::expected<void, JsonError> validate(QStringView text, JsonReadingOptions options = {});
    static bool isValid(QByteArrayView utf8, JsonReadingOptions options = {})
    {
        return validate(utf8, options).has_value();
    }
    static bool isValid(QStringView text, JsonReadingOptions options = {})
    {
        return validate(text, options).has_value();
    }

    // Fails on NaN or infinity, on nesting deeper than maximumDepth, and on a scalar at
    // the top level without fragmentsAllowed.
    static std::expected<QByteArray, JsonError> write(const JsonValue &value, JsonWritingOptions options = {});
    // write() decoded as UTF-8.
    static std::expected<QString, JsonError> writeText(const JsonValue &value, JsonWritingOptions options = {});

    // Lets a value go as going out of scope would, but frees the elements of long arrays
    // that nobody else holds on several threads at once, as read() builds them.
    static void release(JsonValue &&value);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(JsonReadingOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(JsonWritingOptions)

} // namespace HostPlatform
