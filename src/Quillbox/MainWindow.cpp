/*
 * Sizes and centres the window once, at construction, within the primary screen's available area.
 */
#include "Quillbox/MainWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace Quillbox {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Quillbox"));
    setMinimumSize(minimumContentSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // With 1280 by 720 available, the default shrinks to exactly that.
        const QSize size = defaultSize.boundedTo(screen->availableSize());
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen->availableGeometry()));
    } else {
        resize(defaultSize);
    }
}

} // namespace Quillbox
