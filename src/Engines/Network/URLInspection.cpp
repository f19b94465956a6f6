/*
 * Breaks an http or https address into parts, giving up with no result at the first check that
 * fails, before any field is filled. The query is walked in two parallel forms, the raw text
 * between "&" signs and the decoded items: names are judged and shown decoded, while the cleaned
 * address is rebuilt from the raw text. The JSON is made last, from the fields set before it.
 */
#include "Engines/Network/URLInspection.h"

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/URLComponents.h"
#include "Engines/Paste/PasteAnalyzer.h"

#include <algorithm>
#include <array>

namespace WorkspaceFeature {

namespace {

bool hasWhitespace(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// Falls back to the text as written when decoding gives nothing, so a bad escape does not fail the
// whole parse.
QString decoded(const QString &encoded)
{
    return HostPlatform::removingPercentEncoding(encoded).value_or(encoded);
}

QString partsJSON(const URLInspection &inspection)
{
    using HostPlatform::JsonValue;
    // An array of pairs, not an object keyed by name, so repeated parameters and their order
    // survive.
    JsonValue::Array query;
    for (const URLInspection::Query &item : inspection.queries)
        query.append(JsonValue::Object{{u"name"_qs, item.name},
                                       {u"value"_qs, item.value ? JsonValue(*item.value) : JsonValue()}});
    const JsonValue parts = JsonValue::Object{
        {u"scheme"_qs, inspection.scheme},
        {u"host"_qs, inspection.host},
        {u"port"_qs, inspection.port ? JsonValue(*inspection.port) : JsonValue()},
        {u"path"_qs, inspection.path},
        {u"fragment"_qs, inspection.fragment ? JsonValue(*inspection.fragment) : JsonValue()},
        {u"query"_qs, std::move(query)},
    };
    using Option = HostPlatform::JsonWritingOption;
    return HostPlatform::JsonSerialization::writeText(parts, Option::prettyPrinted | Option::sortedKeys
                                                                 | Option::withoutEscapingSlashes)
        .value_or(QString());
}

} // namespace

bool URLInspection::isTrackingParameter(QStringView name)
{
    static constexpr std::array<QStringView, 9> exact{u"fbclid", u"gclid", u"dclid",  u"msclkid", u"mc_cid",
                                                      u"mc_eid", u"_ga",   u"yclid", u"igshid"};
    // Lower-cased first, so "UTM_Source" matches the prefix. The listed names must match whole:
    // "gclid" counts, "gclid2" does not.
    const QString lower = name.toString().toLower();
    return lower.startsWith(u"utm_") || std::find(exact.begin(), exact.end(), lower) != exact.end();
}

std::optional<URLInspection> URLInspection::parse(const QString &text, bool redacting)
{
    // Replaced before parsing, so every field, the cleaned address and the JSON all come from the
    // redacted text.
    const QString working = redacting && isOAuthCallbackURL(text) ? redactedURL(text) : text;
    if (hasWhitespace(text))
        return std::nullopt;
    const std::optional<HostPlatform::URLComponents> components = HostPlatform::URLComponents::parse(working);
    if (!components || !components->scheme)
        return std::nullopt;
    const QString scheme = components->scheme->toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    if (!components->host || components->host->isEmpty())
        return std::nullopt;
    // Strict mode makes QUrl reject malformed input instead of repairing it.
    const QUrl url(components->text(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;

    // The written parts line up with the decoded items, empty parts included.
    const QStringList rawParts = components->query ? components->query->split(u'&') : QStringList();
    const QList<HostPlatform::URLComponents::QueryItem> items = components->queryItems().value_or(
        QList<HostPlatform::URLComponents::QueryItem>());

    URLInspection inspection;
    inspection.url = url;
    inspection.scheme = scheme;
    inspection.host = decoded(*components->host);
    if (components->port && !components->port->isEmpty())
        inspection.port = components->port->toInt();
    inspection.path = decoded(components->path);
    if (components->fragment)
        inspection.fragment = decoded(*components->fragment);
    for (qsizetype i = 0; i < items.size(); ++i) {
        QString encodedValue;
        if (i < rawParts.size()) {
            // Split at the first "=" only: "a=b=c" gives "b=c". Both "a" and "a=" leave this text
            // empty.
            const qsizetype equals = rawParts[i].indexOf(u'=');
            if (equals >= 0)
                encodedValue = rawParts[i].sliced(equals + 1);
        }
        inspection.queries.append({int(i), items[i].name, items[i].value, encodedValue});
    }

    QStringList kept;
    for (qsizetype i = 0; i < rawParts.size(); ++i) {
        if (i < items.size() && isTrackingParameter(items[i].name))
            continue;
        kept.append(rawParts[i]);
    }
    HostPlatform::URLComponents clean = *components;
    // With "utm_source=x&id=7" only "id=7" is kept, spelled as it was. When every part is dropped
    // the query becomes absent rather than empty, so no bare "?" is asked for.
    clean.query = kept.isEmpty() ? std::nullopt : std::optional<QString>(kept.join(u'&'));
    inspection.cleanURL = clean.text();
    if (inspection.cleanURL.isEmpty())
        inspection.cleanURL = working;

    // Must follow the assignments above, since it reads the filled fields.
    inspection.json = partsJSON(inspection);
    return inspection;
}

} // namespace WorkspaceFeature
