// The convert pages' line tokenizers: the first byte picks the syntax. Every line's runs give
// the line back, and highlights stay inside the text.

#include "DesktopWorkspace/Tools/Convert/QelTxSyntax.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

// The whole text goes through the tokenizer of the chosen syntax, and each of its lines through
// seven line tokenizers, whatever the first byte chose. A broken rule aborts, which the fuzzer
// reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The modulo keeps every byte value a valid index into the formats.
    const ConverterFormat format = ConverterFormat::allCases[data[0] % ConverterFormat::allCases.size()];
    const QelTxSyntax syntax = QelTxSyntax::of(format);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    for (const QelHighlight &highlight : tokenizeOutput(text, syntax)) {
        if (highlight.location < 0 || highlight.length <= 0 || highlight.location + highlight.length > text.size())
            std::abort();
    }
    // Splitting drops the line feeds, so "a\n" gives "a" and an empty line, whose runs must join
    // to nothing.
    for (QStringView line : QStringView(text).split(u'\n')) {
        for (const auto &runs : {tokenizeYAMLLine(line), tokenizeTOMLLine(line), tokenizeMarkupLine(line),
                                 tokenizeDelimitedLine(line, u',', true), tokenizeQueryStringLine(line),
                                 tokenizePHPArrayLine(line), tokenizeLogfmtLine(line)}) {
            QString joined;
            for (const QelToken &run : runs)
                joined += run.text;
            if (joined != line)
                std::abort();
        }
    }
    tokenizeOutputLines(text, syntax, 4000);
    return 0;
}
