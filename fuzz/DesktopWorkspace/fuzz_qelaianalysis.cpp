// The analysis answer reader: any answer, with a credential planted where the first two bytes
// say. Reading never crashes, and whatever it returns shows no trace of the credential.

#include "DesktopWorkspace/AskAI/QelAIEngine.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static const QString token = QStringLiteral("ghp_PLANTEDa1b2c3d4e5f6g7h8i9j0k1l2m3n4");
    QString answer = QString::fromUtf8(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qsizetype at = ((qsizetype(data[0]) << 8) | data[1]) % (answer.size() + 1);
    answer.insert(at, QStringLiteral(" Authorization: Bearer ") + token + u' ');
    const auto parsed = QelAIEngine::parseAnalysis(answer);
    if (!parsed)
        return 0;
    if (parsed->summary.trimmed().isEmpty() && answer.trimmed().startsWith(u'{'))
        std::abort();
    if (parsed->text().contains(QStringLiteral("PLANTED")))
        std::abort();
    for (const QelAIArtifact &artifact : parsed->artifacts) {
        if (artifact.language.contains(QStringLiteral("PLANTED")))
            std::abort();
    }
    return 0;
}
