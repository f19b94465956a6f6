/*
 * Recognises a pasted HTTP request or response by its first line and turns it into a report. The
 * report function repeats that test on its normalised copy, splits head from body at the first
 * blank line and checks each header. The first malformed header ends the work with a failure, so
 * there is no partial report. Sections come in the order start line, headers, query parameters,
 * body, the last two only when the message has them.
 */
#include "Engines/Inspection/HTTPMessageInspector.h"

#include "HostPlatform/JsonSerialization.h"

#include "Engines/Inspection/InspectionText.h"
#include "Engines/Inspection/PasteFormat.h"
#include "HostPlatform/URLComponents.h"


namespace WorkspaceFeature {

namespace {

bool isStartLine(QStringView line)
{
    // Both forms start with a capital letter: a pasted document of megabytes on one line
    // is not scanned for its end.
    if (line.isEmpty() || line.front() < u'A' || line.front() > u'Z')
        return false;
    // A request needs a method in capitals, a target without spaces and a version; a response
    // needs a status from 100 to 599, and its reason may be missing. So HTTP/2 204 passes, while
    // get / HTTP/1.1 does not.
    const auto regex = PasteFormat::regex(
        QStringLiteral("^(?:[A-Z]+ \\S+ HTTP/\\d(?:\\.\\d)?|HTTP/\\d(?:\\.\\d)? [1-5]\\d{2}(?: .*)?)$"), false);
    return regex && regex->matchesWhole(InspectionText::firstLine(line));
}

bool isTokenName(QStringView name)
{
    // At least one character is required and neither spaces nor colons are allowed, so a line that
    // starts with its colon, or has a space before it, is refused.
    const auto regex = PasteFormat::regex(QStringLiteral("^[!#$%&'*+.^_`|~0-9A-Za-z-]+$"), false);
    return regex && regex->matchesWhole(name);
}

// Whether the body reads as one JSON value, a bare scalar included.
bool isJSONValue(const QString &body)
{
    return HostPlatform::JsonSerialization::isValid(body.toUtf8(), HostPlatform::JsonReadingOption::fragmentsAllowed);
}

// HTTP/1.1 404 Not Found gives HTTP/1.1, 404 and Not Found. There may be fewer than three parts,
// as a response can lack its reason. The parts are views into the line.
QList<QStringView> startLineParts(QStringView line)
{
    QList<QStringView> parts;
    qsizetype i = 0;
    while (i < line.size() && parts.size() < 2) {
        while (i < line.size() && line[i] == u' ')
            ++i;
        if (i == line.size())
            break;
        const qsizetype start = i;
        while (i < line.size() && line[i] != u' ')
            ++i;
        parts.append(line.sliced(start, i - start));
    }
    // The third part is the rest of the line as written, after one space.
    if (parts.size() == 2 && i < line.size()) {
        // The loop stopped on the space after the second part. Only that one is skipped, and if
        // nothing follows it no third part is added.
        ++i;
        if (i < line.size())
            parts.append(line.sliced(i));
    }
    return parts;
}

} // namespace

bool looksLikeHTTPMessage(QStringView text)
{
    return isStartLine(InspectionText::firstLine(text));
}

std::expected<PasteReport, UtilityFailure> httpMessageReport(const QString &text)
{
    // The head, its lines and the start line parts are views into this string, so it must live
    // until the report is built.
    const QString normalized = InspectionText::normalizingCRLF(text);
    // Only the first blank line separates; later ones belong to the body.
    const qsizetype split = normalized.indexOf(QStringLiteral("\n\n"));
    const QStringView head = split >= 0 ? QStringView(normalized).first(split) : QStringView(normalized);
    const QString body = split >= 0 ? normalized.sliced(split + 2) : QString();

    QList<QStringView> lines = head.split(u'\n');
    // A message copied with its final line break (or a few) has no blank line before
    // the end; those empty lines close the head rather than being broken headers.
    while (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();

    const QStringView startLine = lines.first();
    if (!isStartLine(startLine))
        return std::unexpected(UtilityFailure{QStringLiteral("Use an HTTP request or response start line.")});
    // Enough to tell the two apart once the start line has matched, as a method consists of
    // capitals only and cannot contain the slash.
    const bool isResponse = startLine.startsWith(u"HTTP/");
    const QList<QStringView> parts = startLineParts(startLine);
    // A missing part reads as empty text, which covers a response without a reason.
    auto part = [&](qsizetype index) { return index < parts.size() ? parts[index].toString() : QString(); };

    QList<PasteRow> headerRows;
    QStringList headerLines;
    std::optional<QString> host;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        // The first colon separates, so Host: localhost:8080 keeps its port in the value.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            return std::unexpected(UtilityFailure{QStringLiteral("Invalid HTTP header: ") + line.toString()});
        const QStringView name = line.first(colon);
        if (!isTokenName(name))
            return std::unexpected(UtilityFailure{QStringLiteral("Invalid HTTP header name.")});
        const QString value = InspectionText::trimmedHorizontal(line.sliced(colon + 1)).toString();
        headerRows.append(plainRow(name.toString(), value));
        headerLines.append(name.toString() + QStringLiteral(": ") + value);
        // Only the first Host header reaches the highlights; repeated ones still appear among the
        // rows.
        if (!host && name.compare(u"host", Qt::CaseInsensitive) == 0)
            host = value;
    }

    PasteReport report;
    report.label = isResponse ? QStringLiteral("HTTP Response") : QStringLiteral("HTTP Request");
    report.tone = PasteTone::info;
    report.summary = startLine.toString();
    if (isResponse) {
        report.highlights = {
            {QStringLiteral("Version"), part(0), PasteTone::fg},
            {QStringLiteral("Status"), part(1), PasteTone::fg},
            {QStringLiteral("Reason"), part(2), PasteTone::fg},
        };
    } else {
        report.highlights = {
            {QStringLiteral("Method"), part(0), PasteTone::fg},
            {QStringLiteral("Target"), part(1), PasteTone::fg},
            {QStringLiteral("Version"), part(2), PasteTone::fg},
        };
    }
    if (host)
        report.highlights.append({QStringLiteral("Host"), *host, PasteTone::fg});

    PasteSection start;
    start.title = QStringLiteral("Start line");
    start.content = PasteSection::Text{startLine.toString(), true};
    report.sections.append(start);

    PasteSection headers = rowsSection(QStringLiteral("Headers"), headerRows);
    // The copied headers are rebuilt from the parsed names and values, so Host:x is copied as
    // Host: x.
    headers.copyText = headerLines.join(u'\n');
    report.sections.append(headers);

    const QString target = part(1);
    if (!isResponse && target.contains(u'?')) {
        // Parsing starts at the question mark, so the form of the path before it does not matter.
        // For /a?x=1&y the rows are x with 1 and y with empty text.
        const auto components = HostPlatform::URLComponents::parse(QStringView(target).sliced(target.indexOf(u'?')));
        if (components) {
            QList<PasteRow> rows;
            for (const HostPlatform::URLComponents::QueryItem &item : components->queryItems().value_or(QList<HostPlatform::URLComponents::QueryItem>()))
                rows.append(plainRow(item.name, item.value.value_or(QString())));
            report.sections.append(rowsSection(QStringLiteral("Query params"), rows));
        }
    }

    if (!body.isEmpty()) {
        PasteSection section;
        section.title = QStringLiteral("Body");
        // JSON is shown reindented, while rawJSONBody keeps the body with its own layout. Anything
        // else is shown as plain text.
        if (isJSONValue(body)) {
            section.content = PasteSection::Json{PasteFormat::reindentJSON(body, u"  ")};
            section.rawJSONBody = body;
        } else {
            section.content = PasteSection::Text{body, true};
        }
        report.sections.append(section);
    }
    return report;
}

} // namespace WorkspaceFeature
