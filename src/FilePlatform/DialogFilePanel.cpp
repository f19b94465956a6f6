#include "FilePlatform/DialogFilePanel.h"

#include "HostPlatform/Cancellation.h"

#include <QApplication>
#include <QFileDialog>
#include <QPromise>

#include <memory>

namespace FilePlatform {

namespace {

QFuture<std::optional<QUrl>> runModally(QFileDialog *dialog)
{
    auto promise = std::make_shared<QPromise<std::optional<QUrl>>>();
    promise->start();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, promise](int result) {
        std::optional<QUrl> chosen;
        const QList<QUrl> urls = dialog->selectedUrls();
        if (result == QDialog::Accepted && !urls.isEmpty() && !urls.first().isEmpty())
            chosen = urls.first();
        promise->addResult(chosen);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

} // namespace

QFuture<std::optional<QUrl>> DialogFilePanel::runOpenPanel(const OpenPanelRequest &request)
{
    HostPlatform::assertMainThread();
    auto *dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // A file dialog picks either files or folders; with folders allowed it picks a folder.
    dialog->setFileMode(request.allowsFolders ? QFileDialog::Directory : QFileDialog::ExistingFile);
    if (!request.nameFilters.isEmpty())
        dialog->setNameFilters(request.nameFilters);
    if (!request.prompt.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, request.prompt);
    // A file dialog has no line of its own above the files: its title says what the file is for.
    if (!request.message.isEmpty())
        dialog->setWindowTitle(request.message);
    return runModally(dialog);
}

QFuture<std::optional<QUrl>> DialogFilePanel::runSavePanel(const QString &suggestedName)
{
    HostPlatform::assertMainThread();
    auto *dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(suggestedName);
    return runModally(dialog);
}

} // namespace FilePlatform
