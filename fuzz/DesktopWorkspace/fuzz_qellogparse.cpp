// Feeds arbitrary text to parseLogLines with two fixed user rules, one of them a
// backtracking pattern, and source marks taken from the input: the parse must never fail,
// crash or hang, and every entry has its position as id and a raw text.

#include "Engines/Log/QelLogParsing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QList<QelLogRule::Compiled> rules = [] {
        QelLogRule pipe;
        pipe.level = QStringLiteral("\\|(\\w+)\\|");
        pipe.time = QStringLiteral("^(\\d+)");
        QelLogRule slow;
        slow.message = QStringLiteral("^(a+)+$");
        return QList<QelLogRule::Compiled>{*pipe.compile(), *slow.compile()};
    }();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QList<QelLogSourceMark> marks{{data[0] % 4, QStringLiteral("a.log")}, {data[0] % 9, QStringLiteral("b.log")}};
    const QList<QelLogLine> lines = parseLogLines(text, marks, data[0] % 2 ? rules : QList<QelLogRule::Compiled>{});
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].id != int(i) || lines[i].raw.isEmpty())
            std::abort();
    }
    return 0;
}
