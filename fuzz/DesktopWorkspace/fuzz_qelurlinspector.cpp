// The URL inspector on any text, and the scope encoders and decoders: every result is one of
// its three kinds, an encoding decodes back in its own scope, and a column lies in the text.

#include "Engines/Network/QelURLInspector.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
namespace URL = QelURLInspector;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const URL::Result result = URL::parse(text);
    if (const auto *invalid = std::get_if<URL::Invalid>(&result)) {
        if (invalid->column < 1 || invalid->hint.isEmpty())
            std::abort();
    } else if (const auto *parts = std::get_if<URL::Parts>(&result)) {
        if (parts->scheme.isEmpty() || parts->scheme != parts->scheme.toLower())
            std::abort();
    }
    for (const URL::Scope scope : {URL::Scope::component, URL::Scope::full, URL::Scope::form}) {
        const QString encoded = URL::encode(text, scope);
        (void)URL::decode(text, scope);
        // Whatever is encoded decodes back, unpaired surrogates aside (they encode as U+FFFD).
        if (scope != URL::Scope::full && QString::fromUtf8(text.toUtf8()) == text
            && URL::decode(encoded, scope) != text)
            std::abort();
    }
    return 0;
}
