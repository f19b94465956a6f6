/*
 * Turns YAML text into the platform's JSON value in two steps: QelYAML reads the text into QelJSON
 * documents, then jsonValue() rebuilds that tree as JsonValue. readDocuments() and parseMapping()
 * share the depth limit and keep keys in written order, but treat several documents differently:
 * the first puts them in an array, the second merges their root mappings into one object.
 * Conversion is a plain recursion for small values and runs in parallel pieces for long
 * collections, with the same element order either way. Failures come back as values, their
 * messages closed with a full stop.
 */
#include "Engines/YAML/YAMLParser.h"

#include "HostPlatform/ParallelPieces.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <cmath>
#include <limits>

namespace OpenAPIFeature::YAMLParser {

using DesktopWorkspace::QelJSON;
using DesktopWorkspace::QelYAML;
using HostPlatform::JsonValue;

namespace {

// The reader's messages name a place and no full stop; the screens show sentences.
QString sentence(QString message)
{
    if (!message.endsWith(u'.'))
        message += u'.';
    return message;
}

// A number's text that is digits alone, after an optional minus, and fits 64 bits.
std::optional<qint64> wholeNumber(QLatin1StringView token)
{
    // An integer has no negative zero, so "-0" is left to become a double, which keeps the sign.
    if (token.isEmpty() || token == QLatin1StringView("-0"))
        return std::nullopt;
    bool ok = false;
    const qint64 whole = QByteArrayView(token.data(), token.size()).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // toLongLong() alone is too lenient, as it also takes a leading plus sign; this pass leaves
    // only digits after an optional minus.
    for (qsizetype i = token.front() == u'-' ? 1 : 0; i < token.size(); ++i)
        if (token[i] < u'0' || token[i] > u'9')
            return std::nullopt;
    return whole;
}

JsonValue number(const QelJSON &value)
{
    const QLatin1StringView source = value.numberSource();
    if (!source.isEmpty()) {
        if (const auto whole = wholeNumber(source))
            return JsonValue(*whole);
        // Reached by 1.5, 1e3 or a whole number past 64 bits, which becomes a double.
        return JsonValue(value.toNumber());
    }
    // A number the reader kept no text for (0x1F, 0o17) is an integer when its double is whole.
    const double read = value.toNumber();
    // The upper bound is exclusive and the lower one inclusive: -2^63 fits qint64, 2^63 does not,
    // and the largest qint64 has no exact double to compare with. Without the range test the cast
    // below would be undefined.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isfinite(read) && std::trunc(read) == read && read >= -limit && read < limit && !(read == 0 && std::signbit(read)))
        return JsonValue(qint64(read));
    return JsonValue(read);
}

// A collection of this many elements is converted in pieces side by side.
constexpr qsizetype kElementsInPieces = 4096;

// Converts a value and all below it on the calling thread, one recursion per nesting level. It
// holds no state, so each parallel piece can have its own.
class Converter
{
public:
    JsonValue convert(const QelJSON &value)
    {
        switch (value.kind()) {
        case QelJSON::Kind::Null:
            return JsonValue();
        case QelJSON::Kind::Bool:
            return JsonValue(value.toBool());
        case QelJSON::Kind::Number:
            return number(value);
        case QelJSON::Kind::String:
            return JsonValue(value.toString());
        case QelJSON::Kind::Array: {
            JsonValue::Array items;
            items.reserve(value.size());
            for (const QelJSON &item : value.items())
                items.append(convert(item));
            return JsonValue(std::move(items));
        }
        case QelJSON::Kind::Object:
            break;
        }
        JsonValue::Object object;
        object.reserve(value.size());
        for (const QelJSON::Member &member : value.members())
            object.append(HostPlatform::JsonMember{member.key.toString(), convert(member.value)});
        return JsonValue(std::move(object));
    }
};

} // namespace

std::expected<QelJSON, Failure> readDocuments(QStringView text)
{
    auto documents = QelYAML::documents(text, maximumDepth, QelYAML::KeyOrder::asWritten);
    if (!documents)
        return std::unexpected(Failure{sentence(std::move(documents.error().message)), documents.error().refusal});
    if (documents->isEmpty())
        return std::unexpected(Failure{QStringLiteral("The YAML document is empty.")});
    // A single document is handed over bare, so "a: 1" gives an object, while the same text
    // followed by "---" and "b: 2" gives an array of two objects.
    if (documents->size() == 1)
        return std::move(documents->first().value);
    QelJSON::Array values;
    values.reserve(documents->size());
    for (QelYAML::Document &document : *documents)
        values.append(std::move(document.value));
    return QelJSON(std::move(values));
}

JsonValue jsonValue(const QelJSON &value)
{
    if (!value.isArray() && !value.isObject())
        return Converter().convert(value);
    // A long collection's elements are converted side by side, in runs of consecutive
    // elements; a short collection that holds a long one, as a mapping of one key over the
    // long one, is looked into.
    if (value.size() < kElementsInPieces) {
        const auto isLong = [](const QelJSON &element) { return element.size() >= kElementsInPieces; };
        const bool holdsLong = std::any_of(value.items().begin(), value.items().end(), isLong)
                               || std::any_of(value.members().begin(), value.members().end(),
                                              [&](const QelJSON::Member &member) { return isLong(member.value); });
        if (!holdsLong)
            return Converter().convert(value);
        // Each element goes through jsonValue() again, not the converter, so that the long one
        // inside is still split into pieces.
        if (value.isArray()) {
            JsonValue::Array items;
            items.reserve(value.size());
            for (const QelJSON &item : value.items())
                items.append(jsonValue(item));
            return JsonValue(std::move(items));
        }
        JsonValue::Object members;
        members.reserve(value.size());
        for (const QelJSON::Member &member : value.members())
            members.append(HostPlatform::JsonMember{member.key.toString(), jsonValue(member.value)});
        return JsonValue(std::move(members));
    }
    // One piece per 512 elements, at most 64: 4096 elements make 8 pieces, 32768 or more make 64.
    // The size test above keeps this from being zero.
    const qsizetype count = std::min<qsizetype>(value.size() / (kElementsInPieces / 8), 64);
    // Piece k covers first(k) up to, not including, first(k + 1). As first(0) is 0 and
    // first(count) is the size, nothing is skipped or done twice: 5000 elements in 9 pieces start
    // at 0, 555, 1111 and so on.
    const auto first = [&](qsizetype k) { return value.size() * k / count; };
    // Sized before the pieces start, so that each writes only to its own slot and the outer vector
    // never moves.
    std::vector<QList<JsonValue>> items(static_cast<size_t>(count));
    // The lambda works on locals by reference and the slots are read right after, so this relies
    // on runPieces() returning only once each piece is done.
    HostPlatform::runPieces(count, [&](qsizetype k) {
        Converter converter;
        items[size_t(k)].reserve(first(k + 1) - first(k));
        for (qsizetype i = first(k); i < first(k + 1); ++i)
            items[size_t(k)].append(converter.convert(value.isArray() ? value.items()[size_t(i)] : value.members()[size_t(i)].value));
    });
    if (value.isArray()) {
        JsonValue::Array all;
        all.reserve(value.size());
        for (QList<JsonValue> &piece : items)
            for (JsonValue &item : piece)
                all.append(std::move(item));
        return JsonValue(std::move(all));
    }
    JsonValue::Object all;
    all.reserve(value.size());
    // Runs on across the pieces without a reset: the pieces hold values only, and the nth value
    // belongs to the nth key.
    qsizetype at = 0;
    for (QList<JsonValue> &piece : items)
        for (JsonValue &item : piece)
            all.append(HostPlatform::JsonMember{value.members()[size_t(at++)].key.toString(), std::move(item)});
    return JsonValue(std::move(all));
}

std::expected<JsonValue, Failure> parseDocuments(QStringView text)
{
    auto value = readDocuments(text);
    if (!value)
        return std::unexpected(value.error());
    return jsonValue(*value);
}

std::expected<JsonValue, OpenAPIParseError> parseMapping(QStringView text)
{
    auto documents = QelYAML::documents(text, maximumDepth, QelYAML::KeyOrder::asWritten);
    if (!documents)
        return std::unexpected(OpenAPIParseError::invalidDocument(sentence(std::move(documents.error().message))));
    // One document with another root refuses the whole text, even when the others are mappings. An
    // empty stream passes this loop and is refused just below.
    for (const QelYAML::Document &document : std::as_const(*documents))
        if (!document.value.isObject())
            return std::unexpected(OpenAPIParseError::invalidDocument(QStringLiteral("The YAML root must be an object.")));
    if (documents->isEmpty())
        return std::unexpected(OpenAPIParseError::invalidDocument(QStringLiteral("The YAML root must be an object.")));
    if (documents->size() == 1)
        return jsonValue(documents->first().value);
    QelJSON::Object members;
    // Where each key stands in `members`. A repeated key replaces the value at its first place:
    // {a: 1, b: 2} then {b: 3, c: 4} gives a: 1, b: 3, c: 4. The merge is shallow, so a nested
    // mapping is replaced whole.
    QHash<QString, qsizetype> places;
    for (const QelYAML::Document &document : std::as_const(*documents)) {
        for (const QelJSON::Member &member : document.value.members()) {
            const auto place = places.constFind(member.key.toString());
            if (place != places.cend()) {
                members[*place].value = member.value;
            } else {
                places.insert(member.key.toString(), members.size());
                members.append(member);
            }
        }
    }
    return jsonValue(QelJSON(std::move(members)));
}

} // namespace OpenAPIFeature::YAMLParser
