#pragma once

#include "AppContracts/ClipboardService.h"

#include <QImage>

namespace FilePlatform {

// The clipboard service over the application's QClipboard. Needs a QGuiApplication and,
// like QClipboard, the main thread.
class SystemClipboardService final : public AppContracts::ClipboardService
{
public:
    std::optional<QString> readString() const override;
    void writeString(const QString &text) override;
    QImage readImage() const override;
    QList<QUrl> readFileURLs() const override;
    QStringList formats() const override;
    std::optional<QByteArray> readData(const QString &mimeType) const override;
};

} // namespace FilePlatform
