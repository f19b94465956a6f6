#include "Engines/Paste/PasteCodeDocument.h"
#include "Engines/Paste/PasteSearch.h"
#include "Engines/Paste/PasteSyntaxColoring.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

namespace {

// Every character kept, in order, under runs that tile the text.
void checkTiled(const PasteStyledText &styled, const QString &text)
{
    if (styled.text != text)
        std::abort();
    qsizetype covered = 0;
    for (const PasteStyledText::Run &run : styled.runs) {
        if (run.start != covered || run.length <= 0)
            std::abort();
        covered += run.length;
    }
    if (!styled.runs.isEmpty() && covered != text.size())
        std::abort();
}

} // namespace

// The first byte splits the input into a query and a text; both colourings and the caseless
// searches run over the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t split = qMin<size_t>(data[0] % 8, size - 1);
    const QString query = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(split));
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1 + split), qsizetype(size - 1 - split));
    checkTiled(PasteSyntaxColoring::highlightJSON(text), text);
    checkTiled(PasteSyntaxColoring::highlightSQL(text), text);
    const auto ranges = PasteCodeDocument::caselessOccurrences(text, query, 10'000);
    qsizetype end = 0;
    for (const auto &range : ranges) {
        if (range.start < end || range.length <= 0 || range.start + range.length > text.size())
            std::abort();
        end = range.start + range.length;
    }
    if (PasteSearch::matchesText(text, query) != !ranges.isEmpty())
        std::abort();
    if (const auto settled = asciiCaseInsensitiveContains(text, query); settled && *settled != !ranges.isEmpty())
        std::abort();
    return 0;
}
