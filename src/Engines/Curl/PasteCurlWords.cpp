/*
 * Keeps only the text of each word CurlFeature::CurlWords::split() finds, in order, and drops the
 * source ranges.
 */
#include "Engines/Curl/PasteCurlWords.h"

#include "Engines/Curl/CurlWords.h"

namespace WorkspaceFeature::PasteAnalyzer {

QStringList curlWords(const QString &input)
{
    QStringList words;
    for (CurlFeature::CurlWord &word : CurlFeature::CurlWords::split(input))
        words.append(std::move(word.text));
    return words;
}

} // namespace WorkspaceFeature::PasteAnalyzer
