// The identifier inspector on pasted text, and the ULID text form over any 16 bytes: an
// inspection always has rows, and every v4 or v7 UUID converts to a ULID and back.

#include "Engines/Security/QelIdentifiers.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
namespace I = QelIdentifiers;

namespace {

QString row(const I::Inspection &inspection, QStringView key)
{
    for (const auto &[name, value] : inspection.rows) {
        if (name == key)
            return value;
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size >= 16) {
        const QByteArray bytes(reinterpret_cast<const char *>(data), 16);
        if (I::ulidBytes(I::ulidText(bytes)) != bytes || I::uuidBytes(I::uuidText(bytes)) != bytes)
            std::abort();
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto inspection = I::inspect(text);
    if (!inspection)
        return 0;
    if (inspection->rows.isEmpty() || inspection->status.isEmpty())
        std::abort();
    if (inspection->badge == u"UUID v4" || inspection->badge == u"UUID v7") {
        const auto ulid = I::inspect(row(*inspection, u"As ULID"));
        if (!ulid || row(*ulid, u"As UUID") != inspection->id)
            std::abort();
    }
    return 0;
}
