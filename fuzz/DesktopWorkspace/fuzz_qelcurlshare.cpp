// Secret detection and the safe copy: no chosen secret's written form survives in the
// text left unreplaced.

#include "Engines/Curl/QelCurlShare.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QelCurlShare::Secret> secrets = QelCurlShare::detectSecrets(text, buildCurlParsed(text, 0, 1.7e9));
    for (const bool variables : {false, true}) {
        QString joined;
        for (const QelCurlShare::Segment &segment : QelCurlShare::redact(text, secrets, variables)) {
            joined += segment.text;
            if (segment.replaced)
                continue;
            for (const QelCurlShare::Secret &secret : secrets) {
                if (secret.placed && segment.text.contains(secret.written))
                    std::abort();
            }
        }
        if (secrets.isEmpty() && joined != text)
            std::abort();
    }
    return 0;
}
