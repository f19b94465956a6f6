// The paste analysis of 20 MB of every log shape, from the pasted text to the report,
// beside lnav reading and parsing the same file headless in the same run
// (`lnav -n -c ';SELECT count(*) FROM all_logs' <file>`, Debian's lnav), which exits when
// the count is printed.

#include "ShapeBenchmark.h"

namespace {

void registerLogShapes()
{
    QuillboxBench::registerShapeBenchmarks("BM_LogShape", QStringLiteral("log"), QuillboxBench::kShapeBytes,
                                           [](const QuillboxShapes::Shape &) {
        return QuillboxBench::ShapePeer{
            QStringLiteral("lnav"), {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral(";SELECT count(*) FROM all_logs")}};
    });
}

} // namespace

QUILLBOX_SHAPE_BENCHMARK_MAIN(registerLogShapes)
