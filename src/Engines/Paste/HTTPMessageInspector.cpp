/*
 * Recognises a raw HTTP/1.x message by its first line and turns it into a report of sections.
 * httpMessageReport() normalises line ends, checks the start line, lets the HTTP reader parse the
 * message and then builds highlights, headers, warnings, query parameters and body in display
 * order. Header values, query values, the start line and the body pass through PasteSecretMask on
 * their way into the sections. The text as pasted is read a second time when its line ends differ,
 * because the body checks depend on the original bytes.
 */
#include "Engines/Paste/HTTPMessageInspector.h"

#include "Engines/Network/QelHTTPInspector.h"

#include "HostPlatform/JsonSerialization.h"

#include "Engines/Text/InspectionText.h"
#include "Engines/Paste/PasteFormat.h"
#include "Engines/Network/QelHTTPMessageReader.h"
#include "Engines/Secrets/PasteSecretMask.h"
#include "HostPlatform/URLComponents.h"


namespace WorkspaceFeature {

namespace {

bool isStartLine(QStringView line)
{
    // Both forms start with a capital letter: a pasted document of megabytes on one line
    // is not scanned for its end.
    if (line.isEmpty() || line.front() < u'A' || line.front() > u'Z')
        return false;
    // Accepts "GET /x HTTP/1.1" as well as "HTTP/1.1 200" with or without a reason after the code.
    // A status code must begin with 1 to 5, so 600 is refused, and so is a method in lower case.
    const auto regex = PasteFormat::regex(
        QStringLiteral("^(?:[A-Z]+ \\S+ HTTP/\\d(?:\\.\\d)?|HTTP/\\d(?:\\.\\d)? [1-5]\\d{2}(?: .*)?)$"), false);
    return regex && regex->matchesWhole(InspectionText::firstLine(line));
}

// Whether the body reads as one JSON value, a bare scalar included.
bool isJSONValue(const QString &body)
{
    return HostPlatform::JsonSerialization::isValid(body.toUtf8(), HostPlatform::JsonReadingOption::fragmentsAllowed);
}

// The card's own words for the reader's refusals: a start line the card's test passed
// can only fail in its headers.
UtilityFailure headerFailure(const QString &normalized, int line)
{
    const QStringView text = normalized;
    qsizetype start = 0;
    for (int n = 1; n < line; ++n)
        start = text.indexOf(u'\n', start) + 1;
    const qsizetype end = text.indexOf(u'\n', start);
    const QStringView written = text.sliced(start, (end < 0 ? text.size() : end) - start);
    // A line without a colon is quoted back in the message; one with a colon is refused for its
    // name, and its content is not repeated.
    if (!written.contains(u':'))
        return {QStringLiteral("Invalid HTTP header: ") + written.toString()};
    return {QStringLiteral("Invalid HTTP header name.")};
}

} // namespace

bool looksLikeHTTPMessage(QStringView text)
{
    return isStartLine(InspectionText::firstLine(text));
}

std::expected<PasteReport, UtilityFailure> httpMessageReport(const QString &text)
{
    namespace HTTP = DesktopWorkspace::QelHTTPInspector;
    const QString normalized = InspectionText::normalizingCRLF(text);
    const qsizetype lineEnd = normalized.indexOf(u'\n');
    // A view into normalized, which therefore has to stay alive and unchanged until the report is
    // built. A message without a line break is all start line.
    const QStringView startLine = QStringView(normalized).first(lineEnd < 0 ? normalized.size() : lineEnd);
    if (!isStartLine(startLine))
        return std::unexpected(UtilityFailure{QStringLiteral("Use an HTTP request or response start line.")});
    const HTTP::ReadResult read = HTTP::read(normalized, 0);
    if (const auto *invalid = std::get_if<HTTP::Invalid>(&read)) {
        if (invalid->line > 1)
            return std::unexpected(headerFailure(normalized, invalid->line));
        return std::unexpected(UtilityFailure{QStringLiteral("Use an HTTP request or response start line.")});
    }
    // message refers into read, and body further down refers into message, so read must live as
    // long as both.
    const HTTP::Reading &message = std::get<HTTP::Reading>(read);
    const bool isResponse = std::holds_alternative<HTTP::Response>(message.kind);

    QList<PasteRow> headerRows;
    QStringList headerLines;
    std::optional<QString> host;
    // The card shows and copies what the HTTP Inspector shows: credentials masked, as the cards
    // of curl commands mask them.
    for (const HTTP::Field &field : message.fields) {
        const QString shown = PasteSecretMask::maskedValue(field.name, field.value);
        headerRows.append(plainRow(field.name, shown));
        headerLines.append(field.name + QStringLiteral(": ") + shown);
        // The first Host header, in whatever case it is written, supplies the highlight; later
        // ones still appear as rows.
        if (!host && field.name.compare(u"host", Qt::CaseInsensitive) == 0)
            host = field.value;
    }
    const QString &body = message.body;

    PasteReport report;
    report.label = isResponse ? QStringLiteral("HTTP Response") : QStringLiteral("HTTP Request");
    report.tone = PasteTone::info;
    report.summary = PasteSecretMask::maskedText(startLine);
    if (const auto *response = std::get_if<HTTP::Response>(&message.kind)) {
        report.highlights = {
            {QStringLiteral("Version"), message.version, PasteTone::fg},
            {QStringLiteral("Status"), QString::number(response->code), PasteTone::fg},
            {QStringLiteral("Reason"), response->reason, PasteTone::fg},
        };
    } else {
        const auto &request = std::get<HTTP::Request>(message.kind);
        report.highlights = {
            {QStringLiteral("Method"), request.method, PasteTone::fg},
            {QStringLiteral("Target"), PasteSecretMask::maskedText(request.target), PasteTone::fg},
            {QStringLiteral("Version"), message.version, PasteTone::fg},
        };
    }
    if (host)
        report.highlights.append({QStringLiteral("Host"), *host, PasteTone::fg});

    // The HTTP tool's checks, on the body as pasted: the CR LF a Content-Length counts.
    const HTTP::ReadResult pasted = text == normalized ? read : HTTP::read(text, 0);
    // The body "a\r\nb" has 4 bytes as pasted but 3 after normalising, so a correct Content-Length
    // of 4 would look wrong if the normalised text were checked. If the original text cannot be
    // read by itself, the body from the first reading is used.
    const QString &bodyAsPasted = std::holds_alternative<HTTP::Reading>(pasted)
                                      ? std::get<HTTP::Reading>(pasted).bodyAsPasted
                                      : message.bodyAsPasted;
    const QStringList warnings = HTTP::messageWarnings(message.fields, bodyAsPasted);

    PasteSection start;
    start.title = QStringLiteral("Start line");
    start.content = PasteSection::Text{PasteSecretMask::maskedText(startLine), true};
    report.sections.append(start);

    PasteSection headers = rowsSection(QStringLiteral("Headers"), headerRows);
    headers.copyText = headerLines.join(u'\n');
    report.sections.append(headers);

    if (!warnings.isEmpty()) {
        // Any warning raises the tone of the whole report from info to warn.
        report.tone = PasteTone::warn;
        report.highlights.append({QStringLiteral("Warnings"), QString::number(warnings.size()), PasteTone::warn});
        PasteSection section;
        section.title = QStringLiteral("Warnings");
        section.content = PasteSection::Text{warnings.join(u'\n'), false};
        report.sections.append(section);
    }

    const QString target = isResponse ? QString() : std::get<HTTP::Request>(message.kind).target;
    if (target.contains(u'?')) {
        // Parses from the "?" on, so the path takes no part: "/a?x=1&flag" is read as "?x=1&flag"
        // and gives a row for x and one for flag, whose missing value shows as empty text. If
        // parsing fails, the section is left out and the report still succeeds.
        const auto components = HostPlatform::URLComponents::parse(QStringView(target).sliced(target.indexOf(u'?')));
        if (components) {
            QList<PasteRow> rows;
            for (const HostPlatform::URLComponents::QueryItem &item : components->queryItems().value_or(QList<HostPlatform::URLComponents::QueryItem>()))
                rows.append(plainRow(item.name, PasteSecretMask::maskedValue(item.name, item.value.value_or(QString()))));
            report.sections.append(rowsSection(QStringLiteral("Query params"), rows));
        }
    }

    if (!body.isEmpty()) {
        PasteSection section;
        section.title = QStringLiteral("Body");
        if (isJSONValue(body)) {
            // Indented first and masked afterwards, so the mask works on the text that is shown.
            // rawJSONBody keeps the body's own layout, masked as well.
            section.content = PasteSection::Json{PasteSecretMask::maskedText(PasteFormat::reindentJSON(body, u"  "))};
            section.rawJSONBody = PasteSecretMask::maskedText(body);
        } else {
            section.content = PasteSection::Text{PasteSecretMask::maskedText(body), true};
        }
        report.sections.append(section);
    }
    return report;
}

} // namespace WorkspaceFeature
