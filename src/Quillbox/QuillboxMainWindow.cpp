/*
 * Fills the main window with the workspace view and the command menus, and keeps one file alert in
 * step with the router's error message. A new message opens the alert or replaces its text, and
 * clearing the message closes it. Dismissing the alert clears the message in turn.
 */
#include "Quillbox/QuillboxMainWindow.h"

#include "AppContracts/AppEdition.h"
#include "Quillbox/QuillboxCommands.h"
#include "Quillbox/QuillboxRouter.h"
#include "Coordinator/QuillboxDesktopView.h"

#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>

namespace Quillbox {

QuillboxMainWindow::QuillboxMainWindow(QuillboxRouter &router, QWidget *parent)
    : QMainWindow(parent)
    , m_router(router)
    , m_root(nullptr)
    , m_commands(nullptr)
{
    setObjectName(QStringLiteral("quillbox.mainWindow"));
    setWindowTitle(AppContracts::AppEdition::current().displayName());

    QPointer<QuillboxRouter> weak(&router);
    m_root = new WorkspaceFeature::QuillboxDesktopView(router.desktop(), router.workspace(), [weak](const QUrl &url) {
        // Queued, so the view's callback returns before the file opens; the router may be gone by
        // either moment, hence both tests.
        if (weak)
            QMetaObject::invokeMethod(weak, [weak, url] { if (weak) weak->openFile(url); }, Qt::QueuedConnection);
    });
    setCentralWidget(m_root);
    m_commands = new QuillboxCommands(router, menuBar());

    connect(&router, &QuillboxRouter::fileErrorMessageChanged, this, &QuillboxMainWindow::updateFileAlert);
    // A message set before the connect above sent no signal here, so it is picked up once, after
    // the constructor has returned.
    if (router.fileErrorMessage())
        QMetaObject::invokeMethod(this, &QuillboxMainWindow::updateFileAlert, Qt::QueuedConnection);
}

void QuillboxMainWindow::updateFileAlert()
{
    const std::optional<QString> &message = m_router.fileErrorMessage();
    if (!message) {
        if (m_alert)
            m_alert->close();
        return;
    }
    if (m_alert) {
        m_alert->setText(*message);
        return;
    }
    auto *alert = new QMessageBox(QMessageBox::Warning, QString::fromLatin1(fileAlertTitle),
                                  message->isEmpty() ? QString::fromLatin1(fileAlertFallback) : *message,
                                  QMessageBox::Ok, this);
    alert->setObjectName(QStringLiteral("quillbox.fileAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    // However the alert goes away, the message goes with it.
    connect(alert, &QMessageBox::finished, this, [this] { m_router.setFileErrorMessage(std::nullopt); });
    // A guarded pointer: deletion on close empties it, and the next message then builds a new
    // alert.
    m_alert = alert;
    alert->open();
}

} // namespace Quillbox
