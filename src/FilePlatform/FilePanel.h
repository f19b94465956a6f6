#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace FilePlatform {

// What an open panel is asked to offer.
struct OpenPanelRequest
{
    QStringList mimeTypes;   // of the offered types, in hint order; empty: anything
    QStringList nameFilters; // one filter holding every offered pattern; empty: anything
    bool allowsFolders = false;
    QString prompt;  // the confirm button's title; empty: the panel's own
    QString message; // what the file is for; empty: none

    friend bool operator==(const OpenPanelRequest &, const OpenPanelRequest &) = default;
};

// The open and save panels, apart from what is done with their answers, so the file
// service can be driven without a window. Futures finish on the main thread once the
// user has answered: the chosen URL, or nothing when the panel was cancelled.
class FilePanel
{
public:
    virtual ~FilePanel() = default;

    virtual QFuture<std::optional<QUrl>> runOpenPanel(const OpenPanelRequest &request) = 0;
    virtual QFuture<std::optional<QUrl>> runSavePanel(const QString &suggestedName) = 0;
};

} // namespace FilePlatform
