/*
 * Works out one evaluation in a fixed order: the filter and sort of the rows need the numeric
 * flags, and both output texts need the rows that were kept.
 */
#include "DesktopWorkspace/Tools/CSV/QelCSVWork.h"

namespace DesktopWorkspace::QelCSVWork {

Result derive(const Key &key)
{
    Result result;
    result.text = key.text;
    result.options = key.options;
    result.table = key.known ? key.known : std::make_shared<const QelCSV::Table>(QelCSV::parse(key.text, key.options));
    const QelCSV::Table &table = *result.table;
    result.numeric = QelCSVScreen::numericFlags(table, key.typeOverride);
    result.visible = QelCSVScreen::visibleRows(table, key.filters, key.sort, result.numeric);
    // A table with issues gets no JSON, so hasJSON stays false, and tableText stays empty too
    // while the JSON view is chosen.
    if (key.json && table.issues.isEmpty()) {
        result.hasJSON = true;
        result.json = QelCSVScreen::jsonOutputText(table, result.visible, result.numeric, key.options.numbers);
        result.jsonLines = QelCodeLine::lines(result.json, QelCodeLine::Json{});
    }
    if (!key.json)
        result.tableText = QelCSVScreen::tableText(table, result.visible, key.hidden);
    return result;
}

} // namespace DesktopWorkspace::QelCSVWork
