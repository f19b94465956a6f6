#pragma once

#include "Engines/Paste/PasteReport.h"
#include "Engines/Paste/PasteStyledText.h"
#include "Engines/Paste/PasteXML.h"

#include <QList>
#include <QString>

namespace WorkspaceFeature {

// Syntax colouring of report text in colour roles, one line at a time. Each never fails and
// keeps every character of its input in order: a text over its length bound comes back
// without colours.
//
// The JSON and SQL tokenisers are hand-written scanners that give exactly the tokens of the
// card's token patterns (in the comments below) in time linear in the line's length; a
// backtracking search of those patterns restarts at every quote of an unclosed string or at
// every "/*" of an unclosed comment and runs to the line's end from each.
namespace PasteSyntaxColoring {

inline constexpr qsizetype jsonLimit = 200'000;
inline constexpr qsizetype sqlLimit = 20'000;
inline constexpr qsizetype xmlLimit = PasteXML::highlightLimit;

// ("(?:\\u[a-fA-F0-9]{4}|\\[^u]|[^\\"])*")(\s*:)?|\b(true|false)\b|\bnull\b|-?\d+(?:\.\d+)?(?:[eE][+\-]?\d+)?
// A string followed by a colon is a key (its colon and the space before it punctuation);
// everything between tokens is punctuation.
PasteStyledText highlightJSON(const QString &text);
// (--.*$|/\*.*?\*/)|('(?:''|[^'])*'?)|(`[^`]*`?|"[^"]*"?)|\b(\d+(?:\.\d+)?)\b|\b([A-Za-z_][A-Za-z0-9_]*)\b(\s*\()?
// Comments dim, strings, numbers, keywords in the key colour, a word directly called as a
// function in the warning colour; quoted identifiers and the rest in the ordinary ink.
PasteStyledText highlightSQL(const QString &text);
// Tags, attribute names and values, comments.
PasteStyledText xml(const QString &text);
// The lines' texts in order, each in its own tone; the last line's final line feed dropped.
PasteStyledText attributedPasteLines(const QList<PasteLine> &lines);

// The SQL keywords, upper-case.
bool isSQLKeyword(QStringView upperCaseWord);

} // namespace PasteSyntaxColoring

} // namespace WorkspaceFeature
