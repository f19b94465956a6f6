#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace WorkspaceFeature {
struct PasteRow;
}

namespace WorkspaceFeature::PasteAnalyzer {

// A pasted command split into words as a POSIX shell would for the common cases:
// quotes, backslashes, $'...' escapes and line continuations. Lenient: it never fails,
// and an unterminated quote runs to the end of the text.
QStringList curlWords(const QString &text);

// The character written as `count` (2, 4 or 8) hexadecimal digits after the escape
// letter at `position`; on success `position` moves past the digits.
std::optional<QString> hexEscapeScalar(int count, qsizetype &position, const QList<QStringView> &characters);

// One row of the curl report's Flags section from a flag entry ("-k", "--max-time 10").
PasteRow curlFlagRow(const QString &flag);
// One header line of the fetch() snippet: four spaces, name and value as JSON strings.
QString fetchHeaderLine(const QString &name, const QString &value);

} // namespace WorkspaceFeature::PasteAnalyzer
