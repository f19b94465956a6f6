#include "Engines/Log/LogParser.h"

#include "Engines/Log/LogText.h"
#include "Engines/JSON/JSONSyntaxRepair.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace LogFeature {

using HostPlatform::JsonMember;
using HostPlatform::JsonReadingOption;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::JsonWritingOption;
using HostPlatform::JsonWritingOptions;

namespace {

LogField::Type typeOf(const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::Type::null: return LogField::Type::null;
    case JsonValue::Type::string: return LogField::Type::string;
    case JsonValue::Type::object: return LogField::Type::object;
    case JsonValue::Type::array: return LogField::Type::array;
    case JsonValue::Type::boolean: return LogField::Type::boolean;
    case JsonValue::Type::integer:
    case JsonValue::Type::real: return LogField::Type::number;
    }
    return LogField::Type::null;
}

// The platform's textual description of a value the writer refused (NaN and the like
// cannot come out of the reader, so this is a last resort).
QString describe(const JsonValue &value)
{
    if (value.isReal())
        return QString::number(value.toDouble());
    return QString();
}

// Whether the comment and trailing-comma repair could make `text` read as one value (a
// text the reader takes always passes).
// The repair changes nothing but comments and commas before closing brackets, so when
// something other than white space or a comment follows the first complete value (a log
// of many JSON lines), or the first value never closes, the repaired text cannot read
// either and the repair of a large text is skipped.
bool repairMightHelp(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    int depth = 0;
    bool started = false;
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (c == u'"') {
            ++i;
            while (i < n && text[i] != u'"') {
                if (text[i] == u'\\')
                    ++i;
                ++i;
            }
            ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            while (i < n && text[i] != u'\n' && text[i] != u'\r')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype close = text.indexOf(u"*/", i + 2);
            if (close < 0)
                return false; // an unterminated block comment is never repaired
            i = close + 2;
            continue;
        }
        if (started && depth == 0) {
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                return false;
        } else if (c == u'{' || c == u'[') {
            ++depth;
            started = true;
        } else if (c == u'}' || c == u']') {
            --depth;
        }
        ++i;
    }
    return started && depth == 0;
}


} // namespace

QString LogParser::prettyJSON(const JsonValue &value)
{
    auto text = JsonSerialization::writeText(value, JsonWritingOptions::fromInt(15));
    return text ? *text : describe(value);
}

QString LogParser::compactJSON(const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::Type::null: {
        static const QString null = u"null"_qs;
        return null;
    }
    case JsonValue::Type::boolean: {
        static const QString yes = u"true"_qs, no = u"false"_qs;
        return value.toBool() ? yes : no;
    }
    case JsonValue::Type::integer:
        return QString::number(value.toInteger());
    default:
        break;
    }
    auto text = JsonSerialization::writeText(value, JsonWritingOptions::fromInt(14));
    return text ? *text : describe(value);
}

std::optional<JsonValue> LogParser::readJSONFragment(QStringView text)
{
    if (auto value = JsonSerialization::read(text, JsonReadingOption::fragmentsAllowed))
        return std::move(*value);
    return std::nullopt;
}

std::optional<LogParser::JSONReading> LogParser::readJSONValue(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && LogText::isWhitespaceOrNewline(text[i]))
        ++i;
    if (i >= text.size() || (text[i] != u'{' && text[i] != u'['))
        return std::nullopt;
    // Whatever the repair cannot help, the reader refuses too; asking first spares it a
    // whole log of many JSON lines, which it would take in as one text.
    if (!repairMightHelp(text))
        return std::nullopt;
    if (auto value = readJSONFragment(text))
        return JSONReading{std::move(*value), false};
    const std::optional<QString> repaired = StructuredData::JSONSyntaxRepair::repair(text);
    if (!repaired)
        return std::nullopt;
    if (auto value = JsonSerialization::read(QStringView(*repaired), JsonReadingOption::fragmentsAllowed))
        return JSONReading{std::move(*value), true};
    return std::nullopt;
}

LogField LogParser::makeField(const QString &name, const JsonValue &value)
{
    return LogField(name, value.isString() ? value.toString() : compactJSON(value), typeOf(value));
}

LogRow LogParser::jsonRow(const JsonValue &value, const QString &raw, qint64 id, bool wasRepaired)
{
    QList<const JsonMember *> members;
    JsonMember wrapper;
    if (value.isObject()) {
        members.reserve(value.toObject().size());
        for (const JsonMember &member : value.toObject())
            members.append(&member);
        std::stable_sort(members.begin(), members.end(),
                         [](const JsonMember *a, const JsonMember *b) { return LogText::scalarLess(a->key, b->key); });
    } else {
        wrapper = JsonMember{u"value"_qs, value};
        members.append(&wrapper);
    }
    QList<LogField> fields;
    fields.reserve(members.size());
    for (const JsonMember *member : members)
        fields.append(makeField(member->key, member->value));
    LogRow row = LogRow::make(id, u"JSON"_qs, std::move(fields), raw, QString(), wasRepaired);
    // `raw` reads back to this value, so its pretty form is written when asked for.
    row.setFormattedFromRaw();
    return row;
}

} // namespace LogFeature
