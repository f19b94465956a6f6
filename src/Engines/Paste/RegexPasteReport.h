#pragma once

#include "Engines/Paste/PasteReport.h"
#include "Engines/Regex/RegexEvaluation.h"
#include "Engines/Text/UtilityFailure.h"

#include <QString>
#include <QStringView>

#include <expected>

namespace WorkspaceFeature {

struct RegexLiteral
{
    QString pattern;
    QString flags; // letters among g, i, m, s; empty when the text is no /literal/
};

// A /pattern/flags literal taken apart; any other text is all pattern.
RegexLiteral splitRegexLiteral(const QString &text);

// A request for the literal's pattern: i, m and s set the options, g changes nothing (the
// testers list every match up to their limit). Text and replacement are empty.
RegexRequest regexRequestForLiteral(const QString &pattern, const QString &flags);

// A single line of at most 4,000 UTF-8 bytes shaped like a regular expression.
bool looksLikeRegex(QStringView text);

// An ICU pattern cut into tokens of whole characters, each with its meaning, in pattern
// order and without gaps. Never fails.
QList<PasteRow> explainRegex(const QString &pattern);

// The "Regex" report: the pattern, its inline tester and its explanation. Fails with
// "Use up to 4 KB for a regular expression." or the compiler's message.
std::expected<PasteReport, UtilityFailure> regexPasteReport(const QString &text);

} // namespace WorkspaceFeature
