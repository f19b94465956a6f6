// The paste analysis of 20 MB of every XML shape, from the pasted text to the report,
// beside xmllint checking the same file is well formed (`xmllint --noout`, Debian's
// libxml2-utils) in the same run.

#include "ShapeBenchmark.h"

namespace {

void registerXMLShapes()
{
    QuillboxBench::registerShapeBenchmarks("BM_XMLShape", QStringLiteral("xml"), QuillboxBench::kShapeBytes,
                                           [](const QuillboxShapes::Shape &) {
        return QuillboxBench::ShapePeer{QStringLiteral("xmllint"), {QStringLiteral("--noout")}};
    });
}

} // namespace

QUILLBOX_SHAPE_BENCHMARK_MAIN(registerXMLShapes)
