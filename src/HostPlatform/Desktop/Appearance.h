#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <optional>

class QDBusPendingCallWatcher;

namespace HostPlatform {

// Whether the desktop asks for a dark appearance, and when that changes. Read from
// the desktop portal's "org.freedesktop.appearance" "color-scheme" setting and its
// SettingChanged signal; when there is no session bus, no portal or no preference,
// from the lightness of the application palette's window colour.
class Appearance : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)

public:
    // The one instance, on the main thread; needs a QGuiApplication.
    static Appearance &shared();

    explicit Appearance(QObject *parent = nullptr);

    bool isDark() const { return m_isDark; }

    // The portal's color-scheme value: 1 prefers dark, 2 prefers light, anything
    // else (0 is "no preference") leaves the choice to the palette.
    static std::optional<bool> darkFromColorScheme(uint colorScheme);

Q_SIGNALS:
    void isDarkChanged(bool isDark);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void portalSettingChanged(const QDBusMessage &message);

private:
    void readPortal();
    void portalReplied(QDBusPendingCallWatcher *watcher);
    void update();
    static bool paletteIsDark();

    std::optional<bool> m_portalPreference;
    bool m_isDark = false;
};

} // namespace HostPlatform
