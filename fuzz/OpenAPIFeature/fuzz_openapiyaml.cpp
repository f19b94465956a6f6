// The YAML reader as the OpenAPI reader and the paste analysis take it.

#include "Engines/YAML/YAMLParser.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)OpenAPIFeature::YAMLParser::parseMapping(text);
    (void)OpenAPIFeature::YAMLParser::parseDocuments(text);
    return 0;
}
