#include "Engines/Markdown/MarkdownDocument.h"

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
        // The styled spans lie inside the inline text, in order, and with the plain stretches
        // between them cover it exactly.
        qsizetype covered = 0;
        for (const MarkdownInlineText::Span &piece : block.inlineText.pieces()) {
            if (piece.start != covered || piece.length <= 0)
                std::abort();
            covered += piece.length;
        }
        if (covered != block.inlineText.text.size())
            std::abort();
    }
    (void)looksLikeMarkdown(text);
    (void)looksLikeCodeLines(text);
    return 0;
}
