#include "Quillbox/QuillboxApp.h"

#include "HostPlatform/LargeBuffers.h"

#include <cstring>

int main(int argc, char **argv)
{
    HostPlatform::configureAllocator();
    if (argc == 2 && std::strcmp(argv[1], "--check-install") == 0)
        return Quillbox::checkInstall(argc, argv);
    return Quillbox::runApplication(argc, argv);
}
