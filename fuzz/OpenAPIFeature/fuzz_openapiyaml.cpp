// The restricted YAML reader through both of its entry points.

#include "Engines/OpenAPI/OpenAPIYAML.h"
#include "Engines/OpenAPI/YAMLParser.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)OpenAPIFeature::OpenAPIYAML::parse(text);
    (void)OpenAPIFeature::YAMLParser::parseDocuments(text);
    return 0;
}
