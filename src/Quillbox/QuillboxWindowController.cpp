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
    }
    m_window->show();
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace Quillbox
