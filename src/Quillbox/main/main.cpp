#include "Quillbox/QuillboxApp.h"

int main(int argc, char **argv)
{
    return Quillbox::runApplication(argc, argv);
}
