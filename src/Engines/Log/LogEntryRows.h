#pragma once

#include "Engines/Log/LogSummaryRow.h"
#include "Engines/Log/QelLogLine.h"

#include "HostPlatform/JsonSerialization.h"

#include <QList>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace LogFeature {

// The log engine's entries as the paste report's summary rows, condensed as
// LogSummaryRow::condense condenses rows, in condensingPieces(entries.size()) pieces, with
// the time the Log Viewer shows (empty for an entry without one): each entry's fields are its time, level, method, message, status and duration in column
// order, then its request texts and other fields, with the stack trace its text holds. A
// JSON line the engine could only take as text is read once more from its repaired
// writing, and its summary marked repaired. `text` is the log the entries were read from,
// whose buffer the summaries share.
// `done(piece)` is called on the piece's thread after its last summary is taken.
void condenseEntries(const QString &text, const QList<DesktopWorkspace::QelLogLine> &entries,
                     LogSummaryRow::Content content, const LogSummaryRow::Taker &take,
                     const std::function<void(qsizetype piece)> &done = {});

// The JSON export of the entries (LogParser::exportJSON of their rows) from their summary
// rows, which hold every field (not Content::columns): each piece of condenseEntries is
// measured on its thread as soon as its summaries lie where they stay, and the text is
// written once all are.
class EntryExport
{
public:
    // `text`: the log the entries were read from.
    EntryExport(const QString &text, qsizetype count);
    ~EntryExport();
    EntryExport(const EntryExport &) = delete;
    EntryExport &operator=(const EntryExport &) = delete;

    // The piece's summaries are rows[i] for its entries[i]; they must stay where they are
    // until write() returns.
    void measure(qsizetype piece, const LogSummaryRow *rows, const DesktopWorkspace::QelLogLine *entries);
    std::expected<std::optional<QString>, HostPlatform::JsonError> write();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace LogFeature
