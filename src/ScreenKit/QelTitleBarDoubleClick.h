#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

class QWidget;
class QWindow;

namespace HostPlatform {
class UserDefaults;
}

namespace DesktopWorkspace {

// Makes a bar (a card header, a query bar) act like the window's title bar: pressing on the
// bar and moving moves the window, and a double click does what the user's double-click
// preference says. Clicks that the bar's own controls take never reach it.
class QelTitleBarDoubleClick : public QObject
{
    Q_OBJECT

public:
    enum class Action { zoom, minimize, none };

    // Installs the behaviour on `bar`; it lives as long as the bar.
    static QelTitleBarDoubleClick *install(QWidget *bar);

    // The preference "AppleActionOnDoubleClick": "Minimize", "None", or anything else (also
    // nothing stored) zooms. Exact and case-sensitive.
    static Action actionForPreference(const std::optional<QString> &preference);
    static Action preferredAction(const HostPlatform::UserDefaults &defaults);

    // Performs the preferred action on `window`, else on the focused window; none: nothing.
    // Zooming toggles between maximised and normal.
    static void performTitleBarAction(QWindow *window);
    static void perform(Action action, QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit QelTitleBarDoubleClick(QWidget *bar);

    std::optional<QPoint> m_pressedAt;
};

} // namespace DesktopWorkspace
