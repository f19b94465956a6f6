// The PEM splitter with the DER reader and the block summaries: any text gives blocks or one
// failure with its texts, never a crash; a private block never carries a rendered value.

#include "Engines/Security/QelPEMInspector.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
namespace P = QelPEMInspector;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto blocks = P::parse(text);
    if (!blocks) {
        if (blocks.error().title.isEmpty() || blocks.error().detail.isEmpty() || blocks.error().status.isEmpty())
            std::abort();
        return 0;
    }
    if (blocks->isEmpty() || blocks->size() > P::maxBlocks)
        std::abort();
    for (const P::Block &block : *blocks) {
        if (block.nodeCount > P::maxNodes)
            std::abort();
        const bool hidden = block.label.contains(u"PRIVATE");
        for (const P::Node *node : P::visibleRows(block.root, {})) {
            if (node->depth > P::maxDepth || node->offset + node->length > block.der.size())
                std::abort();
            if (hidden && node->value && node->tag != 0x01 && node->tag != 0x06)
                std::abort();
        }
        if (P::summary(block).title.isEmpty())
            std::abort();
    }
    return 0;
}
