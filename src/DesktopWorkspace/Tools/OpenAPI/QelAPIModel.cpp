/*
 * Holds the tool's inputs and sends a snapshot of them to the engine whenever the text, search,
 * tag or selection is set. Results come back through m_work, whose valueChanged is passed on as
 * the model's own changed signal. The getters for results read the last published one, which can
 * lag behind the inputs; the revisions noted by setSpecText and setSelected let selectionPending
 * and isReading tell. curlCommand builds its request from that published result alone, not from
 * the inputs.
 */
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIModel.h"

#include "Engines/OpenAPI/OpenAPICurlCommand.h"

namespace DesktopWorkspace {

QelAPIModel::QelAPIModel(QObject *parent)
    : QelModel(parent)
    , m_work(new QelLatestWork<QelAPIDerived>(QelAPIDerived::empty(), this))
{
    connect(m_work, &QelLatestWorkBase::valueChanged, this, &QelModel::changed);
}

void QelAPIModel::setSpecText(const std::optional<QString> &text)
{
    update(m_specText, text);
    // Has to rise before refresh copies it into the engine's input, or the new text would carry
    // the old text's revision.
    ++m_sourceRevision;
    refresh(true);
    // Taken after refresh, so it belongs to the job just submitted; isReading holds until that one
    // is completed.
    m_textRevision = m_work->revision();
}

void QelAPIModel::setQuery(const QString &query)
{
    update(m_query, query);
    refresh();
}

void QelAPIModel::setTag(const QString &tag)
{
    update(m_tag, tag);
    refresh();
}

void QelAPIModel::setSelected(const std::optional<QString> &selected)
{
    update(m_selected, selected);
    refresh();
    m_selectionRevision = m_work->revision();
}

void QelAPIModel::replaceInput(const QString &text)
{
    // The text, selection, tag and search setters submit an analysis each, with the state so far;
    // only the last of them, from setQuery, carries the whole reset.
    setSpecText(text);
    setSelected(std::nullopt);
    if (m_responseIndex != 0)
        setResponseIndex(0);
    setTag(u"All"_qs);
    setQuery({});
    setShowingDetail(false);
}

void QelAPIModel::refresh(bool textChanged)
{
    const QelAPIEngine::Input input{m_sourceRevision, editorText(), m_query, m_tag, m_selected};
    // The job works on copies and shares ownership of the engine, so it reads nothing of the
    // model, and the engine outlives a model destroyed meanwhile.
    m_work->submit(!textChanged, [engine = m_engine, input] { return engine->derive(input); });
}

bool QelAPIModel::isBlank() const
{
    // Without a text of the user's the sample is shown, which counts as not blank; an empty string
    // is blank, since all_of holds for an empty range.
    if (!m_specText)
        return false;
    return std::all_of(m_specText->cbegin(), m_specText->cend(), [](QChar c) { return c.isSpace(); });
}

QString QelAPIModel::activeTag() const
{
    // m_tag itself is kept, so the filter returns when a later document has that tag again.
    return derived().tags.contains(m_tag) ? m_tag : u"All"_qs;
}

QString QelAPIModel::emptyMessage() const
{
    // The order matters: a text that can't be read has no endpoints either, so the error is tested
    // before the emptiness.
    if (derived().error)
        return u"Fix the spec to see endpoints"_qs;
    if (isBlank())
        return u"Paste a spec to get started"_qs;
    if (!derived().endpoints.isEmpty())
        return u"No endpoints match"_qs;
    return u"No paths in this spec"_qs;
}

int QelAPIModel::shownResponseIndex() const
{
    const auto &current = derived().current;
    if (!current)
        return 0;
    // Clamped when read, with m_responseIndex unchanged: index 3 with two responses gives 1, and
    // with no responses the inner max turns -1 into 0.
    return std::min(m_responseIndex, std::max<int>(int(current->responses.size()) - 1, 0));
}

namespace {

using OpenAPIFeature::OpenAPICurlRequest;

// The credentials of the requirement the command meets: the first the operation lists, the
// others named in a note so the user can switch.
void authenticate(OpenAPICurlRequest &request, const QelAPIEndpoint &endpoint)
{
    if (!endpoint.auth)
        return;
    // Credentials are needed, yet the list held no readable alternative, so a generic token
    // variable is used.
    if (endpoint.security.isEmpty()) {
        request.tokenVariable = u"TOKEN"_qs;
        return;
    }
    const auto names = [](const QelAPIRequirement &requirement) {
        QStringList list;
        for (const QelAPIScheme &scheme : requirement)
            list.append(scheme.name);
        return list.join(u" + "_qs);
    };
    // The schemes inside one requirement are needed together, hence the loop over all of them and
    // the " + " in names, while the requirements themselves are alternatives.
    const QelAPIRequirement &chosen = endpoint.security.front();
    for (const QelAPIScheme &scheme : chosen) {
        if (auto credential = OpenAPIFeature::OpenAPICurl::credential(scheme.name, scheme.type, scheme.scheme, scheme.in,
                                                                      scheme.parameter)) {
            request.credentials.append(*credential);
        } else if (scheme.type.isEmpty()) {
            // A scheme the document doesn't define: most APIs take a bearer token.
            request.credentials.append({OpenAPICurlRequest::Credential::Kind::bearer, {}, u"TOKEN"_qs, {}});
        } else {
            request.notes.append(scheme.name + u" ("_qs + scheme.type
                                 + (scheme.scheme.isEmpty() ? QString() : u' ' + scheme.scheme)
                                 + u") isn\u2019t sent here: add its credentials to the command."_qs);
        }
    }
    if (endpoint.security.size() > 1) {
        QStringList others;
        for (const QelAPIRequirement &requirement : endpoint.security.mid(1))
            others.append(names(requirement));
        // Put first, ahead of the notes about single schemes that the loop may have added.
        request.notes.prepend(u"Authenticates with "_qs + names(chosen) + u"; the operation also accepts "_qs
                              + others.join(u" or "_qs) + u'.');
    }
}

QString text(const QelJSON &value)
{
    return value.isString() ? value.toString() : value.toJSONText();
}

} // namespace

QString QelAPIModel::curlCommand() const
{
    const QelAPIDerived &result = derived();
    if (!result.current || result.error)
        return {};
    const QelAPIEndpoint &endpoint = *result.current;
    OpenAPICurlRequest request{endpoint.method, result.server, endpoint.path, {}, {}, std::nullopt};
    // Every parameter the detail lists goes in the request, with the value the document gives
    // it or its placeholder; path parameters are placeholders in the path.
    for (const QelAPIField &field : endpoint.parameters) {
        if (field.location == u"query")
            request.query.append({field.name, field.sample});
        else if (field.location == u"header")
            request.headers.append({field.name, field.sample});
        else if (field.location == u"cookie")
            request.cookies.append({field.name, field.sample});
    }
    authenticate(request, endpoint);
    if (!endpoint.hasBody && !endpoint.body && !endpoint.bodyExample)
        return OpenAPIFeature::OpenAPICurl::command(request);
    // Cuts parameters off the type: "multipart/form-data; boundary=x" compares as
    // "multipart/form-data".
    const QString media = endpoint.bodyMedia.section(u';', 0, 0).trimmed().toLower();
    const bool urlEncoded = media == u"application/x-www-form-urlencoded";
    const bool multipart = media == u"multipart/form-data";
    if (urlEncoded || multipart) {
        // A form goes as its fields, which curl encodes: the example's, else every field the
        // form has; a file field takes its file's path from a variable.
        QList<OpenAPICurlRequest::Item> fields;
        if (endpoint.bodyExample && endpoint.bodyExample->isObject()) {
            for (const QelJSON::Member &member : endpoint.bodyExample->members())
                fields.append({member.key.toString(), text(member.value)});
        } else if (endpoint.body) {
            for (const QelAPIField &field : *endpoint.body) {
                // "lines[].sku" describes the elements of an array whose own field "lines" is in
                // the list already.
                if (field.name.contains(u"[]."))
                    continue;
                if (multipart && field.file) {
                    QString variable = OpenAPIFeature::OpenAPICurl::variableName(field.name, u"FILE"_qs);
                    // AVATAR becomes AVATAR_FILE, while the fallback FILE stays as it is.
                    if (!variable.endsWith(u"FILE"))
                        variable += u"_FILE"_qs;
                    request.files.append({field.name, variable});
                } else {
                    fields.append({field.name, field.sample});
                }
            }
        }
        // curl writes a multipart type with its boundary itself.
        if (multipart) {
            request.parts = std::move(fields);
        } else {
            request.form = std::move(fields);
            request.headers.append({u"Content-Type"_qs, endpoint.bodyMedia});
        }
        return OpenAPIFeature::OpenAPICurl::command(request);
    }
    const bool json = media == u"application/json" || media.endsWith(u"+json");
    // An example of text (XML, plain text) goes as it is, with its type; any other as JSON.
    const bool asText = endpoint.bodyExample && !json && endpoint.bodyExample->isString();
    if (endpoint.bodyExample) {
        request.body = asText ? endpoint.bodyExample->toString() : endpoint.bodyExample->toJSONText();
    } else {
        // Without an example the body is an object of the required fields, with an ellipsis for
        // each value to fill in; with none required it is empty.
        QelJSON::Object members;
        for (const QelAPIField &field : endpoint.body.value_or(QList<QelAPIField>())) {
            if (field.required)
                members.append({QelJSON::Key(field.name), QelJSON(u"\u2026"_qs)});
        }
        request.body = QelJSON(members).toJSONText();
    }
    // The declared type is kept where the body really has that form; an example object for
    // application/xml goes out as JSON, so it is labelled application/json.
    request.headers.append({u"Content-Type"_qs, asText || (json && endpoint.bodyExample) ? endpoint.bodyMedia : u"application/json"_qs});
    return OpenAPIFeature::OpenAPICurl::command(request);
}

} // namespace DesktopWorkspace
