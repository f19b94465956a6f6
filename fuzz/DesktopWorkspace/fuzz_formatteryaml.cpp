// YAML documents as the formatter reads them: the stream split at its separators, then
// each document through the engine's YAML stage; every document text must come from the
// source as it was.

#include "DesktopWorkspace/Tools/Formatter/QelJSONEngine.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QelYAMLDocumentText> documents = splitYAMLDocuments(text);
    const int lineCount = int(text.count(u'\n')) + 1;
    for (const QelYAMLDocumentText &document : documents) {
        if (document.startLine < 0 || document.startLine >= lineCount || document.text.trimmed().isEmpty())
            abort();
    }
    QelJSONEngine engine;
    QelJSONModel::Input input;
    input.text = text;
    input.source = QelDataFormat::yaml;
    for (int index = 0; index < std::min<int>(int(documents.size()), 3); ++index) {
        input.document = index;
        const QelJSONModel::Output output = engine.derive(input);
        if (output.statusIsError && !output.issue && documents.size() > 0)
            abort();
    }
    return 0;
}
