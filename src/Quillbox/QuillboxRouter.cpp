#include "Quillbox/QuillboxRouter.h"

#include "Engines/AI/Paste/InspectionAIWorkspace.h"

#include "AppContracts/ClipboardService.h"
#include "AppContracts/FileAccessService.h"
#include "AppContracts/FileErrorDescription.h"
#include "CoreTypes/InputLimits.h"
#include "FilePlatform/PanelFileAccessService.h"
#include "FilePlatform/SystemClipboardService.h"
#include "HostPlatform/NotificationCenter.h"
#include "Quillbox/QuillboxWindowController.h"
#include "Engines/AI/Paste/InspectionAIWorkspace.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>

namespace Quillbox {

using WorkspaceFeature::InspectionAIHandoff;
using WorkspaceFeature::QuillboxAppHandoff;

namespace {

QFuture<void> done()
{
    return QtFuture::makeReadyFuture();
}

} // namespace

QuillboxRouter &QuillboxRouter::shared()
{
    static QuillboxRouter *const router = new QuillboxRouter(std::make_shared<FilePlatform::PanelFileAccessService>(),
                                                              std::make_shared<FilePlatform::SystemClipboardService>());
    return *router;
}

QuillboxRouter::QuillboxRouter(std::shared_ptr<AppContracts::FileAccessService> files,
                               std::shared_ptr<AppContracts::ClipboardService> clipboard,
                               HostPlatform::UserDefaults *defaults, QObject *parent)
    : QObject(parent)
    , m_files(std::move(files))
    , m_clipboard(std::move(clipboard))
    , m_desktop(m_clipboard.get(), defaults)
    , m_mainWindow(std::make_unique<QuillboxWindowController>(*this))
{
}

QuillboxRouter::~QuillboxRouter()
{
    for (const QMetaObject::Connection &observer : std::as_const(m_observers))
        HostPlatform::NotificationCenter::removeObserver(observer);
}

void QuillboxRouter::install(AppContracts::AppUpdateInstaller *updater)
{
    if (isInstalled())
        return;
    QPointer<QuillboxRouter> weak(this);
    m_desktop.install(updater, [weak] {
        if (weak)
            weak->showMainWindow();
    });

    auto &center = HostPlatform::NotificationCenter::shared();
    m_observers.append(center.addObserver(QString::fromLatin1(reopenNotification), this, [this](const QVariant &) {
        m_desktop.goHome();
        showMainWindow();
    }));
    m_observers.append(
        center.addObserver(QString::fromLatin1(aiHandoffNotification), this, [this](const QVariant &payload) {
            if (payload.metaType() != QMetaType::fromType<InspectionAIHandoff>())
                return;
            m_desktop.openAIHandoff(payload.value<InspectionAIHandoff>());
            showMainWindow();
        }));
    // "Ask about this input" and a log entry leave their hand-off in the shared workspace.
    auto &ai = WorkspaceFeature::InspectionAIWorkspace::shared();
    m_observers.append(connect(&ai, &WorkspaceFeature::InspectionAIWorkspace::launchChanged, this, [this, &ai] {
        if (!ai.launch())
            return;
        m_desktop.showHandoffOnHome(*ai.launch());
        showMainWindow();
    }));
    m_observers.append(
        center.addObserver(QString::fromLatin1(appHandoffNotification), this, [this](const QVariant &payload) {
            if (payload.metaType() != QMetaType::fromType<QuillboxAppHandoff>())
                return;
            m_desktop.openAppHandoff(payload.value<QuillboxAppHandoff>());
            showMainWindow();
        }));
    m_observers.append(center.addObserver(QString::fromLatin1(localModelSettingsNotification), this,
                                          [this](const QVariant &) { m_desktop.openLocalModelSettings(); }));
}

void QuillboxRouter::showMainWindow()
{
    m_mainWindow->show();
}

void QuillboxRouter::setFileErrorMessage(std::optional<QString> message)
{
    if (m_fileErrorMessage == message)
        return;
    m_fileErrorMessage = std::move(message);
    Q_EMIT fileErrorMessageChanged();
}

QFuture<void> QuillboxRouter::openWithPanel()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_files->chooseFile({}, false).then(this, [this, promise](const std::optional<QUrl> &url) {
        if (!url) {
            promise->finish();
            return;
        }
        openFile(*url).then(this, [promise] { promise->finish(); });
    });
    return promise->future();
}

QFuture<void> QuillboxRouter::openFile(const QUrl &url)
{
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        if (path.endsWith(u'/') || QFileInfo(path).isDir()) {
            setFileErrorMessage(QString::fromLatin1(folderMessage));
            return done();
        }
    }
    // The current tool is asked first: the MIME and hash tools take any file, images
    // included, by its location.
    if (m_desktop.acceptsFileURL()) {
        m_desktop.openFileURL(url);
        return done();
    }
    if (m_desktop.openImageFile(url))
        return done();

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_files->readFile(url, CoreTypes::InputLimits::large.maxBytes)
        .then(this, [this, promise](const AppContracts::FileReadResult &result) {
            if (!result)
                setFileErrorMessage(AppContracts::fileErrorDescription(result.error()));
            else if (!m_desktop.openFileContents(result->contents))
                setFileErrorMessage(QString::fromLatin1(notTextMessage));
            promise->finish();
        });
    return promise->future();
}

QFuture<void> QuillboxRouter::openFiles(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return done();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    openFile(urls.first()).then(this, [this, promise, rest = urls.mid(1)] {
        openFiles(rest).then(this, [promise] { promise->finish(); });
    });
    return promise->future();
}

QFuture<void> QuillboxRouter::saveOutput()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_desktop.outputForSaving().then(this, [this, promise](const QString &text) {
        if (text.isEmpty()) {
            QApplication::beep();
            promise->finish();
            return;
        }
        m_files->saveFile(m_desktop.suggestedOutputFileName(), text.toUtf8())
            .then(this, [this, promise](const AppContracts::FileSaveResult &result) {
                if (!result)
                    setFileErrorMessage(AppContracts::fileErrorDescription(result.error()));
                promise->finish();
            });
    });
    return promise->future();
}

} // namespace Quillbox
