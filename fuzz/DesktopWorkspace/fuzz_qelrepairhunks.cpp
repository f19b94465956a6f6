// Repair hunks of two arbitrary texts (the input split at its first NUL byte): applying
// every hunk gives the after text, applying none the before text, and approving the
// first remaining hunk over and over reaches the after text in as many steps as hunks.

#include "DesktopWorkspace/InputRepair/QelRepairHunks.h"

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

    QString text = before;
    for (qsizetype step = 0; step < hunks.size(); ++step)
        text = QelRepairHunks::apply({0}, QelRepairHunks::hunks(text, after), text);
    if (text != after)
        std::abort();
    return 0;
}
