#pragma once

#include "FilePlatform/PanelFileAccessService.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

// A specification with one operation, titled `title`.
inline QByteArray specText(const QByteArray &title = "Pets", const QByteArray &path = "/pets")
{
    return "openapi: 3.0.3\ninfo:\n  title: " + title + "\n  version: '1'\npaths:\n  " + path
           + ":\n    get:\n      summary: List pets\n      responses:\n        '200':\n          description: ok\n";
}

// A folder made for one test, with files written below it by relative path.
class FolderFixture
{
public:
    explicit FolderFixture(const QString &name = QStringLiteral("Specs"))
    {
        QDir(m_dir.path()).mkpath(name);
        m_root = m_dir.path() + u'/' + name;
    }

    const QString &root() const { return m_root; }
    QString path(const QString &relative) const { return m_root + u'/' + relative; }

    void write(const QString &relative, const QByteArray &contents) const
    {
        const QString target = path(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile file(target);
        if (file.open(QIODevice::WriteOnly))
            file.write(contents);
    }

    // A file of `size` bytes: `head`, then spaces.
    void writeSized(const QString &relative, const QByteArray &head, qint64 size) const
    {
        QFile file(path(relative));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(head);
        const QByteArray spaces(1 << 20, ' ');
        for (qint64 left = size - head.size(); left > 0; left -= spaces.size())
            file.write(spaces.constData(), std::min<qint64>(left, spaces.size()));
    }

    void link(const QString &target, const QString &relative) const { QFile::link(target, path(relative)); }

    // A place beside the folder, outside it.
    QString outside(const QString &name) const { return m_dir.path() + u'/' + name; }

private:
    QTemporaryDir m_dir;
    QString m_root;
};

// Reads files as the real service does, but can hold back the files whose names it is told.
class GatedFiles final : public AppContracts::FileAccessService
{
public:
    QString slowName;  // read after a pause of 150 ms
    QString gatedName; // read once `gate` is released
    QSemaphore gate;
    int everyReadDelayMs = 0;

    QFuture<std::optional<QUrl>> chooseFile(const QList<AppContracts::FileTypeHint> &, bool) override
    {
        return QtFuture::makeReadyFuture(std::optional<QUrl>());
    }
    QFuture<AppContracts::FileReadResult> readFile(const QUrl &url, qint64 byteLimit) override
    {
        const QString name = url.fileName();
        QThread::msleep(everyReadDelayMs);
        if (name == slowName)
            QThread::msleep(150);
        if (name == gatedName)
            gate.acquire();
        return QtFuture::makeReadyFuture(FilePlatform::PanelFileAccessService::readLimited(url, byteLimit));
    }
    QFuture<AppContracts::FileSaveResult> saveFile(const QString &, const QByteArray &) override
    {
        return QtFuture::makeReadyFuture(AppContracts::FileSaveResult());
    }
};
