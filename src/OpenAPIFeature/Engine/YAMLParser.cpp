#include "OpenAPIFeature/Engine/YAMLParser.h"

#include "OpenAPIFeature/Engine/OpenAPIYAML.h"
#include "OpenAPIFeature/Engine/YAMLText.h"

#include <QStringList>

namespace OpenAPIFeature::YAMLParser {

using HostPlatform::JsonValue;
using namespace YAMLText;

namespace {

bool isIgnorableLine(QStringView line)
{
    const QStringView text = trimmed(line);
    return text.isEmpty() || text.startsWith(u'#') || text == u"...";
}

QStringList splitDocuments(QStringView text)
{
    QStringList documents;
    QStringList current;
    for (const QStringView line : splitYAMLLines(text)) {
        if (trimmed(line) == u"---" || line.startsWith(u"--- ")) {
            documents.append(current.join(u'\n'));
            current.clear();
            continue;
        }
        current.append(line.toString());
    }
    documents.append(current.join(u'\n'));
    return documents;
}

bool hasContent(QStringView document)
{
    for (const QStringView line : splitYAMLLines(document)) {
        if (!isIgnorableLine(line))
            return true;
    }
    return false;
}

std::expected<JsonValue, Failure> parseDocument(const QString &document)
{
    const std::vector<QStringView> lines = splitYAMLLines(document);
    bool sequenceRoot = false;
    for (const QStringView line : lines) {
        if (isIgnorableLine(line))
            continue;
        const QStringView text = trimmed(line);
        sequenceRoot = text.startsWith(u"- ") || text == u"-";
        break;
    }
    auto failure = [](const OpenAPIParseError &error) {
        return Failure{QString(error.message).remove(QStringLiteral(" Import an equivalent JSON specification."))};
    };
    if (!sequenceRoot) {
        auto object = OpenAPIYAML::parse(document);
        if (!object)
            return std::unexpected(failure(object.error()));
        return std::move(*object);
    }
    QString wrapped = QStringLiteral("root:");
    for (const QStringView line : lines) {
        wrapped += u"\n  ";
        wrapped += line;
    }
    auto object = OpenAPIYAML::parse(wrapped);
    if (!object)
        return std::unexpected(failure(object.error()));
    if (const JsonValue *root = object->find(u"root"))
        return *root;
    return JsonValue(JsonValue::Array{});
}

} // namespace

std::expected<JsonValue, Failure> parseDocuments(QStringView text)
{
    JsonValue::Array values;
    for (const QString &document : splitDocuments(text)) {
        if (!hasContent(document))
            continue;
        auto value = parseDocument(document);
        if (!value)
            return std::unexpected(value.error());
        values.append(std::move(*value));
    }
    if (values.isEmpty())
        return std::unexpected(Failure{QStringLiteral("The YAML document is empty.")});
    if (values.size() == 1)
        return values.first();
    return JsonValue(std::move(values));
}

} // namespace OpenAPIFeature::YAMLParser
