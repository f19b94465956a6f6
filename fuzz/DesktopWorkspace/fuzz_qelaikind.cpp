// Content kind detection: the first byte picks the tool's kind, the rest is the text. The
// answer is the given kind or one of the kinds detection names, and the same on a second call.

#include "Engines/AI/QelAIKind.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QStringList kinds{u"SQL"_qs, u"Data Converter"_qs, u"Text"_qs, u"Text Tools"_qs, u"Diff"_qs, u"JSON"_qs};
    static const QStringList detected{u"SQL EXPLAIN"_qs, u"OpenAPI"_qs, u"JSON"_qs, u"cURL"_qs, u"Certificate"_qs, u"URL"_qs,
                                      u".env"_qs, u"HTTP Response"_qs, u"HTTP Request"_qs, u"Stack Trace"_qs,
                                      u"Code Snippet"_qs, u"CSV"_qs, u"YAML"_qs, u"TOML"_qs, u"XML"_qs, u"JSON Lines"_qs,
                                      u"logfmt"_qs};
    const QString &kind = kinds[data[0] % kinds.size()];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString answer = detectAIKind(kind, text);
    if (answer != kind && !detected.contains(answer))
        std::abort();
    if (detectAIKind(kind, text) != answer)
        std::abort();
    return 0;
}
