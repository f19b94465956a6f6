#include "Engines/OpenAPI/YAMLParser.h"

#include "Engines/OpenAPI/OpenAPIYAML.h"
#include "Engines/OpenAPI/YAMLText.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace OpenAPIFeature::YAMLParser {

using HostPlatform::JsonValue;
using namespace YAMLText;

namespace {

// A document this long reads itself in pieces on several threads.
constexpr qsizetype kLongDocument = 1'000'000;
// A long stream is searched for document separators in pieces of this many units.
constexpr qsizetype kUnitsPerSearchPiece = qsizetype(1) << 20;
// Short documents are read side by side once there are this many units of them a thread.
constexpr qsizetype kUnitsPerThread = qsizetype(1) << 18;

bool isIgnorableLine(QStringView line)
{
    const QStringView text = trimmed(line);
    return text.isEmpty() || text.startsWith(u'#');
}

// The lines from `begin` to just before the line break that ends the last of them at
// `end`; a null view when there is no line between.
QStringView linesBetween(QStringView text, qsizetype begin, qsizetype end)
{
    if (begin > text.size() || end <= begin)
        return {};
    return text.sliced(begin, std::max<qsizetype>(end - 1, begin) - begin);
}

// Where "---" next stands in `text` from `from`, or -1: a search for its first dash, which
// goes many units at a time, where a search for the three walks a long text unit by unit.
qsizetype indexOfDashes(QStringView text, qsizetype from)
{
    for (qsizetype at = text.indexOf(u'-', from); at >= 0 && at + 3 <= text.size(); at = text.indexOf(u'-', at + 1)) {
        if (text[at + 1] == u'-' && text[at + 2] == u'-')
            return at;
    }
    return -1;
}

// A "---" or "..." line at the margin: the one starts a document, the other ends one.
struct Marker
{
    qsizetype lineStart = 0;
    qsizetype lineEnd = 0; // where its line break stands, or the text's end
    bool starts = false;
    bool holdsNode = false; // more than a comment follows the marker on its line
};

// The marker lines of `text` among the lines from `begin`, which starts one, to `end`,
// which follows a line feed or is the text's end. Every marker line holds "---" or "...",
// so only the lines that do are looked at.
std::vector<Marker> markersIn(QStringView text, qsizetype begin, qsizetype end)
{
    std::vector<Marker> markers;
    const QStringView lines = text.first(end);
    const auto lookAt = [&](qsizetype hit, QStringView marker) {
        qsizetype lineStart = hit;
        while (lineStart > 0 && !HostPlatform::Text::isNewline(lines[lineStart - 1]))
            --lineStart;
        qsizetype lineEnd = hit + 3;
        while (lineEnd < lines.size() && !HostPlatform::Text::isNewline(lines[lineEnd]))
            ++lineEnd;
        const QStringView line = lines.sliced(lineStart, lineEnd - lineStart);
        if (lineStart == hit && (line.size() == 3 || line[3] == u' ' || line[3] == u'\t') && line.startsWith(marker)) {
            const QStringView rest = trimmed(line.sliced(3));
            markers.push_back(Marker{lineStart, lineEnd, marker == u"---", !rest.isEmpty() && !rest.startsWith(u'#')});
        }
        return lineEnd;
    };
    for (qsizetype hit = indexOfDashes(lines, begin); hit >= 0;) {
        const qsizetype lineEnd = lookAt(hit, u"---");
        hit = lineEnd < lines.size() ? indexOfDashes(lines, lineEnd + 1) : -1;
    }
    for (qsizetype hit = lines.indexOf(u"...", begin); hit >= 0;) {
        const qsizetype lineEnd = lookAt(hit, u"...");
        hit = lineEnd < lines.size() ? lines.indexOf(u"...", lineEnd + 1) : -1;
    }
    std::sort(markers.begin(), markers.end(), [](const Marker &a, const Marker &b) { return a.lineStart < b.lineStart; });
    return markers;
}

struct DocumentText
{
    QStringView text;
    bool started = false; // a "---" line opens it, so that it is a document even when empty
};

// Each document as a view of `text` from its first line to its last: the lines between
// two markers stay one break apart, so the reader sees the lines it would see in a copy.
// A long text is searched for markers in pieces side by side.
std::expected<std::vector<DocumentText>, Failure> splitDocuments(QStringView text)
{
    const std::vector<qsizetype> cuts =
        HostPlatform::lineAlignedPieces(text, HostPlatform::pieceCount(text.size(), kUnitsPerSearchPiece));
    std::vector<std::vector<Marker>> found(cuts.size() - 1);
    HostPlatform::runPieces(qsizetype(found.size()), [&](qsizetype k) {
        found[size_t(k)] = markersIn(text, cuts[size_t(k)], cuts[size_t(k) + 1]);
    });
    std::vector<DocumentText> documents;
    qsizetype documentStart = 0;
    bool started = false;
    for (const std::vector<Marker> &markers : found) {
        for (const Marker &marker : markers) {
            if (marker.holdsNode) {
                const qsizetype line = text.first(marker.lineStart).count(u'\n') + 1;
                return std::unexpected(Failure{QStringLiteral("YAML nodes on a document start line are unsupported near line %1.").arg(line)});
            }
            documents.push_back(DocumentText{linesBetween(text, documentStart, marker.lineStart), started});
            documentStart = marker.lineEnd + 1;
            started = marker.starts;
        }
    }
    // The text after the last marker is its last line even when empty, unless the
    // marker ends the text.
    documents.push_back(DocumentText{documentStart > text.size() ? QStringView() : text.sliced(documentStart), started});
    return documents;
}

// Stops at the first line that is not blank or a comment.
bool hasContent(QStringView document)
{
    qsizetype start = 0;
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
    auto object = OpenAPIYAML::parseUnderRootKey(document);
    if (!object)
        return std::unexpected(failure(object.error()));
    if (const JsonValue *root = object->find(u"root"))
        return *root;
    return JsonValue(JsonValue::Array{});
}

} // namespace

std::expected<JsonValue, Failure> parseDocuments(QStringView text)
{
    const auto split = splitDocuments(text);
    if (!split)
        return std::unexpected(split.error());
    std::vector<QStringView> documents;
    documents.reserve(split->size());
    for (const DocumentText &document : *split)
        documents.push_back(document.text);
    std::vector<std::optional<std::expected<JsonValue, Failure>>> read(documents.size());
    // A document that "---" opens is one even when empty: its value is null.
    const auto readDocument = [&](size_t k) {
        if (hasContent(documents[k]))
            read[k] = parseDocument(documents[k]);
        else if ((*split)[k].started)
            read[k] = JsonValue();
    };
    // Each document is read on its own, anchors included, so the short documents of a
    // stream are read side by side.
    std::vector<size_t> shortDocuments;
    qsizetype shortUnits = 0;
    for (size_t k = 0; k < documents.size(); ++k) {
        if (documents[k].size() < kLongDocument) {
            shortDocuments.push_back(k);
            shortUnits += documents[k].size();
        }
    }
    HostPlatform::runPiecesOn(qsizetype(shortDocuments.size()), HostPlatform::pieceCount(shortUnits, kUnitsPerThread),
                              [&](qsizetype i) { readDocument(shortDocuments[size_t(i)]); });
    // The long ones are then read side by side too, each also in pieces of its own: one after
    // the other, each would wait on the stretches of its reading that one thread does alone.
    std::vector<size_t> longDocuments;
    for (size_t k = 0; k < documents.size(); ++k) {
        if (documents[k].size() >= kLongDocument)
            longDocuments.push_back(k);
    }
    HostPlatform::runPieces(qsizetype(longDocuments.size()), [&](qsizetype i) { readDocument(longDocuments[size_t(i)]); });
    // The first document that fails, in the stream's order, is the one reported.
    JsonValue::Array values;
    for (std::optional<std::expected<JsonValue, Failure>> &value : read) {
        if (!value)
            continue;
        if (!*value)
            return std::unexpected(value->error());
        values.append(std::move(**value));
    }
    if (values.isEmpty())
        return std::unexpected(Failure{QStringLiteral("The YAML document is empty.")});
    if (values.size() == 1)
        return values.first();
    return JsonValue(std::move(values));
}

} // namespace OpenAPIFeature::YAMLParser
