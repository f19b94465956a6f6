#pragma once

#include "Engines/Paste/PasteReport.h"

#include <QList>
#include <QString>

#include <optional>

namespace WorkspaceFeature {

// One tab of the curl request card: the title (or title prefix) of the report section it
// shows, its label, and the rows behind it.
struct CurlTab
{
    QString id;
    QString title;
    std::optional<qsizetype> count; // none shows no number

    // Params, Headers, Cookies and Body follow the presented report; Code and Flags the
    // analysed one, so they stay when the presentation leaves those sections out.
    static QList<CurlTab> tabs(const PasteReport &analysed, const PasteReport &presented);
    // The rows of the first section whose title starts with `prefix`, placeholder rows
    // ("—") not counted; none when there is no such section or it holds no rows.
    static std::optional<qsizetype> rowCount(const QString &prefix, const PasteReport &report);

    bool operator==(const CurlTab &) const = default;
};

// The URL of the request line cut before its first "?": the base and the query part.
struct CurlURLParts
{
    QString base;
    QString query; // with its "?"; empty without one

    static CurlURLParts split(const QString &url);
    bool operator==(const CurlURLParts &) const = default;
};

} // namespace WorkspaceFeature
