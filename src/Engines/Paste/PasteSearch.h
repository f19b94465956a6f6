#pragma once

#include "Engines/Paste/PasteReport.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace WorkspaceFeature {

class PasteCodeDocument;

// Whether `needle` occurs in `haystack` ignoring ASCII letter case, when ASCII alone can tell:
// absent (undecided) as soon as a non-ASCII unit takes part, so that the caller asks the full
// caseless search instead. An empty needle is not contained.
std::optional<bool> asciiCaseInsensitiveContains(QStringView haystack, QStringView needle);

// The search over the card's result: which sections hold a query, narrowed to what matches,
// and the matches in display order with the anchor each view gives its matching entry.
// Queries arrive trimmed; an empty one matches nothing and narrows nothing.
namespace PasteSearch {

struct Match
{
    QString anchor;  // the section title, then "#row", "#log" or "#line" and a number, or the title alone
    QString section; // the title of the section holding the match
    std::optional<qsizetype> occurrence; // for text shown as code: the occurrence's number in that text
    bool operator==(const Match &) const = default;
};

// The match test of cells, rows, log entries, Markdown blocks and colour texts.
bool matchesText(QStringView text, QStringView query);

// The section as shown under the query, with its number of matches; nothing when nothing in it
// matches (sections of endpoints always stay, with 0).
std::optional<std::pair<PasteSection, qsizetype>> filter(const PasteSection &section, const QString &query);
// The matches of sections already narrowed by filter().
QList<Match> matches(const QList<PasteSection> &sections, const QString &query);
// The matches of one text shown as code, one per occurrence.
QList<Match> lineMatches(const PasteCodeDocument &document, const QString &title, const QString &query);

} // namespace PasteSearch

} // namespace WorkspaceFeature
