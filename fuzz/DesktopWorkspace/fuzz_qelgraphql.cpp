// The GraphQL readers on one text: the lexer, the operation reader and the schema reader.
// Whatever the text, each answers with a value or a located failure; the end token closes
// every token list, positions count from 1, and both readers fail where the lexer does.

#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLDocument.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelGraphQLDocument;

namespace {

void checkFailure(const Failure &failure)
{
    if (failure.line < 1 || failure.column < 1 || failure.message.isEmpty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto tokens = tokenize(text);
    if (tokens) {
        if (tokens->isEmpty() || tokens->last().kind != Token::Kind::end)
            std::abort();
        for (const Token &token : *tokens) {
            if (token.line < 1 || token.column < 1)
                std::abort();
        }
    } else {
        checkFailure(tokens.error());
    }
    const auto summary = summarize(text);
    if (!tokens && (summary || summary.error() != tokens.error()))
        std::abort();
    if (summary) {
        if (summary->fields < 1 || summary->depth < 1 || summary->cost < summary->fields
            || (summary->operations.isEmpty() && summary->fragments == 0))
            std::abort();
    } else {
        checkFailure(summary.error());
    }
    const auto rows = parseSchema(text);
    if (!rows)
        checkFailure(rows.error());
    return 0;
}
