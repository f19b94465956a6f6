// OpenAPI documents in JSON and YAML: the reader never fails to its caller, and the line scan
// of the same text stays inside the text.

#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEngine.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const int lineCount = int(text.count(u'\n')) + 1;
    const QelAPIDerived derived = QelAPIEngine::parse(text);
    if (derived.errorLine && *derived.errorLine < 1 && !derived.error)
        abort();
    if (derived.tags.value(0) != u"All")
        abort();
    for (const auto &range : derived.operationLines) {
        if (range.first < 1 || range.second < range.first || range.second > lineCount)
            abort();
    }
    for (const QelAPIEngine::Row &row : QelAPIEngine::scanRows(text)) {
        if (row.number < 1 || row.number > lineCount)
            abort();
    }
    (void)apiInlineErrorText(derived.error.value_or(QString()), derived.errorLine);
    return 0;
}
