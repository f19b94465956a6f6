#include "HostPlatform/TextRecognition/TesseractThreads_p.h"

#include <omp.h>

namespace HostPlatform {

void useOneEngineThread()
{
    omp_set_num_threads(1);
    // Lets the runtime give a parallel part fewer threads than it asks for when the cores are busy.
    omp_set_dynamic(1);
}

} // namespace HostPlatform
