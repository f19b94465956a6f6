// Sections of an answer: every one has content, trimmed, under one of the six headings or
// none.

#include "HostPlatform/Text.h"
#include "WorkspaceFeature/InspectionAIButton/InspectionAISection.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The null QString stands for a section without a heading. QString compares null and empty as
    // equal, so an empty title is accepted as well.
    static const QSet<QString> titles{QString(), u"What happened"_qs, u"Likely cause"_qs, u"How to fix"_qs,
                                      u"Answer"_qs, u"Suggested code"_qs, u"Missing context"_qs};
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const WorkspaceFeature::InspectionAISection &section : WorkspaceFeature::inspectionAISections(text)) {
        // Comparing sizes is enough, because trimming only takes characters off the ends: an
        // unchanged length means nothing was removed.
        if (!titles.contains(section.title) || section.content.isEmpty()
            || HostPlatform::Text::trimmedWhitespaceAndNewlines(section.content).size() != section.content.size())
            std::abort();
    }
    return 0;
}
