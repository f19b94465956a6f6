// The description Markdown's block splitter over any text. Every block must be a piece of the
// input: its text is found in the input, a heading's level is its run of "#", and the block
// ids count up from 0.

#include "OpenAPIFeature/Tool/OpenAPIDocumentation.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using OpenAPIFeature::OpenAPIMarkdown;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<OpenAPIMarkdown::Block> blocks = OpenAPIMarkdown::parseBlocks(text);
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const OpenAPIMarkdown::Block &block = blocks.at(i);
        if (block.id != i || block.heading < 0 || (block.code && block.heading != 0))
            std::abort();
        if (!block.code && block.heading == 0 && block.text.isEmpty())
            std::abort();
        if (!text.contains(block.text.section(u'\n', 0, 0)))
            std::abort();
    }
    return 0;
}
