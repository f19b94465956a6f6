#pragma once

#include "Engines/Paste/PasteReport.h"
#include "Engines/Text/UtilityFailure.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>
#include <optional>

namespace WorkspaceFeature {

// A strict reading of delimited text, with the delimiter the CSV tool guesses and the one
// record reader (QelCSVRecords): a header and rows of the same width, at least two of
// each, and no quote out of place. A final empty line ends the text; it is no record.
std::expected<QList<QStringList>, UtilityFailure> parseCSV(const QString &text);

// The table and its Markdown form.
std::expected<PasteReport, UtilityFailure> csvSections(const QString &text);
// The same for a caller that only asks whether the text is a table: the reading ends at the
// first fault it meets, wherever that is.
std::optional<PasteReport> csvSectionsIfTable(const QString &text);
// Whether the text reads as such a table with this delimiter, whatever its first record holds.
bool isCSVTable(QStringView text, QChar delimiter);
// Whether the text is a comma- or tab-separated table whose rows differ in width, as the CSV
// tool reads it: a header of two names or more, two rows or more, each of two cells or more
// and no quote out of place, and no field led by a blank, as prose after a comma is.
bool isRaggedCSVTable(QStringView text, QChar delimiter);
// Such a table as the card shows it, of one width: short rows padded with empty cells, and
// the values past the header under the CSV tool's names for them ("column4"). None for any
// other text.
std::optional<PasteReport> raggedCSVSections(const QString &text);
// Whether the first lines of a text already show that it is no table: a reading from the
// start meets a fault there, or the header has one cell. It reads a few thousand characters
// at most, however long the text.
bool csvHeadRulesOut(QStringView text);

QString markdownTableRow(const QStringList &cells);
// The delimiter the CSV tool's guess finds, the one the card reads with.
QChar csvDelimiter(QStringView text);
std::expected<void, UtilityFailure> validateCSVShape(const QList<QStringList> &rows);

} // namespace WorkspaceFeature
