#pragma once

#include "CoreTypes/ContractSet.h"

#include <QByteArray>
#include <QString>

#include <utility>

namespace AppContracts {

// A file read through FileAccessService::readFile.
template<typename Set>
struct BasicLoadedFile
{
    BasicLoadedFile() = default;
    BasicLoadedFile(QString displayName, QByteArray contents)
        : displayName(std::move(displayName)), contents(std::move(contents)), byteCount(this->contents.size())
    {
    }

    QString displayName; // the last component of the file's path
    QByteArray contents; // the whole file
    qint64 byteCount = 0;

    friend bool operator==(const BasicLoadedFile &, const BasicLoadedFile &) = default;
};

using LoadedFile = BasicLoadedFile<CoreTypes::SharedContracts>;

} // namespace AppContracts
