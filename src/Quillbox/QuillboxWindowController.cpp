#include "Quillbox/QuillboxWindowController.h"

#include "Quillbox/QuillboxMainWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace Quillbox {

QuillboxWindowController::~QuillboxWindowController()
{
    delete m_window.data();
}

void QuillboxWindowController::show()
{
    if (!m_window) {
        auto *window = new QuillboxMainWindow(m_router);
        window->setAttribute(Qt::WA_DeleteOnClose);
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect available = screen->availableGeometry();
            window->resize(defaultSize.boundedTo(available.size()).expandedTo(window->minimumSizeHint()));
            window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(), available));
        } else {
            window->resize(defaultSize);
        }
        m_window = window;
        applyPresence();
    }
    m_window->show();
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace Quillbox

namespace Quillbox {

void QuillboxWindowController::setPresence(bool regular)
{
    if (m_regular == regular)
        return;
    m_regular = regular;
    applyPresence();
}

void QuillboxWindowController::applyPresence()
{
    if (!m_window)
        return;
    const bool wasVisible = m_window->isVisible();
    const QRect geometry = m_window->geometry();
    // A tool window is transient for the application, so window lists leave it out.
    m_window->setWindowFlag(Qt::Tool, !m_regular);
    if (wasVisible) {
        m_window->setGeometry(geometry);
        m_window->show();
    }
}

} // namespace Quillbox
