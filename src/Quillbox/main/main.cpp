#include "Quillbox/QuillboxApp.h"

#include "HostPlatform/LargeBuffers.h"

int main(int argc, char **argv)
{
    HostPlatform::configureAllocator();
    return Quillbox::runApplication(argc, argv);
}
