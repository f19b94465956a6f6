#pragma once

#include "Engines/Paste/PasteReport.h"
#include "Engines/Paste/PasteStyledText.h"

#include "HostPlatform/JsonSerialization.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>

namespace WorkspaceFeature {

// XML for the paste inspection. Entities are never substituted, no DTD is loaded and
// nothing is fetched from the network.
namespace PasteXML {

// Where a document goes wrong and why, in the user's words.
struct Problem
{
    qint64 line = 1;
    qint64 column = 1; // in UTF-8 bytes
    QString message;

    bool operator==(const Problem &) const = default;
};

// Deeper nesting is refused before the parser sees the document.
inline constexpr int maximumDepth = 256;
// Larger documents are shown as pasted rather than pretty-printed.
inline constexpr qsizetype formattingLimit = 5'000'000;
// Longer texts are not coloured.
inline constexpr qsizetype highlightLimit = 20'000;

// The XML report, or none when the text does not start like XML (HTML documents are
// not XML here). Text that starts like XML always gives a report, "XML · invalid"
// with the line, column and reason when it cannot be shown.
std::optional<PasteReport> report(const QString &text);
// The title of the report's section saying its JSON conversion was left out: that
// conversion is larger than a paste may be.
QString conversionLeftOutTitle();

// One forward pass over the bytes for what preview refuses: entity declarations and
// nesting deeper than maximumDepth.
std::optional<Problem> precheck(QByteArrayView utf8);
// The parser's first error, worded by friendlyMessage where it has words for the code.
std::optional<Problem> parseProblem(QByteArrayView utf8);
// The message for a libxml2 parser error number, none for codes without one.
std::optional<QString> friendlyMessage(int code);

// The document as nested values: {root name: value}, an element being its "@"
// attributes, its child elements by name (repeated names as an array) and "#text", or
// its text alone. Key ranks follow the order keys were met. None when the document
// cannot be read or has no root.
struct Converted
{
    HostPlatform::JsonValue value;
    QHash<QString, int> keyRanks;
};
std::optional<Converted> converted(const QString &text);

// Tags, attributes, comments and declarations in colour roles, in one pass; texts
// over highlightLimit come back plain.
PasteStyledText highlight(const QString &text);

} // namespace PasteXML

} // namespace WorkspaceFeature
