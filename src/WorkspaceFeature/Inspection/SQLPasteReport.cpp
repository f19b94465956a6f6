/*
 * Guesses from regular expressions whether a paste opens like an SQL statement, and wraps such
 * text in a report. looksLikeSQL() cuts off leading blanks and comments first, then tests what is
 * left against the statement shapes. sqlPasteReport() works on its own: it runs none of these
 * checks and carries the whole input in one section.
 */
#include "WorkspaceFeature/Inspection/SQLPasteReport.h"

#include "WorkspaceFeature/Inspection/PasteFormat.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// The group may repeat zero times, so text without a lead-in gives an empty match at its start and
// loses nothing.
const QString &leadInPattern()
{
    static const QString pattern =
        uR"(\A(?:\s+|--[^\n]*(?:\n|$)|/\*[\s\S]*?\*/|#(?:standardSQL|legacySQL)[^\n]*(?:\n|$))*)"_s;
    return pattern;
}

// For the common verbs the opening word is not enough: UPDATE users SET matches, UPDATE THE DOCS
// does not, since no SET follows.
const QString &statementPattern()
{
    static const QString pattern =
        uR"(^(SELECT\s+(?:DISTINCT\s+|TOP\s+\d+\s+)?(?:\*|\d|'|[\s\S]*?\bFROM\b|[`"\[\w.]+\s*(?:,|\(|\bAS\b|$))|WITH\s+(RECURSIVE\s+)?[`\"\w]+\s*(\([^)]*\)\s*)?AS\s*\(|INSERT\s+(INTO|OVERWRITE|OR\s+(?:REPLACE|IGNORE)|IGNORE)\b|INSERT\s+[`"\w]+\s*(?:\([^)]*\))?\s+(VALUES|SELECT|DEFAULT)\b|REPLACE\s+INTO\b|UPDATE\s+[`"\[\w.]+\s+(?:(?:AS\s+)?\w+\s+)?SET\b|DELETE\s+FROM\b|MERGE\s+(INTO\s+)?\S|CREATE\s+(OR\s+REPLACE\s+)?(TEMP(ORARY)?\s+)?(TABLE|VIEW|SCHEMA|DATABASE|INDEX|FUNCTION|PROCEDURE)\b|(?:ALTER|DROP|TRUNCATE)\s+(TABLE|VIEW|SCHEMA|DATABASE|INDEX)\b|EXPLAIN\s+(?:ANALYZE\s+|VERBOSE\s+|QUERY\s+PLAN\s+|\([^)]*\)\s*)*(?:SELECT|INSERT|UPDATE|DELETE|WITH|MERGE)\b|DECLARE\s+@?\w+\s+(?:AS\s+)?(?:INT|INTEGER|BIGINT|SMALLINT|DECIMAL|NUMERIC|FLOAT|REAL|BIT|BOOL|BOOLEAN|CHAR|VARCHAR|NVARCHAR|TEXT|STRING|DATE|DATETIME|TIMESTAMP|INT64|FLOAT64|TABLE|CURSOR|CONSTANT|DEFAULT)\b|(?:BEGIN(?:\s+(?:TRANSACTION|TRAN|WORK))?|COMMIT(?:\s+(?:TRANSACTION|TRAN|WORK))?|ROLLBACK(?:\s+(?:TRANSACTION|TRAN|WORK))?|START\s+TRANSACTION)\s*(?:;|\n|$)))"_s;
    return pattern;
}

} // namespace

bool looksLikeSQL(QStringView text)
{
    QStringView rest = text;
    if (const auto leadIn = PasteFormat::regex(leadInPattern(), true)) {
        if (const auto match = leadIn->firstMatch(text))
            rest = text.mid(match->whole.end);
    }

    // One line of prose can fit a statement shape: SELECT A FILE FROM THE LIST. has its FROM and
    // is turned away here by the full stop.
    if (!rest.contains(u'\n') && (rest.endsWith(u'.') || rest.endsWith(u'!') || rest.endsWith(u'?')))
        return false;

    const auto statement = PasteFormat::regex(statementPattern(), true);
    return statement && statement->firstMatch(rest).has_value();
}

PasteReport sqlPasteReport(const QString &text, SQLDialect dialect)
{
    Q_UNUSED(dialect);
    PasteReport report;
    report.label = u"SQL"_s;
    report.tone = PasteTone::warn;
    report.summary = u"SQL parser could not be loaded."_s;
    report.sections.append(PasteSection{u"Input"_s, PasteSection::Text{text, true}, std::nullopt, false, std::nullopt});
    return report;
}

} // namespace WorkspaceFeature
