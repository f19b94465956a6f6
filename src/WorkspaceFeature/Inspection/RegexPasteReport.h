#pragma once

#include "WorkspaceFeature/Inspection/PasteReport.h"
#include "WorkspaceFeature/Inspection/UtilityFailure.h"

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

// A single line of at most 4,000 UTF-8 bytes shaped like a regular expression.
bool looksLikeRegex(QStringView text);

// The "Regex" report: the pattern, its inline tester and its explanation. Fails with
// "Use up to 4 KB for a regular expression." or the compiler's message.
std::expected<PasteReport, UtilityFailure> regexPasteReport(const QString &text);

} // namespace WorkspaceFeature
