#pragma once

#include "Engines/Curl/QelCurlParser.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// A URL split the way a browser's URL object shows it.
struct QelURLParts
{
    QString protocolName; // lower-cased, without ":"
    QString host;         // percent-encoded, lower-cased; empty when absent
    QString port;         // empty when absent or the scheme's default
    QString origin;       // "null" for "file" and unknown schemes
    QString pathname;     // percent-encoded; "/" when empty for known schemes
    QList<QelCurlPair> query;
    QString fragment;
    QString user;         // the password is never kept

    static std::optional<QelURLParts> parse(QStringView text);
    // "a=1&b" as name/value pairs: "+" reads as a blank, then percent escapes are
    // decoded (a broken escape keeps the text). Duplicates and order stay.
    static QList<QelCurlPair> parseQuery(QStringView text);

    bool operator==(const QelURLParts &) const = default;
};

} // namespace DesktopWorkspace
