#include "Quillbox/QuillboxLifecycle.h"

#include "HostPlatform/Desktop/FocusReturn.h"
#include "HostPlatform/DesktopEntry.h"
#include "HostPlatform/NotificationCenter.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/UserDefaults.h"
#include "Quillbox/QuillboxMenuBar.h"
#include "Quillbox/QuillboxRouter.h"
#include "Quillbox/QuillboxWindowController.h"
#include "Quillbox/SparkleUpdater.h"
#include "Coordinator/DisplayAppearance.h"
#include "Coordinator/EditShortcuts.h"
#include "Coordinator/FirstRunView.h"
#include "Coordinator/QuillboxAppSettings.h"
#include "WorkspaceFeature/InspectionAIButton/LogEntryExplanations.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteController.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace Quillbox {

namespace {

QList<QUrl> fileURLs(const QStringList &files)
{
    QList<QUrl> urls;
    for (const QString &file : files)
        urls.append(QUrl::fromLocalFile(file));
    return urls;
}

} // namespace

QString QuillboxLifecycle::showRunningCopyName()
{
    static const QString name = HostPlatform::DesktopEntry::applicationIdentifier() + QStringLiteral(".showRunningCopy");
    return name;
}

QuillboxLifecycle::QuillboxLifecycle(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_channel(socketPath)
{
}

std::optional<int> QuillboxLifecycle::handOverToRunningCopy(const QuillboxInstanceChannel::Request &request)
{
    switch (m_channel.claim(request)) {
    case QuillboxInstanceChannel::Claim::handedOver:
        return 0;
    case QuillboxInstanceChannel::Claim::unanswered:
        std::fputs("Quillbox is already running but did not answer.\n", stderr);
        return 1;
    case QuillboxInstanceChannel::Claim::unavailable:
        std::fputs("Quillbox could not set up its single-instance socket; running anyway.\n", stderr);
        return std::nullopt;
    case QuillboxInstanceChannel::Claim::primary:
        break;
    }
    return std::nullopt;
}

void QuillboxLifecycle::didFinishLaunching(const QuillboxInstanceChannel::Request &request)
{
    const QStringList &files = request.files;
    using WorkspaceFeature::QuillboxAppSettings;
    HostPlatform::UserDefaults &defaults = HostPlatform::UserDefaults::standard();
    QuillboxRouter &router = QuillboxRouter::shared();
    // Asked before anything below stores a setting of its own.
    const bool welcomes = WorkspaceFeature::FirstRun::shouldShow(defaults);

    // The window-list presence: the main window leaves the window list only while the
    // tray icon can stand in for it.
    QuillboxAppSettings::setActivationPolicyHandler([&router](bool regular) { router.mainWindow().setPresence(regular); });
    QuillboxAppSettings::applyActivationPolicy(QuillboxAppSettings::effectiveShowInDock(defaults));

    connect(&m_channel, &QuillboxInstanceChannel::runningCopyRequested, this, &QuillboxLifecycle::revealRunningCopy);
    connect(&m_channel, &QuillboxInstanceChannel::quickPasteRequested, this, &QuillboxLifecycle::revealQuickPaste);
    WorkspaceFeature::EditShortcuts::install();
    HostPlatform::FocusReturn::install();
    WorkspaceFeature::installLogEntryExplanations();
    WorkspaceFeature::DisplayAppearance::follow(defaults);
    router.install(SparkleUpdater::isConfigured() ? &SparkleUpdater::shared() : nullptr);
    SparkleUpdater::shared().start();
    m_statusItem = new QuillboxStatusItem(router, this);
    // After the router, which answers the panel's hand-offs.
    WorkspaceFeature::QuickPasteController::shared().install();

    if (request.kind != QuillboxInstanceChannel::Request::Kind::open) {
        // The welcome waits for the first start that opens the main window.
        if (welcomes)
            WorkspaceFeature::FirstRun::markPending(defaults);
        const bool empty = request.kind == QuillboxInstanceChannel::Request::Kind::quickPasteEmpty;
        QTimer::singleShot(0, this, [this, empty, token = request.activationToken] { revealQuickPaste(empty, token); });
        return;
    }
    if (welcomes) {
        showFirstRun(files);
        return;
    }
    openMainWindow(files);
    scheduleHiddenMenuBarIconCheck();
}

void QuillboxLifecycle::openMainWindow(const QStringList &files)
{
    // After the start-up work returns: the main window opens on Home, then takes the
    // files of the command line.
    QTimer::singleShot(0, this, [files] {
        HostPlatform::NotificationCenter::shared().post(QString::fromLatin1(QuillboxRouter::reopenNotification));
        QuillboxRouter::shared().openFiles(fileURLs(files));
    });
}

void QuillboxLifecycle::scheduleHiddenMenuBarIconCheck()
{
    QPointer<QuillboxLifecycle> weak(this);
    QTimer::singleShot(hiddenIconCheckDelay, this, [weak] {
        if (weak)
            weak->checkHiddenMenuBarIcon();
    });
}

void QuillboxLifecycle::showFirstRun(const QStringList &files)
{
    m_pendingFiles = files;
    auto *window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setObjectName(QStringLiteral("firstRun.window"));
    window->setWindowTitle(QStringLiteral("Welcome"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QuillboxLifecycle> weak(this);
    auto finish = [weak] {
        if (weak)
            QMetaObject::invokeMethod(weak, &QuillboxLifecycle::finishFirstRun, Qt::QueuedConnection);
    };
    auto trySample = [weak] {
        if (weak)
            QMetaObject::invokeMethod(weak, &QuillboxLifecycle::trySample, Qt::QueuedConnection);
    };
    auto *view = new WorkspaceFeature::FirstRunView(HostPlatform::UserDefaults::standard(), trySample, finish, window);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window->setFixedSize(WorkspaceFeature::FirstRunView::fixedSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                                screen->availableGeometry()));
    m_firstRunWindow = window;
    // Closed by the window manager (no close button is offered, but Alt+F4 works) it
    // counts as skipped, like Escape.
    window->installEventFilter(this);
    window->show();
    window->raise();
    window->activateWindow();
    view->setFocus();
}

bool QuillboxLifecycle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && watched == m_firstRunWindow.data()) {
        m_firstRunWindow = nullptr;
        QMetaObject::invokeMethod(this, &QuillboxLifecycle::finishFirstRun, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

bool QuillboxLifecycle::closeFirstRun()
{
    if (m_finishedFirstRun)
        return false;
    m_finishedFirstRun = true;
    WorkspaceFeature::FirstRun::markDone(HostPlatform::UserDefaults::standard());
    if (m_firstRunWindow) {
        m_firstRunWindow->close();
        m_firstRunWindow = nullptr;
    }
    return true;
}

void QuillboxLifecycle::finishFirstRun()
{
    if (!closeFirstRun())
        return;
    // A new user is never left without a window: on a desktop without a tray nothing
    // else would show that the application runs. The tray check waits for the next start:
    // a new user's first moments on Home are theirs.
    openMainWindow(std::exchange(m_pendingFiles, {}));
}

void QuillboxLifecycle::trySample()
{
    if (!closeFirstRun())
        return;
    WorkspaceFeature::QuickPasteController::shared().showSample();
}

void QuillboxLifecycle::revealQuickPaste(bool empty, const QString &activationToken)
{
    // A Wayland compositor lets the panel take the keyboard only with the launcher's token.
    if (!activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    auto &controller = WorkspaceFeature::QuickPasteController::shared();
    if (empty)
        controller.showEmpty();
    else
        controller.toggle();
}

void QuillboxLifecycle::checkHiddenMenuBarIcon()
{
    HostPlatform::UserDefaults &defaults = HostPlatform::UserDefaults::standard();
    if (!WorkspaceFeature::QuillboxAppSettings::readShowInMenuBar(defaults))
        return;
    if (defaults.boolValue(QString::fromLatin1(hiddenIconSuppressedKey)) == true)
        return;
    if (!m_statusItem || m_statusItem->isIconVisible())
        return;
    // A desktop without any tray cannot be changed from its settings, so telling the user
    // once is enough; the notice is marked as seen when it opens.
    const bool noTray = !QSystemTrayIcon::isSystemTrayAvailable();
    if (noTray) {
        if (defaults.boolValue(QString::fromLatin1(noTrayNoticeShownKey)) == true)
            return;
        defaults.setValue(QString::fromLatin1(noTrayNoticeShownKey), true);
    }

    using HostPlatform::PlatformWords;
    // It comes on its own a moment after the start, when the user may be typing or pasting
    // into Home: it neither takes the keyboard nor blocks Home. A click reaches it, and
    // closing it hands the keyboard back.
    auto *alert = new QMessageBox(QuillboxRouter::shared().mainWindow().window());
    alert->setWindowModality(Qt::NonModal);
    alert->setAttribute(Qt::WA_ShowWithoutActivating);
    alert->setObjectName(QStringLiteral("hiddenMenuBarIcon.alert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Information);
    alert->setWindowTitle(QStringLiteral("Quillbox"));
    alert->setText(noTray ? PlatformWords::noTrayMessage() : PlatformWords::hiddenIconMessage());
    alert->setInformativeText(noTray ? PlatformWords::noTrayInformative() : PlatformWords::hiddenIconInformative());
    // This desktop has no settings page to send the user to, so only the dismissal stays.
    alert->addButton(QStringLiteral("Not Now"), QMessageBox::RejectRole);
    if (!noTray) {
        auto *suppress = new QCheckBox(QStringLiteral("Do not show this message again"), alert);
        alert->setCheckBox(suppress);
        connect(alert, &QMessageBox::finished, alert, [suppress] {
            if (suppress->isChecked())
                HostPlatform::UserDefaults::standard().setValue(QString::fromLatin1(hiddenIconSuppressedKey), true);
        });
    }
    alert->show();
}

void QuillboxLifecycle::revealRunningCopy(const QStringList &files)
{
    if (m_firstRunWindow) {
        m_pendingFiles.append(files);
        m_firstRunWindow->raise();
        m_firstRunWindow->activateWindow();
        return;
    }
    // A copy started for Quick Paste alone owes a new user the welcome.
    if (!m_finishedFirstRun && WorkspaceFeature::FirstRun::shouldShow(HostPlatform::UserDefaults::standard())) {
        showFirstRun(files);
        return;
    }
    // Without files it only brings the window forward, on the page it shows.
    if (files.isEmpty()) {
        QuillboxRouter::shared().showMainWindow();
        return;
    }
    HostPlatform::NotificationCenter::shared().post(QString::fromLatin1(QuillboxRouter::reopenNotification));
    QuillboxRouter::shared().openFiles(fileURLs(files));
}

QuillboxInstanceChannel::Request QuillboxLifecycle::requestFromArguments(const QStringList &arguments,
                                                                          const QString &workingFolder)
{
    using Kind = QuillboxInstanceChannel::Request::Kind;
    const qsizetype optionsEnd = arguments.indexOf(QStringLiteral("--"));
    const QStringList options = optionsEnd < 0 ? arguments : arguments.mid(0, optionsEnd);
    QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (token.isEmpty())
        token = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    if (options.contains(QStringLiteral("--quick-paste")))
        return {Kind::quickPaste, token};
    if (options.contains(QStringLiteral("--quick-paste-empty")))
        return {Kind::quickPasteEmpty, token};
    QuillboxInstanceChannel::Request request(filesFromArguments(arguments, workingFolder));
    request.activationToken = token;
    return request;
}

QStringList QuillboxLifecycle::filesFromArguments(const QStringList &arguments, const QString &workingFolder)
{
    QStringList files;
    const QDir folder(workingFolder);
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        if (!optionsEnded && argument == u"--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.startsWith(u'-'))
            continue;
        QString path = argument;
        if (argument.startsWith(u"file:")) {
            const QUrl url(argument);
            if (!url.isLocalFile())
                continue;
            path = url.toLocalFile();
        } else if (argument.contains(u"://")) {
            continue; // an address of another kind names no file here
        }
        files.append(QDir::cleanPath(QFileInfo(folder, path).absoluteFilePath()));
        if (files.size() >= QuillboxInstanceChannel::maximumFiles)
            break;
    }
    return files;
}

} // namespace Quillbox
