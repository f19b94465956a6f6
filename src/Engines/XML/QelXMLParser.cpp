/*
 * Runs libxml2's global initialisation once per process, whichever thread asks first.
 */
#include "Engines/XML/QelXMLParser.h"

#include <mutex>

namespace DesktopWorkspace::QelXMLParser {

void initialise()
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
}

} // namespace DesktopWorkspace::QelXMLParser
