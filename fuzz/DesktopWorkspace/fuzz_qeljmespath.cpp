// The JMESPath evaluator: the input up to the first NUL is the expression, the rest the
// document (a fixed one when it is not JSON).

#include "Engines/Query/QelJMESPath.h"

#include <QString>

#include <cstdint>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf(QChar(0));
    const QString expression = split < 0 ? input : input.left(split);
    auto document = QelJSON::parse(split < 0 ? QString() : input.sliced(split + 1));
    if (!document)
        document = QelJSON::parse(u"{\"a\":[1,\"x\",{\"b\":null}],\"items\":[{\"price\":60,\"name\":\"n\"}],\"c\":2.5}");
    (void)evaluateJMESPath(expression, *document);
    return 0;
}
