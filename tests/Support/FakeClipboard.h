#pragma once

#include "AppContracts/ClipboardService.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// A clipboard in memory: what a test puts in the fields is what the code reads, and what the
// code writes lands in `text`, counted in `writes`.
class FakeClipboard final : public AppContracts::ClipboardService
{
public:
    std::optional<QString> text;
    QImage image;
    QList<QUrl> urls;
    int writes = 0;

    std::optional<QString> readString() const override { return text; }
    void writeString(const QString &value) override
    {
        text = value;
        ++writes;
    }
    QImage readImage() const override { return image; }
    QList<QUrl> readFileURLs() const override { return urls; }
};
