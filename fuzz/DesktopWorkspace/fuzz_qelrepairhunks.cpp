// Repair hunks of two arbitrary texts (the input split at its first NUL byte): applying
// every hunk gives the after text, applying none the before text, and approving the
// first remaining hunk over and over reaches the after text. Each approval shortens the
// edit script, so that takes at most as many steps as the first script has line edits,
// though the remaining hunks may be cut differently from the first ones.

#include "Engines/InputRepair/QelRepairHunks.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const QString before = QString::fromUtf8(split < 0 ? bytes : bytes.first(split));
    const QString after = QString::fromUtf8(split < 0 ? QByteArrayView() : bytes.sliced(split + 1));

    const QList<QelRepairHunks::Hunk> hunks = QelRepairHunks::hunks(before, after);
    QSet<int> all;
    for (const QelRepairHunks::Hunk &hunk : hunks)
        all.insert(hunk.id);
    if (QelRepairHunks::apply(all, hunks, before) != after || QelRepairHunks::apply({}, hunks, before) != before)
        std::abort();

    qsizetype edits = 0;
    for (const QelRepairHunks::Hunk &hunk : hunks)
        edits += hunk.removed.size() + hunk.added.size();
    QString text = before;
    for (QList<QelRepairHunks::Hunk> remaining = hunks; !remaining.isEmpty();
         remaining = QelRepairHunks::hunks(text, after)) {
        if (edits-- == 0)
            std::abort();
        text = QelRepairHunks::apply({0}, remaining, text);
    }
    if (text != after)
        std::abort();
    return 0;
}
