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
    ++m_sourceRevision;
    refresh(true);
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
    m_work->submit(!textChanged, [engine = m_engine, input] { return engine->derive(input); });
}

bool QelAPIModel::isBlank() const
{
    if (!m_specText)
        return false;
    return std::all_of(m_specText->cbegin(), m_specText->cend(), [](QChar c) { return c.isSpace(); });
}

QString QelAPIModel::activeTag() const
{
    return derived().tags.contains(m_tag) ? m_tag : u"All"_qs;
}

QString QelAPIModel::emptyMessage() const
{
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
    return std::min(m_responseIndex, std::max<int>(int(current->responses.size()) - 1, 0));
}

QString QelAPIModel::curlCommand() const
{
    const QelAPIDerived &result = derived();
    if (!result.current || result.error)
        return {};
    const QelAPIEndpoint &endpoint = *result.current;
    OpenAPIFeature::OpenAPICurlRequest request{endpoint.method, result.server, endpoint.path, {}, {}, std::nullopt};
    // Every query parameter the detail lists goes in the address, with the value the document
    // gives it or its placeholder.
    for (const QelAPIField &field : endpoint.parameters) {
        if (field.location == u"query")
            request.query.append({field.name, field.sample});
    }
    if (endpoint.auth)
        request.tokenVariable = u"TOKEN"_qs;
    if (!endpoint.body && !endpoint.bodyExample)
        return OpenAPIFeature::OpenAPICurl::command(request);
    const QString media = endpoint.bodyMedia.section(u';', 0, 0).trimmed().toLower();
    const auto text = [](const QelJSON &value) {
        return value.isString() ? value.toString() : value.toJSONText();
    };
    const bool urlEncoded = media == u"application/x-www-form-urlencoded";
    const bool multipart = media == u"multipart/form-data";
    if (urlEncoded || multipart) {
        // A form goes as its fields, which curl encodes: the example's, else the required ones.
        QList<OpenAPIFeature::OpenAPICurlRequest::Item> fields;
        if (endpoint.bodyExample && endpoint.bodyExample->isObject()) {
            for (const QelJSON::Member &member : endpoint.bodyExample->members())
                fields.append({member.key.toString(), text(member.value)});
        } else if (endpoint.body) {
            for (const QelAPIField &field : *endpoint.body) {
                if (field.required)
                    fields.append({field.name, std::nullopt});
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
        QelJSON::Object members;
        for (const QelAPIField &field : *endpoint.body) {
            if (field.required)
                members.append({QelJSON::Key(field.name), QelJSON(u"\u2026"_qs)});
        }
        request.body = QelJSON(members).toJSONText();
    }
    request.headers.append({u"Content-Type"_qs, asText || (json && endpoint.bodyExample) ? endpoint.bodyMedia : u"application/json"_qs});
    return OpenAPIFeature::OpenAPICurl::command(request);
}

} // namespace DesktopWorkspace
