/*
 * Loads OpenAPI text from a file or the clipboard and imports whole folders. fileText() and
 * pasteboardText() return futures, while importFolder() blocks its thread: it collects candidates,
 * has an ExaminationWindow run examineFile() on pool threads, and stores each outcome in its
 * candidate's slot. The slots are touched by the importing thread alone and need no lock;
 * assembleFolder() turns them into a sorted folder for progress reports and the final result.
 * Cancellation reaches the workers through the caller's token and leaves importFolder() as an
 * exception once the running workers have reported.
 */
#include "OpenAPIFeature/Explorer/OpenAPISourceImport.h"

#include "Engines/OpenAPI/OpenAPIParser.h"

#include "AppContracts/ClipboardService.h"
#include "AppContracts/FileAccessService.h"
#include "AppContracts/FileErrorDescription.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/StandardOrder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>

namespace OpenAPIFeature::OpenAPISourceImport {

using AppContracts::FileAccessService;
using CoreTypes::CraftelError;

namespace {

namespace fs = std::filesystem;

// Strict UTF-8, one leading byte order mark dropped; nothing for bytes that are not UTF-8.
std::optional<QString> decodedText(const QByteArray &bytes)
{
    // ConvertInitialBom leaves the mark in the output, so the code below drops exactly one and a
    // second stays as text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    // Bad bytes decode to replacement characters instead of stopping the decoder, so the error
    // flag has to be asked.
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString withoutLeadingBOM(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

OpenAPIParseError failure(const char *message)
{
    return OpenAPIParseError::invalidDocument(QString::fromUtf8(message));
}

QString pathText(const fs::path &path)
{
    return QFile::decodeName(path.c_str());
}

bool isSupportedExtension(const fs::path &path)
{
    static const QStringList extensions{QStringLiteral("json"), QStringLiteral("yaml"), QStringLiteral("yml")};
    const QString extension = pathText(path.extension());
    return extension.size() > 1 && extensions.contains(extension.mid(1).toLower());
}

// The JSON and YAML files below `root`, in the walk's order, at most `candidateLimit`.
std::expected<QStringList, OpenAPIParseError> candidateFiles(const fs::path &root)
{
    std::error_code error;
    fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, error);
    if (error)
        return std::unexpected(failure(folderUnreadableMessage));

    QStringList candidates;
    // An error midway ends the walk, and the candidates found up to then are returned.
    for (const fs::recursive_directory_iterator end; walk != end; walk.increment(error)) {
        if (error)
            break;
        const fs::directory_entry &entry = *walk;
        const std::string name = entry.path().filename().native();
        if (name == "node_modules" || name.starts_with('.')) {
            // Without this call the next increment would descend into the directory, since
            // `continue` alone passes over just its entry.
            walk.disable_recursion_pending();
            continue;
        }
        std::error_code statusError;
        // A link is neither entered nor read, so nothing outside the folder is reached.
        if (entry.is_symlink(statusError) || !isSupportedExtension(entry.path()))
            continue;
        if (!entry.is_regular_file(statusError) || statusError)
            continue;
        candidates.append(pathText(entry.path()));
        if (candidates.size() == candidateLimit)
            break;
    }
    return candidates;
}

// The verdict on one candidate; an empty one leaves the file out without a word.
struct FolderOutcome
{
    std::optional<OpenAPIFolder::File> file;
    std::optional<OpenAPIFolder::Skipped> skipped;
};

FolderOutcome examineFile(FileAccessService &files, const QString &path, const QString &relative)
{
    HostPlatform::checkCancellation();
    // Read through the limit whatever size the file reported, so a file that grows while
    // the folder is walked is still refused rather than read whole.
    const AppContracts::FileReadResult read = files.readFile(QUrl::fromLocalFile(path), byteLimit).result();
    if (!read) {
        // An oversized file is reported as skipped; other read errors, like text that is not UTF-8
        // or has no OpenAPI key, drop the file silently.
        if (read.error().kind == CoreTypes::ErrorKind::tooLarge)
            return {.skipped = OpenAPIFolder::Skipped{relative, QString::fromUtf8(tooLargeMessage)}};
        return {};
    }
    std::optional<QString> text = decodedText(read->contents);
    if (!text || !looksLikeOpenAPI(*text))
        return {};
    auto spec = OpenAPIParser::parse(*text);
    if (!spec)
        return {.skipped = OpenAPIFolder::Skipped{relative, OpenAPIParser::errorMessage(spec.error())}};
    return {.file = OpenAPIFolder::File{relative, std::move(*text), std::move(*spec)}};
}

// The folder of the outcomes known so far, each list in the file browser's order.
OpenAPIFolder assembleFolder(const QString &name, const std::vector<std::optional<FolderOutcome>> &slots)
{
    OpenAPIFolder folder{.name = name};
    for (const std::optional<FolderOutcome> &slot : slots) {
        if (!slot)
            continue;
        // Copied, not moved, because later progress reports and the final result read the same
        // slots again.
        if (slot->file)
            folder.files.append(*slot->file);
        else if (slot->skipped)
            folder.skipped.append(*slot->skipped);
    }
    const HostPlatform::StandardOrder order;
    std::stable_sort(folder.files.begin(), folder.files.end(),
                     [&](const auto &a, const auto &b) { return order(a.id, b.id); });
    std::stable_sort(folder.skipped.begin(), folder.skipped.end(),
                     [&](const auto &a, const auto &b) { return order(a.path, b.path); });
    return folder;
}

QString noFilesMessage(const OpenAPIFolder &folder)
{
    QString message = QStringLiteral("No OpenAPI 3.x files found in \u201C") + folder.name + QStringLiteral("\u201D.");
    if (!folder.skipped.isEmpty())
        message += u' ' + folder.skipped.first().path + QStringLiteral(": ") + folder.skipped.first().reason;
    return message;
}

QString folderName(const QUrl &folder)
{
    QString path = folder.toLocalFile();
    // fileName() of `/a/b/` is empty, so trailing slashes go first; a lone `/` stays.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return QFileInfo(path).fileName();
}

// Runs the examinations on a pool of its own, at most `width` at once, and hands their
// outcomes back to the one thread that owns the slots.
class ExaminationWindow
{
public:
    explicit ExaminationWindow(int width) { m_pool.setMaxThreadCount(width); }
    // Tasks use the lock, the queue and the references captured by their work, and they notify
    // after their result can already be taken. Waiting here keeps all of it alive until the last
    // task returns, also when the progress callback throws.
    ~ExaminationWindow() { m_pool.waitForDone(); }

    template <typename Work>
    void start(qsizetype index, Work work)
    {
        m_pool.start([this, index, work = std::move(work), token = m_token] {
            // Makes the caller's token the current one on the pool thread, so that
            // checkCancellation() in examineFile() follows the import.
            HostPlatform::CancellationScope scope(token);
            std::optional<FolderOutcome> outcome;
            try {
                outcome = work();
            } catch (const HostPlatform::Cancelled &) {
            }
            {
                std::lock_guard guard(m_lock);
                // Each task must add one entry, cancelled or not: importFolder() calls next() once
                // per running task and would otherwise wait forever.
                m_finished.emplace_back(index, std::move(outcome));
            }
            m_ready.notify_one();
        });
    }

    // The next finished examination: its index and outcome, none when it was cancelled.
    std::pair<qsizetype, std::optional<FolderOutcome>> next()
    {
        std::unique_lock guard(m_lock);
        // The predicate covers spurious wakeups and results that came in before the wait began.
        m_ready.wait(guard, [this] { return !m_finished.empty(); });
        auto result = std::move(m_finished.front());
        m_finished.pop_front();
        return result;
    }

private:
    // Taken when the window is built, so it must be built on the thread whose cancellation counts.
    HostPlatform::CancellationToken m_token = HostPlatform::currentCancellationToken();
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<std::pair<qsizetype, std::optional<FolderOutcome>>> m_finished;
    QThreadPool m_pool;
};

} // namespace

QString errorMessage(const FileTextError &error)
{
    if (const auto *fileError = std::get_if<CraftelError>(&error))
        return AppContracts::fileErrorDescription(*fileError);
    return std::get<OpenAPIParseError>(error).description();
}

QFuture<FileTextResult> fileText(FileAccessService &files, const QUrl &url)
{
    return files.readFile(url, byteLimit).then([](const AppContracts::FileReadResult &read) -> FileTextResult {
        if (!read)
            return std::unexpected(read.error());
        std::optional<QString> text = decodedText(read->contents);
        if (!text)
            return std::unexpected(failure(notUTF8Message));
        return *text;
    });
}

QFuture<PasteboardTextResult> pasteboardText(const AppContracts::ClipboardService &clipboard, FileAccessService &files)
{
    HostPlatform::assertMainThread();
    // Files go first because a copied file may put its name on the clipboard as text too. Of
    // several files the first is read.
    const QList<QUrl> urls = clipboard.readFileURLs();
    if (!urls.isEmpty()) {
        return fileText(files, urls.first()).then([](const FileTextResult &text) -> PasteboardTextResult {
            if (!text)
                return std::unexpected(text.error());
            return *text;
        });
    }
    std::optional<QString> text = clipboard.readString();
    // An empty clipboard is a success without text, not an error.
    if (!text || text->isEmpty())
        return QtFuture::makeReadyFuture(PasteboardTextResult(std::nullopt));
    return QtFuture::makeReadyFuture(PasteboardTextResult(withoutLeadingBOM(std::move(*text))));
}

bool isDirectory(const QUrl &url)
{
    // A trailing slash settles it without touching the disk, also for URLs that are not local.
    if (url.path().endsWith(u'/'))
        return true;
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir();
}

bool looksLikeOpenAPI(QStringView text)
{
    // The first pattern finds a plain or quoted key in the first column; the second finds a JSON
    // key anywhere, as in `{"openapi":` on a single line. `swagger` passes too, leaving the
    // verdict to the parser.
    static const HostPlatform::Regex keyAtLineStart(u"(?m)^[\"']?(openapi|swagger)[\"']?[ \\t]*:");
    static const HostPlatform::Regex quotedKey(u"\"(openapi|swagger)\"\\s*:");
    return keyAtLineStart.containsMatch(text) || quotedKey.containsMatch(text);
}

QString relativePath(const QString &file, const QString &root)
{
    // The added slash stops `/specs` from matching `/specs-old/a.yaml`, which falls back to
    // `a.yaml`; `/specs/v1/a.yaml` gives `v1/a.yaml`.
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    if (file.startsWith(prefix))
        return file.mid(prefix.size());
    return QFileInfo(file).fileName();
}

std::expected<OpenAPIFolder, OpenAPIParseError> importFolder(FileAccessService &files, const QUrl &folder,
                                                             const Progress &progress, qint64 reportInterval)
{
    std::error_code error;
    // canonical() resolves links and fails on a missing folder. Walked paths then begin with
    // rootPath, as relativePath() needs.
    const fs::path root = fs::canonical(fs::path(QFile::encodeName(folder.toLocalFile()).toStdString()), error);
    if (error || !folder.isLocalFile())
        return std::unexpected(failure(folderUnreadableMessage));
    const QString rootPath = pathText(root);

    auto candidates = candidateFiles(root);
    if (!candidates)
        return std::unexpected(candidates.error());
    // Taken from the folder as chosen, not from the resolved root, so a link keeps its own name.
    const QString name = folderName(folder);
    const qsizetype count = candidates->size();

    std::vector<std::optional<FolderOutcome>> slots(count);
    if (count > 0) {
        // There are no more workers than files: 3 files on 8 threads give 3, 100 files on 1 thread
        // give 2. The opening loop can therefore not run past the last candidate.
        const int width = int(std::min<qsizetype>(count, std::max(2, QThread::idealThreadCount())));
        ExaminationWindow window(width);
        qsizetype started = 0;
        auto startNext = [&] {
            const QString path = candidates->at(started);
            window.start(started, [&files, path, rootPath] {
                return examineFile(files, path, relativePath(path, rootPath));
            });
            ++started;
        };
        while (started < width)
            startNext();

        using Clock = std::chrono::steady_clock;
        auto lastReport = Clock::now();
        qsizetype running = started;
        bool cancelled = false;
        while (running > 0) {
            auto [index, outcome] = window.next();
            --running;
            // After a cancelled outcome nothing new starts, but the loop goes on until the running
            // tasks have reported.
            if (!outcome) {
                cancelled = true;
                continue;
            }
            slots[size_t(index)] = std::move(outcome);
            // One start per finished task keeps at most `width` running.
            if (!cancelled && started < count) {
                startNext();
                ++running;
            }
            // The first report waits a full interval, so a quick import may send none; the
            // finished folder is the return value.
            if (progress && !cancelled && Clock::now() - lastReport >= std::chrono::milliseconds(reportInterval)) {
                lastReport = Clock::now();
                progress(assembleFolder(name, slots));
            }
        }
        if (cancelled)
            throw HostPlatform::Cancelled{};
    }

    OpenAPIFolder result = assembleFolder(name, slots);
    // A folder with nothing but skipped files is an error as well, and the message names the first
    // of them.
    if (result.files.isEmpty())
        return std::unexpected(OpenAPIParseError::invalidDocument(noFilesMessage(result)));
    return result;
}

} // namespace OpenAPIFeature::OpenAPISourceImport
