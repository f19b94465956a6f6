#include "Engines/Paste/PasteFormat.h"
#include "Engines/Paste/PasteXML.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto report = PasteXML::report(text)) {
        // Text that starts like XML is either shown or refused with a place and a reason.
        if (report->label == u"XML") {
            if (report->sections.size() != 1 || !report->conversion)
                std::abort();
            // The conversion written from the tree is the value's ordered JSON.
            const auto converted = PasteXML::converted(text);
            if (!converted || *report->conversion != PasteFormat::orderedJSON(converted->value, converted->keyRanks))
                std::abort();
        } else if (report->label != u"XML · invalid" || !report->highlight(QStringLiteral("Line"))
                   || report->highlight(QStringLiteral("Reason"))->value.isEmpty()) {
            std::abort();
        }
    }
    const PasteStyledText styled = PasteXML::highlight(text);
    qsizetype end = 0;
    for (const PasteStyledText::Run &run : styled.runs) {
        if (run.start < end || run.length <= 0 || run.start + run.length > text.size())
            std::abort();
        end = run.start + run.length;
    }
    return 0;
}
