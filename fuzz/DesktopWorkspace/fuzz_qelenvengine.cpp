// The .env reader and comparison over any text: the first NUL splits the two files. Every
// entry and problem points at a line of its text, problems come in line order, and the
// comparison's rows never name a key both sides hold alike.

#include "DesktopWorkspace/Tools/DevOps/QelEnvEngine.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelEnvEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = text.indexOf(QChar(0));
    const QString first = split < 0 ? text : text.left(split);
    const QString second = split < 0 ? QString() : text.sliced(split + 1);
    const Diff diff = QelEnvEngine::diff(first, second);
    for (const Parsed *parsed : {&diff.a, &diff.b}) {
        int last = 0;
        for (const Problem &problem : parsed->problems) {
            if (problem.line < last || problem.line < 1 || problem.line > parsed->lines + 1)
                std::abort();
            last = problem.line;
        }
        for (const Entry &entry : parsed->entries)
            if (entry.line < 1 || entry.line > parsed->lines + 1 || entry.key.isEmpty())
                std::abort();
    }
    for (const Row &row : diff.rows) {
        if ((row.change == Change::changed) != (row.a && row.b) || (row.change == Change::changed && *row.a == *row.b))
            std::abort();
        displayValue(row.key, row.a.value_or(QString()), false);
    }
    // A multi-line value keeps its line feeds, so a row may span lines.
    if (diffText(diff, false).count(u'\n') < diff.rows.size())
        std::abort();
    return 0;
}
