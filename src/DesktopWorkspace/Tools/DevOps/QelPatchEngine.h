#pragma once

#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"
#include "Engines/Diff/QelMailHeader.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

// Reads pasted git diff, git format-patch and diff -u text into its files and numbered hunk
// lines, checking only the patch's own structure (hunk line counts against their headers).
// Nothing is applied and binary data is never decoded. Pure; any thread.
namespace DesktopWorkspace::QelPatchEngine {

enum class Kind { context, added, removed, note }; // note is never read; it draws as context

struct Line
{
    Kind kind = Kind::context;
    std::optional<qint64> old; // absent for added lines
    std::optional<qint64> new_; // "new" in the new file; absent for removed lines
    QStringView text; // without its marker; points into its file's `source`

    friend bool operator==(const Line &, const Line &) = default;
};

struct Hunk
{
    QString header; // the whole "@@" line, section text included
    QList<Line> lines;

    friend bool operator==(const Hunk &, const Hunk &) = default;
};

// What a file's section does to the file, from git's extended header lines or a /dev/null side.
enum class Change { modified, added, deleted, renamed, copied };

struct File
{
    QString path;
    qint64 added = 0;
    qint64 removed = 0;
    QList<Hunk> hunks;
    bool binary = false;
    Change change = Change::modified;
    QString oldPath; // the name before a rename or copy; empty otherwise
    QString oldMode; // the modes git wrote ("100644"); empty where it wrote none
    QString newMode;
    // The text read, shared rather than copied, which the lines' texts point into: a line
    // stays valid while a copy of its file lives. Two files compare without it.
    QString source;
    // The file's whole section of `source`, its header lines included, up to the next file's.
    qsizetype sectionStart = 0;
    qsizetype sectionEnd = 0;
    // Where the file's own lines end in the section: past its last hunk line, or its last header
    // or binary data line; what follows (a mail's signature, the next commit's message) is not
    // the file's.
    qsizetype contentEnd = 0;

    bool modeChanged() const { return !oldMode.isEmpty() && !newMode.isEmpty() && oldMode != newMode; }

    friend bool operator==(const File &a, const File &b)
    {
        return a.path == b.path && a.added == b.added && a.removed == b.removed && a.hunks == b.hunks
               && a.binary == b.binary && a.change == b.change && a.oldPath == b.oldPath && a.oldMode == b.oldMode
               && a.newMode == b.newMode;
    }
};

// Every file has a hunk, is binary, or is a change git counts without content (a new mode, a
// rename, a copy, an empty new or deleted file); a report holds at least one file.
struct Report
{
    QList<File> files;
    // The author and subject of a patch git format-patch wrote as a mail, decoded as git am
    // reads them.
    std::optional<QelMailHeader::Commit> commit;

    qint64 added() const;
    qint64 removed() const;
    qint64 hunkCount() const;

    friend bool operator==(const Report &, const Report &) = default;
};

using Result = std::variant<Report, QelDevOpsProblem>;

// The report, or the first problem met; the text is read as typed (CRLF reads like LF).
Result parse(const QString &text);
// "Files", "Added", "Removed" and "Hunks", each a tab and its value, one per line; a mail's
// "Author" and "Subject" before them.
QString summaryText(const Report &report);
// The hunks as unified-diff text without file headers.
QString hunkText(const QList<Hunk> &hunks);
// The file's own lines as the patch writes them, headers included and ending with a line end,
// so that git apply takes the file alone.
QString patchText(const File &file);
// The whole patch as the screen hands it out: the text as given, its last line ended, so that
// git apply and git am read that line too.
QString outputText(const QString &text);
// The file's change in a few words ("new file", "deleted", "renamed from src/a.c",
// "mode 100644 → 100755", "binary"), joined by " · "; empty for a modified text file.
QString changeText(const File &file);
// A header's path without the diff -u timestamp, the quotes and the a/ or b/ prefix; a name git
// quoted has its escapes (\303\274, \t, \") read back into the characters they stand for.
QString cleanPath(QStringView header);

} // namespace DesktopWorkspace::QelPatchEngine

// Moved in memory as they are: a patch of a million lines grows its lists without copying.
Q_DECLARE_TYPEINFO(DesktopWorkspace::QelPatchEngine::Line, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(DesktopWorkspace::QelPatchEngine::Hunk, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(DesktopWorkspace::QelPatchEngine::File, Q_RELOCATABLE_TYPE);
