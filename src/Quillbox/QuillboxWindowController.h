#pragma once

#include "Quillbox/QuillboxMainWindow.h"

#include <QPointer>
#include <QSize>

namespace Quillbox {

class QuillboxRouter;

// Owns the main window: made on the first request, 1440 by 900 and centred, and
// dropped when closed, so the next request makes a new one.
class QuillboxWindowController
{
public:
    static constexpr QSize defaultSize{1440, 900};
    static constexpr QSize minimumSize{1100, 700};

    explicit QuillboxWindowController(QuillboxRouter &router) : m_router(router) {}
    ~QuillboxWindowController();

    // Makes the window when there is none, then brings it to the front.
    void show();
    QuillboxMainWindow *window() const { return m_window.data(); }

    // Whether the main window has its own entry in the desktop's window list; without
    // one it is a tool window of the application, reached through the tray icon.
    void setPresence(bool regular);
    bool hasPresence() const { return m_regular; }

private:
    QuillboxRouter &m_router;
    void applyPresence();

    QPointer<QuillboxMainWindow> m_window;
    bool m_regular = true;
};

} // namespace Quillbox
