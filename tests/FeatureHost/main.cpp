// A test-only window that shows one feature screen per run, as a host would:
//   feature-host --screen json|logs|... [--appearance light|dark] [--probe-stalls] [file...]
// With --probe-stalls it prints every main-thread stall over 16 ms as it ends, and the longest
// one when the window closes.

#include "FeatureHostWindow.h"
#include "StallProbe.h"

#include "DesignSystem/CraftelAppearance.h"
#include "FilePlatform/SystemClipboardService.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

// The checks below return 2 for an unknown screen, an unknown appearance or an unreadable file,
// all before a window opens.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillbox-feature-host"));

    QCommandLineParser parser;
    parser.addHelpOption();
    // The screens register during static initialisation, before main runs, so the help text can
    // already list their names.
    const QCommandLineOption screenOption(QStringLiteral("screen"),
                                          QStringLiteral("The screen: %1.").arg(FeatureHost::screenNames().join(u", ")),
                                          QStringLiteral("name"));
    const QCommandLineOption appearanceOption(QStringLiteral("appearance"), QStringLiteral("light or dark."),
                                              QStringLiteral("appearance"), QStringLiteral("light"));
    const QCommandLineOption probeOption(QStringLiteral("probe-stalls"),
                                         QStringLiteral("Print the longest main-thread stall on exit."));
    parser.addOptions({screenOption, appearanceOption, probeOption});
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Input files, read as UTF-8."));
    parser.process(app);

    QTextStream err(stderr);
    const auto factory = FeatureHost::screenFactory(parser.value(screenOption));
    if (!factory) {
        err << "unknown screen; one of: " << FeatureHost::screenNames().join(u", ") << '\n';
        return 2;
    }
    const QString appearance = parser.value(appearanceOption);
    if (appearance != u"light" && appearance != u"dark") {
        err << "--appearance is light or dark\n";
        return 2;
    }
    // Set before the factory runs, so the view is built with the chosen appearance in place.
    DesignSystem::CraftelAppearance::instance().setChoice(appearance == u"dark"
                                                              ? DesignSystem::CraftelAppearanceChoice::dark
                                                              : DesignSystem::CraftelAppearanceChoice::light);

    FeatureHost::ScreenRequest request;
    // Declared before the window and so destroyed after it: screens keep using this clipboard
    // until their view is gone.
    FilePlatform::SystemClipboardService clipboard;
    request.clipboard = &clipboard;
    // Screens take their inputs by position, so the order must match the command line. An
    // unreadable file ends the run instead of moving later files up one place.
    for (const QString &path : parser.positionalArguments()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "cannot read " << path << '\n';
            return 2;
        }
        request.inputs.append(QString::fromUtf8(file.readAll()));
    }

    FeatureHost::StallProbe probe;
    // The factory needs the finished request, because screens read the inputs and the clipboard in
    // their constructors.
    FeatureHost::FeatureHostWindow window(factory(request));
    window.show();
    // Starting here leaves the building of the screen out of the figures, but the time until the
    // loop delivers its first tick counts as the first gap.
    if (parser.isSet(probeOption))
        probe.start();
    const int status = app.exec();
    if (parser.isSet(probeOption))
        QTextStream(stdout) << "longest main-thread stall: " << probe.longestStallMs() << " ms; over 16 ms: "
                            << probe.stallsOver16Ms() << '\n';
    return status;
}
