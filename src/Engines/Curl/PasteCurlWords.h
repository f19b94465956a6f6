#pragma once

#include <QString>
#include <QStringList>


namespace WorkspaceFeature {
struct PasteRow;
}

namespace WorkspaceFeature::PasteAnalyzer {

// A pasted command split into words as every curl reader splits it (CurlFeature::CurlWords):
// lenient, it never fails, and an unterminated quote runs to the end of the text.
QStringList curlWords(const QString &text);

// One row of the curl report's Flags section from a flag entry ("-k", "--max-time 10").
PasteRow curlFlagRow(const QString &flag);

} // namespace WorkspaceFeature::PasteAnalyzer
