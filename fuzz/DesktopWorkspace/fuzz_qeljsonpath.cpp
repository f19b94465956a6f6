// JSONPath queries over a fixed document: the first line of the input is the query,
// the rest (when it parses) the document.

#include "Engines/Query/QelJSONPath.h"

#include <QString>

#include <cstdint>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf(u'\n');
    const QString query = split < 0 ? input : input.left(split);
    QelJSON root = QelJSON::parse(uR"({"a":[1,{"b":"x","c":[true,null,2.5]}],"d":{"e f":{"g":[]}}})").value();
    if (split >= 0) {
        if (auto document = QelJSON::parse(QStringView(input).sliced(split + 1)))
            root = *document;
    }
    (void)QelJSONPath::matches(query, root);
    return 0;
}
