// The OpenAPI reader, with every lazy text of the model built as a view would.

#include "Engines/OpenAPI/OpenAPIParser.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// Text that does not parse ends the run early, once its error message is built. Otherwise the
// results are discarded, because making them is the whole test.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace OpenAPIFeature;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto spec = OpenAPIParser::parse(text);
    if (!spec) {
        (void)OpenAPIParser::errorMessage(spec.error());
        return 0;
    }
    (void)spec->metadataText.value();
    // Parsing alone would leave the lazy texts unbuilt, so each one is asked for by name.
    for (const OpenAPISpec::Endpoint &endpoint : spec->endpoints) {
        (void)endpoint.bodyExample();
        (void)endpoint.securityText.value();
        (void)endpoint.documentText.value();
        for (const OpenAPISpec::Response &response : endpoint.responses)
            (void)response.example();
    }
    return 0;
}
