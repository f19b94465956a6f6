#pragma once

#include "Engines/Paste/PasteReport.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace WorkspaceFeature {

// One statement of an SQL report: its header section ("3 · DELETE", rows of the script's
// label/value pairs) and the sections titled after it ("3 · Formatted statement").
struct SQLVisualStatement
{
    int id = 0;                    // the statement's index, from its header title
    QString action;                // the header title after " · "
    QList<PasteRow> metadata;      // the header section's rows
    QList<PasteSection> sections;  // every other section titled "<id> · …", in report order

    // The statements of a report, in report order.
    static QList<SQLVisualStatement> fromReport(const PasteReport &report);
    // A statement for a header section; none for a section that is no statement header.
    static std::optional<SQLVisualStatement> fromHeader(const PasteSection &header, const PasteReport &report);

    // The main block's section, or none.
    std::optional<PasteSection> primarySection() const;
    // What the card's copy button copies: the formatted statement, else the main block.
    QString copyText() const;
    // "Target / source", none when missing, empty or "No table".
    std::optional<QString> target() const;
    // Whether the script analysed this statement only in part.
    bool isPartlyAnalysed() const;

    bool operator==(const SQLVisualStatement &) const = default;
};

// The colour family of a statement kind: reading, adding, changing, removing, schema, other.
enum class SQLActionRole { read, add, change, remove, schema, other };

// The sections the paste card lists for an SQL report: each statement's main block, or
// the "Formatted SQL" section when no statement has one.
QList<PasteSection> sqlPresentedSections(const PasteReport &report);
// INSERT and REPLACE: their "Rows to insert" table when it has rows; otherwise the first
// section ending in "Formatted statement".
std::optional<PasteSection> sqlPrimarySection(const QString &action, const QList<PasteSection> &sections);
// The first section whose title contains `text` and whose content is a table.
std::optional<std::pair<PasteSection, PasteValueTable>> sqlTableSection(const QString &text, const QList<PasteSection> &sections);
std::optional<QString> sqlMetadataValue(const QString &label, const QList<PasteRow> &metadata);
// The warning of a statement that changes or removes data wholesale; actions compare exactly.
std::optional<QString> sqlRiskWarning(const QString &action, const QList<PasteRow> &metadata);
SQLActionRole sqlActionRole(const QString &action);

} // namespace WorkspaceFeature
