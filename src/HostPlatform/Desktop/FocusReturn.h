#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWindow;

namespace HostPlatform {

// Gives the keyboard back to the window that had it when a window that took it (a dialog,
// a notice, the screen colour picker, the Quick Paste panel) closes. Most window managers
// do this themselves; without one the keyboard would stay with the screen's root and every
// key would be lost until the user clicks a window. A window that lost the keyboard before
// it closed, or that took it from another application, hands nothing back, so closing it
// never pulls the user away from what they went to.
class FocusReturn : public QObject
{
    Q_OBJECT

public:
    // The one watcher of the application; later calls return it.
    static FocusReturn &install();

private:
    FocusReturn();
    void focusWindowChanged(QWindow *window);
    void windowHidden(QWindow *window);
    // The nearest window up the chain of openers that can take the keyboard again.
    QWindow *returnTarget(QWindow *closing) const;

    // The window of this application that had the keyboard when a window first took it after
    // being shown; none when it came from elsewhere. Kept while the window stays on screen, so
    // the keyboard coming back from a dialog it opened, or from another application, leaves
    // it; a window shown again starts over.
    struct Opener
    {
        QPointer<QWindow> window;
        bool shownSince = false;
    };

    QPointer<QWindow> m_focus;
    QHash<const QWindow *, Opener> m_openers;
};

} // namespace HostPlatform
