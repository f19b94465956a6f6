#include "Engines/Paste/OCRRepair.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

// The comparison across records, with the text's own unclosed values and, as flagged values,
// its words: every record stays on its line, so the number of lines never changes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QSet<QString> flagged(words.begin(), words.end());
    const auto result = OCRRepair::repairAcrossRecords(text, OCRRepair::unclosedQuoteValues(text), flagged);
    if (result.text.count(QLatin1Char('\n')) != text.count(QLatin1Char('\n')))
        std::abort();
    return 0;
}
