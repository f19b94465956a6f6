/*
 * Regroups the flat list of titled sections in a paste report into one value per SQL statement,
 * then answers what a card shows for it. Sections are tied together by title alone: the number
 * before the first " · " joins a header such as "3 · DELETE" to "3 · Formatted statement". The
 * header's rows become the metadata that the target, analysis and risk lookups read by label. The
 * choice of main block falls from the insert table to the formatted statement to nothing.
 * Statements hold copies of their sections, so they can outlive the report.
 */
#include "Engines/Paste/SQLVisualStatement.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

const QString separator = u" · "_s;

const PasteSection *firstFormattedStatement(const QList<PasteSection> &sections)
{
    for (const PasteSection &section : sections) {
        if (section.title.endsWith(u"Formatted statement"))
            return &section;
    }
    return nullptr;
}

// The statement of a header section, without its sections yet.
std::optional<SQLVisualStatement> headerOnly(const PasteSection &header)
{
    const QStringList parts = header.title.split(separator);
    // Exactly two parts: "3 · DELETE" passes, while "Formatted SQL" (one part) and "3 · a · b"
    // (three) are no headers.
    if (parts.size() != 2)
        return std::nullopt;
    bool ok = false;
    const int id = parts.first().toInt(&ok);
    if (!ok)
        return std::nullopt;
    const auto *rows = std::get_if<PasteSection::Rows>(&header.content);
    // The Operation row is what tells a header from another section of the same number that also
    // holds rows.
    if (!rows || !sqlMetadataValue(u"Operation"_s, rows->rows))
        return std::nullopt;
    return SQLVisualStatement{id, parts.at(1), rows->rows, {}};
}

} // namespace

QList<SQLVisualStatement> SQLVisualStatement::fromReport(const PasteReport &report)
{
    // A dump has thousands of statements: the sections are grouped by the text before
    // their first " · " once, rather than searched again for every header.
    QHash<QStringView, QList<qsizetype>> byPrefix;
    for (qsizetype i = 0; i < report.sections.size(); ++i) {
        const QString &title = report.sections.at(i).title;
        // The keys are views into the report's own titles, which stay in place while this function
        // runs. Titles with no separator belong to no statement and are left out.
        if (const qsizetype end = title.indexOf(separator); end >= 0)
            byPrefix[QStringView(title).first(end)].append(i);
    }
    QList<SQLVisualStatement> statements;
    for (const PasteSection &section : report.sections) {
        auto statement = headerOnly(section);
        if (!statement)
            continue;
        const QString prefix = QString::number(statement->id);
        for (qsizetype i : byPrefix.value(prefix)) {
            if (report.sections.at(i).title != section.title)
                statement->sections.append(report.sections.at(i));
        }
        statements.append(std::move(*statement));
    }
    return statements;
}

std::optional<SQLVisualStatement> SQLVisualStatement::fromHeader(const PasteSection &header, const PasteReport &report)
{
    auto statement = headerOnly(header);
    if (!statement)
        return std::nullopt;
    // The separator is part of the prefix, so that statement 1 does not take the sections of
    // statement 12.
    const QString prefix = QString::number(statement->id) + separator;
    for (const PasteSection &section : report.sections) {
        if (section.title.startsWith(prefix) && section.title != header.title)
            statement->sections.append(section);
    }
    return statement;
}

std::optional<PasteSection> SQLVisualStatement::primarySection() const
{
    return sqlPrimarySection(action, sections);
}

QString SQLVisualStatement::copyText() const
{
    // Asked first because for an INSERT the main block may be the rows table, and this copies the
    // SQL instead.
    if (const PasteSection *formatted = firstFormattedStatement(sections))
        return formatted->resolvedCopyText();
    const auto primary = primarySection();
    return primary ? primary->resolvedCopyText() : QString();
}

std::optional<QString> SQLVisualStatement::target() const
{
    const auto value = sqlMetadataValue(u"Target / source"_s, metadata);
    return value && !value->isEmpty() && *value != u"No table" ? value : std::nullopt;
}

bool SQLVisualStatement::isPartlyAnalysed() const
{
    const auto analysis = sqlMetadataValue(u"Analysis"_s, metadata);
    // Compared by opening words, so more text may follow them; a statement with no Analysis row
    // does not count as partly analysed.
    return analysis && (analysis->startsWith(u"Partial") || analysis->startsWith(u"Detailed preview"));
}

QList<PasteSection> sqlPresentedSections(const PasteReport &report)
{
    QList<PasteSection> presented;
    for (const SQLVisualStatement &statement : SQLVisualStatement::fromReport(report)) {
        if (auto primary = statement.primarySection())
            presented.append(std::move(*primary));
    }
    // One statement with a main block is enough to drop the fallback; statements without one are
    // then not listed.
    if (!presented.isEmpty())
        return presented;
    for (const PasteSection &section : report.sections) {
        if (section.title == u"Formatted SQL")
            presented.append(section);
    }
    return presented;
}

std::optional<PasteSection> sqlPrimarySection(const QString &action, const QList<PasteSection> &sections)
{
    if (action == u"INSERT" || action == u"REPLACE") {
        if (const auto rows = sqlTableSection(u"Rows to insert"_s, sections); rows && !rows->second.rows.isEmpty())
            return rows->first;
    }
    if (const PasteSection *formatted = firstFormattedStatement(sections))
        return *formatted;
    return std::nullopt;
}

std::optional<std::pair<PasteSection, PasteValueTable>> sqlTableSection(const QString &text, const QList<PasteSection> &sections)
{
    for (const PasteSection &section : sections) {
        // Contains, not equals, because a title may carry the statement number first, as in "2 ·
        // Rows to insert".
        if (!section.title.contains(text))
            continue;
        if (const auto *table = std::get_if<PasteSection::Table>(&section.content))
            return std::pair(section, table->table);
    }
    return std::nullopt;
}

std::optional<QString> sqlMetadataValue(const QString &label, const QList<PasteRow> &metadata)
{
    for (const PasteRow &row : metadata) {
        // The first row with the label wins, and an empty value is still returned as a value, not
        // as a missing one.
        if (row.key == label)
            return row.value;
    }
    return std::nullopt;
}

std::optional<QString> sqlRiskWarning(const QString &action, const QList<PasteRow> &metadata)
{
    // Only the presence of the row counts, whatever its value: a DELETE with a WHERE row gives no
    // warning, one without it warns of every row.
    const bool hasWhere = sqlMetadataValue(u"WHERE"_s, metadata).has_value();
    if (action == u"DELETE")
        return hasWhere ? std::nullopt : std::optional(u"No WHERE — every row is deleted"_s);
    if (action == u"UPDATE")
        return hasWhere ? std::nullopt : std::optional(u"No WHERE — every row is changed"_s);
    if (action == u"TRUNCATE")
        return u"Removes all rows"_s;
    if (action == u"DROP") {
        const auto target = sqlMetadataValue(u"Target / source"_s, metadata);
        const bool named = target && !target->isEmpty() && *target != u"No table";
        return u"Permanently removes "_s + (named ? *target : u"this object"_s);
    }
    return std::nullopt;
}

// Matching is exact, so "delete" in lower case, like an empty action, comes out as other.
SQLActionRole sqlActionRole(const QString &action)
{
    if (action == u"SELECT" || action == u"WITH")
        return SQLActionRole::read;
    if (action == u"INSERT" || action == u"REPLACE" || action == u"MERGE")
        return SQLActionRole::add;
    if (action == u"UPDATE")
        return SQLActionRole::change;
    if (action == u"DELETE" || action == u"TRUNCATE" || action == u"DROP")
        return SQLActionRole::remove;
    if (action == u"CREATE" || action == u"ALTER")
        return SQLActionRole::schema;
    return SQLActionRole::other;
}

} // namespace WorkspaceFeature
