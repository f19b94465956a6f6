// The curl command reader: the syntax check, the word splitter and the option
// interpreter. Every word's source range, read on its own, gives the word again.

#include "Engines/Curl/QelCurlParser.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool valid = QelCurlParser::validate(text).has_value();
    const auto parsed = QelCurlParser::parse(text);
    if (parsed.has_value() && !valid)
        std::abort();
    if (!parsed && parsed.error().line && !valid && (*parsed.error().line < 1 || *parsed.error().column < 1))
        std::abort();
    qsizetype previousEnd = 0;
    const QList<QelCurlWord> words = QelCurlParser::tokenizeWords(text);
    if (words.size() != QelCurlParser::tokenize(text).size())
        std::abort();
    for (const QelCurlWord &word : words) {
        if (word.start < previousEnd || word.end < word.start || word.end > text.size())
            std::abort();
        previousEnd = word.end;
        const QelCurlParser::Unquoted unquoted = QelCurlParser::unquote(QStringView(text).sliced(word.start, word.end - word.start));
        if (unquoted.text != word.text || unquoted.sources.size() != word.text.size())
            std::abort();
    }
    return 0;
}
