#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>

namespace WorkspaceFeature {

// Reading a Markdown file for the preview, under a size limit and strict UTF-8.
namespace MarkdownFile {

inline constexpr qint64 sizeLimit = 5'000'000; // bytes; one more is too large

enum class ReadError {
    tooLarge,
    invalidText,
    fileError, // the file could not be opened or read; `message` says why
};

struct ReadFailure
{
    ReadError error = ReadError::fileError;
    QString message; // user-facing

    bool operator==(const ReadFailure &) const = default;
};

// "This Markdown file exceeds the 5 MB preview limit." and the like.
QString description(ReadError error);

// The first of the given URLs when it is a local file named .md, .markdown, .mdown
// or .mkd (in any letter case); later URLs are not considered.
std::optional<QUrl> markdownFileURL(const QList<QUrl> &urls);

// The file's text without a leading byte-order mark, or why it cannot be shown.
// No partial text is ever returned, so a caller keeps what it showed before.
std::expected<QString, ReadFailure> read(const QString &path);

} // namespace MarkdownFile

} // namespace WorkspaceFeature
