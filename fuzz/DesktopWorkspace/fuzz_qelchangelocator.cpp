// The structured change locator on a path and a text cut from the input at its first NUL byte
// (the first byte picks the format); the line it names must exist.

#include "Engines/Diff/QelChangeLocator.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const auto format = QelDiffCompare(1 + data[0] % 6);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype cut = bytes.indexOf('\0');
    const QString path = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QString text = cut < 0 ? QString() : QString::fromUtf8(bytes.mid(cut + 1));
    const std::optional<qint64> line = QelChangeLocator::locateChangeLine(path, text, format);
    if (line && (*line < 1 || *line > text.count(u'\n') + 1))
        std::abort();
    return 0;
}
