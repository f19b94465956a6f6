/*
 * Takes in new content from the clipboard, a file or an image and swaps it for the old. Whatever
 * the source, accepted text passes through replaceContent(), which cancels pending work, resets
 * the state tied to the old content and grows m_loadRevision. File reads, large decodes and
 * recognition run with a token and the load revision they began under; their continuations drop
 * the result if the token is cancelled or the revision has moved on. Failures leave their message
 * in m_ocrError.
 */
#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "WorkspaceFeature/Paste/Session/PastePasteboard.h"
#include "WorkspaceFeature/Paste/Session/PasteRelease.h"
#include "Engines/Markdown/MarkdownFile.h"
#include "Engines/Paste/PasteCodeDocument.h"

#include "AppContracts/ClipboardService.h"

#include <QPromise>
#include <QStringDecoder>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

// Covers a file being read and a large paste being decoded, which share one token, so the later
// request wins. Work already running is not interrupted; its continuation drops the result.
void PasteSession::cancelFileLoad()
{
    if (m_fileToken)
        m_fileToken->cancel();
    m_fileToken.reset();
}

void PasteSession::cancelRecognition()
{
    if (m_ocrToken)
        m_ocrToken->cancel();
    m_ocrToken.reset();
}

// `text` is read again after members are cleared, so it must not refer to one of them, such as
// m_aiFix->original. changed() already goes out during the reset; loadRevisionChanged() comes once
// the new state is complete.
void PasteSession::replaceContent(const QString &text, std::optional<PasteKind> kind)
{
    HostPlatform::assertMainThread();
    cancelRecognition();
    update(m_isRecognizingImage, false);
    update(m_ocrError, std::nullopt);
    update(m_isOCRResult, false);
    update(m_ocrNotes, QList<OCRNote>());
    update(m_ocrHint, std::nullopt);
    m_ocrImage = QImage();
    update(m_showsOCRImage, false);
    update(m_showsOCRText, false);
    // New content ends a fix under way, and its request with it.
    cancelAIFix();
    m_aiFix.reset();
    update(m_aiFixProposal, std::nullopt);
    update(m_aiFixError, std::nullopt);
    update(m_aiFixWaitsForModel, false);
    update(m_showsOriginalText, false);
    update(m_hidesSecrets, false);
    update(m_originalText, text);
    cancelFileLoad();
    // Grown before setInput(), so the new text arrives under its own load: with m_analyzedLoad at
    // 3 and the load now 4, analyze() skips the typing delay.
    ++m_loadRevision;
    PasteCodeDocument::clearStore();
    releaseInBackground(std::exchange(m_report, std::nullopt));
    update(m_cssColorSelection, std::nullopt);
    releaseInBackground(std::exchange(m_structuredData, std::nullopt));
    update(m_copied, std::nullopt);
    setInput(text);
    if (update(m_isInputVisible, isBlank(text)))
        Q_EMIT inputVisibleChanged();
    update(m_isEditingResult, false);
    update(m_matchSelection, 0);
    update(m_query, QString());
    update(m_searchVisible, false);
    update(m_kind, kind);
    m_history.clear();
    update(m_menuOpen, false);
    ++m_focusRevision;
    Q_EMIT loadRevisionChanged();
    notify();
}

void PasteSession::clear()
{
    replaceContent(QString(), std::nullopt);
    // replaceContent() leaves the dialect and the wrapping as they are, so clearing resets them
    // itself.
    update(m_sqlDialect, SQLDialect::automatic);
    update(m_wraps, true);
}

// The first match wins: a Markdown file, then an image, then plain text.
void PasteSession::loadPasteboard(const AppContracts::ClipboardService &clipboard)
{
    if (!PastePasteboard::pasteboardHasSupportedType(clipboard))
        return;
    if (std::optional<QUrl> file = MarkdownFile::markdownFileURL(clipboard.readFileURLs())) {
        loadFile(file->toLocalFile());
        return;
    }
    if (std::optional<OCRImageSource> image = PastePasteboard::imageSource(clipboard)) {
        recognizeImage(*image);
        return;
    }
    const std::optional<QByteArray> data = clipboard.readData(u"text/plain"_s);
    if (!data)
        return;
    // Measured before decoding, so a huge clipboard is never turned into a string.
    if (data->size() > pasteByteLimit) {
        replaceContent(QString(), std::nullopt);
        // Must follow replaceContent(), which clears the message.
        update(m_ocrError, tooLargeMessage());
        growAnalysisRevision();
        return;
    }
    // 1,000,000 bytes are still decoded here; 1,000,001 go to the pool.
    if (data->size() <= decodedInPlaceBytes) {
        applyPastedText(decodeUTF8(*data), clipboard);
        return;
    }
    // Decoding 20 MB takes longer than a frame: it runs on a pool thread, and the text is
    // applied only while nothing else has arrived, like a file.
    cancelFileLoad();
    const int load = m_loadRevision;
    const QString input = m_input;
    HostPlatform::CancellationToken token;
    m_fileToken = token;
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    QFuture<std::optional<QString>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, bytes = *data] {
        promise->addResult(decodeUTF8(bytes));
        promise->finish();
    });
    // `clipboard` is captured by reference, so it must outlive the decoding. An edit does not
    // count as a new load, so the text itself is compared as well.
    future.then(this, [this, token, load, input, &clipboard](std::optional<QString> text) {
        if (token.isCancelled() || m_loadRevision != load || m_input != input)
            return;
        m_fileToken.reset();
        applyPastedText(std::move(text), clipboard);
    });
}

std::optional<QString> PasteSession::decodeUTF8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void PasteSession::applyPastedText(std::optional<QString> text, const AppContracts::ClipboardService &clipboard)
{
    // Text that is not UTF-8 is taken as the clipboard's own string.
    if (!text)
        text = clipboard.readString();
    if (!text || isBlank(*text))
        return;
    replaceContent(*text, std::nullopt);
}

void PasteSession::loadFile(const QString &path)
{
    // Has to run before the load revision is noted below: clear() grows it, and the read would
    // otherwise drop its own result. It also stops the recognition, whose text could replace the
    // file's.
    if (m_isRecognizingImage)
        clear();
    cancelFileLoad();
    const int load = m_loadRevision;
    const QString input = m_input;
    HostPlatform::CancellationToken token;
    m_fileToken = token;

    using Read = std::expected<QString, MarkdownFile::ReadFailure>;
    auto promise = std::make_shared<QPromise<Read>>();
    QFuture<Read> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, token] {
        // A read cancelled before it starts still delivers a result, so the future finishes; the
        // continuation returns before looking at it.
        if (token.isCancelled())
            promise->addResult(std::unexpected(MarkdownFile::ReadFailure{}));
        else
            promise->addResult(MarkdownFile::read(path));
        promise->finish();
    });
    future.then(this, [this, token, load, input](Read read) {
        if (token.isCancelled() || m_loadRevision != load || m_input != input)
            return;
        m_fileToken.reset();
        if (read) {
            replaceContent(*read, PasteKind::markdown);
            return;
        }
        // The content on screen stays; the reason shows in the message row above it.
        update(m_ocrError, read.error().message);
        growAnalysisRevision();
    });
}

void PasteSession::recognizeImage(const OCRImageSource &source)
{
    replaceContent(QString(), std::nullopt);
    // Noted after the replacement, which grows it; taken earlier, the answer would look outdated.
    const int load = m_loadRevision;
    update(m_isRecognizingImage, true);
    // The blank content just opened the input field; it is hidden again while the image is read.
    if (update(m_isInputVisible, false))
        Q_EMIT inputVisibleChanged();
    if (!m_services.recognizer) {
        update(m_isRecognizingImage, false);
        update(m_ocrError, message(OCRFailure::invalidImage));
        growAnalysisRevision();
        return;
    }
    HostPlatform::CancellationToken token;
    m_ocrToken = token;
    m_services.recognizer->recognize(source, token).then(this, [this, token, load](ImageTextRecognizing::Result result) {
        if (token.isCancelled() || m_loadRevision != load)
            return;
        if (result && !isBlank(result->text)) {
            // This also clears the recognising flag and the token, and wipes notes, hint and
            // image, which is why those are set afterwards.
            replaceContent(result->text, std::nullopt);
            update(m_isOCRResult, true);
            update(m_ocrNotes, result->notes);
            update(m_ocrHint, result->hint);
            m_ocrImage = result->image;
            return;
        }
        update(m_isRecognizingImage, false);
        // A run that succeeds with blank text is reported as a failure too.
        update(m_ocrError, result ? message(OCRFailure::noText) : result.error());
        m_ocrToken.reset();
        growAnalysisRevision();
    });
}

} // namespace WorkspaceFeature
