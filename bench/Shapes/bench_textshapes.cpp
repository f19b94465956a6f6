// The paste analysis of 20 MB of text in no known format, from the pasted text to the
// report, beside wc(1) counting its characters, words and lines (`wc -mwl`) in the same run.

#include "ShapeBenchmark.h"

namespace {

void registerTextShapes()
{
    QuillboxBench::registerShapeBenchmarks("BM_TextShape", QStringLiteral("text"), QuillboxBench::kShapeBytes,
                                           [](const QuillboxShapes::Shape &) {
        return QuillboxBench::ShapePeer{QStringLiteral("wc"), {QStringLiteral("-mwl")}};
    });
}

} // namespace

QUILLBOX_SHAPE_BENCHMARK_MAIN(registerTextShapes)
