// Direct conversion replies: the first byte picks the question and the tool's format name,
// the rest is the input text. A reply that says the input is already in the format gives it
// back unchanged, and a table reply counts its rows in the note.

#include "DesktopWorkspace/AskAI/InspectionAIDirect.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const char *const questions[] = {"to json", "yaml", "toml", "xml", "csv", "tsv", "markdown table",
                                            "go", "typescript", "swift", "json schema", "what is this"};
    static const char *const kinds[] = {"JSON", "YAML", "TOML", "XML", "CSV", "TSV", "JSON Lines", "logfmt", "Text"};
    const QString question = QString::fromLatin1(questions[data[0] % 12]);
    const QString kind = QString::fromLatin1(kinds[(data[0] / 12) % 9]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const auto reply = InspectionAIDirect::reply(question, QelAIInput{kind, {{QelAISource::Role::input, text}}, {}});
    if (!reply || !*reply)
        return 0;
    if ((*reply)->note.startsWith(u"Already ") && (*reply)->artifact.code != text)
        std::abort();
    if (!(*reply)->note.startsWith(u"Already ") && !(*reply)->note.startsWith(u"Converted locally"))
        std::abort();
    return 0;
}
