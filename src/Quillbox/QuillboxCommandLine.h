#pragma once

#include <QString>
#include <QStringList>

namespace Quillbox::CommandLine {

// What the arguments after the program name ask for. Read before any window system is
// reached, so help, the version and a mistyped option answer on a terminal without a display.
struct Reading
{
    enum class Action { run, help, version, checkInstall, refuse };
    Action action = Action::run;
    QString refusal; // the line that says what was refused, for `refuse`
};

// Scans the options in order up to "--": the first of --help or --version decides, an option
// neither this program nor the toolkit knows is refused. The toolkit's own options (-platform
// xcb, --style=fusion) are left for it, with their values.
Reading read(const QStringList &arguments);

// The lines printed for --help and --version, each ending with a line break.
QString helpText();
QString versionText();

} // namespace Quillbox::CommandLine
