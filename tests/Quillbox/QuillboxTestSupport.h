/*
 * Fakes for the file panel and the clipboard that keep answers and text in memory, so tests need
 * neither a dialog nor the system clipboard.
 */
#pragma once

#include "AppContracts/ClipboardService.h"
#include "FilePlatform/FilePanel.h"

#include <QImage>

// An open and save panel that answers at once with what the test chose.
class ScriptedFilePanel : public FilePlatform::FilePanel
{
public:
    std::optional<QUrl> openAnswer;
    std::optional<QUrl> saveAnswer;
    // Counts the requests, so a test can also tell that no panel was asked for.
    int openRuns = 0;
    int saveRuns = 0;

    QFuture<std::optional<QUrl>> runOpenPanel(const FilePlatform::OpenPanelRequest &) override
    {
        ++openRuns;
        return QtFuture::makeReadyFuture(openAnswer);
    }
    QFuture<std::optional<QUrl>> runSavePanel(const QString &) override
    {
        ++saveRuns;
        return QtFuture::makeReadyFuture(saveAnswer);
    }
};

class MemoryClipboard : public AppContracts::ClipboardService
{
public:
    // Unset until the first write, which tells "nothing copied" from a copied empty text.
    std::optional<QString> text;
    std::optional<QString> readString() const override { return text; }
    void writeString(const QString &value) override { text = value; }
    QImage readImage() const override { return {}; }
    QList<QUrl> readFileURLs() const override { return {}; }
};
