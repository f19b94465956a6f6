/*
 * Turns paths into named log texts: expand lists the files behind one path, and load runs each
 * path through it, reads what it finds and sorts the outcome into texts, skipped names and a count
 * of files left out. The budget falls as texts are accepted, so the order in which files are taken
 * decides which ones still fit.
 */
#include "DesktopWorkspace/Tools/Logs/QelLogFiles.h"

#include "Engines/Files/QelFileContents.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/StandardOrder.h"
#include "Engines/Log/LogText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace DesktopWorkspace {

namespace {

// The path must be relative to the listed folder, so a dot in that folder's own name or above it
// does not hide everything. A file's own leading dot counts too: "/a/.cache/x.log" and "/a/.x.log"
// are both left out.
bool liesInHiddenFolder(const QString &relative)
{
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(), [](const QString &part) { return part.startsWith(u'.'); });
}

} // namespace

QList<std::pair<QString, QString>> QelLogFiles::expand(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return {{path, info.fileName()}};
    const QString base = QDir::cleanPath(info.absoluteFilePath() + QStringLiteral("/.."));
    // A parent that is the root already ends in a slash. For the folder "/srv/logs" the prefix is
    // "/srv/", and "/srv/logs/a/x.log" gets the name "logs/a/x.log".
    const QString prefix = base.endsWith(u'/') ? base : base + u'/';
    QList<std::pair<QString, QString>> pairs;
    QDirIterator it(info.absoluteFilePath(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext() && pairs.size() <= kFileLimit) {
        const QString file = QDir::cleanPath(it.next());
        const QFileInfo entry = it.fileInfo();
        if (!entry.isFile() || liesInHiddenFolder(file.mid(info.absoluteFilePath().size())))
            continue;
        pairs.append({file, file.startsWith(prefix) ? file.mid(prefix.size()) : entry.fileName()});
    }
    const HostPlatform::StandardOrder order;
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&](const auto &a, const auto &b) { return order.compare(a.second, b.second) < 0; });
    return pairs;
}

QelLogFiles::Loaded QelLogFiles::load(const QStringList &paths, qint64 budget)
{
    QStringList sorted = paths;
    const HostPlatform::StandardOrder order;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const QString &a, const QString &b) {
        return order.compare(QFileInfo(a).fileName(), QFileInfo(b).fileName()) < 0;
    });
    Loaded loaded;
    for (const QString &path : sorted) {
        for (const auto &[file, name] : expand(path)) {
            if (HostPlatform::isCancelled())
                return loaded;
            // Skipped and blank files take no place under the limit. The loop goes on past it so
            // that the rest are counted.
            if (loaded.files.size() >= kFileLimit) {
                ++loaded.overLimit;
                continue;
            }
            const QFileInfo info(file);
            // A FIFO or a device would block or never end: only regular files are read.
            if (!info.isFile()) {
                loaded.skipped.append(name);
                continue;
            }
            if (budget < 0 || info.size() > budget) {
                ++loaded.overLimit;
                continue;
            }
            QFile device(file);
            if (!device.open(QIODevice::ReadOnly)) {
                loaded.skipped.append(name);
                continue;
            }
            // A file may grow after its size was read: never more than the budget allows.
            const QByteArray bytes = device.read(budget + 1);
            // One byte past the budget was asked for: a file that fits exactly passes, a longer
            // one shows itself here without being read whole.
            if (bytes.size() > budget) {
                ++loaded.overLimit;
                continue;
            }
            const auto contents = QelFileContents::fromBytes(bytes);
            if (!contents || contents->kind() != QelFileContents::Kind::text) {
                loaded.skipped.append(name);
                continue;
            }
            const QString &text = contents->string();
            // A blank file is passed over without a note and without using the budget.
            if (LogFeature::LogText::trimWhitespaceAndNewlines(text).isEmpty())
                continue;
            budget -= bytes.startsWith("\xEF\xBB\xBF") ? bytes.size() - 3 : bytes.size();
            loaded.files.append({name, text});
        }
    }
    return loaded;
}

} // namespace DesktopWorkspace
