// Reading a pasted /pattern/flags literal: the flags are only g, i, m and s, and a literal's
// pattern and flags rebuild the pasted text; detection never fails.

#include "Engines/Paste/RegexPasteReport.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const RegexLiteral literal = splitRegexLiteral(text);
    for (QChar c : literal.flags)
        if (!QStringView(u"gims").contains(c))
            std::abort();
    if (literal.pattern != text && u'/' + literal.pattern + u'/' + literal.flags != text)
        std::abort();
    (void)looksLikeRegex(text);
    return 0;
}
