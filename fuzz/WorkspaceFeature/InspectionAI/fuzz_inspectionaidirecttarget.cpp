// The format a question asks for: always one of the table's targets, and the same one for
// the same question.

#include "Engines/AI/PasteDirect/InspectionAIDirect.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString question = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto target = WorkspaceFeature::InspectionAIDirect::conversionTarget(question);
    if (target && !WorkspaceFeature::InspectionAIDirect::targets().contains(*target))
        std::abort();
    if (target != WorkspaceFeature::InspectionAIDirect::conversionTarget(question))
        std::abort();
    return 0;
}
