/*
 * Turns YAML text that may hold several `---`-separated documents into one JSON value.
 * parseDocuments() cuts the text into views with splitDocuments(), drops the documents in which
 * hasContent() finds nothing, and passes the others to parseDocument(), which hands them to
 * OpenAPIYAML::parse(). One document comes back as its own value, several as an array in text
 * order. The first document that fails ends the run with its error.
 */
#include "OpenAPIFeature/Engine/YAMLParser.h"

#include "OpenAPIFeature/Engine/OpenAPIYAML.h"
#include "OpenAPIFeature/Engine/YAMLText.h"

#include "HostPlatform/Text.h"

#include <vector>

namespace OpenAPIFeature::YAMLParser {

using HostPlatform::JsonValue;
using namespace YAMLText;

namespace {

bool isIgnorableLine(QStringView line)
{
    const QStringView text = trimmed(line);
    return text.isEmpty() || text.startsWith(u'#') || text == u"...";
}

// Each document as a view of `text` from its first line to its last: the lines between
// two separators stay one break apart, so the reader sees the lines it would see in a copy.
std::vector<QStringView> splitDocuments(QStringView text)
{
    // Every separator line holds "---": without one the text is one document.
    if (!text.contains(u"---"))
        return {text};
    std::vector<QStringView> documents;
    const QChar *first = nullptr;
    const QChar *last = nullptr;
    const auto close = [&] {
        // A document without lines becomes an empty view: text that opens with `---` yields one in
        // front, which hasContent() later rejects.
        documents.push_back(first ? QStringView(first, last) : QStringView());
        first = last = nullptr;
    };
    for (const QStringView line : splitYAMLLines(text)) {
        if (trimmed(line) == u"---" || line.startsWith(u"--- ")) {
            close();
            continue;
        }
        if (!first)
            first = line.data();
        last = line.data() + line.size();
    }
    close();
    return documents;
}

// Stops at the first line that is not blank, a comment or "...".
bool hasContent(QStringView document)
{
    qsizetype start = 0;
    // Running up to and including size() tests a last line that has no line break after it.
    for (qsizetype i = 0; i <= document.size(); ++i) {
        if (i < document.size() && !HostPlatform::Text::isNewline(document[i]))
            continue;
        if (!isIgnorableLine(document.sliced(start, i - start)))
            return true;
        start = i + 1;
    }
    return false;
}

std::expected<JsonValue, Failure> parseDocument(QStringView document)
{
    bool sequenceRoot = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= document.size(); ++i) {
        if (i < document.size() && !HostPlatform::Text::isNewline(document[i]))
            continue;
        const QStringView line = document.sliced(start, i - start);
        start = i + 1;
        if (isIgnorableLine(line))
            continue;
        const QStringView text = trimmed(line);
        // The first line with content decides: `- a` or a bare `-` makes the root a sequence,
        // while `-a` does not.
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
    // A root sequence is parsed as the value of a made-up key, so `- a` and `- b` become `root:`
    // with both lines below it. Indenting all lines by the same two spaces keeps their nesting
    // relative to each other.
    QString wrapped = QStringLiteral("root:");
    for (const QStringView line : splitYAMLLines(document)) {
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
    for (const QStringView document : splitDocuments(text)) {
        if (!hasContent(document))
            continue;
        auto value = parseDocument(document);
        if (!value)
            return std::unexpected(value.error());
        values.append(std::move(*value));
    }
    if (values.isEmpty())
        return std::unexpected(Failure{QStringLiteral("The YAML document is empty.")});
    // A lone document is not wrapped, so an array result means either several documents or one
    // whose root is a sequence.
    if (values.size() == 1)
        return values.first();
    return JsonValue(std::move(values));
}

} // namespace OpenAPIFeature::YAMLParser
