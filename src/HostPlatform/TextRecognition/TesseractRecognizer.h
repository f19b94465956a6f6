#pragma once

#include "HostPlatform/TextRecognition/TextRecognizer.h"

namespace HostPlatform {

// Tesseract's LSTM engine with its dictionaries, automatic page segmentation and one
// language, read line by line.
class TesseractRecognizer final : public TextRecognizer
{
public:
    std::expected<QList<TextObservation>, QString> recognize(const QImage &image, const QString &language,
                                                            const Progress &progress,
                                                            const Cancelled &cancelled) override;
    QList<RecognitionLanguage> languages() override;

    // The workspace's code for an engine language name and back; the special pairs are
    // English and the two Chinese scripts, the rest use their two-letter code when one exists.
    static QString codeForEngine(const QString &engineCode);
    static QString engineCodeFor(const QString &code);
};

} // namespace HostPlatform
