// The SQL tokenizer and both layouts: any text, any keyword case, no crash and no hang.
// The first byte picks the keyword case; the rest is the SQL.

#include "Engines/Text/QelTextTools.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int keywordCase = data[0] % 3;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    for (const QelTextTools::SQLToken &token : QelTextTools::sqlTokens(text)) {
        if (token.text.isEmpty())
            std::abort();
    }
    (void)QelTextTools::formatSQL(text, keywordCase, false);
    (void)QelTextTools::formatSQL(text, keywordCase, true);
    return 0;
}
