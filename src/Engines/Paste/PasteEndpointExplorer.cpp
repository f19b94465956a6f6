/*
 * Computes what an endpoint list shows for a query, and the texts and tones of a single endpoint,
 * keeping no state between calls. The query is cut into lower-case words, and an endpoint stays
 * when its joined, lower-cased text contains them all. The result holds positions rather than
 * copies, so a caller must read them against the same list it passed in. The row functions then
 * turn one endpoint into a curl command, tab-separated copy texts, badge tones and the example or
 * schema to display.
 */
#include "Engines/Paste/PasteEndpointExplorer.h"

#include "Engines/OpenAPI/OpenAPICurlCommand.h"
#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Text.h"


using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace EndpointExplorerModel {

QStringList searchWords(QStringView query)
{
    QStringList words;
    const QString lowered = query.toString().toLower();
    qsizetype start = -1;
    // The loop runs one step past the end and treats that step as a space, so a last word with
    // nothing after it is still added: " GET  pets" gives "get" and "pets".
    for (qsizetype i = 0; i <= lowered.size(); ++i) {
        const bool space = i == lowered.size() || lowered[i].isSpace();
        if (space && start >= 0) {
            words.append(lowered.sliced(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

QString searchText(const PasteAPIEndpoint &endpoint)
{
    QStringList parts = {endpoint.method, endpoint.path, endpoint.summary, endpoint.operationID, endpoint.description};
    parts += endpoint.tags;
    return parts.join(u' ').toLower();
}

QStringList searchTexts(const QList<PasteAPIEndpoint> &endpoints)
{
    QStringList texts;
    texts.reserve(endpoints.size());
    for (const PasteAPIEndpoint &endpoint : endpoints)
        texts.append(searchText(endpoint));
    return texts;
}

namespace {

// A plain substring test: "pet" finds "/pets", and the words may sit in different fields and in
// any order. Both sides must be lower-cased beforehand, since nothing is folded here.
bool containsAll(const QString &text, const QStringList &words)
{
    return std::all_of(words.begin(), words.end(), [&](const QString &word) { return text.contains(word); });
}

} // namespace

bool endpointMatches(const PasteAPIEndpoint &endpoint, const QStringList &words)
{
    return words.isEmpty() || containsAll(searchText(endpoint), words);
}

Listing listing(const QList<PasteAPIEndpoint> &endpoints, const QString &query, bool showAll)
{
    return listing(searchTexts(endpoints), query, showAll);
}

// The positions returned are those in `texts`, so the texts must stand in the same order as the
// endpoints they were made from.
Listing listing(const QStringList &texts, const QString &query, bool showAll)
{
    Listing result;
    const QStringList words = searchWords(query);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (words.isEmpty() || containsAll(texts[i], words))
            result.filtered.append(i);
    }
    const qsizetype matches = result.filtered.size();
    // Only an empty query is ever cut short: 75 texts show 60 rows and offer "Show all 75". A
    // query of spaces has no words and matches all 75 too, but it counts as a search, so every row
    // shows and the count reads "75/75".
    const bool long_ = query.isEmpty() && matches > collapsedRowCount;
    result.shownCount = long_ && !showAll ? collapsedRowCount : matches;
    if (long_)
        result.toggleTitle = showAll ? u"Show less"_s : u"Show all "_s + QString::number(matches);
    result.count = query.isEmpty() ? QString::number(texts.size())
                                   : QString::number(matches) + u'/' + QString::number(texts.size());
    if (matches == 0)
        result.noMatchText = u"No endpoints match \u201C"_s + query + u"\u201D"_s;
    return result;
}

QString selectionText(const PasteAPIEndpoint &endpoint)
{
    return endpoint.summary.isEmpty() ? endpoint.id() : endpoint.id() + u'\t' + endpoint.summary;
}

} // namespace EndpointExplorerModel

namespace EndpointRowText {

namespace {

// Text that does not parse as JSON, such as XML, is sent as it stands rather than dropped.
QString compactBody(const QString &trimmed)
{
    using HostPlatform::JsonReadingOption;
    using HostPlatform::JsonSerialization;
    using HostPlatform::JsonWritingOption;
    const auto value = JsonSerialization::read(QStringView(trimmed), JsonReadingOption::fragmentsAllowed);
    if (!value)
        return trimmed;
    const auto written =
        JsonSerialization::writeText(*value, JsonWritingOption::fragmentsAllowed | JsonWritingOption::withoutEscapingSlashes);
    return written ? *written : trimmed;
}

} // namespace

QString curlCommand(const PasteAPIEndpoint &endpoint, const std::optional<QString> &server)
{
    // An empty example is passed on as no value instead of an empty string, so the two stay
    // distinct for the command writer.
    const auto example = [](const OpenAPIFeature::OpenAPISpec::Parameter &parameter) {
        return parameter.example.isEmpty() ? std::nullopt : std::optional(parameter.example);
    };
    OpenAPIFeature::OpenAPICurlRequest request{endpoint.method, server.value_or(QString()), endpoint.path, {}, {},
                                               std::nullopt};
    // Parameters in other locations, such as the path, are not added to the request here;
    // `endpoint.path` goes in unchanged.
    for (const auto &parameter : endpoint.parameters) {
        if (parameter.location == u"query")
            request.query.append({parameter.name, example(parameter)});
        else if (parameter.location == u"header")
            request.headers.append({parameter.name, example(parameter)});
    }
    const QString body = HostPlatform::Text::trimmedWhitespaceAndNewlines(endpoint.bodyExample()).toString();
    if (body.isEmpty())
        return OpenAPIFeature::OpenAPICurl::command(request);
    request.headers.append({u"Content-Type"_s, endpoint.requestBody.value_or(u"application/json"_s)});
    // A form's example object goes as its fields, each encoded by curl.
    const QString media = endpoint.requestBody.value_or(QString()).section(u';', 0, 0).trimmed().toLower();
    // The media type is compared without its parameters or case, so
    // "application/x-www-form-urlencoded; charset=utf-8" still counts as a form. An example that
    // is not a JSON object has no fields to send, and falls through to the raw body below.
    if (media == u"application/x-www-form-urlencoded") {
        using HostPlatform::JsonReadingOption;
        const auto value = HostPlatform::JsonSerialization::read(QStringView(body), JsonReadingOption::fragmentsAllowed);
        if (value && value->isObject()) {
            for (const HostPlatform::JsonMember &member : value->toObject()) {
                QString text;
                // A string goes without its JSON quotes and other values go as JSON text, so
                // {"name":"Rex","age":3} gives the fields Rex and 3.
                if (member.value.isString())
                    text = member.value.toString();
                else if (const auto written = HostPlatform::JsonSerialization::writeText(
                             member.value, HostPlatform::JsonWritingOption::fragmentsAllowed))
                    text = *written;
                request.form.append({member.key, text});
            }
            return OpenAPIFeature::OpenAPICurl::command(request);
        }
    }
    request.body = compactBody(body);
    return OpenAPIFeature::OpenAPICurl::command(request);
}

QString headerCopyText(const PasteAPIEndpoint &endpoint)
{
    return endpoint.id();
}

QString parameterCopyText(const OpenAPIFeature::OpenAPISpec::Parameter &parameter)
{
    return QStringList{parameter.name, parameter.type, parameter.description, parameter.example}.join(u'\t');
}

QString responseCopyText(const OpenAPIFeature::OpenAPISpec::Response &response)
{
    return QStringList{response.status, response.description, response.contentType}.join(u'\t');
}

QString requestBodyTitle(const PasteAPIEndpoint &endpoint)
{
    QString title = u"REQUEST BODY"_s;
    if (endpoint.requestBody)
        title += u" \u00B7 "_s + *endpoint.requestBody;
    if (endpoint.bodyRequired)
        title += u" \u00B7 required"_s;
    return title;
}

// The comparison is exact, so the method must be in upper case already; "get" would come out
// neutral.
std::optional<PasteTone> methodTone(QStringView method)
{
    if (method == u"GET")
        return PasteTone::info;
    if (method == u"POST")
        return PasteTone::ok;
    if (method == u"PUT" || method == u"PATCH")
        return PasteTone::warn;
    if (method == u"DELETE")
        return PasteTone::bad;
    return std::nullopt;
}

// Only the first character counts, so a range such as "2XX" is toned like "200", while "302" and
// "default" both fall to info.
PasteTone statusTone(QStringView status)
{
    if (status.startsWith(u'2'))
        return PasteTone::ok;
    if (status.startsWith(u'4'))
        return PasteTone::warn;
    if (status.startsWith(u'5'))
        return PasteTone::bad;
    return PasteTone::info;
}

Media media(const QString &example, const QString &schema, bool showsSchema)
{
    using HostPlatform::Text::trimmedWhitespaceAndNewlines;
    const bool hasExample = !trimmedWhitespaceAndNewlines(example).isEmpty();
    const bool hasSchema = !trimmedWhitespaceAndNewlines(schema).isEmpty();
    Media result;
    result.switchable = hasExample && hasSchema;
    // Without an example the schema is taken whatever `showsSchema` says, so a caller need not
    // reset its switch between endpoints.
    result.text = hasExample && !showsSchema ? example : schema;
    const QStringView start = trimmedWhitespaceAndNewlines(result.text);
    // JSON is guessed from the first character that is not blank, without parsing: an object,
    // array or string qualifies, a bare number or `true` does not.
    result.json = !start.isEmpty() && (start.front() == u'{' || start.front() == u'[' || start.front() == u'"');
    return result;
}

} // namespace EndpointRowText

} // namespace WorkspaceFeature
