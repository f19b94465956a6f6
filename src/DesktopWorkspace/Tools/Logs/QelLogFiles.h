#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace DesktopWorkspace {

// Turns dropped or chosen files and folders into log texts under a file-count limit and a
// byte budget.
namespace QelLogFiles {

inline constexpr int kFileLimit = 1000;
inline constexpr qint64 kByteBudget = 50'000'000;

struct File
{
    QString name; // relative to the dropped folder's parent, or the file name
    QString text;
    friend bool operator==(const File &, const File &) = default;
};

struct Loaded
{
    QList<File> files;
    QStringList skipped; // names of files that did not read as text
    int overLimit = 0;   // files left out for the count limit or the budget
};

// (path, display name) pairs: a folder's regular files, hidden ones skipped, at most
// kFileLimit + 1, ordered as a file browser orders names; anything else as itself.
QList<std::pair<QString, QString>> expand(const QString &path);
// Polls the calling task's cancellation before each file and returns what it has.
Loaded load(const QStringList &paths, qint64 budget);

} // namespace QelLogFiles

} // namespace DesktopWorkspace
