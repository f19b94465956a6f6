#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace DesktopWorkspace {

// Where a reader stopped in a text, and why.
struct QelSourceError
{
    int line = 1;               // from 1
    std::optional<int> column;  // from 1; none when the reader gave none
    QString message;

    // "Line 3" or "Line 3, column 14".
    QString positionText() const;
    // The line and column of a reader message that ends "(line L column C)"; the JSON
    // reader's " in JSON at position N (line L column C)" is cut from the message.
    static std::optional<QelSourceError> fromReaderMessage(const QString &message);

    friend bool operator==(const QelSourceError &, const QelSourceError &) = default;
};

// "Line 4" for one distinct line, else "Lines " and the first six distinct lines in ascending
// order joined by ", ", then ", …" when there are more; none for no lines.
std::optional<QString> formatLineList(QList<int> lines);

// Line `line` (from 1) of the text split at line feeds, a carriage return before the feed
// kept; empty outside the text.
QString lineText(QStringView text, int line);

} // namespace DesktopWorkspace
