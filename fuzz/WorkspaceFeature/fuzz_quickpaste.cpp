// The Quick Paste readers of stored settings, on arbitrary text: the shortcut's stored
// form and the panel's saved point, with the frame placed from that point. The first byte
// picks the reader.

#include "WorkspaceFeature/QuickPaste/QuickPastePlacement.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteShortcut.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        const std::optional<QuickPasteShortcut> shortcut = QuickPasteShortcut::fromRawValue(text);
        if (!shortcut)
            return 0;
        // What was read is stored in a form that reads back as itself.
        const std::optional<QuickPasteShortcut> again = QuickPasteShortcut::fromRawValue(shortcut->rawValue);
        if (!again || again->keyCode != shortcut->keyCode || again->modifiers != shortcut->modifiers)
            std::abort();
        if (shortcut->keyCode && (shortcut->modifiers & QuickPasteShortcut::required) == 0)
            std::abort();
        if (shortcut->displayText().isEmpty())
            std::abort();
        (void)shortcut->chord();
        return 0;
    }
    const QPointF point = QuickPastePlacement::pointFrom(text);
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        std::abort();
    const QRect visible(0, 25, 1440, 875);
    const QRect frame = QuickPastePlacement::panelFrame(point, visible);
    // The panel keeps its size and stays within reach of the screen.
    if (frame.width() != QuickPastePlacement::panelWidth || frame.height() != QuickPastePlacement::largestHeight)
        std::abort();
    if (frame.left() < visible.left() - QuickPastePlacement::margin
        || frame.top() < visible.top() - QuickPastePlacement::margin
        || frame.top() > visible.top() + visible.height() - QuickPastePlacement::lowestTop)
        std::abort();
    return 0;
}
