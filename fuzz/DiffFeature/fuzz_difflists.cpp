// Compares two arbitrary texts (before and after the first NUL byte) into the diff screen's
// lists: the split sides stay aligned with the rows, and every highlight range lies inside
// its own line.

#include "DiffFeature/Tool/DiffPalette.h"
#include "DiffFeature/Tool/DiffResult.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkRanges(const NativeEditor::ComparisonCodeLine &line)
{
    if (!line.highlights)
        return;
    for (const auto &range : *line.highlights) {
        if (range.start < 0 || range.start > range.end || range.end > line.text.size())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace DiffFeature;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const QString a = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString b = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));

    const DiffResult result = DiffResult::make(a, b);
    if (result.left.lines.size() != result.snapshot.rows.size() || result.right.lines.size() != result.snapshot.rows.size())
        std::abort();
    for (qsizetype i = 0; i < result.left.lines.size(); ++i) {
        checkRanges(result.left.lines[i]);
        checkRanges(result.right.lines[i]);
    }
    for (const TextDiff::Line &line : result.snapshot.comparison.lines) {
        for (const TextRange &range : DiffPalette::unifiedHighlightRanges(result.snapshot, line)) {
            if (range.start < 0 || range.start > range.end || range.end > line.text.size())
                std::abort();
        }
    }
    if (result.counts.unchanged < 0)
        std::abort();
    return 0;
}
