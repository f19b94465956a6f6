/*
 * Computes what the CSV screen shows and writes from a parsed table: the rows and their order, the
 * wording of cells, chips and status, the copied text and the column widths. `visibleRows`
 * filters, then sorts, and returns row ids, which are indices into `table.rows`. `findRows` and
 * the text writers take such lists and keep their order, so the table itself is never rearranged.
 * Rows may be shorter or longer than the header, and the functions that read cells allow for it.
 */
#include "DesktopWorkspace/Tools/CSV/QelCSVScreen.h"

#include "DesignSystem/CraftelColor.h"
#include "Engines/Text/QelSourceError.h"
#include "Engines/CSV/QelCSVCharacters_p.h"

#include "HostPlatform/StandardOrder.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace::QelCSVScreen {

namespace {

using DesignSystem::CraftelColor;

// Only for nouns that take a plain "s". Zero takes the plural: 0 rows, 1 row, 2 rows.
QString plural(qsizetype count, const QString &noun)
{
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

// The view points into `row` and is valid only while that row lives unchanged. Just the upper
// bound is checked, so `column` must not be negative.
QStringView cellAt(const QStringList &row, int column)
{
    return column < row.size() ? QStringView(row[column]) : QStringView();
}

// A cell's place in the order: numbers (NaN aside) first by value, then texts.
struct SortKey
{
    int id = 0;
    std::optional<double> number;
    int text = -1; // into the text keys
};

std::optional<double> orderedNumber(QStringView cell, bool numeric)
{
    if (!numeric)
        return std::nullopt;
    const auto value = QelCSV::cNumber(cell);
    // NaN compares false against every number, which would break the strict ordering `std::sort`
    // relies on, so such a cell is ordered as text.
    if (!value || std::isnan(*value))
        return std::nullopt;
    return value;
}

} // namespace

// The sort, the filters, the hidden set and the type overrides all refer to columns by index, and
// under another header the same index may mean another column.
void ViewState::resetForNewHeader()
{
    sort.reset();
    filters.clear();
    hidden.clear();
    typeOverride.clear();
}

// An override beats the detected flag: detected true, false with column 1 overridden to true gives
// true, true. Overrides for columns beyond the detected flags have no effect.
QList<bool> numericFlags(const QelCSV::Table &table, const QHash<int, bool> &typeOverride)
{
    QList<bool> flags = table.numeric;
    for (qsizetype i = 0; i < flags.size(); ++i)
        flags[i] = typeOverride.value(int(i), flags[i]);
    return flags;
}

// Compares two rows by the same rules as the sort in `visibleRows`, but straight from the cells,
// without prepared keys. A change to the rules has to be made in both places.
int compareRows(const QelCSV::Table &table, int a, int b, int column, bool ascending, bool numeric)
{
    const QStringView cellA = cellAt(table.rows[a], column);
    const QStringView cellB = cellAt(table.rows[b], column);
    const auto numberA = orderedNumber(cellA, numeric);
    const auto numberB = orderedNumber(cellB, numeric);
    int order = 0;
    if (numberA && numberB)
        order = *numberA < *numberB ? -1 : *numberA > *numberB ? 1 : 0;
    else if (numberA || numberB)
        order = numberA ? -1 : 1;
    else {
        static thread_local const HostPlatform::StandardOrder standard;
        order = standard.compare(cellA, cellB);
    }
    // Descending negates the whole result, so texts then come ahead of numbers. Equal cells fall
    // through to the ids, which keep table order in both directions.
    if (order)
        return ascending ? order : -order;
    return a < b ? -1 : a > b ? 1 : 0;
}

QList<int> visibleRows(const QelCSV::Table &table, const QList<QelCSVFilter> &filters,
                       const std::optional<Sort> &sort, const QList<bool> &numeric)
{
    QList<int> ids;
    ids.reserve(table.rows.size());
    for (int id = 0; id < int(table.rows.size()); ++id) {
        const QStringList &row = table.rows[id];
        // `all_of` is true for an empty list, so without filters every row is kept.
        if (std::all_of(filters.begin(), filters.end(), [&](const QelCSVFilter &filter) { return filter.matches(row); }))
            ids.append(id);
    }
    // Without a usable sort column the ids are returned in table order, as collected.
    if (!sort || sort->column < 0 || sort->column >= table.header.size())
        return ids;
    const int column = sort->column;
    const bool isNumeric = column < numeric.size() && numeric[column];
    QList<SortKey> keys;
    keys.reserve(ids.size());
    // Text keys are kept apart from the row keys, and a `SortKey` holds an index into this list.
    // Cells are parsed and keyed once here, as the sort compares a row many times.
    QList<HostPlatform::StandardOrder::Key> texts;
    const HostPlatform::StandardOrder standard;
    static const QString none;
    for (const int id : std::as_const(ids)) {
        const QStringList &row = table.rows[id];
        // `none` gives a missing cell something lasting to refer to, so no cell has to be copied.
        const QString &cell = column < row.size() ? row[column] : none;
        SortKey key{id, orderedNumber(cell, isNumeric)};
        if (!key.number) {
            key.text = int(texts.size());
            texts.append(standard.key(cell));
        }
        keys.append(key);
    }
    const bool ascending = sort->ascending;
    // In a numeric column, 10, "x" and 9 with ids 0, 1 and 2 come out as 2, 0, 1 ascending and 1,
    // 0, 2 descending.
    std::sort(keys.begin(), keys.end(), [&](const SortKey &a, const SortKey &b) {
        int order = 0;
        if (a.number && b.number)
            order = *a.number < *b.number ? -1 : *a.number > *b.number ? 1 : 0;
        else if (a.number || b.number)
            order = a.number ? -1 : 1;
        else
            order = HostPlatform::StandardOrder::compare(texts[a.text], texts[b.text]);
        if (order)
            return ascending ? order < 0 : order > 0;
        // `std::sort` does not keep equal elements in place; the id as last criterion makes the
        // result definite.
        return a.id < b.id;
    });
    // There is one key for each id, so the list can be overwritten in place.
    for (qsizetype i = 0; i < keys.size(); ++i)
        ids[i] = keys[i].id;
    return ids;
}

// The first case that applies wins, in the order empty text, no table yet, issues, filters, JSON
// output, sort, plain summary. A table that is both filtered and sorted therefore reports its
// filters.
Status statusLine(const StatusInput &input)
{
    const DesignSystem::CraftelDynamicColor grey = CraftelColor::tertiaryText; // #6E6E73 / #A1A1A8
    const DesignSystem::CraftelDynamicColor green = CraftelColor::success;     // #34C759 / #30D158
    if (input.textEmpty)
        return {QString(), grey, {}, std::nullopt};
    if (!input.table)
        return {QStringLiteral("Working\u2026"), grey, {}, std::nullopt};
    const QelCSV::Table &table = *input.table;
    const qsizetype issues = table.issues.size();
    if (issues > 0) {
        QList<int> lines;
        for (const QelCSV::Issue &issue : table.issues)
            lines.append(issue.line);
        QStringList facts;
        if (const auto list = formatLineList(lines))
            facts.append(*list);
        return {QString::number(issues) + (issues == 1 ? QStringLiteral(" row needs attention")
                                                        : QStringLiteral(" rows need attention")),
                grey, facts, QelStatusTone::warning};
    }
    const qsizetype rows = table.rows.size();
    if (input.filters > 0)
        return {QStringLiteral("Showing %1 of %2 rows").arg(input.visible).arg(rows), grey,
                {plural(input.filters, QStringLiteral("filter"))}, QelStatusTone::info};
    if (input.json) {
        QStringList facts{plural(rows, QStringLiteral("object"))};
        if (input.numbers && table.numeric.contains(true))
            facts.append(QStringLiteral("numbers detected"));
        return {QStringLiteral("Valid CSV"), green, facts, std::nullopt};
    }
    if (input.sort && input.sort->column >= 0 && input.sort->column < table.header.size()) {
        const int column = input.sort->column;
        // A missing flag counts as text, so the direction then reads "A to Z" or "Z to A".
        const bool numeric = column < input.numeric.size() && input.numeric[column];
        const QString direction = numeric ? (input.sort->ascending ? QStringLiteral("low to high") : QStringLiteral("high to low"))
                                          : (input.sort->ascending ? QStringLiteral("A to Z") : QStringLiteral("Z to A"));
        return {QStringLiteral("Valid CSV"), green,
                {QStringLiteral("Sorted by ") + table.header[column] + QStringLiteral(", ") + direction}, std::nullopt};
    }
    QStringList facts{plural(rows, QStringLiteral("row")), plural(table.header.size(), QStringLiteral("column")),
                      QelCSV::delimiterName(table.delimiter)};
    if (table.hasHeader)
        facts.append(QStringLiteral("Header row"));
    return {QStringLiteral("Valid CSV"), green, facts, std::nullopt};
}

QString filterChipText(const QelCSVFilter &filter, const QStringList &header)
{
    // A column outside the header is named by its position counted from 1: index 4 under three
    // names reads "Column 5".
    const QString name = filter.column >= 0 && filter.column < header.size() ? header[filter.column]
                                                                             : QStringLiteral("Column %1").arg(filter.column + 1);
    return name + u' ' + QelCSVFilter::symbol(filter.op) + u' ' + filter.value;
}

// The default members supply a fresh id and an empty value; a column without a flag starts on
// `is`.
QelCSVFilter newFilter(int column, const QList<bool> &numeric)
{
    QelCSVFilter filter;
    filter.column = column;
    filter.op = column >= 0 && column < numeric.size() && numeric[column] ? QelCSVFilter::Op::greater
                                                                          : QelCSVFilter::Op::is;
    return filter;
}

bool isJSONMode(qint64 mode)
{
    // Clears the lowest bit before comparing, so 2 and 3 are accepted while 0, 1 and 4 are not.
    return (mode & ~qint64(1)) == 2;
}

QString jsonOutputText(const QelCSV::Table &table, const QList<int> &visible, const QList<bool> &numeric, bool numbers)
{
    return QelCSV::toJSONText(table, visible, numeric, numbers);
}

QString tableText(const QelCSV::Table &table, const QList<int> &visible, const QSet<int> &hidden)
{
    const auto record = [&table, &hidden](const QStringList &cells) {
        QStringList written;
        written.reserve(cells.size());
        // Runs over the row's own cells, not the header's, so surplus values are written too. A
        // hidden column is skipped in the header and the rows alike, which keeps them aligned.
        for (qsizetype column = 0; column < cells.size(); ++column) {
            if (hidden.contains(int(column)))
                continue;
            const QString &cell = cells[column];
            // A cell is quoted only if it would otherwise be split or misread, and quotes inside
            // are doubled: a"b is written as "a""b".
            const bool quoted = cell.contains(table.delimiter) || cell.contains(u'"') || cell.contains(u'\n')
                || cell.contains(u'\r');
            written.append(quoted ? u'"' + QString(cell).replace(u'"', QStringLiteral("\"\"")) + u'"' : cell);
        }
        return written.join(table.delimiter);
    };
    QStringList lines;
    lines.reserve(visible.size() + 1);
    if (table.hasHeader)
        lines.append(record(table.header));
    for (const int id : visible)
        lines.append(record(table.rows[id]));
    // With neither header nor rows the result stays empty, without a line break or mark.
    if (lines.isEmpty())
        return {};
    // Written back as the text was: its line breaks, its byte-order mark and its final break,
    // so a CRLF file with a mark (as Excel saves one) comes out the same way.
    QString text = lines.join(table.lineBreak);
    if (table.endsWithLineBreak)
        text += table.lineBreak;
    if (table.byteOrderMark)
        text.prepend(QChar(0xFEFF));
    return text;
}

// The header name comes first whatever `hasHeader` says. A row too short for the column gives an
// empty line, so the lines stay in step with the rows.
QString columnText(const QelCSV::Table &table, const QList<int> &visible, int column)
{
    QStringList lines{table.header.value(column)};
    lines.reserve(visible.size() + 1);
    for (const int id : visible)
        lines.append(table.rows[id].value(column));
    return lines.join(u'\n');
}

// Surplus values belong to the last header column: with three names and five cells this holds for
// column 2 alone.
bool showsExtraValues(const QelCSV::Table &table, int id, int column)
{
    const qsizetype width = table.header.size();
    return column == width - 1 && table.rows[id].size() > width;
}

QString shownCell(const QelCSV::Table &table, int id, int column)
{
    const QStringList &cells = table.rows[id];
    // With a comma, three names and the cells a, b, c, d, column 2 reads "c, d", so the surplus
    // value stays visible.
    QString text = showsExtraValues(table, id, column) ? cells.mid(column).join(QString(table.delimiter) + u' ')
                                                       : cells.value(column);
    if (text.contains(u'\n') || text.contains(u'\r')) {
        // The pair comes first in the pattern, so a CRLF turns into one mark instead of two.
        static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
        text.replace(breaks, QStringLiteral(" \u23CE "));
    }
    return text;
}

QList<int> findRows(const QelCSV::Table &table, const QList<int> &rows, const QString &query)
{
    if (query.isEmpty())
        return rows;
    const QString folded = query.toCaseFolded();
    QList<int> kept;
    for (const int id : rows) {
        // Looks through hidden columns as well. The cells are joined by a space, so "new york"
        // also finds a row with "New" and "York" in neighbouring cells.
        if (table.rows[id].join(u' ').toCaseFolded().contains(folded))
            kept.append(id);
    }
    return kept;
}

// A column counts as code-like if each non-empty cell in its first 200 rows has at most 24
// characters, holds a digit or other number character, and otherwise uses only capitals and - _ :
// . / signs. AB-12 passes; ab-12 and ABC do not, and one such cell decides for the whole column.
bool isCodeLike(const QelCSV::Table &table, int column, bool numeric)
{
    if (numeric)
        return false;
    bool sampled = false;
    const qsizetype limit = std::min<qsizetype>(200, table.rows.size());
    for (qsizetype r = 0; r < limit; ++r) {
        const QStringList &row = table.rows[r];
        if (column >= row.size() || row[column].isEmpty())
            continue;
        sampled = true;
        const QString &value = row[column];
        qsizetype characters = 0;
        bool hasNumber = false;
        QelCSVCharacters::Walker walker(value);
        while (!walker.atEnd()) {
            const qsizetype start = walker.position();
            walker.advance();
            if (++characters > 24)
                return false;
            // A character's properties are those of its first scalar.
            const char32_t c = value[start].isHighSurrogate() && start + 1 < value.size()
                                   ? QChar::surrogateToUcs4(value[start], value[start + 1])
                                   : value[start].unicode();
            if (c == u' ')
                return false;
            const QChar::Category category = QChar::category(c);
            const bool number = category == QChar::Number_DecimalDigit || category == QChar::Number_Letter
                                || category == QChar::Number_Other;
            hasNumber = hasNumber || number;
            if (!number && !QChar::isUpper(c) && c != u'-' && c != u'_' && c != u':' && c != u'.' && c != u'/')
                return false;
        }
        if (!hasNumber)
            return false;
    }
    // A column whose sampled cells are all empty or missing has shown nothing code-like.
    return sampled;
}

// Sizes a column by its longest text among the header and the first 300 rows. Short, numeric and
// code-like columns get a fixed width between 44 and 160: 10 characters give 88, and 2 give 32,
// raised to 44. Longer text gets a share of the free width between 1 and 3: 28 characters give 2.
Track columnTrack(const QelCSV::Table &table, int column, bool numeric, bool codeLike)
{
    qsizetype widest = -1;
    const auto consider = [&widest](const QString &text) {
        const qsizetype length = HostPlatform::Text::isAscii(text) ? text.size() : HostPlatform::Text::graphemeCount(text);
        widest = std::max(widest, length);
    };
    if (column < table.header.size())
        consider(table.header[column]);
    const qsizetype limit = std::min<qsizetype>(300, table.rows.size());
    for (qsizetype r = 0; r < limit; ++r) {
        if (column < table.rows[r].size())
            consider(table.rows[r][column]);
    }
    // Nothing was measured when neither the header nor a sampled row has the column; 4 characters
    // then stand in and give a width of 46.
    const qsizetype m = widest < 0 ? 4 : widest;
    if (numeric || codeLike || m < 13)
        return {true, qreal(std::min<qsizetype>(160, std::max<qsizetype>(44, 7 * m + 18)))};
    return {false, std::min(3.0, std::max(1.0, double(m) / 14.0))};
}

// Starts from the two 14-point insets. A fixed track adds 10 to its width and a flexible one adds
// 90 whatever its share: fixed 36 and 88 with one flexible track make 28 + 46 + 98 + 90 = 262.
qreal minimumContentWidth(const QList<Track> &tracks)
{
    qreal width = 28;
    for (const Track &track : tracks)
        width += track.fixed ? track.value + 10 : 90;
    return width;
}

} // namespace DesktopWorkspace::QelCSVScreen
