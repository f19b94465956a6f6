#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

namespace HostPlatform {

// One recognised glyph of a candidate: where it sits in the candidate's text (UTF-16 units)
// and its box.
struct TextSymbol
{
    qsizetype start = 0;
    qsizetype length = 0;
    QRectF box; // normalised to the image, origin top-left
};

// The recogniser's best reading of one line.
struct TextCandidate
{
    QString text;
    double confidence = 0; // 0 to 1
    QList<TextSymbol> symbols;

    // The union of the boxes of the symbols that overlap the range; nothing when none does.
    std::optional<QRectF> boxForRange(qsizetype start, qsizetype length) const;
};

// One line the recogniser found, in the order it reports them.
struct TextObservation
{
    QRectF box; // normalised to the image, origin top-left, y growing downwards
    std::optional<TextCandidate> candidate; // absent when the line gave no text
};

// A recognition language: the code the workspace uses ("en-US", "zh-Hans", "de") and the
// engine's own name for it ("eng", "chi_sim", "deu").
struct RecognitionLanguage
{
    QString code;
    QString engineCode;
};

// Reads the lines of text in a bitmap. Implementations are called from one worker thread
// at a time.
class TextRecognizer
{
public:
    using Progress = std::function<void(double)>; // 0 to 1, from the calling thread
    using Cancelled = std::function<bool()>;

    virtual ~TextRecognizer() = default;

    // Lines in the engine's order, or the engine's message when it could not read the image.
    virtual std::expected<QList<TextObservation>, QString> recognize(const QImage &image, const QString &language,
                                                                    const Progress &progress,
                                                                    const Cancelled &cancelled) = 0;
    // The installed languages, in the engine's order.
    virtual QList<RecognitionLanguage> languages() = 0;
};

} // namespace HostPlatform
