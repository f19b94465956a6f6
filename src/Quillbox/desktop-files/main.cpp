// Writes an installed Quillbox's desktop entry and icons: quillbox-desktop-files DATA PROGRAM
// puts them under DATA (the prefix's share folder), the entry starting PROGRAM. Run by the
// install step; the program itself writes the same files for the user when it starts.

#include "DesignSystem/QuillboxIconArtwork.h"
#include "HostPlatform/DesktopEntry.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillbox-desktop-files DATA PROGRAM\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const HostPlatform::DesktopEntry entry(QString::fromLocal8Bit(argv[1]), HostPlatform::DesktopEntry::applicationIdentifier(),
                                           QString::fromLocal8Bit(argv[2]), QStringLiteral("Quillbox"));
    if (const auto written = entry.write(DesignSystem::QuillboxIconArtwork::desktopIcons()); !written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.error()));
        return 1;
    }
    return 0;
}
