// The pasted-signature decoder: any pasted text against a fixed MAC is none, a match or a
// mismatch with a difference text, and the MAC's own hex and Base64 forms always match.

#include "Engines/Encoding/QelBytes.h"
#include "Engines/Security/QelHMACSigner.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
using Kind = QelHMACComparison::Kind;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString pasted = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray mac = hmacDigest(u"SHA-256", "key", "message");
    const QelHMACComparison result = compareHMACSignature(pasted, mac);
    if ((result.kind == Kind::mismatch) == result.difference.isEmpty())
        std::abort();
    if (pasted.trimmed().isEmpty() != (result.kind == Kind::none))
        std::abort();
    if (compareHMACSignature(hexString(mac), mac).kind != Kind::match
        || compareHMACSignature(QString::fromLatin1(mac.toBase64()), mac).kind != Kind::match)
        std::abort();
    return 0;
}
