/*
 * Writes a freedesktop menu entry and its icons below a data folder, so that the desktop can list
 * and start the program. Installing checks the program, then writes the icons and the entry in
 * that order, stopping at the first failure with a message for the user. Every file goes through
 * one helper that leaves identical files alone and replaces others in one step. The entry's text
 * can also be built in an autostart form.
 */
#include "HostPlatform/DesktopEntry.h"

#include "HostPlatform/AppProperties.h"
#include "HostPlatform/PlatformWords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace HostPlatform {

namespace {

// The entry format has one key per line, so a line break inside a value would begin a new key.
// "A\nExec=b" becomes the single value "AExec=b".
QString oneLine(QString text)
{
    text.remove(u'\n');
    text.remove(u'\r');
    return text;
}

} // namespace

DesktopEntry::DesktopEntry(QString dataHome, QString identifier, QString program, QString name)
    : m_dataHome(std::move(dataHome))
    , m_identifier(std::move(identifier))
    , m_program(std::move(program))
    , m_name(std::move(name))
{
}

DesktopEntry DesktopEntry::mainApp()
{
    return DesktopEntry(dataHome(), applicationIdentifier(), QCoreApplication::applicationFilePath(),
                        QStringLiteral("Quillbox"));
}

QString DesktopEntry::applicationIdentifier()
{
    // The identifier names both the entry and the icon files, so it must not be empty.
    const QString identifier = AppProperties::main().bundleIdentifier();
    return identifier.isEmpty() ? QStringLiteral("com.craftel.quillbox") : identifier;
}

QString DesktopEntry::dataHome()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // The base directory specification has relative paths ignored, so a value such as "data" falls
    // back to the home folder.
    if (!data.isEmpty() && QDir::isAbsolutePath(data))
        return data;
    return QDir::home().filePath(QStringLiteral(".local/share"));
}

QString DesktopEntry::entryPath() const
{
    return QDir(m_dataHome).filePath(QStringLiteral("applications/") + m_identifier + QStringLiteral(".desktop"));
}

// Size "48x48" and suffix "png" lead to icons/hicolor/48x48/apps, in a file named by the
// identifier. The entry's Icon key holds that same identifier without folder or suffix, and the
// desktop finds the file through the icon theme, so the two must stay equal.
QString DesktopEntry::iconPath(const IconImage &image) const
{
    return QDir(m_dataHome).filePath(QStringLiteral("icons/hicolor/") + image.size + QStringLiteral("/apps/")
                                     + m_identifier + u'.' + image.suffix);
}

std::expected<void, QString> DesktopEntry::install(const QList<IconImage> &icons) const
{
    // Only install() makes this check; write() takes the program path as it stands.
    if (m_program.isEmpty() || !QFileInfo(m_program).isExecutable())
        return std::unexpected(QStringLiteral("Quillbox couldn't find its own program for the applications menu."));
    return write(icons);
}

std::expected<void, QString> DesktopEntry::write(const QList<IconImage> &icons) const
{
    // The icons first: a menu that lists the entry finds its icon already there.
    for (const IconImage &image : icons) {
        if (auto written = writeIfChanged(iconPath(image), image.contents); !written)
            return std::unexpected(QStringLiteral("Quillbox couldn't write its icon (") + written.error() + u')');
    }
    if (auto written = writeIfChanged(entryPath(), entryText(m_program, m_name, m_identifier, false)); !written)
        return std::unexpected(QStringLiteral("Quillbox couldn't write its applications menu entry (") + written.error()
                               + u')');
    return {};
}

QString DesktopEntry::quotedExec(const QString &program)
{
    // Inside double quotes, the desktop entry format wants ", `, $ and \ escaped with a
    // backslash, and the string value itself doubles every backslash again. Percent
    // signs are field codes and must be doubled.
    QString quoted;
    for (const QChar c : program) {
        // A $ comes out as two backslashes and the $. Reading the string value leaves one
        // backslash, and undoing the quotes removes that one. A backslash itself needs four for
        // the same two passes.
        if (c == u'"' || c == u'`' || c == u'$')
            quoted += QStringLiteral("\\\\") + c;
        else if (c == u'\\')
            quoted += QStringLiteral("\\\\\\\\");
        else if (c == u'%')
            quoted += QStringLiteral("%%");
        else if (c == u'\n' || c == u'\r')
            continue;
        else
            quoted += c;
    }
    // The quotes keep a path with spaces together as one argument.
    return u'"' + quoted + u'"';
}

// The %F stands after the closing quote, because field codes are not expanded inside quotes; the
// desktop puts the chosen files there. Name and icon lose their line breaks, but are not escaped
// otherwise.
QByteArray DesktopEntry::entryText(const QString &program, const QString &name, const QString &icon, bool autostart)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + oneLine(name) + u'\n';
    text += QStringLiteral("Comment=") + PlatformWords::welcomeTagline() + u'\n';
    // The program opens the files it is given, so the desktop offers it for the kinds of file
    // File > Open asks for.
    text += QStringLiteral("Exec=") + quotedExec(program) + QStringLiteral(" %F\n");
    text += QStringLiteral("Icon=") + oneLine(icon) + u'\n';
    text += QStringLiteral("Terminal=false\nCategories=Development;Utility;\n");
    text += QStringLiteral("MimeType=application/json;application/yaml;text/plain;text/x-log;\n");
    // The application names its windows' class after itself, so the dock groups them under
    // this entry.
    text += QStringLiteral("StartupWMClass=") + oneLine(name) + u'\n';
    if (autostart)
        text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

std::expected<void, QString> DesktopEntry::writeIfChanged(const QString &path, const QByteArray &contents)
{
    QFile current(path);
    // The sizes are compared first, so a file of another length is not read. A missing or
    // unreadable file fails to open and goes on to be written.
    if (current.open(QIODevice::ReadOnly) && current.size() == contents.size() && current.readAll() == contents)
        return {};
    current.close();
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        return std::unexpected(QStringLiteral("no folder ") + folder);
    // QSaveFile writes to a temporary file and renames it on commit, so a desktop reading the path
    // meanwhile sees the old contents or the new, not a half-written file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(file.errorString());
    // A failed write is remembered and makes commit() fail, so the error is picked up there and
    // the old file stays.
    file.write(contents);
    if (!file.commit())
        return std::unexpected(file.errorString());
    return {};
}

} // namespace HostPlatform
