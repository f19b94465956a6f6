/*
 * Creates the application object before the window, because Qt widgets need one, and returns the
 * event loop's exit code.
 */
#include "Quillbox/QuillboxApplication.h"

#include "Quillbox/MainWindow.h"

#include <QApplication>

namespace Quillbox {

int runApplication(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    QApplication::setOrganizationName(QStringLiteral("Quillbox"));

    MainWindow window;
    window.show();
    return app.exec();
}

} // namespace Quillbox
