// The CSV tool's reader: the first byte picks the delimiter (auto, comma, tab, semicolon,
// pipe) and the header and trim options, the rest is the text. The table must hold together
// (a line per row, a flag per column, issues in row order with "Line N: …." messages), and the
// screen's sort of its first column must be a strict order in both directions.

#include "DesktopWorkspace/Tools/CSV/QelCSVScreen.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    QelCSV::Options options;
    options.delimiter = QelCSVDelimiter(data[0] % 5);
    options.header = data[0] & 0x08;
    options.trim = data[0] & 0x10;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QelCSV::Table table = QelCSV::parse(text, options);
    if (table.rows.size() != table.lines.size() || table.numeric.size() != table.header.size())
        std::abort();
    int lastRow = -2;
    for (const QelCSV::Issue &issue : table.issues) {
        if (issue.row <= lastRow || issue.row >= table.rows.size() || !issue.column
            || !issue.message.startsWith(QStringLiteral("Line %1: ").arg(issue.line)) || !issue.message.endsWith(u'.'))
            std::abort();
        lastRow = issue.row;
    }
    for (qsizetype i = 1; i < table.lines.size(); ++i) {
        if (table.lines[i] <= table.lines[i - 1])
            std::abort();
    }
    if (!table.header.isEmpty()) {
        for (const bool ascending : {true, false}) {
            const QList<int> order = QelCSVScreen::visibleRows(table, {}, QelCSVScreen::Sort{0, ascending}, {true});
            for (qsizetype i = 1; i < order.size(); ++i) {
                if (QelCSVScreen::compareRows(table, order[i - 1], order[i], 0, ascending, true) >= 0)
                    std::abort();
            }
        }
    }
    QelCSV::inputHighlights(text);
    return 0;
}
