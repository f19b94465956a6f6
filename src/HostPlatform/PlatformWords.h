#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace HostPlatform {

// The one table of user texts that name things of the system the product was first
// made for, with the words used on this desktop. Every window that shows such a text
// takes it from here, and tests compare against the same table.
class PlatformWords
{
public:
    struct Entry
    {
        QString original; // as first written
        QString here;     // as shown on this desktop
    };

    // Every adapted phrase, longest first, so that a phrase wins over its parts.
    static const QList<Entry> &table();

    // `text` with every phrase of the table replaced.
    static QString adapt(QString text);

    // The product's own shortcuts in Qt's text, which reads the same natively here: "⌘K"
    // gives "Ctrl+K", "⇧⌘⌫" "Ctrl+Shift+Backspace", "↩" "Return", "esc" "Esc". ⌃ held with
    // ⌘ or ⌥ would be the Super key here, which desktops keep for themselves, so it takes
    // the modifier those leave to applications: "⌃⌘1" gives "Ctrl+Shift+1" and "⌃⌥3"
    // "Ctrl+Alt+3"; ⌃ on its own is Meta. Text without key caps comes back unchanged.
    static QString keyCaps(QStringView caps);
    // Caps of keys as the user pressed them (a recorded shortcut), for reading: ⌃ is always the
    // Super key, named so ("Super+Space").
    static QString pressedKeyCaps(QStringView caps);

    // The adapted phrases the application shows, by name.
    static QString welcomeTagline();         // "52 developer tools. All on this computer."
    static QString privacyDetail();          // the About page's "Privacy" detail
    static QString hiddenIconMessage();      // title of the hidden-icon notice
    static QString hiddenIconInformative();  // body of the hidden-icon notice
    static QString noTrayMessage();          // title when the desktop shows no tray at all
    static QString noTrayInformative();      // body when the desktop shows no tray at all
    static QString loginItemsApproval();     // hint when starting at login awaits approval

    // Why the local model cannot answer, for the reasons the system it was first made for
    // never had; each names the settings group and the data folder a model file may go in.
    static QString localModelNotInstalled(const QString &dataFolder);
    // A chosen model file that is not there, or a folder chosen in its place.
    static QString localModelMissing(const QString &path, const QString &dataFolder);
    static QString localModelIsFolder(const QString &path, const QString &dataFolder);
    static QString localModelInvalid(const QString &dataFolder);
    static QString localModelServerUnreachable(const QString &dataFolder);
    // Where those sentences send the user: " in Settings → General → Local model". The
    // settings group itself says "above" in its place.
    static QString localModelSettingsPlace();
    // A server that answered its look with an error: `detail` is what it said ("answered 500: …").
    static QString localModelServerFailed(const QString &detail, const QString &dataFolder);
};

} // namespace HostPlatform
