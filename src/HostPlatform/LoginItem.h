#pragma once

#include <QString>

#include <expected>

namespace HostPlatform {

// Starting the application when the user logs in, as an XDG autostart entry: a desktop
// entry file in the user's autostart folder ($XDG_CONFIG_HOME/autostart, else
// ~/.config/autostart), the applications menu's entry (DesktopEntry) with the autostart key. Its state is read from that file every time it is asked, so
// what the settings show is what the session will do.
class LoginItem
{
public:
    enum class Status {
        notRegistered,    // no entry, or an entry that the session skips
        enabled,          // the session starts the application
        requiresApproval, // never on this desktop; kept for the settings' hint
        notFound,         // the application's own program cannot be found
    };

    // The entry of this application: named after its identifier, starting its program.
    static LoginItem mainApp();

    LoginItem(QString entryPath, QString program, QString name);

    // The autostart folder of the current environment.
    static QString autostartFolder();

    QString entryPath() const { return m_entryPath; }
    QString program() const { return m_program; }

    Status status() const;

    // Writes the entry (replacing one that is there); the error is a sentence for the user.
    std::expected<void, QString> registerItem() const;
    // Rewrites an enabled entry that starts another program than this one, so the session
    // starts the copy the user last ran; an entry the user turned off stays as it is.
    std::expected<void, QString> refresh() const;
    // Removes the entry; no entry is no error.
    std::expected<void, QString> unregisterItem() const;

private:
    QString m_entryPath;
    QString m_program;
    QString m_name;
};

} // namespace HostPlatform
