#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "Engines/Text/QelStatusTone.h"
#include "DesktopWorkspace/Tools/CSV/QelCSV.h"
#include "DesktopWorkspace/Tools/CSV/QelCSVFilter.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// What the CSV screen derives from a table and the user's choices, apart from the widgets
// that show it. Pure; any thread.
namespace QelCSVScreen {

struct Sort
{
    int column = 0;
    bool ascending = true;
    friend bool operator==(const Sort &, const Sort &) = default;
};

// The screen's own choices, which go back to these values when the header changes.
struct ViewState
{
    std::optional<Sort> sort;
    QList<QelCSVFilter> filters;
    bool showsFilters = false;
    QSet<int> hidden;
    QHash<int, bool> typeOverride; // true: numbers, false: text
    std::optional<QelCSVFilter> editing;

    // The reset of a new header: sort, filters, hidden columns and overrides.
    void resetForNewHeader();
};

struct Status
{
    QString text;
    DesignSystem::CraftelDynamicColor color;
    QStringList facts;
    std::optional<QelStatusTone> tone;
    friend bool operator==(const Status &, const Status &) = default;
};

// The effective column types: an override where the user set one, else the reader's flag.
QList<bool> numericFlags(const QelCSV::Table &table, const QHash<int, bool> &typeOverride);

// The ids (indices into table.rows) of the rows that pass every filter, in sort order. The
// order is total: in a numeric column the cells that read as numbers (NaN aside) come first by
// value, then the others in the standard order of names; descending is the exact reverse, and
// equal cells keep their input order in both directions.
QList<int> visibleRows(const QelCSV::Table &table, const QList<QelCSVFilter> &filters,
                       const std::optional<Sort> &sort, const QList<bool> &numeric);
// <0 when row `a` goes before row `b`, as visibleRows orders them.
int compareRows(const QelCSV::Table &table, int a, int b, int column, bool ascending, bool numeric);

struct StatusInput
{
    bool textEmpty = true;
    const QelCSV::Table *table = nullptr; // none before the first read of a large text
    qsizetype visible = 0;
    bool json = false;
    qsizetype filters = 0;
    std::optional<Sort> sort;
    QList<bool> numeric; // effective flags
    bool numbers = true;
};
Status statusLine(const StatusInput &input);

// "Name ≥ 10": the column's name (or "Column N" outside the header), the symbol, the value.
QString filterChipText(const QelCSVFilter &filter, const QStringList &header);
// A new filter on a column: `greater` for a numeric column, `is` otherwise, no value.
QelCSVFilter newFilter(int column, const QList<bool> &numeric);
// The view mode of a draft: JSON for modes 2 and 3.
bool isJSONMode(qint64 mode);

// The JSON view's text: the visible rows as objects, numeric cells by the effective flags.
QString jsonOutputText(const QelCSV::Table &table, const QList<int> &visible, const QList<bool> &numeric,
                       bool numbers);
// The table in view as its own delimiter writes it: the header (when the text has one), then
// every visible row in the shown order, without the hidden columns; a cell holding the
// delimiter, a quote or a line break is quoted, its quotes doubled. Lines end as the text's
// first line does (CRLF stays CRLF), the text's byte-order mark and final break are kept.
QString tableText(const QelCSV::Table &table, const QList<int> &visible, const QSet<int> &hidden);
// "Copy Column": the name, then the column's cell of every visible row, one per line.
QString columnText(const QelCSV::Table &table, const QList<int> &visible, int column);

// The rows whose cells joined by spaces contain `query`, ignoring case.
QList<int> findRows(const QelCSV::Table &table, const QList<int> &rows, const QString &query);

// What the grid's one-line cell shows of row `id`'s value in `column`: a line break inside it as
// " ⏎ ", and in the header's last column of a row longer than the header its extra values too,
// joined by the delimiter (the row's issue flags that cell).
QString shownCell(const QelCSV::Table &table, int id, int column);
// Whether that cell shows values beyond the header.
bool showsExtraValues(const QelCSV::Table &table, int id, int column);

// --- The grid's per-column decisions, from the first rows only ---

// No spaces, at most 24 characters, some number character, only numbers, upper-case
// letters and "-_:./": identifiers, codes and timestamps, shown monospaced.
bool isCodeLike(const QelCSV::Table &table, int column, bool numeric);

struct Track
{
    bool fixed = true;
    qreal value = 0; // points when fixed, else a share
    friend bool operator==(const Track &, const Track &) = default;
};
Track columnTrack(const QelCSV::Table &table, int column, bool numeric, bool codeLike);
// 28, plus each track's width and 10 when fixed, 90 when a share.
qreal minimumContentWidth(const QList<Track> &tracks);

} // namespace QelCSVScreen

} // namespace DesktopWorkspace
