/*
 * Runs Tesseract over one image and turns its result into lines with text, confidence and
 * per-symbol boxes. `recognize` builds a fresh engine for the call, hands it the pixels and a
 * monitor that carries the caller's callbacks, then walks the result symbol by symbol, opening a
 * new observation at each line start. Boxes come out as fractions of the image, and symbol
 * positions are offsets into the trimmed line text. The two code converters translate between the
 * caller's language codes and the engine's, and `languages` uses them to list what is installed.
 */
#include "HostPlatform/TextRecognition/TesseractRecognizer.h"
#include "HostPlatform/TextRecognition/TesseractThreads_p.h"

#include <QLocale>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace HostPlatform {

namespace {

// Pairs that QLocale's ISO tables would not give: "eng" would become plain "en", and "chi_sim" is
// no ISO code. Both converters look here first.
struct SpecialCode
{
    const char *engine;
    const char *code;
};
constexpr SpecialCode specialCodes[]{{"eng", "en-US"}, {"chi_sim", "zh-Hans"}, {"chi_tra", "zh-Hant"}};

// Carries our callbacks through the engine's plain-function monitor.
struct Monitor : tesseract::ETEXT_DESC
{
    const TextRecognizer::Progress *onProgress = nullptr;
    const TextRecognizer::Cancelled *isCancelled = nullptr;
};

// The downcast holds because this callback is installed only on a `Monitor`. The engine counts in
// percent, so 42 is passed on as 0.42; an empty `Progress` is skipped, as calling it would throw.
bool reportProgress(tesseract::ETEXT_DESC *desc, int, int, int, int)
{
    auto *monitor = static_cast<Monitor *>(desc);
    if (*monitor->onProgress)
        (*monitor->onProgress)(std::clamp(int(monitor->progress), 0, 100) / 100.0);
    return true;
}

// `self` is the `cancel_this` pointer, stored from a `Monitor *`, so it must be cast back to
// exactly that type. An empty `Cancelled` means the pass is never stopped from here.
bool shouldCancel(void *self, int)
{
    const auto *monitor = static_cast<const Monitor *>(self);
    return *monitor->isCancelled && (*monitor->isCancelled)();
}

// Takes ownership of a `new[]` string from the engine; null gives an empty result. Trimming drops
// the line break the engine puts after a line, so symbol offsets must be counted in the trimmed
// text.
QString takeText(char *text)
{
    const QString result = QString::fromUtf8(text).trimmed();
    delete[] text;
    return result;
}

// Turns pixel edges into fractions: in a 200 by 100 image, edges 20, 10, 120, 30 give x 0.1, y
// 0.1, width 0.5, height 0.2. The size must not be zero, which `recognize` ensures at its start.
QRectF normalised(int left, int top, int right, int bottom, QSize size)
{
    return {double(left) / size.width(), double(top) / size.height(), double(right - left) / size.width(),
            double(bottom - top) / size.height()};
}

} // namespace

// "ita" becomes "it"; a name QLocale does not know, or one without a two-letter code, is returned
// unchanged.
QString TesseractRecognizer::codeForEngine(const QString &engineCode)
{
    for (const SpecialCode &special : specialCodes)
        if (engineCode == QLatin1String(special.engine))
            return QString::fromLatin1(special.code);
    const QLocale::Language language = QLocale::codeToLanguage(engineCode, QLocale::ISO639Part2);
    const QString twoLetter = QLocale::languageToCode(language, QLocale::ISO639Part1);
    return language == QLocale::AnyLanguage || twoLetter.isEmpty() ? engineCode : twoLetter;
}

// "es" becomes "spa"; an unknown code goes through unchanged, so an engine name can also be passed
// directly.
QString TesseractRecognizer::engineCodeFor(const QString &code)
{
    for (const SpecialCode &special : specialCodes)
        if (code == QLatin1String(special.code))
            return QString::fromLatin1(special.engine);
    const QLocale::Language language = QLocale::codeToLanguage(code, QLocale::ISO639Part1);
    const QString threeLetter = QLocale::languageToCode(language, QLocale::ISO639Part2);
    return language == QLocale::AnyLanguage || threeLetter.isEmpty() ? code : threeLetter;
}

std::expected<QList<TextObservation>, QString> TesseractRecognizer::recognize(const QImage &image,
                                                                             const QString &language,
                                                                             const Progress &progress,
                                                                             const Cancelled &cancelled)
{
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return std::unexpected(QStringLiteral("The image has no pixels to read."));
    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, engineCodeFor(language).toUtf8().constData(), tesseract::OEM_LSTM_ONLY) != 0)
        return std::unexpected(QStringLiteral("The recognition language “%1” is not installed.").arg(language));
    api.SetPageSegMode(tesseract::PSM_AUTO);
    // Gives the fixed three bytes per pixel announced to `SetImage`. Rows are padded to four
    // bytes, so a 5-pixel row takes 16 bytes rather than 15, and the stride must come from
    // `bytesPerLine`.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    api.SetImage(rgb.constBits(), rgb.width(), rgb.height(), 3, int(rgb.bytesPerLine()));
    // Has to follow `SetImage`, since it applies to the image already set.
    api.SetSourceResolution(70);

    Monitor monitor;
    monitor.onProgress = &progress;
    monitor.isCancelled = &cancelled;
    monitor.progress_callback2 = reportProgress;
    monitor.cancel = shouldCancel;
    monitor.cancel_this = &monitor;
    useOneEngineThread();
    if (api.Recognize(&monitor) != 0)
        return std::unexpected(QStringLiteral("Text recognition failed."));
    // When the engine finished normally but the caller wants to stop, the result is an empty list,
    // not an error.
    if (cancelled && cancelled())
        return QList<TextObservation>();

    QList<TextObservation> observations;
    // The iterator reads data owned by `api`; being declared later, it is destroyed first.
    const std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return observations;
    const QSize size = rgb.size();
    qsizetype cursor = 0;
    // A `continue` in this loop still evaluates `Next`, so skipping a symbol cannot stall it.
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
            TextObservation observation{normalised(left, top, right, bottom, size), std::nullopt};
            // A line without text keeps its observation and box, but no candidate, and its symbols
            // are then skipped.
            if (QString text = takeText(it->GetUTF8Text(tesseract::RIL_TEXTLINE)); !text.isEmpty())
                observation.candidate =
                    TextCandidate{std::move(text), it->Confidence(tesseract::RIL_TEXTLINE) / 100.0, {}};
            observations.append(std::move(observation));
            cursor = 0;
        }
        // A pass stopped by cancellation can leave symbols outside any line.
        if (observations.isEmpty())
            continue;
        std::optional<TextCandidate> &candidate = observations.back().candidate;
        if (!candidate || it->Empty(tesseract::RIL_SYMBOL))
            continue;
        const QString symbol = takeText(it->GetUTF8Text(tesseract::RIL_SYMBOL));
        // Searching from `cursor` keeps repeated glyphs apart: in "to to" the second "t" is sought
        // from 2 and found at 3, not at 0. A symbol that is not found leaves the cursor where it
        // was, so later ones can still match.
        const qsizetype at = symbol.isEmpty() ? -1 : candidate->text.indexOf(symbol, cursor);
        if (at < 0 || !it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom))
            continue;
        candidate->symbols.append({at, symbol.size(), normalised(left, top, right, bottom, size)});
        cursor = at + symbol.size();
    } while (it->Next(tesseract::RIL_SYMBOL));
    return observations;
}

QList<RecognitionLanguage> TesseractRecognizer::languages()
{
    tesseract::TessBaseAPI api;
    // If even English cannot be loaded, the English pair is still returned, so the list is not
    // empty in that case.
    if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
        return {{QStringLiteral("en-US"), QStringLiteral("eng")}};
    std::vector<std::string> installed;
    api.GetAvailableLanguagesAsVector(&installed);
    QList<RecognitionLanguage> languages;
    for (const std::string &name : installed) {
        const QString engineCode = QString::fromStdString(name);
        // "osd" is Tesseract's orientation and script data, not a language.
        if (engineCode != QLatin1String("osd"))
            languages.append({codeForEngine(engineCode), engineCode});
    }
    return languages;
}

} // namespace HostPlatform
