/*
 * Takes an image from a file, the clipboard, a crop or memory and turns it into recognised lines
 * in reading order. These ways in meet in `load`, which stores the image and calls
 * `startRecognition`. That queues a job on a one-thread pool, and the job posts its progress and
 * result back through `onMainThread` to `reportProgress` and `finish`. A new start cancels the
 * token of the job before it, so late answers to an older image or language are dropped. The list
 * of languages is made on the same pool and kept once for the process.
 */
#include "DesktopWorkspace/Tools/OCR/QelOCRModel.h"

#include "AppContracts/ClipboardService.h"
#include "HostPlatform/TextRecognition/OCRImageLimits.h"
#include "HostPlatform/TextRecognition/TesseractRecognizer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QRunnable>
#include <QTextBoundaryFinder>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

namespace DesktopWorkspace {

namespace {

using HostPlatform::ImageReadFailure;

const QString unreadableImage = QStringLiteral("This file could not be read as an image.");

// One recognition at a time for the whole process, in the order they were started.
// A read still running when the application ends is finished while the application and the
// engine's own state still exist, and then finds no application to answer.
QThreadPool &recognitionQueue()
{
    static QThreadPool queue;
    static const bool configured = [] {
        queue.setObjectName(QStringLiteral("quillbox.ocr.vision"));
        // One thread is what keeps the queue serial; with a second, two reads could overlap.
        queue.setMaxThreadCount(1);
        // A negative expiry keeps the worker thread between reads instead of ending it after an
        // idle spell.
        queue.setExpiryTimeout(-1);
        qAddPostRoutine([] { queue.waitForDone(); });
        return true;
    }();
    Q_UNUSED(configured);
    return queue;
}

// Runs `work` on the main thread while `guard` lives and `token` is not cancelled.
template<typename Work>
void onMainThread(QPointer<QelOCRModel> guard, HostPlatform::CancellationToken token, Work work)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || token.isCancelled())
        return;
    // The call is addressed to the application, not to the model, because the main thread may
    // destroy the model at any moment and the worker must not dereference `guard`.
    QMetaObject::invokeMethod(
        application,
        [guard, token, work = std::move(work)]() mutable {
            // Tested again here because the model can go, or the job be cancelled, between posting
            // and running. Both happen on the main thread, so nothing can come between this test
            // and the call.
            if (guard && !token.isCancelled())
                work(*guard);
        },
        Qt::QueuedConnection);
}

// Whether the file's type, by its name, is an image type; its contents are not read.
bool isImageFile(const QString &path)
{
    static const QMimeDatabase types;
    return types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().startsWith(u"image/");
}

// The first file URL on the clipboard that names an image type; nothing when there is none.
std::optional<QUrl> clipboardImageURL(const AppContracts::ClipboardService &clipboard)
{
    for (const QUrl &url : clipboard.readFileURLs())
        if (url.isLocalFile() && isImageFile(url.toLocalFile()))
            return url;
    return std::nullopt;
}

double middleY(const QRectF &box) { return box.top() + box.height() / 2; }

// The installed languages once listed, and the models waiting for them. Main thread only.
struct LanguageListing
{
    // Unset means not listed yet; an empty list means the listing came back with no language.
    std::optional<QList<QelOCRModel::Language>> languages;
    QList<QPointer<QelOCRModel>> waiting;
    bool started = false;
};

LanguageListing &languageListing()
{
    static LanguageListing listing;
    return listing;
}

} // namespace

QelOCRModel::QelOCRModel(std::shared_ptr<HostPlatform::TextRecognizer> recognizer, QObject *parent)
    : QelModel(parent)
    , m_recognizer(recognizer ? std::move(recognizer) : std::make_shared<HostPlatform::TesseractRecognizer>())
{
}

const QList<QelOCRModel::Language> &QelOCRModel::languages() const
{
    if (!m_languagesAsked) {
        auto *self = const_cast<QelOCRModel *>(this);
        // Set before the call so that each model asks once. If another model has already brought
        // the list in, `listLanguages` fills `m_languages` at once and this same read returns it.
        self->m_languagesAsked = true;
        self->listLanguages();
    }
    return m_languages;
}

QelOCRModel::~QelOCRModel() { cancelJob(); }

void QelOCRModel::setLanguage(const QString &code)
{
    if (update(m_language, code) && !m_image.isNull())
        startRecognition();
}

void QelOCRModel::load(const QImage &image, const QString &name)
{
    if (image.isNull()) {
        fail(unreadableImage);
        return;
    }
    // A bitmap made in memory (pasted data, a drawing) meets the same limits as a file.
    if (const std::optional<QString> refusal = HostPlatform::OCRImageLimits::refusal(-1, image.size())) {
        fail(*refusal);
        return;
    }
    update(m_image, image);
    update(m_name, name);
    // The hovered id belongs to the lines of the previous image.
    update(m_hoveredLine, std::nullopt);
    startRecognition();
}

void QelOCRModel::crop(const QRectF &rect)
{
    // A side of at most a hundredth of the image is taken for a click or a slip, and the current
    // image stays as it is.
    if (m_image.isNull() || rect.width() <= 0.01 || rect.height() <= 0.01)
        return;
    const QSize size = m_image.size();
    // Grows the selection outwards to whole pixels, then cuts it to the image. On an image 100
    // pixels wide, x 0.125 and width 0.25 span 12.5 to 37.5, which becomes columns 12 up to 38, 26
    // in all.
    const QRect pixels = QRectF(rect.x() * size.width(), rect.y() * size.height(), rect.width() * size.width(),
                                rect.height() * size.height())
                             .toAlignedRect()
                             .intersected(QRect(QPoint(), size));
    if (pixels.isEmpty())
        return;
    QImage part = m_image.copy(pixels);
    part.setDevicePixelRatio(1);
    // The part replaces the whole image, so the new line boxes, and any further crop, are
    // normalised to the part.
    load(part, m_name.isEmpty() ? QStringLiteral("Cropped image") : m_name);
}

void QelOCRModel::clear()
{
    // Cancelled first, so that an answer already posted by the running job cannot refill the
    // emptied model.
    cancelJob();
    update(m_image, QImage());
    update(m_name, QString());
    update(m_lines, QList<QelOCRLine>());
    update(m_status, Status());
    update(m_progress, 0.0);
    update(m_hoveredLine, std::nullopt);
}

void QelOCRModel::fail(const QString &message)
{
    // The order matters: `clear` sets the status back to idle and would wipe a message set before
    // it.
    clear();
    update(m_status, Status::failed(message));
}

bool QelOCRModel::loadFile(const QString &path)
{
    const std::expected<QImage, ImageReadFailure> image = HostPlatform::readImageFile(path);
    // Too large counts as handled: the model is emptied, shows the reason and returns true. Any
    // other read failure returns false and leaves the current image and its lines in place.
    if (!image && image.error() == ImageReadFailure::tooLarge) {
        fail(HostPlatform::OCRImageLimits::tooLargeMessage());
        return true;
    }
    if (!image)
        return false;
    load(*image, QFileInfo(path).fileName());
    return true;
}

bool QelOCRModel::paste(const AppContracts::ClipboardService &clipboard)
{
    // A file goes before image data, and its outcome is final: when it cannot be read, the image
    // data is not tried.
    if (const std::optional<QUrl> url = clipboardImageURL(clipboard))
        return loadFile(url->toLocalFile());
    const QImage image = clipboard.readImage();
    if (image.isNull())
        return false;
    load(image, QStringLiteral("Pasted image"));
    return true;
}

bool QelOCRModel::canPasteImage(const AppContracts::ClipboardService &clipboard)
{
    if (clipboardImageURL(clipboard))
        return true;
    // Text beside image data means the paste is not for this tool; an image file, tested above,
    // wins even with text present.
    if (clipboard.readString())
        return false;
    return !clipboard.readImage().isNull();
}

void QelOCRModel::cancelJob()
{
    // The worker holds copies of this token, and cancelling relies on them sharing one state.
    // Dropping it afterwards leaves the model without a current job.
    if (m_job)
        m_job->cancel();
    m_job.reset();
}

void QelOCRModel::startRecognition()
{
    if (m_image.isNull())
        return;
    cancelJob();
    update(m_status, Status{Status::Kind::running, {}});
    update(m_progress, 0.05);
    update(m_lines, QList<QelOCRLine>());

    const HostPlatform::CancellationToken token;
    m_job = token;
    const QPointer<QelOCRModel> guard(this);
    // Everything the read needs is captured by value, so the worker never touches the model's
    // fields and a later `load` or `setLanguage` cannot change a read under way.
    recognitionQueue().start([guard, token, recognizer = m_recognizer, image = m_image, language = m_language] {
        QThread::currentThread()->setObjectName(QStringLiteral("quillbox.ocr.vision"));
        const auto progress = [guard, token](double p) {
            // Maps the engine's 0 to 1 onto 0.05 to 1, following the 0.05 shown at the start:
            // halfway gives 0.525.
            onMainThread(guard, token, [value = 0.05 + 0.95 * p](QelOCRModel &model) { model.reportProgress(value); });
        };
        const auto cancelled = [token] { return token.isCancelled(); };
        auto observations = recognizer->recognize(image, language, progress, cancelled);
        // Ordering the lines and splitting them into words happens here on the worker, so the main
        // thread only stores the result.
        std::expected<QList<QelOCRLine>, QString> result =
            observations ? std::expected<QList<QelOCRLine>, QString>(linesFrom(*observations))
                         : std::unexpected(observations.error());
        onMainThread(guard, token, [result = std::move(result)](QelOCRModel &model) mutable {
            model.finish(std::move(result));
        });
    });
}

void QelOCRModel::finish(std::expected<QList<QelOCRLine>, QString> result)
{
    // Reached only with a token that is not cancelled, so the job dropped here is the one that has
    // just answered.
    m_job.reset();
    if (!result) {
        update(m_status, Status::failed(result.error()));
        return;
    }
    // Lines and progress go in before the status, so whoever sees `done` finds the lines already
    // there.
    update(m_lines, std::move(*result));
    update(m_progress, 1.0);
    update(m_status, Status{Status::Kind::done, {}});
}

void QelOCRModel::reportProgress(double value)
{
    if (m_status.kind == Status::Kind::running)
        update(m_progress, std::max(m_progress, value));
}

// Sorts by the middle of the boxes, cuts that sequence into rows and sorts each row by left edge.
// A box is compared with the last one added, not with the first of the row, so a slightly slanted
// row holds together: middles 0.100, 0.108 and 0.116 form one row, and 0.150 starts the next.
QList<int> QelOCRModel::readingOrder(const QList<QRectF> &boxes)
{
    constexpr double tolerance = 0.01;
    QList<int> sorted(boxes.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](int a, int b) { return middleY(boxes[a]) < middleY(boxes[b]); });
    QList<int> order;
    QList<int> row;
    const auto flush = [&] {
        std::stable_sort(row.begin(), row.end(), [&](int a, int b) { return boxes[a].left() < boxes[b].left(); });
        order += row;
        row.clear();
    };
    for (int index : sorted) {
        if (!row.isEmpty() && middleY(boxes[index]) - middleY(boxes[row.last()]) > tolerance)
            flush();
        row.append(index);
    }
    // The last row has no follower to close it; with no boxes this adds nothing.
    flush();
    return order;
}

std::optional<QelOCRLine> QelOCRModel::makeLine(int id, const HostPlatform::TextObservation &observation)
{
    if (!observation.candidate)
        return std::nullopt;
    const HostPlatform::TextCandidate &candidate = *observation.candidate;
    QelOCRLine line{id, candidate.text, int(std::round(candidate.confidence * 100)), observation.box, {}};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, candidate.text);
    qsizetype start = 0;
    // `start` moves on even when a stretch is skipped, so spaces never join the next word. "Total
    // 12" has boundaries at 5, 6 and 8; 5 and 8 end words, giving "Total" and "12", while 6 only
    // ends the space.
    for (qsizetype end = finder.toNextBoundary(); end >= 0; start = end, end = finder.toNextBoundary()) {
        if (!(finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem))
            continue;
        if (const std::optional<QRectF> box = candidate.boxForRange(start, end - start))
            line.words.append({candidate.text.mid(start, end - start), *box});
    }
    return line;
}

QList<QelOCRLine> QelOCRModel::linesFrom(const QList<HostPlatform::TextObservation> &observations)
{
    QList<QRectF> boxes;
    for (const HostPlatform::TextObservation &observation : observations)
        boxes.append(observation.box);
    QList<QelOCRLine> lines;
    const QList<int> order = readingOrder(boxes);
    // The id is the position in the order, not the index in the result: if the second of three
    // observations has no candidate, the ids are 0 and 2.
    for (int position = 0; position < order.size(); ++position)
        if (std::optional<QelOCRLine> line = makeLine(position, observations[order[position]]))
            lines.append(std::move(*line));
    return lines;
}

// Names a language by the first two letters of its code and adds the code only where several share
// them: en-US, en-GB and fr give "English (en-US)", "English (en-GB)" and "French". A prefix Qt
// does not know leaves the code as its own label.
QList<QelOCRModel::Language> QelOCRModel::labelledLanguages(const QStringList &codes)
{
    QList<Language> languages;
    for (const QString &code : codes) {
        const QString prefix = code.left(2);
        const QLocale::Language language = QLocale::codeToLanguage(prefix, QLocale::ISO639Part1);
        if (language == QLocale::AnyLanguage || prefix.size() < 2) {
            languages.append({code, code});
            continue;
        }
        const QString name = QLocale::languageToString(language);
        const bool shared = std::count_if(codes.begin(), codes.end(),
                                          [&](const QString &other) { return other.left(2) == prefix; })
            > 1;
        languages.append({code, shared ? QStringLiteral("%1 (%2)").arg(name, code) : name});
    }
    return languages;
}

void QelOCRModel::listLanguages()
{
    LanguageListing &listing = languageListing();
    if (listing.languages) {
        // Assigned without `update`, since this runs inside the `languages` getter, whose caller
        // receives the list directly.
        m_languages = *listing.languages;
        return;
    }
    listing.waiting.append(this);
    // Only the first model to ask queues the listing; later ones just wait for it.
    if (std::exchange(listing.started, true))
        return;
    // Sharing the recognition queue keeps the listing from running beside a read; it waits its
    // turn behind those already queued.
    recognitionQueue().start([] {
        QStringList codes;
        for (const HostPlatform::RecognitionLanguage &language : HostPlatform::TesseractRecognizer().languages())
            codes.append(language.code);
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [languages = labelledLanguages(codes)] {
                LanguageListing &listing = languageListing();
                listing.languages = languages;
                // The waiting list is emptied before the models are told, so a model that starts
                // waiting meanwhile cannot disturb the loop. Models destroyed since then are null
                // here.
                for (const QPointer<QelOCRModel> &model : std::exchange(listing.waiting, {}))
                    if (model)
                        model->update(model->m_languages, languages);
            },
            Qt::QueuedConnection);
    });
}

} // namespace DesktopWorkspace
