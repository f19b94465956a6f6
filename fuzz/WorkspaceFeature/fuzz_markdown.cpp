#include "Engines/Inspection/MarkdownDocument.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const MarkdownDocument document(text);
    if (document.source != text)
        std::abort();
    for (qsizetype i = 0; i < document.blocks.size(); ++i) {
        const MarkdownDocument::Block &block = document.blocks[i];
        if (block.id != i)
            std::abort();
        // The styled runs cover the inline text exactly, in order.
        qsizetype covered = 0;
        for (const MarkdownInline::Run &run : block.inlineText.runs) {
            if (run.start != covered || run.length <= 0)
                std::abort();
            covered += run.length;
        }
        if (covered != block.inlineText.text.size())
            std::abort();
    }
    (void)looksLikeMarkdown(text);
    (void)looksLikeCodeLines(text);
    return 0;
}
