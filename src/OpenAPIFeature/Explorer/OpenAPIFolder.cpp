/*
 * Sums the endpoints of a folder's accepted files; skipped files add nothing, and no files give
 * zero.
 */
#include "OpenAPIFeature/Explorer/OpenAPIFolder.h"

namespace OpenAPIFeature {

qsizetype OpenAPIFolder::endpointCount() const
{
    qsizetype count = 0;
    for (const File &file : files)
        count += file.spec.endpoints.size();
    return count;
}

} // namespace OpenAPIFeature
