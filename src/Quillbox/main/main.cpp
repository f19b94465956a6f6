/*
 * Turns the command line into one action and its exit status: help and version text go to stdout
 * with status 0, a refused command line goes to stderr with 2, and the install check and the
 * application return their own status.
 */
#include "Quillbox/QuillboxApp.h"
#include "Quillbox/QuillboxCommandLine.h"

#include "HostPlatform/LargeBuffers.h"

#include <cstdio>

int main(int argc, char **argv)
{
    HostPlatform::configureAllocator();
    QStringList arguments;
    // Starts at 1, past the program's own name.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    using Action = Quillbox::CommandLine::Reading::Action;
    const Quillbox::CommandLine::Reading reading = Quillbox::CommandLine::read(arguments);
    switch (reading.action) {
    case Action::help:
        std::fputs(qPrintable(Quillbox::CommandLine::helpText()), stdout);
        return 0;
    case Action::version:
        std::fputs(qPrintable(Quillbox::CommandLine::versionText()), stdout);
        return 0;
    case Action::refuse:
        std::fputs(qPrintable(reading.refusal), stderr);
        return 2;
    case Action::checkInstall:
        return Quillbox::checkInstall(argc, argv);
    case Action::run:
        break;
    }
    return Quillbox::runApplication(argc, argv);
}
