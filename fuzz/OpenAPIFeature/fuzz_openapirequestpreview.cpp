// A request preview over fuzzed parameters and drafts. The input is UTF-8 text cut at U+001F
// into the server, the path, the body, the request body's media type, then groups of four:
// location, name, value and "1" for a required parameter.

#include "OpenAPIFeature/Explorer/OpenAPIRequestPreview.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace OpenAPIFeature;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList pieces = text.split(QChar(0x1F));
    const auto piece = [&](qsizetype i) { return i < pieces.size() ? pieces.at(i) : QString(); };

    OpenAPISpec::Endpoint endpoint;
    endpoint.method = QStringLiteral("POST");
    endpoint.path = piece(1);
    if (!piece(3).isEmpty())
        endpoint.requestBody = piece(3);
    OpenAPIRequestDraft draft;
    draft.server = piece(0);
    draft.body = piece(2);
    for (qsizetype i = 4; i + 3 < pieces.size(); i += 4) {
        OpenAPISpec::Parameter parameter;
        parameter.location = pieces.at(i);
        parameter.name = pieces.at(i + 1);
        parameter.required = pieces.at(i + 3) == u"1";
        draft.values.insert(OpenAPIRequestDraft::valueKey(parameter), pieces.at(i + 2));
        endpoint.parameters.append(parameter);
    }

    const OpenAPIRequestPreview preview(endpoint, draft);
    if (preview.method != endpoint.method || preview.body != draft.body)
        std::abort();
    const QString curl = preview.curlCommand();
    const QString fetch = preview.fetchCode();
    if (!curl.startsWith(u"curl -X POST '") || !fetch.endsWith(u"console.log(await response.text());"))
        std::abort();
    return 0;
}
