// The paste analysis of 20 MB of every patch shape, from the pasted text to the report,
// beside git reading the same patch for its per-file counts (`git apply --stat`, which
// needs no repository) in the same run.

#include "ShapeBenchmark.h"

namespace {

void registerPatchShapes()
{
    QuillboxBench::registerShapeBenchmarks("BM_PatchShape", QStringLiteral("patch"), QuillboxBench::kShapeBytes,
                                           [](const QuillboxShapes::Shape &) {
        return QuillboxBench::ShapePeer{QStringLiteral("git"), {QStringLiteral("apply"), QStringLiteral("--stat")}};
    });
}

} // namespace

QUILLBOX_SHAPE_BENCHMARK_MAIN(registerPatchShapes)
