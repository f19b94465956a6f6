#pragma once

#include "AppContracts/HTTPHeader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace AppContracts {

// A request that has been described (by a curl command or a raw HTTP message) but not sent.
struct HTTPRequestDraft
{
    QString method; // unchanged from its source
    QUrl url;
    QList<HTTPHeader> headers; // in the order given; a name may repeat
    std::optional<QByteArray> body; // absent differs from empty

    friend bool operator==(const HTTPRequestDraft &, const HTTPRequestDraft &) = default;
};

} // namespace AppContracts
