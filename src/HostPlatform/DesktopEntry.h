#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>

namespace HostPlatform {

// The application's place in the desktop's applications menu: a desktop entry in the user's
// applications folder ($XDG_DATA_HOME/applications, else ~/.local/share/applications) and the
// application icon in the user's hicolor icon theme beside it, both named after the
// application's identifier. The entry starts the program that wrote it, so the menu starts the
// copy the user last ran. The autostart entry (LoginItem) is the same text with the key that
// makes the session start it.
class DesktopEntry
{
public:
    // One image of the icon: `size` is the theme's folder for it ("48x48", "scalable") and
    // `suffix` the file's ("png", "svg").
    struct IconImage
    {
        QString size;
        QString suffix;
        QByteArray contents;
    };

    // The entry of this application in the current environment, starting the running program.
    static DesktopEntry mainApp();

    DesktopEntry(QString dataHome, QString identifier, QString program, QString name);

    // The application's identifier: the bundle identifier, or the fixed one without it.
    static QString applicationIdentifier();
    // The user's data folder of the current environment.
    static QString dataHome();

    QString entryPath() const;
    QString iconPath(const IconImage &image) const;

    // Writes the entry and every icon image whose file is missing or differs, each file
    // replaced whole or not at all; the error is a sentence for the user.
    std::expected<void, QString> install(const QList<IconImage> &icons) const;
    // The same for a program that is not in place yet, as when an install lays out its files.
    std::expected<void, QString> write(const QList<IconImage> &icons) const;

    // The entry file's text. `autostart` adds the key that has the session start it.
    static QByteArray entryText(const QString &program, const QString &name, const QString &icon, bool autostart);
    // The Exec value quoted as desktop entries require, so a path with spaces, quotes or
    // percent signs runs as that one program.
    static QString quotedExec(const QString &program);

    // Writes `contents` to `path` through a temporary file, creating the folder; nothing is
    // written when the file already holds exactly `contents`.
    static std::expected<void, QString> writeIfChanged(const QString &path, const QByteArray &contents);

private:
    QString m_dataHome;
    QString m_identifier;
    QString m_program;
    QString m_name;
};

} // namespace HostPlatform
