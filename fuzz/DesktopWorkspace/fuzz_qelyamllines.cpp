// The YAML line scanner over any text, with a path made from the text's own keys: a line
// found is always within the text, and a block never runs past it.

#include "DesktopWorkspace/Tools/DevOps/QelDevOpsText.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QelYAMLLines lines = QelYAMLLines::build(text);
    if (lines.lines.size() != text.count(u'\n') + 1)
        std::abort();
    QList<QelYAMLLines::Step> path;
    for (const QelYAMLLines::Line &line : lines.lines) {
        if (line.key)
            path.append(*line.key);
        else if (line.dashes > 0)
            path.append(int(path.size() % 3));
    }
    for (qsizetype length = 1; length <= path.size(); ++length) {
        const auto found = lines.line(path.first(length));
        if (found && (*found < 1 || *found > lines.lines.size()))
            std::abort();
        if (found) {
            const auto [from, to] = lines.block(*found);
            if (from != *found || to < from || to > lines.lines.size())
                std::abort();
        }
    }
    return 0;
}
