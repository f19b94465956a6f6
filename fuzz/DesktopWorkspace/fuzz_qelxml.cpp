// The XML reader and the writer on whatever it reads, then the reader on the writer's
// output, which must always be a well-formed document.

#include "Engines/XML/QelXML.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto value = QelXML::parse(text);
    if (value) {
        const QString written = QelXML::render(*value);
        if (!QelXML::parse(written))
            std::abort();
    } else if (!value.error().message.startsWith(QStringLiteral("XML line ")) && value.error().message != QStringLiteral("invalid XML")) {
        std::abort();
    }
    return 0;
}
