// Feeds arbitrary text to the curl tokenizer, the shared reading of its words and the parser:
// every input must give words or a refusal, never a crash or a hang.

#include "Engines/Curl/CurlBodyFormatter.h"
#include "Engines/Curl/CurlCommand.h"
#include "Engines/Curl/CurlParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString command = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto words = CurlFeature::CurlParser::tokenize(command);
    if (words)
        (void)CurlFeature::CurlCommand::read(*words);
    const auto parsed = CurlFeature::CurlParser::parse(command);
    if (parsed && parsed->request.body)
        (void)CurlFeature::CurlBodyFormatter::format(QString::fromUtf8(*parsed->request.body));
    return 0;
}
