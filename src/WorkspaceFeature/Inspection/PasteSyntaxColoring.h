#pragma once

#include "WorkspaceFeature/Inspection/PasteReport.h"
#include "WorkspaceFeature/Inspection/PasteStyledText.h"
#include "WorkspaceFeature/Inspection/PasteXML.h"

#include <QList>
#include <QString>

namespace WorkspaceFeature {

// Syntax colouring of report text in colour roles. Each never fails: a text over its
// length bound comes back without colours.
namespace PasteSyntaxColoring {

inline constexpr qsizetype jsonLimit = 200'000;
inline constexpr qsizetype sqlLimit = 20'000;
inline constexpr qsizetype xmlLimit = PasteXML::highlightLimit;

// Keys (and their colon), strings, numbers, literals; everything between in punct.
PasteStyledText json(const QString &text);
// Keywords, strings, numbers and comments.
PasteStyledText sql(const QString &text);
// Tags, attribute names and values, comments.
PasteStyledText xml(const QString &text);
// The lines' texts in order, each in its own tone; the last line's final line feed dropped.
PasteStyledText lines(const QList<PasteLine> &lines);

} // namespace PasteSyntaxColoring

} // namespace WorkspaceFeature
