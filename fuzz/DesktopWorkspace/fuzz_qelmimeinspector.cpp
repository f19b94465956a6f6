// The MIME sniffer on any bytes and the lookup on any text: the magic bytes are the file's
// first bytes and the signature never covers more of them than there are.

#include "Engines/Network/QelMIMEInspector.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first line names the file; everything is also sniffed as it is.
    const qsizetype lineEnd = bytes.indexOf('\n');
    const QString name = QString::fromUtf8(lineEnd < 0 ? bytes : bytes.left(lineEnd));
    const auto report = QelMIMEInspector::sniff(bytes, name, std::nullopt, QStringLiteral("pasted text"));
    if (report.magic.size() != std::min<qsizetype>(14, bytes.size()) || report.matched > report.magic.size()
        || report.byContent.isEmpty())
        std::abort();
    (void)QelMIMEInspector::lookup(name);
    return 0;
}
