/*
 * Turns an API description into a paste report. The parsed endpoints are tallied by method, then
 * the report gets its summary, its highlights and one section that lists the endpoints. If parsing
 * fails, the caller receives the parser's message as the error and no report.
 */
#include "Engines/Paste/OpenAPIPasteReport.h"

#include "Engines/OpenAPI/OpenAPIParser.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

std::expected<PasteReport, PasteError> openAPIPasteReport(const QString &text)
{
    const auto spec = OpenAPIFeature::OpenAPIParser::parse(text);
    if (!spec)
        return std::unexpected(PasteError{OpenAPIFeature::OpenAPIParser::errorMessage(spec.error())});

    QStringList methods; // in the order first seen
    // A hash has no dependable order, so the list above decides how the methods are shown.
    QHash<QString, qint64> tally;
    const QList<OpenAPIFeature::OpenAPISpec::Endpoint> &endpoints = spec->endpoints;
    for (const auto &endpoint : endpoints) {
        // Must be tested before the increment, which itself inserts a missing method with a count
        // of 0.
        if (!tally.contains(endpoint.method))
            methods.append(endpoint.method);
        ++tally[endpoint.method];
    }
    QStringList methodTexts;
    // GET, POST, GET gives "GET 2" and "POST 1".
    for (const QString &method : std::as_const(methods))
        methodTexts.append(method + u' ' + QString::number(tally.value(method)));

    PasteReport report;
    report.label = u"OpenAPI"_s;
    report.tone = PasteTone::boolean;
    report.summary = (spec->title.isEmpty() ? u"API"_s : spec->title) + u' ' + spec->apiVersion;
    // A dash fills in for an empty title, version or method list, so these rows are present in
    // every report.
    report.highlights = {
        PasteHighlight{u"Spec"_s, u"OpenAPI "_s + spec->version, PasteTone::fg},
        PasteHighlight{u"Title"_s, spec->title.isEmpty() ? u"—"_s : spec->title, PasteTone::fg},
        PasteHighlight{u"Version"_s, spec->apiVersion.isEmpty() ? u"—"_s : spec->apiVersion, PasteTone::fg},
        PasteHighlight{u"Endpoints"_s, QString::number(endpoints.size()), PasteTone::fg},
        PasteHighlight{u"Methods"_s, methodTexts.isEmpty() ? u"—"_s : methodTexts.join(u" · "_s), PasteTone::fg},
    };
    // The server row is added only if the description names one.
    if (spec->serverURL)
        report.highlights.append(PasteHighlight{u"Server"_s, *spec->serverURL, PasteTone::fg});
    report.sections.append(PasteSection{u"Endpoints"_s, PasteSection::Endpoints{endpoints, spec->serverURL},
                                        std::nullopt, false, std::nullopt});
    return report;
}

} // namespace WorkspaceFeature
