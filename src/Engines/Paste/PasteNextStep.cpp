/*
 * Derives the follow-up actions offered for a report and makes the text each of them copies or
 * inspects. steps() runs a fixed series of rules keyed on the report's exact label, finding
 * sections by title and reading the session where the report is not enough. Costly texts, the CSV
 * and the minified JSON, are wrapped in functions that run later and own copies of their data. The
 * CSV writers all go through csvOf(), which handles separators and quoting in one place.
 */
#include "Engines/Paste/PasteNextStep.h"

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"
#include "Engines/Text/InspectionText.h"
#include "Engines/JSON/PasteJSONMinify.h"
#include "Engines/Paste/PasteFormat.h"
#include "Engines/Log/PasteLogLevel.h"

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// A step outlives its report in the card's chips, and what its text is made from may be a
// paste or a report of megabytes: the last chip to let it go frees it on the pool.
template<typename T>
std::shared_ptr<const T> releasedOnPool(T value)
{
    // Copies of a step share this one value. std::function needs a capture it can copy, which a
    // shared_ptr is even when the value inside is large.
    return std::shared_ptr<const T>(new T(std::move(value)),
                                    [](const T *held) { HostPlatform::releaseInBackground(std::unique_ptr<const T>(held)); });
}

// The pointer leads into the report's own list, so it is valid only while that report lives
// unchanged. With several matches the first section wins.
const PasteSection *firstSection(const PasteReport &report, auto &&matches)
{
    for (const PasteSection &section : report.sections) {
        if (matches(section.title))
            return &section;
    }
    return nullptr;
}

bool isHTTPLabel(const QString &label)
{
    return label == u"curl" || label == u"HTTP Request" || label == u"HTTP Response";
}

// Covers the Unicode line separators and the next-line character as well as the usual breaks, so a
// cell holding one of them stays inside quotes.
bool needsQuoting(QStringView cell)
{
    for (const QChar c : cell) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x85 || u == 0x2028
            || u == 0x2029)
            return true;
    }
    return false;
}

void appendCell(QString &out, const QString &cell)
{
    if (!needsQuoting(cell)) {
        out += cell;
        return;
    }
    // A quote inside the cell is doubled: a"b is written as "a""b".
    out += u'"';
    for (const QChar c : cell) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

// Rows are joined by a line feed with none after the last, and zero rows give an empty text. The
// list from rowAt is used only until the next call, so the callback may hand back the same buffer
// every time.
QString csvOf(qsizetype rowCount, auto &&rowAt)
{
    QString out;
    for (qsizetype r = 0; r < rowCount; ++r) {
        if (r > 0)
            out += u'\n';
        const QStringList &cells = rowAt(r);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0)
                out += u',';
            appendCell(out, cells[c]);
        }
    }
    return out;
}

} // namespace

std::optional<QString> bearerJWT(const QList<PasteSection> &sections)
{
    for (const PasteSection &section : sections) {
        const auto *rows = std::get_if<PasteSection::Rows>(&section.content);
        if (!rows)
            continue;
        for (const PasteRow &row : rows->rows) {
            if (row.key.toLower() != u"authorization")
                continue;
            // Skipping empty parts lets "Bearer  a.b.c" with two spaces still give two pieces. A
            // value with a third word is passed over and the search goes on with the next row.
            const QList<QStringView> pieces = QStringView(row.value).split(u' ', Qt::SkipEmptyParts);
            if (pieces.size() != 2 || pieces[0].toString().toLower() != u"bearer")
                continue;
            const QStringView token = HostPlatform::Text::trimmedSpacesAndTabs(pieces[1]);
            // Two dots mean three parts; nothing is decoded here, so the parts themselves may
            // still turn out unreadable.
            if (token.count(u'.') == 2)
                return token.toString();
        }
    }
    return std::nullopt;
}

// Looks at two characters beyond white space instead of parsing, which keeps it cheap on a large
// paste. It says nothing of later elements; jsonRecordsCSV() checks those when the text is made.
bool isJSONRecordArray(const PasteReport &report)
{
    if (!report.formattedJSON)
        return false;
    const QString &text = *report.formattedJSON;
    qsizetype at = 0;
    const auto skipSpace = [&] {
        while (at < text.size() && text[at].isSpace())
            ++at;
    };
    skipSpace();
    if (at >= text.size() || text[at] != u'[')
        return false;
    ++at;
    skipSpace();
    return at < text.size() && text[at] == u'{';
}

QString csvText(const QList<QStringList> &rows)
{
    return csvOf(rows.size(), [&](qsizetype r) -> const QStringList & { return rows[r]; });
}

QString tableCSV(const QStringList &columns, const QList<PasteValueTable::Row> &rows)
{
    // The column names count as row 0, hence one row more than the table has and the r - 1 below.
    return csvOf(rows.size() + 1,
                 [&](qsizetype r) -> const QStringList & { return r == 0 ? columns : rows[r - 1].cells; });
}

QString jsonRecordsCSV(const PasteReport &report, const QStringList &columns, const QList<PasteValueTable::Row> &rows)
{
    if (!report.formattedJSON)
        return tableCSV(columns, rows);
    const auto value = HostPlatform::JsonSerialization::read(QStringView(*report.formattedJSON));
    if (!value || !value->isArray())
        return tableCSV(columns, rows);
    const HostPlatform::JsonValue::Array &records = value->toArray();
    // An empty array passes this test too and gives the header line alone.
    if (!std::all_of(records.begin(), records.end(), [](const auto &record) { return record.isObject(); }))
        return tableCSV(columns, rows);

    // One buffer serves all records, so every branch below has to overwrite or clear its cell; a
    // skipped cell would show the previous record's value.
    QStringList cells(columns.size());
    return csvOf(records.size() + 1, [&](qsizetype r) -> const QStringList & {
        if (r == 0)
            return columns;
        const HostPlatform::JsonValue &record = records[r - 1];
        for (qsizetype c = 0; c < columns.size(); ++c) {
            // Missing keys and null both become an empty cell, and keys that are not among the
            // columns are left out. A nested {"a":1} is written as compact JSON, which
            // appendCell() then quotes.
            const HostPlatform::JsonValue *cell = record.find(columns[c]);
            if (!cell || cell->isNull())
                cells[c].clear();
            else if (cell->isString())
                cells[c] = cell->toString();
            else
                cells[c] = PasteFormat::compactJSON(*cell);
        }
        return cells;
    });
}

// The rules' order is also the priority, because the cut at the end drops from the back. Each rule
// compares the whole label, so "JSON · invalid" gets none of the "JSON" steps.
QList<PasteNextStep> PasteNextStep::steps(const PasteReport &report, const Session &session)
{
    QList<PasteNextStep> steps;
    const QString &label = report.label;
    const auto add = [&](QString id, QString title, QString symbol, Effect effect) {
        steps.append({std::move(id), std::move(title), std::move(symbol), std::move(effect)});
    };
    const auto titled = [&](QStringView title) {
        return firstSection(report, [&](const QString &t) { return t == title; });
    };
    const auto prefixed = [&](QStringView prefix) {
        return firstSection(report, [&](const QString &t) { return t.startsWith(prefix); });
    };

    if (report.conversion)
        add(u"convert"_s, u"Convert to JSON"_s, u"curlybraces"_s, Inspect{Text(*report.conversion), PasteKind::json});
    if (session.isOCRResult && (label == u"Markdown" || label == u"CSV") && !session.input.isEmpty())
        add(u"markdown"_s, u"Copy Markdown table"_s, u"tablecells"_s, Copy{Text(session.input)});
    if (isHTTPLabel(label)) {
        if (const PasteSection *body = prefixed(u"Body")) {
            if (QString text = body->resolvedCopyText(); !text.isEmpty()) {
                // The first character only picks the chip's title; the copied text is the same
                // either way.
                const bool json = text.startsWith(u'{') || text.startsWith(u'[');
                add(u"body"_s, json ? u"Copy JSON body"_s : u"Copy body"_s, u"tray.full"_s, Copy{Text(std::move(text))});
            }
        }
        if (std::optional<QString> token = bearerJWT(report.sections))
            add(u"token"_s, u"Decode token"_s, u"key"_s, Inspect{Text(std::move(*token)), PasteKind::jwt});
    }
    if (label == u"JWT") {
        if (const PasteSection *payload = titled(u"Payload"))
            add(u"payload"_s, u"Copy payload"_s, u"shippingbox"_s, Copy{Text(payload->resolvedCopyText())});
        if (const PasteSection *header = titled(u"Header"))
            add(u"header"_s, u"Copy header"_s, u"tag"_s, Copy{Text(header->resolvedCopyText())});
    }
    if (label == u"Logs") {
        QStringList errors;
        for (const PasteSection &section : report.sections) {
            if (const auto *logs = std::get_if<PasteSection::Logs>(&section.content)) {
                for (const LogFeature::LogSummaryRow &entry : logs->entries) {
                    if (normalizedLogLevel(entry.level) == u"Error")
                        errors.append(entry.raw);
                }
            }
        }
        if (!errors.isEmpty()) {
            const qsizetype count = errors.size();
            add(u"copyErrors"_s, u"Copy %1 error%2"_s.arg(count).arg(count == 1 ? u""_s : u"s"_s),
                u"exclamationmark.triangle"_s, Copy{Text(errors.join(u'\n'))});
        }
    }
    if (label == u"JSON") {
        // Two levels can be empty: the session may carry no pointer, and the optional behind it
        // may hold no data. Both are tested before the table is read.
        const std::optional<PasteStructuredData> *data = session.structuredData;
        if (data && *data && (*data)->table.rows.size() >= 2 && (*data)->table.columns.size() >= 2
            && isJSONRecordArray(report)) {
            // The report and table are copied into the function because it may run after the
            // session's pointer has gone.
            add(u"csv"_s, u"Copy as CSV"_s, u"tablecells"_s,
                Copy{Text(std::function<QString()>([held = releasedOnPool(std::pair(report, (*data)->table))] {
                    return jsonRecordsCSV(held->first, held->second.columns, held->second.rows);
                }))});
        }
        const QString source = report.formattedJSON.value_or(session.input);
        // Both checks run while the steps are listed, since they decide whether the chip exists;
        // minifyJSONText() itself waits until the text is read.
        if (!minifiesToNothing(source) && !minifiesTo(source, session.input))
            add(u"minified"_s, u"Copy minified"_s, u"arrow.right.and.line.vertical.and.arrow.left"_s,
                Copy{Text(std::function<QString()>([held = releasedOnPool(source)] { return minifyJSONText(*held); }))});
    }
    if (label == u"CSV") {
        if (const PasteSection *markdown = titled(u"Markdown"))
            add(u"markdown"_s, u"Copy as Markdown"_s, u"tablecells"_s, Copy{Text(markdown->resolvedCopyText())});
    }
    if (label == u"Base64") {
        if (const PasteSection *decoded = prefixed(u"Decoded")) {
            if (const QString text = decoded->resolvedCopyText(); !text.isEmpty()) {
                add(u"inspectDecoded"_s, u"Inspect decoded"_s, u"eye"_s, Inspect{Text(text), std::nullopt});
                add(u"copyDecoded"_s, u"Copy decoded"_s, u"lock.open"_s, Copy{Text(text)});
            }
        }
    }
    if (label == u"Timestamp") {
        // The ids become "timeUTC" and "timeLocal". tipLabel() has no entry for them and falls
        // back to the title's last word.
        for (const QString &which : {u"UTC"_s, u"Local"_s}) {
            if (const std::optional<PasteHighlight> highlight = report.highlight(which))
                add(u"time"_s + which, u"Copy "_s + which, u"clock"_s, Copy{Text(highlight->value)});
        }
    }
    // The label rules exclude one another, so the longest list now is three, such as conversion,
    // body and token. The cut keeps the limit when a rule is added.
    if (steps.size() > 3)
        steps.resize(3);
    return steps;
}

QString PasteNextStep::tipLabel(const PasteNextStep &step)
{
    static const QHash<QString, QString> labels = {
        {u"convert"_s, u"JSON"_s},       {u"markdown"_s, u"Markdown"_s}, {u"body"_s, u"Body"_s},
        {u"token"_s, u"Decode"_s},       {u"payload"_s, u"Payload"_s},   {u"header"_s, u"Header"_s},
        {u"copyErrors"_s, u"Errors"_s},  {u"csv"_s, u"CSV"_s},           {u"minified"_s, u"Minify"_s},
        {u"inspectDecoded"_s, u"Decode"_s}, {u"copyDecoded"_s, u"Decoded"_s},
    };
    if (const auto it = labels.constFind(step.id); it != labels.constEnd())
        return *it;
    // For "Copy UTC" the tip is "UTC". A title without words is returned as it is.
    const QStringList words = step.title.split(u' ', Qt::SkipEmptyParts);
    return words.isEmpty() ? step.title : words.last();
}

} // namespace WorkspaceFeature
