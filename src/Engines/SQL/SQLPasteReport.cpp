/*
 * Decides whether pasted text is SQL and builds the report of cards shown for it. sqlPasteReport
 * plans the opening from the paste's head and sends it to the shared inspection pool; the callback
 * it passes splits the whole text, starts the cards of the later statements in the background and
 * returns the rest of the split. reportFrom then joins the script's JSON with those cards.
 * Statement ranges and the places the script sends back are offsets into the text, so one
 * unchanged text must serve all steps. JSON members are checked for their kind, and a missing or
 * mistyped one falls back to a default or drops its card.
 */
#include "Engines/SQL/SQLPasteReport.h"

#include "Engines/Paste/PasteFormat.h"
#include "Engines/SQL/SQLStatements.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// Matches what may stand before the first statement: blanks, semicolons, line and block comments,
// and the two # directive lines. The group may repeat zero times, so text that starts with its
// statement matches with an empty lead-in.
const QString &leadInPattern()
{
    static const QString pattern =
        uR"(\A(?:\s+|;|--[^\n]*(?:\n|$)|/\*[\s\S]*?\*/|#(?:standardSQL|legacySQL)[^\n]*(?:\n|$))*)"_s;
    return pattern;
}

const QString &statementPattern()
{
    static const QString pattern =
        uR"(^(SELECT\s+(?:DISTINCT\s+|TOP\s+\d+\s+)?(?:\*|\d|'|[\s\S]*?\bFROM\b|[`"\[\w.]+\s*(?:,|\(|\bAS\b|$))|WITH\s+(RECURSIVE\s+)?[`\"\w]+\s*(\([^)]*\)\s*)?AS\s*\(|INSERT\s+(INTO|OVERWRITE|OR\s+(?:REPLACE|IGNORE)|IGNORE)\b|INSERT\s+[`"\w]+\s*(?:\([^)]*\))?\s+(VALUES|SELECT|DEFAULT)\b|REPLACE\s+INTO\b|UPDATE\s+[`"\[\w.]+\s+(?:(?:AS\s+)?\w+\s+)?SET\b|DELETE\s+FROM\b|MERGE\s+(INTO\s+)?\S|CREATE\s+(OR\s+REPLACE\s+)?(TEMP(ORARY)?\s+)?(TABLE|VIEW|SCHEMA|DATABASE|INDEX|FUNCTION|PROCEDURE)\b|(?:ALTER|DROP|TRUNCATE)\s+(TABLE|VIEW|SCHEMA|DATABASE|INDEX)\b|EXPLAIN\s+(?:ANALYZE\s+|VERBOSE\s+|QUERY\s+PLAN\s+|\([^)]*\)\s*)*(?:SELECT|INSERT|UPDATE|DELETE|WITH|MERGE)\b|DECLARE\s+@?\w+\s+(?:AS\s+)?(?:INT|INTEGER|BIGINT|SMALLINT|DECIMAL|NUMERIC|FLOAT|REAL|BIT|BOOL|BOOLEAN|CHAR|VARCHAR|NVARCHAR|TEXT|STRING|DATE|DATETIME|TIMESTAMP|INT64|FLOAT64|TABLE|CURSOR|CONSTANT|DEFAULT)\b|(?:BEGIN(?:\s+(?:TRANSACTION|TRAN|WORK))?|COMMIT(?:\s+(?:TRANSACTION|TRAN|WORK))?|ROLLBACK(?:\s+(?:TRANSACTION|TRAN|WORK))?|START\s+TRANSACTION)\s*(?:;|\n|$)|SET\s+(?:NAMES\s+[\w'"]+|(?:SESSION\s+|GLOBAL\s+|LOCAL\s+)?@{0,2}[\w.]+\s*(?:=|:=|\bTO\b)[^;\n]*);|PRAGMA\s+[\w.]+\s*(?:=[^;\n]*|\([^)\n]*\))?;))"_s;
    return pattern;
}

// An empty string counts as a value; only a missing member or one of another kind gives none.
// Callers' value_or defaults therefore do not replace an empty string from the script.
std::optional<QString> stringMember(const OrderedJSON &object, QStringView key)
{
    const OrderedJSON *value = object.find(key);
    return value && value->isString() ? std::optional(value->text()) : std::nullopt;
}

std::optional<qint64> integerMember(const OrderedJSON &object, QStringView key)
{
    const OrderedJSON *value = object.find(key);
    if (!value || !value->isNumber())
        return std::nullopt;
    bool ok = false;
    // The number passes through a double, so the limit of 9.0e15 keeps it below 2^53
    // (9007199254740992), where a double holds each whole number exactly. "12.0" gives 12; "12.5"
    // gives none, as it is not whole.
    const double number = value->text().toDouble(&ok);
    if (!ok || !std::isfinite(number) || number != std::trunc(number) || std::abs(number) > 9.0e15)
        return std::nullopt;
    return qint64(number);
}

bool boolMember(const OrderedJSON &object, QStringView key)
{
    const OrderedJSON *value = object.find(key);
    return value && value->isBool() && value->boolValue();
}

// All or nothing: one element that is not a string rejects the whole list, so the elements kept
// never shift to other positions. An empty array is a valid, empty list, unlike a missing one.
std::optional<QStringList> stringList(const OrderedJSON *value)
{
    if (!value || !value->isArray())
        return std::nullopt;
    QStringList list;
    list.reserve(value->elements().size());
    for (const OrderedJSON &element : value->elements()) {
        if (!element.isString())
            return std::nullopt;
        list.append(element.text());
    }
    return list;
}

// Carries the same strictness one level up: one bad row rejects all rows, and detailSection then
// makes no table from them.
std::optional<QList<QStringList>> stringLists(const OrderedJSON *value)
{
    if (!value || !value->isArray())
        return std::nullopt;
    QList<QStringList> lists;
    lists.reserve(value->elements().size());
    for (const OrderedJSON &element : value->elements()) {
        auto list = stringList(&element);
        if (!list)
            return std::nullopt;
        lists.append(std::move(*list));
    }
    return lists;
}

// A list of objects; one element of another kind empties it.
OrderedJSON::Elements objectList(const OrderedJSON &object, QStringView key)
{
    const OrderedJSON *value = object.find(key);
    if (!value || !value->isArray())
        return {};
    for (const OrderedJSON &element : value->elements()) {
        if (!element.isObject())
            return {};
    }
    return value->elements();
}

// A list of objects whose members are all strings; one member of another kind empties it.
OrderedJSON::Elements stringObjectList(const OrderedJSON &object, QStringView key)
{
    OrderedJSON::Elements list = objectList(object, key);
    for (const OrderedJSON &element : std::as_const(list)) {
        for (const OrderedJSON::Member &entry : element.members()) {
            if (!entry.value.isString())
                return {};
        }
    }
    return list;
}

PasteSection textSection(const QString &title, const QString &text, std::optional<QString> copyText, bool collapsed)
{
    return PasteSection{title, PasteSection::Text{text, true}, std::move(copyText), collapsed, std::nullopt};
}

// Both failure outcomes end here. The pasted text is still shown, open and as written, so the user
// loses nothing when the script gives no result.
PasteReport failureReport(const QString &text, const QString &summary)
{
    PasteReport report;
    report.label = u"SQL"_s;
    report.tone = PasteTone::warn;
    report.summary = summary;
    report.sections.append(textSection(u"Input"_s, text, std::nullopt, false));
    return report;
}

QString statementPrefix(qint64 index)
{
    return QString::number(index) + u" · "_s;
}

// The card that opens a statement's group. Metadata entries that are not exactly a pair are
// skipped one by one, but an entry that is not a list of strings loses all rows, through
// stringLists.
PasteSection headerSection(const OrderedJSON &detail, qint64 index, const QString &action)
{
    QList<PasteRow> rows;
    if (const auto metadata = stringLists(detail.find(u"metadata"))) {
        for (const QStringList &pair : *metadata) {
            if (pair.size() == 2)
                rows.append(PasteRow{pair.at(0), pair.at(1), QString(), PasteTone::fg, PasteTone::dim, false, std::nullopt});
        }
    }
    // The mere presence of "columns" in one section collapses the header, which leaves the table
    // as the first thing seen. The rows are not checked here.
    bool collapsed = false;
    for (const OrderedJSON &section : objectList(detail, u"sections"))
        collapsed = collapsed || section.find(u"columns") != nullptr;
    PasteSection header = rowsSection(statementPrefix(index) + action, std::move(rows));
    header.initiallyCollapsed = collapsed;
    return header;
}

// The part of `text` from "from" to "to" of `object`, for what the scripts send back as
// its place in the text rather than as a copy; none when the place is not in the text.
std::optional<QString> placeInText(const OrderedJSON &object, const QString &text)
{
    const auto from = integerMember(object, u"from");
    const auto to = integerMember(object, u"to");
    // Offsets count UTF-16 units with "to" exclusive: from 5 to 12 gives seven units. Equal
    // offsets give an empty string, and "to" may equal the text's size. The checks must come
    // before sliced, which requires a range inside the string.
    if (!from || !to || *from < 0 || *from > *to || *to > text.size())
        return std::nullopt;
    return text.sliced(*from, *to - *from);
}

// Tries three forms in order: a table when both "columns" and "rows" are well formed, then the
// section's own "sql", then its place in the text. With none of them the section is dropped. The
// script's "collapsed" flag is read for the last two only; a table collapses by its title.
std::optional<PasteSection> detailSection(const OrderedJSON &section, qint64 index, const QString &text)
{
    const QString title = statementPrefix(index) + stringMember(section, u"title").value_or(u"Preview"_s);
    const auto columns = stringList(section.find(u"columns"));
    const auto rows = stringLists(section.find(u"rows"));
    if (columns && rows) {
        const bool collapsed = title.contains(u"Sources and joins") || title.contains(u"Empty table");
        PasteValueTable table(*columns, *rows, stringMember(section, u"note").value_or(QString()));
        return PasteSection{title, PasteSection::Table{std::move(table)}, std::nullopt, collapsed, std::nullopt};
    }
    auto sql = stringMember(section, u"sql");
    if (!sql)
        sql = placeInText(section, text);
    if (!sql)
        return std::nullopt;
    const bool collapsed = boolMember(section, u"collapsed");
    if (boolMember(section, u"json"))
        return PasteSection{title, PasteSection::Json{*sql}, std::nullopt, collapsed, std::nullopt};
    return PasteSection{title, PasteSection::Text{*sql, true}, std::nullopt, collapsed, std::nullopt};
}

// "Tables" or "Columns": one row per entry, copying the names that are given.
PasteSection entriesSection(const QString &title, const OrderedJSON::Elements &entries, PasteTone tone)
{
    QList<PasteRow> rows;
    QStringList names;
    rows.reserve(entries.size());
    for (const OrderedJSON &entry : entries) {
        const auto name = stringMember(entry, u"name");
        // An entry without a name still gets a row, with an empty label, but adds no blank line to
        // the copied names.
        if (name)
            names.append(*name);
        rows.append(PasteRow{name.value_or(QString()), stringMember(entry, u"operation").value_or(QString()), QString(), tone,
                             PasteTone::dim, false, std::nullopt});
    }
    PasteSection section = rowsSection(title, std::move(rows));
    section.copyText = names.join(u'\n');
    section.initiallyCollapsed = true;
    return section;
}

// The formatted statements, then the rest of the text as written from "writtenFrom" on.
QString formattedSQL(const OrderedJSON &result, const QString &text)
{
    const auto formatted = stringMember(result, u"formatted");
    if (!formatted)
        return text;
    const auto from = integerMember(result, u"writtenFrom");
    // A missing, negative or past-the-end offset means there is nothing left to append, so the
    // formatted text stands alone. With text of 100 units, 99 is the last offset that still adds
    // something.
    if (!from || *from < 0 || *from >= text.size())
        return *formatted;
    const QStringView rest = QStringView(text).sliced(*from).trimmed();
    QString joined;
    HostPlatform::reserveLarge(joined, formatted->size() + 2 + rest.size());
    // The blank line goes in only between two parts; with nothing formatted the result is just the
    // trimmed rest.
    if (!formatted->isEmpty())
        joined += *formatted + u"\n\n"_s;
    HostPlatform::appendLong(joined, rest);
    return joined;
}

// The inspection's budgets, as its script has them: the preview parses the statements within
// the first 64 KB and lists at most 5000; with none within it, the dialect is told from the
// first 16 KB of the first statement.
constexpr qsizetype openingBudget = 64 * 1024;
constexpr qsizetype headBudget = 16 * 1024;
constexpr qsizetype maximumDetails = 5000;
// The statements read for their names alone, one of each kind, take at most this much text.
constexpr qsizetype namesBudget = 64 * 1024;

QString longPasteAnalysis()
{
    return u"Detailed preview parses the opening of a long paste; this statement is shown as written"_s;
}

// The paste's head, split on its own, plans the opening as the whole paste does unless the
// opening's statements reach past it (a paste that opens with this much blank space, say).
constexpr qsizetype openingHead = 4 * openingBudget;

// What the inspection is sent of the opening of a paste the app has split: the opening as
// its text, and the members of the script's split object that tell its statements.
struct SQLOpeningPlan
{
    QString opening;
    QString members; // "ranges" and "restFrom"
    qsizetype sent = 0; // the statements in the opening

    bool operator==(const SQLOpeningPlan &) const = default;
};

// Takes whole statements from the start while their summed length stays within openingBudget and
// their number within maximumDetails. The result depends on the arguments alone, so plans made
// from the head and from the whole paste can be compared.
SQLOpeningPlan openingPlan(const QString &text, const QList<SQLStatementRange> &ranges)
{
    qsizetype sent = 0;
    for (qsizetype used = 0; sent < ranges.size() && sent < maximumDetails; ++sent) {
        // Only the statements' own lengths count, not the gaps between them. Lengths 40000, 20000
        // and 10000 add up to 60000 after two and 70000 after three, which passes 65536, so two
        // are sent.
        used += ranges[sent].to - ranges[sent].from;
        if (used > openingBudget)
            break;
    }
    SQLOpeningPlan plan;
    plan.sent = sent;
    // The opening starts at offset 0, not at the first statement, so the ranges hold in it
    // unchanged. When the first statement alone is over budget, the text stops 16384 units into it
    // and no range is listed. With no statements at all the opening stays empty.
    if (sent > 0)
        plan.opening = text.first(ranges[sent - 1].to);
    else if (!ranges.isEmpty())
        plan.opening = text.first(std::min(text.size(), ranges.first().from + headBudget));

    QString &members = plan.members;
    members = u"\"ranges\":["_s;
    for (qsizetype index = 0; index < sent; ++index) {
        if (index)
            members += u',';
        members += u'[' + QString::number(ranges[index].from) + u',' + QString::number(ranges[index].to) + u']';
    }
    members += u']';
    // Present only when statements remain outside the opening; it is the offset where the first of
    // them starts.
    if (sent < ranges.size())
        members += u",\"restFrom\":"_s + QString::number(ranges[sent].from);
    return plan;
}

// The members of the script's split object that tell the rest of the paste: "total",
// "names" and "namesLeft".
QString restOfSplit(const QString &text, const QList<SQLStatementRange> &ranges, SQLLiterals literals)
{
    const auto statement = [&](qsizetype index) {
        return QStringView(text).sliced(ranges[index].from, ranges[index].to - ranges[index].from);
    };
    QString split = u"\"total\":"_s + QString::number(ranges.size());
    split += u",\"names\":["_s;
    // Each statement's sample, worked out side by side in pieces of about a megabyte.
    std::vector<SQLNameSample> samples(size_t(ranges.size()));
    const qsizetype pieces = HostPlatform::pieceCount(text.size(), qsizetype(1) << 20);
    // Piece k handles the statements from bounds[k] up to, but not including, bounds[k + 1]. The
    // last bound starts out as the number of statements, so the final piece takes all that remain.
    std::vector<qsizetype> bounds(size_t(pieces) + 1, ranges.size());
    bounds[0] = 0;
    // A statement belongs to the piece in which it ends. For text of 300 units in three pieces and
    // statements ending at 40, 90, 150 and 290, the cuts at 100 and 200 give bounds 0, 2, 3, 4.
    // The index only moves forward, so this is one pass over the ranges.
    for (qsizetype k = 1, index = 0; k < pieces; ++k) {
        const qsizetype at = text.size() * k / pieces;
        while (index < ranges.size() && ranges[index].to <= at)
            ++index;
        bounds[size_t(k)] = index;
    }
    // The vector already has its full size and each index falls in one piece, so the pieces write
    // to separate elements and need no lock. The loop below reads the samples and so must come
    // after this call.
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        for (qsizetype index = bounds[size_t(k)]; index < bounds[size_t(k) + 1]; ++index)
            samples[size_t(index)] = sqlNameSample(statement(index), literals);
    });
    QSet<SQLNameSample::Key> seen;
    qsizetype namesUsed = 0;
    qsizetype namesLeft = 0;
    bool first = true;
    for (qsizetype index = 0; index < ranges.size(); ++index) {
        const SQLNameSample &reduced = samples[size_t(index)];
        // The first statement of a kind stands for all later ones with the same key. This pass
        // runs in statement order on one thread, so which one is chosen does not depend on how the
        // pieces were scheduled.
        if (seen.contains(reduced.key))
            continue;
        seen.insert(reduced.key);
        // Once the budget is passed it stays passed, and each further new kind is only counted,
        // without building its text. namesLeft therefore counts kinds, not statements.
        if (namesUsed > namesBudget) {
            ++namesLeft;
            continue;
        }
        const QString sample = reduced.text(statement(index));
        namesUsed += sample.size();
        // The sample that crosses the limit is left out too, but its size stays in namesUsed,
        // which is what makes the check above hold for the kinds after it. With 60000 used, a
        // sample of 6000 makes 66000 and is the first one left.
        if (namesUsed > namesBudget) {
            ++namesLeft;
            continue;
        }
        if (!first)
            split += u',';
        first = false;
        split += u"{\"text\":"_s;
        PasteFormat::appendJSONString(sample, split);
        // "at" is the statement's zero-based position in the ranges, unlike the card numbers,
        // which start at 1.
        split += u",\"at\":"_s + QString::number(index) + u'}';
    }
    split += u']';
    if (namesLeft > 0)
        split += u",\"namesLeft\":"_s + QString::number(namesLeft);
    return split;
}

// The cards of the statements past those the script listed, up to the preview's limit: each
// shown as written.
struct WrittenStatements
{
    // The zero-based position of the first statement covered; -1 until the cards have been made.
    // reportFrom compares it with the script's last index before using them.
    qsizetype from = -1;
    QList<QStringList> previewRows;
    QList<PasteSection> sections;
};

// Adds one preview row and two cards, facts and text, per statement. A start at or past the limit
// gives empty lists but still records "from".
WrittenStatements writtenStatements(const QString &text, const QList<SQLStatementRange> &ranges, qsizetype from)
{
    WrittenStatements written;
    written.from = from;
    QList<QStringList> &previewRows = written.previewRows;
    QList<PasteSection> &sections = written.sections;
    const qsizetype last = std::min<qsizetype>(ranges.size(), maximumDetails);
    for (qsizetype position = from; position < last; ++position) {
        const QStringView statement = QStringView(text).sliced(ranges[position].from, ranges[position].to - ranges[position].from);
        const qint64 index = position + 1;
        const QString action = sqlFirstKeyword(statement);
        // A COPY's preview is its command, not its first rows of data.
        const qsizetype data = sqlCopyDataStart(statement);
        const QString preview = sqlOneLine(data < 0 ? statement : statement.first(data));
        previewRows.append({QString::number(index), action, QString(), preview});
        QList<PasteRow> rows{
            PasteRow{u"Operation"_s, action, QString(), PasteTone::fg, PasteTone::dim, false, std::nullopt},
            PasteRow{u"Target / source"_s, u"No table"_s, QString(), PasteTone::fg, PasteTone::dim, false, std::nullopt},
            PasteRow{u"Analysis"_s, longPasteAnalysis(), QString(), PasteTone::fg, PasteTone::dim, false, std::nullopt}};
        // Only the last card within the limit carries this note, and only when statements were cut
        // off: of 6000, card 5000 says that the rest are in the formatted SQL.
        if (position + 1 == last && ranges.size() > maximumDetails) {
            rows.append(PasteRow{u"Analysis"_s,
                                 u"Detailed preview lists the first %1 statements; the formatted SQL holds all %2"_s.arg(maximumDetails).arg(
                                     ranges.size()),
                                 QString(), PasteTone::fg, PasteTone::dim, false, std::nullopt});
        }
        sections.append(rowsSection(statementPrefix(index) + action, std::move(rows)));
        // The statement's card shows it from the paste's own buffer: a dump's thousands of
        // cards would otherwise copy most of its megabytes again.
        sections.append(textSection(statementPrefix(index) + u"Formatted statement"_s,
                                    HostPlatform::Text::sharedSlice(text, statement), std::nullopt, false));
    }
    return written;
}

// Declared ahead because the public functions below call it before its body, which stands in the
// later unnamed namespace and needs sqlStatementPreviewRow and sqlSectionOrder.
PasteReport reportFrom(const SQLInspectionOutcome &outcome, const QString &text, SQLDialect dialect,
                       const QList<SQLStatementRange> *ranges, WrittenStatements *prepared);

} // namespace

// Looks for a sentence end outside quotes and comments: a mark after a letter, followed by a space
// or the end. A semicolon met first settles it as SQL. "from the list. Then" is prose, while the
// dot in "shop.orders" is followed by a letter and the one in "1. " follows a digit.
bool sqlReadsAsProse(QStringView text)
{
    // Past the first lines the question has long been answered; a longer head only costs time.
    const qsizetype end = std::min<qsizetype>(text.size(), 65536);
    // Returns the closer's last character, so that the loop's own increment lands just after it.
    // Without a closer it returns the end, which finishes the scan with the answer false.
    const auto skipTo = [&](qsizetype from, QStringView closer) {
        const qsizetype at = text.first(end).indexOf(closer, from);
        return at < 0 ? end : at + closer.size() - 1;
    };
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (c == u';')
            return false;
        // A doubled quote needs no case of its own: in 'it''s' the second quote closes and the
        // third opens again at once.
        if (c == u'\'' || c == u'"' || c == u'`') {
            i = skipTo(i + 1, QStringView(&c, 1));
        } else if (c == u'-' && i + 1 < end && text[i + 1] == u'-') {
            i = skipTo(i, u"\n");
        } else if (c == u'/' && i + 1 < end && text[i + 1] == u'*') {
            i = skipTo(i + 2, u"*/");
        } else if (c == u'#' && (i == 0 || text[i - 1] == u'\n')) {
            i = skipTo(i, u"\n");
        } else if ((c == u'.' || c == u'!' || c == u'?' || c == u'\u2026') && i > 0 && text[i - 1].isLetter()) {
            // A run such as "..." is passed over as one mark, and what follows the run decides.
            // This looks beyond the scan limit on purpose, since the limit is not the end of the
            // text.
            qsizetype after = i + 1;
            while (after < text.size() && (text[after] == c || text[after] == u'\u2026'))
                ++after;
            if (after >= text.size() || text[after].isSpace())
                return true;
        }
    }
    return false;
}

// Drops the lead-in, then asks for a statement's shape and for the absence of prose. If the
// lead-in expression is unavailable the whole text is tested; without the statement expression the
// answer is no.
bool looksLikeSQL(QStringView text)
{
    QStringView rest = text;
    if (const auto leadIn = PasteFormat::regex(leadInPattern(), true)) {
        if (const auto match = leadIn->firstMatch(text))
            rest = text.mid(match->whole.end);
    }

    // A single line ending like a sentence is refused before the costlier checks, so "Select a
    // color from the list." is not SQL although it has SELECT and FROM. Text with a line break
    // goes on to the full tests.
    if (!rest.contains(u'\n') && (rest.endsWith(u'.') || rest.endsWith(u'!') || rest.endsWith(u'?')))
        return false;

    const auto statement = PasteFormat::regex(statementPattern(), true);
    return statement && statement->firstMatch(rest).has_value() && !sqlReadsAsProse(rest);
}

PasteReport sqlPasteReport(const QString &text, SQLDialect chosen)
{
    // A dump that says what wrote it is read in that dialect, by the split and the script alike.
    const SQLDialect dialect = chosen == SQLDialect::automatic ? sqlDialectShownBy(text).value_or(chosen) : chosen;
    // The script reads the opening, planned from the paste's head, while the whole paste is
    // split and its names gathered; an opening the whole paste plans otherwise (its strings
    // read otherwise, say) is read again.
    const QStringView head = QStringView(text).first(std::min(text.size(), openingHead));
    // Literals are judged from the head alone here, so quotes may pair up differently than in the
    // whole paste. That is why this plan is checked again in the callback.
    const SQLOpeningPlan early = openingPlan(text, sqlStatementRanges(head, dialect, sqlLiteralsOf(head, dialect)));
    QList<SQLStatementRange> ranges;
    // The cards of the statements past the opening are made while the script reads it.
    WrittenStatements written;
    // Declared after ranges and written, which its task refers to, so it is destroyed before them.
    std::optional<HostPlatform::BackgroundPiece> writing;
    const SQLInspectionRequest opening{early.opening, u'{' + early.members + u",\"namesFollow\":true}"_s};
    const SQLInspectionOutcome outcome = SQLInspectionPool::shared().inspect(opening, dialect, [&]() -> SQLInspectionRest {
        const SQLLiterals literals = sqlLiteralsOf(text, dialect);
        ranges = sqlStatementRanges(text, dialect, literals);
        const SQLOpeningPlan plan = openingPlan(text, ranges);
        // The start is captured by value because plan ends with the callback while the task may
        // still run. From here on ranges must not change: the task and restOfSplit both read it.
        writing.emplace([&, from = plan.sent] { written = writtenStatements(text, ranges, from); });
        const QString rest = restOfSplit(text, ranges, literals);
        // An equal plan means the script already has the right opening and needs only the
        // remaining members. Otherwise a full request with the new opening and its ranges replaces
        // the early one.
        if (plan == early)
            return u'{' + rest + u'}';
        return SQLInspectionRequest{plan.opening, u'{' + plan.members + u',' + rest + u'}'};
    });
    // The cards must be complete before reportFrom moves them out. The check covers the case where
    // the callback never started the task.
    if (writing)
        writing->wait();
    return reportFrom(outcome, text, dialect, &ranges, &written);
}

QStringList sqlStatementPreviewRow(const OrderedJSON &detail)
{
    return {QString::number(integerMember(detail, u"index").value_or(0)), stringMember(detail, u"action").value_or(u"SQL"_s),
            stringMember(detail, u"target").value_or(QString()), stringMember(detail, u"summary").value_or(QString())};
}

// Lower ranks are shown first. The first group is matched by prefix, so titles with something
// after these words still count; the other titles must match in full. Untitled and unknown
// sections share the last rank.
int sqlSectionRank(const std::optional<QString> &title)
{
    if (!title)
        return 4;
    for (QStringView prefix : {u"Rows to insert", u"Table definition", u"Result shape", u"Table from query", u"Row changes",
                               u"Schema changes"}) {
        if (title->startsWith(prefix))
            return 0;
    }
    if (*title == u"Result columns")
        return 1;
    if (*title == u"CTEs")
        return 2;
    if (*title == u"CTE columns")
        return 3;
    return 4;
}

// Equal ranks fall back to the position the script gave, so the order is total: sections titled
// "CTEs", "Other" and "Result columns" come out as "Result columns", "CTEs", "Other".
bool sqlSectionOrder(const std::pair<qsizetype, OrderedJSON> &first, const std::pair<qsizetype, OrderedJSON> &second)
{
    const int firstRank = sqlSectionRank(stringMember(first.second, u"title"));
    const int secondRank = sqlSectionRank(stringMember(second.second, u"title"));
    return firstRank != secondRank ? firstRank < secondRank : first.first < second.first;
}

// For an outcome already at hand: with no prepared cards, reportFrom builds those of the later
// statements itself when ranges are given.
PasteReport sqlReportFromOutcome(const SQLInspectionOutcome &outcome, const QString &text, SQLDialect dialect,
                                 const QList<SQLStatementRange> *ranges)
{
    return reportFrom(outcome, text, dialect, ranges, nullptr);
}

namespace {

// Sets the order of the report: statement table, each statement's cards, cards as written, parser
// error, unread names, tables, columns and the formatted text. Prepared cards are moved from, so
// the caller must not use them afterwards.
PasteReport reportFrom(const SQLInspectionOutcome &outcome, const QString &text, SQLDialect dialect,
                       const QList<SQLStatementRange> *ranges, WrittenStatements *prepared)
{
    switch (outcome.kind) {
    case SQLInspectionOutcome::Kind::unavailable:
        return failureReport(text, u"SQL parser could not be loaded."_s);
    case SQLInspectionOutcome::Kind::unreadable:
        return failureReport(text, u"SQL parser could not analyze this input."_s);
    case SQLInspectionOutcome::Kind::result:
        break;
    }
    const OrderedJSON &result = outcome.result;
    const QString formatted = formattedSQL(result, text);
    const OrderedJSON::Elements tables = stringObjectList(result, u"tables");
    const OrderedJSON::Elements columns = stringObjectList(result, u"columns");
    const QString dialectText = stringMember(result, u"dialect").value_or(SQLDialects::title(dialect));
    const qint64 statements = integerMember(result, u"statements").value_or(0);
    const std::optional<QString> error = stringMember(result, u"error");
    const QString status = stringMember(result, u"status").value_or(u"Unsupported syntax"_s);
    const OrderedJSON::Elements details = objectList(result, u"details");

    PasteReport report;
    report.label = u"SQL"_s;
    report.tone = error ? PasteTone::warn : PasteTone::info;

    // Past the script's cards come the statements it was not sent, as written.
    WrittenStatements written;
    // The script numbers statements from 1, so its last index is also the zero-based position of
    // the next one: after statements 1 to 3, position 3 is the fourth. Prepared cards starting
    // elsewhere would repeat or skip statements, so they are made anew.
    if (ranges && !details.isEmpty()) {
        const qint64 lastIndex = integerMember(details.last(), u"index").value_or(0);
        if (prepared && prepared->from == lastIndex)
            written = std::move(*prepared);
        else if (lastIndex > 0)
            written = writtenStatements(text, *ranges, lastIndex);
    }
    QList<QStringList> &writtenRows = written.previewRows;
    QList<PasteSection> &writtenSections = written.sections;

    // Both kinds of rows count, so one parsed statement and one shown as written already get the
    // table. A lone statement does without it, as its cards say the same.
    if (details.size() + writtenRows.size() >= 2) {
        QList<QStringList> rows;
        rows.reserve(details.size() + writtenRows.size());
        for (const OrderedJSON &detail : details)
            rows.append(sqlStatementPreviewRow(detail));
        rows.append(std::move(writtenRows));
        PasteValueTable table({u"#"_s, u"Operation"_s, u"Target / source"_s, u"Preview"_s}, rows, QString());
        report.sections.append(PasteSection{u"Statements"_s, PasteSection::Table{std::move(table)}, std::nullopt, false, std::nullopt});
    }

    for (const OrderedJSON &detail : details) {
        const qint64 index = integerMember(detail, u"index").value_or(0);
        const QString action = stringMember(detail, u"action").value_or(u"SQL"_s);
        report.sections.append(headerSection(detail, index, action));
        std::vector<std::pair<qsizetype, OrderedJSON>> sections;
        const OrderedJSON::Elements objects = objectList(detail, u"sections");
        sections.reserve(objects.size());
        // The original position travels with each section, as sqlSectionOrder needs it to break
        // ties.
        for (qsizetype position = 0; position < objects.size(); ++position)
            sections.emplace_back(position, objects.at(position));
        std::stable_sort(sections.begin(), sections.end(), sqlSectionOrder);
        for (const auto &[position, section] : sections) {
            if (auto made = detailSection(section, index, text))
                report.sections.append(std::move(*made));
        }
    }
    report.sections.append(std::move(writtenSections));

    if (error) {
        PasteSection parser = rowsSection(u"Parser"_s, {PasteRow{u"Details"_s, *error, QString(), PasteTone::warn, PasteTone::dim,
                                                                 false, std::nullopt}});
        // Open only for unsupported syntax. As a missing status defaults to that text, an error
        // without a status is shown open too.
        parser.initiallyCollapsed = status != u"Unsupported syntax";
        report.sections.append(std::move(parser));
    }
    if (const qint64 namesLeft = integerMember(result, u"namesLeft").value_or(0); namesLeft > 0) {
        // The counts below would otherwise read as the whole paste's.
        const QString note = PasteFormat::counted(namesLeft, u"kind of statement", u"kinds of statements")
            + u" past the preview's reading limit were not read for names; the tables and columns cover the rest"_s;
        report.sections.append(rowsSection(u"Names"_s, {PasteRow{u"Not read"_s, note, QString(), PasteTone::warn,
                                                               PasteTone::dim, false, std::nullopt}}));
    }
    if (!tables.isEmpty())
        report.sections.append(entriesSection(u"Tables"_s, tables, PasteTone::info));
    if (!columns.isEmpty())
        report.sections.append(entriesSection(u"Columns"_s, columns, PasteTone::key));
    // Collapsed when statement cards exist, since they already show the SQL; with no details it is
    // the main content and stays open. Its copy text is the whole formatted result, including any
    // part kept as written.
    report.sections.append(textSection(u"Formatted SQL"_s, formatted, formatted, !details.isEmpty()));

    report.summary = dialectText + u" · "_s + PasteFormat::counted(statements, u"statement", u"statements") + u" · "_s
                     + PasteFormat::counted(tables.size(), u"table", u"tables") + u" · "_s
                     + PasteFormat::counted(columns.size(), u"column", u"columns");
    report.highlights = {PasteHighlight{u"Status"_s, status, error ? PasteTone::warn : PasteTone::ok},
                         PasteHighlight{u"Dialect"_s, dialectText, PasteTone::fg}};
    return report;
}

} // namespace

} // namespace WorkspaceFeature
