#include "Engines/AI/QelAIRedaction.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::Regex;

namespace DesktopWorkspace {

namespace {

// A text large enough to take one rule this long is masked whole rather than left half done.
constexpr int ruleTimeLimitMs = 10'000;

struct TextRule
{
    Regex pattern;
    QString replacement;
};

// Each rule sees what the earlier ones left: the header rule takes whole Authorization values
// before the Bearer rule looks, and the assignment rule masks the placeholders again.
const std::array<TextRule, 8> &textRules()
{
    static const std::array<TextRule, 8> rules{{
        {Regex(uR"(-----BEGIN [^-]*PRIVATE KEY-----[\s\S]*?(?:-----END [^-]*PRIVATE KEY-----|$))"),
         u"[REDACTED PRIVATE KEY]"_s},
        {Regex(uR"((?i)(\b(?:authorization|proxy-authorization|cookie|set-cookie|x-api-key)\s*:)[^\r\n'"]*)"),
         u"$1 [REDACTED]"_s},
        {Regex(uR"((?i)\b(?:Bearer|Basic)\s+[^\s'" ,}]+)"), u"[REDACTED AUTH]"_s},
        {Regex(uR"(\beyJ[A-Za-z0-9_-]*\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]*)"), u"[REDACTED JWT]"_s},
        {Regex(uR"((?i)(["']?\b(?:[\w-]*(?:password|passwd|secret|token|api[_-]?key|credential)[\w-]*|authorization|cookie|set-cookie)["']?\s*[:=]\s*)(?:"[^"]*"|'[^']*'|[^\s,;&}\n]+))"),
         u"$1[REDACTED]"_s},
        {Regex(uR"((?i)([?&](?:code|code_verifier|client_secret|state|nonce)=)[^&\s'"]*)"), u"$1[REDACTED]"_s},
        {Regex(uR"((?i)(https?://)[^/@\s]+:[^/@\s]+@)"), u"$1[REDACTED]@"_s},
        {Regex(uR"((?i)(-u|--user)\s+(?:'[^']*'|"[^"]*"|\S+))"), u"$1 [REDACTED]"_s},
    }};
    return rules;
}

bool isSensitiveName(const QString &name)
{
    static const QStringList words{u"password"_s, u"passwd"_s,        u"secret"_s, u"token"_s,
                                   u"key"_s,      u"credential"_s,    u"authorization"_s, u"cookie"_s};
    const QString lower = name.toLower();
    for (const QString &word : words) {
        if (lower.contains(word))
            return true;
    }
    return false;
}

QString redactEnvironment(QStringView text)
{
    static const Regex variableName(u"^[A-Za-z_][A-Za-z0-9_]*$");
    QStringList kept;
    for (QStringView line : text.tokenize(u'\n')) {
        // Whitespace only: a carriage return stays part of the line.
        const QStringView trimmed = HostPlatform::Text::trimmedWhitespace(line);
        const qsizetype equals = trimmed.indexOf(u'=');
        if (trimmed.startsWith(u'#') || equals < 0)
            continue;
        QString name = trimmed.first(equals).toString();
        name.remove(u"export "_s);
        if (variableName.containsMatch(name))
            kept.append(name + u"=[REDACTED]"_s);
    }
    return kept.join(u'\n');
}

std::optional<QString> writeCompact(const JsonValue &value)
{
    using Option = HostPlatform::JsonWritingOption;
    const auto written = JsonSerialization::writeText(value, Option::sortedKeys | Option::fragmentsAllowed);
    if (!written)
        return std::nullopt;
    return *written;
}

} // namespace

QString redactTextForAI(QStringView text)
{
    QString masked = text.toString();
    for (const TextRule &rule : textRules()) {
        const auto replaced = rule.pattern.replaceAll(masked, rule.replacement, ruleTimeLimitMs);
        if (!replaced)
            return u"[REDACTED]"_s;
        masked = *replaced;
    }
    return masked;
}

void maskJSONMemberForAI(JsonValue::Object &object, const QString &name, JsonValue maskedValue)
{
    object.append({name, isSensitiveName(name) ? JsonValue(u"[REDACTED]"_s) : std::move(maskedValue)});
}

JsonValue maskJSONForAI(const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::Type::string:
        return redactTextForAI(value.stringView());
    case JsonValue::Type::object: {
        JsonValue::Object object;
        object.reserve(value.toObject().size());
        for (const HostPlatform::JsonMember &member : value.toObject())
            maskJSONMemberForAI(object, member.key, maskJSONForAI(member.value));
        return object;
    }
    case JsonValue::Type::array: {
        JsonValue::Array array;
        array.reserve(value.toArray().size());
        for (const JsonValue &element : value.toArray())
            array.append(maskJSONForAI(element));
        return array;
    }
    default:
        return value;
    }
}

QString redactForAI(QStringView text, QStringView kind)
{
    if (kind == u".env")
        return redactEnvironment(text);
    const auto parsed = JsonSerialization::read(text, HostPlatform::JsonReadingOption::fragmentsAllowed);
    if (parsed) {
        // Both writings are compared rather than tracking changes while masking.
        if (const std::optional<QString> masked = writeCompact(maskJSONForAI(*parsed))) {
            const std::optional<QString> unmasked = writeCompact(*parsed);
            if (unmasked && *unmasked == *masked)
                return text.toString();
            return *masked;
        }
    }
    return redactTextForAI(text);
}

} // namespace DesktopWorkspace
