#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

namespace AppContracts {

// A file read through FileAccessService::readFile.
struct LoadedFile
{
    LoadedFile() = default;
    LoadedFile(QString displayName, QByteArray contents)
        : displayName(std::move(displayName)), contents(std::move(contents)), byteCount(this->contents.size())
    {
    }

    QString displayName; // the last component of the file's path
    QByteArray contents; // the whole file
    qint64 byteCount = 0;

    friend bool operator==(const LoadedFile &, const LoadedFile &) = default;
};

} // namespace AppContracts
