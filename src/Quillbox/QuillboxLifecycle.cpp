#include "Quillbox/QuillboxLifecycle.h"

#include "HostPlatform/AppProperties.h"
#include "HostPlatform/NotificationCenter.h"
#include "Quillbox/QuillboxRouter.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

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
    static const QString name = [] {
        QString identifier = HostPlatform::AppProperties::main().bundleIdentifier();
        if (identifier.isEmpty())
            identifier = QStringLiteral("com.craftel.quillbox");
        return identifier + QStringLiteral(".showRunningCopy");
    }();
    return name;
}

QuillboxLifecycle::QuillboxLifecycle(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_channel(socketPath)
{
}

std::optional<int> QuillboxLifecycle::handOverToRunningCopy(const QStringList &files)
{
    switch (m_channel.claim(files)) {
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

void QuillboxLifecycle::didFinishLaunching(const QStringList &files)
{
    connect(&m_channel, &QuillboxInstanceChannel::runningCopyRequested, this, &QuillboxLifecycle::revealRunningCopy);
    QuillboxRouter::shared().install();
    // After the start-up work returns: the main window opens on Home, then takes the
    // files of the command line.
    QTimer::singleShot(0, this, [files] {
        HostPlatform::NotificationCenter::shared().post(QString::fromLatin1(QuillboxRouter::reopenNotification));
        QuillboxRouter::shared().openFiles(fileURLs(files));
    });
}

void QuillboxLifecycle::revealRunningCopy(const QStringList &files)
{
    HostPlatform::NotificationCenter::shared().post(QString::fromLatin1(QuillboxRouter::reopenNotification));
    QuillboxRouter::shared().openFiles(fileURLs(files));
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
