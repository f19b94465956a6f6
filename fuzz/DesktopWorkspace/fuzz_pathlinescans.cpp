// Both path line scanners over any text: they never fail, the YAML map always holds the
// root at line 1, and every recorded line lies within the text.

#include "Engines/JSON/QelPathLines.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const int lineCount = int(text.count(u'\n')) + 1;
    const auto withinText = [lineCount](const QelPathLines &lines) {
        const QHash<QString, int> all = lines.toHash();
        if (all.size() != lines.size())
            std::abort();
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            if (it.value() < 1 || it.value() > lineCount || !it.key().startsWith(u'$') || lines.line(it.key()) != it.value())
                std::abort();
    };
    const QelPathLines json = scanJSONPathLines(text);
    withinText(json);
    if (!json.isEmpty() && !json.contains(u"$"))
        std::abort();
    const QelPathLines yaml = QelStructYAMLLines::scan(text);
    withinText(yaml);
    if (yaml.line(u"$") != 1)
        std::abort();
    return 0;
}
