// The JSON query tool on one input: the first line is the query (JMESPath when the input
// starts with "~"), the rest the document. Whatever they hold, evaluation answers with a
// result: a located document error without a root, or a root with its summary; a JSONPath
// list has one line per match; suggestions and examples are made without failing.

#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQueryTool.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelJSONQueryTool;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype end = input.indexOf(u'\n');
    QString query = end < 0 ? input : input.first(end);
    const QString text = end < 0 ? QString() : input.sliced(end + 1);
    const bool jmes = query.startsWith(u'~');
    if (jmes)
        query.remove(0, 1);

    const Result result = evaluate(Input{text, query, jmes});
    if (text.isEmpty() && !(result == Result{}))
        std::abort();
    if (result.jsonError) {
        if (result.root || result.jsonError->line < 1 || result.queryError)
            std::abort();
        return 0;
    }
    if (!text.isEmpty() && (!result.root || result.rootFact.isEmpty()))
        std::abort();
    if (result.count < 0 || (result.queryError && (result.count != 0 || !result.text.isEmpty())))
        std::abort();
    if (!jmes && !result.queryError && !result.isFunction && result.lines.size() != result.count)
        std::abort();
    if (result.root) {
        if (const auto made = suggestions(result.root, query); made && made->keys.isEmpty() && !made->functions)
            std::abort();
        examples(*result.root, jmes);
    }
    return 0;
}
