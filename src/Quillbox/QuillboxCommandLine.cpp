/*
 * Sorts the arguments into one action without carrying it out, and supplies the texts for help and
 * version. `read` walks the list from left to right: help, version and an unknown option end the
 * walk at once, while the other options let it go on. File names and the quick-paste options are
 * passed over and leave no trace in the result.
 */
#include "Quillbox/QuillboxCommandLine.h"

#include "HostPlatform/AppProperties.h"

#include <QStringView>

#include <algorithm>

namespace Quillbox::CommandLine {

namespace {

// The toolkit's start-up options, which its application object reads and takes out of the
// arguments; those that name a value take the next argument unless written "-name=value".
constexpr QStringView toolkitOptionsWithValue[] = {
    u"platform", u"platformpluginpath", u"platformtheme", u"plugin", u"qwindowgeometry", u"qwindowicon",
    u"qwindowtitle", u"session", u"style", u"stylesheet", u"display", u"geometry", u"name", u"title",
};
constexpr QStringView toolkitFlags[] = {u"reverse", u"widgetcount", u"nograb", u"dograb", u"sync", u"testability"};

bool isOneOf(QStringView word, const auto &list)
{
    return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

// The option's word without its dashes and any "=value".
QStringView optionWord(QStringView argument)
{
    // The argument must start with a dash. "--style=fusion" and "-style" both give "style"; a lone
    // "-" gives an empty word, which matches no list and ends up refused. The result is a view
    // into the argument and must not outlive it.
    QStringView word = argument.sliced(argument.startsWith(u"--") ? 2 : 1);
    if (const qsizetype equals = word.indexOf(u'='); equals >= 0)
        word = word.first(equals);
    return word;
}

} // namespace

Reading read(const QStringList &arguments)
{
    using Action = Reading::Action;
    Reading reading;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--")
            break;
        if (!argument.startsWith(u'-'))
            continue; // a file
        if (argument == u"-h" || argument == u"--help")
            return {Action::help, {}};
        if (argument == u"-v" || argument == u"--version")
            return {Action::version, {}};
        if (argument == u"--check-install") {
            // Noted rather than returned, so later arguments still count: "--check-install --help"
            // gives help.
            reading.action = Action::checkInstall;
            continue;
        }
        if (argument == u"--quick-paste" || argument == u"--quick-paste-empty")
            continue;
        const QStringView word = optionWord(argument);
        if (isOneOf(word, toolkitFlags) || word.startsWith(u"qmljsdebugger"))
            continue;
        if (isOneOf(word, toolkitOptionsWithValue)) {
            // The value may itself start with a dash: in "-title -x" this step keeps "-x" from
            // being refused. When the option comes last, the index passes the end and the loop
            // simply stops.
            if (!argument.contains(u'='))
                ++i;
            continue;
        }
        return {Action::refuse, QStringLiteral("quillbox: unknown option '%1'\nTry 'quillbox --help' for the options.\n")
                                    .arg(argument)};
    }
    return reading;
}

QString helpText()
{
    return QStringLiteral(
        "Usage: quillbox [options] [file ...]\n"
        "\n"
        "Developer utilities that inspect what you copy. Each file named opens on Home in the\n"
        "main window, which offers the tool that reads it; a copy already running takes the\n"
        "files and comes forward.\n"
        "\n"
        "Options:\n"
        "  --quick-paste        open Quick Paste on what the clipboard holds\n"
        "  --quick-paste-empty  open Quick Paste empty, to type or paste into\n"
        "  --check-install      say where the program finds its workers and Node, try one, and exit\n"
        "  -h, --help           show this help and exit\n"
        "  -v, --version        show the version and exit\n"
        "  --                   read every argument after it as a file\n");
}

QString versionText()
{
    return QStringLiteral("Quillbox %1\n").arg(HostPlatform::AppProperties::main().version());
}

} // namespace Quillbox::CommandLine
