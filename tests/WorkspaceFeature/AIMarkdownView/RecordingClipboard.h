#pragma once

#include "AppContracts/ClipboardService.h"

#include <QImage>
#include <QUrl>

// Keeps the last text an answer view copied, for the tests of the AI answer views.
class RecordingClipboard final : public AppContracts::ClipboardService
{
public:
    std::optional<QString> readString() const override { return text; }
    void writeString(const QString &written) override { text = written; }
    QImage readImage() const override { return {}; }
    QList<QUrl> readFileURLs() const override { return {}; }
    std::optional<QString> text;
};
