// Blocks of an AI answer: no block is empty, prose is trimmed, code holds no leading or
// trailing line feed, and every language word is a fence language.

#include "HostPlatform/Text.h"
#include "WorkspaceFeature/AIMarkdownView/AIMarkdownView.h"

#include <cstdint>
#include <cstdlib>

using WorkspaceFeature::AIMarkdownView;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const AIMarkdownView::Block &block : AIMarkdownView::blocks(text)) {
        if (HostPlatform::Text::trimmedWhitespace(block.text).isEmpty())
            std::abort();
        if (block.kind == AIMarkdownView::Block::Kind::prose
            && HostPlatform::Text::trimmedWhitespaceAndNewlines(block.text).size() != block.text.size())
            std::abort();
        if (block.kind == AIMarkdownView::Block::Kind::code
            && (block.text.startsWith(u'\n') || block.text.endsWith(u'\n')))
            std::abort();
        if (!block.language.isEmpty() && AIMarkdownView::fenceLanguage(block.language) != block.language)
            std::abort();
    }
    AIMarkdownView::styledProse(text);
    return 0;
}
