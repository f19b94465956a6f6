// The JSON Schema tool on both of its texts: the input up to the first NUL is the schema,
// the rest the data, under every draft and with formats asserted.

#include "Engines/JSON/QelSchemaTool.h"

#include <QString>

#include <cstdint>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf(QChar(0));
    const QString schema = split < 0 ? input : input.left(split);
    const QString document = split < 0 ? QStringLiteral(R"({"a":[1,"x",{"b":null}],"c":2.5})") : input.sliced(split + 1);
    for (int draft = 0; draft <= 4; ++draft)
        (void)QelSchemaTool::run({document, schema, draft, draft % 2 == 0, draft == 3});
    return 0;
}
