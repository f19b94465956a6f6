#pragma once

#include "Engines/OpenAPI/OpenAPIParseError.h"
#include "OpenAPIFeature/Explorer/OpenAPIFolder.h"

#include "CoreTypes/CraftelError.h"

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>
#include <variant>

namespace AppContracts {
class ClipboardService;
class FileAccessService;
} // namespace AppContracts

namespace OpenAPIFeature {

// Brings specification texts in from a file, the clipboard or a whole folder. Reading a
// file or the clipboard only gives text (the caller parses it); a folder import finds,
// parses and sorts the specifications it holds.
namespace OpenAPISourceImport {

// The largest file read, from a file or inside a folder.
inline constexpr qint64 byteLimit = 50'000'000;
inline constexpr qsizetype candidateLimit = 500;
inline constexpr qint64 reportIntervalMs = 100;

inline constexpr auto notUTF8Message = "The file is not UTF-8 text.";
inline constexpr auto folderUnreadableMessage = "The folder could not be read.";
inline constexpr auto tooLargeMessage = "The file is too large.";

// A file that could not be read, as the file service reports it, or text that is not UTF-8.
using FileTextError = std::variant<CoreTypes::CraftelError, OpenAPIParseError>;
using FileTextResult = std::expected<QString, FileTextError>;
using PasteboardTextResult = std::expected<std::optional<QString>, FileTextError>;

// The sentence the explorer shows for either kind of failure.
QString errorMessage(const FileTextError &error);

// The whole text of one file, a leading byte order mark dropped. Any thread.
QFuture<FileTextResult> fileText(AppContracts::FileAccessService &files, const QUrl &url);

// The text of the first file on the clipboard, else its plain text (nothing when it holds
// none or an empty one). Main thread.
QFuture<PasteboardTextResult> pasteboardText(const AppContracts::ClipboardService &clipboard,
                                             AppContracts::FileAccessService &files);

// Whether a chosen or dropped URL names a folder.
bool isDirectory(const QUrl &url);

using Progress = std::function<void(const OpenAPIFolder &partial)>;

// Every specification of a folder and its subfolders, parsed in parallel. Hidden entries
// and "node_modules" are not entered, links are not followed, and at most the first
// `candidateLimit` JSON and YAML files are examined. While it runs, `progress` (when
// given) receives the folder found so far, at most once per `reportInterval` ms, on the
// calling thread. Blocks: call it off the main thread. When the calling thread's ambient
// task is cancelled, the examinations still waiting do not start and HostPlatform::Cancelled
// is thrown once the running ones have finished.
std::expected<OpenAPIFolder, OpenAPIParseError> importFolder(AppContracts::FileAccessService &files,
                                                             const QUrl &folder, const Progress &progress = {},
                                                             qint64 reportInterval = reportIntervalMs);

// Whether a text looks like an OpenAPI or Swagger document, decided before it is parsed:
// a line that starts with the key, or the double-quoted key anywhere.
bool looksLikeOpenAPI(QStringView text);

// `file` below `root` with "/" between components; its file name when it lies elsewhere.
QString relativePath(const QString &file, const QString &root);

} // namespace OpenAPISourceImport

} // namespace OpenAPIFeature
