// The paste analysis of 20 MB of every Base64 shape, from the pasted text to the report,
// beside base64(1) decoding the same file (`base64 -d`, coreutils) in the same run; a data
// URL's payload is cut from its header first, as the report does.

#include "ShapeBenchmark.h"

namespace {

void registerBase64Shapes()
{
    QuillboxBench::registerShapeBenchmarks("BM_Base64Shape", QStringLiteral("base64"), QuillboxBench::kShapeBytes,
                                           [](const QuillboxShapes::Shape &shape) {
        if (shape.name == u"data-uri")
            return QuillboxBench::ShapePeer{QStringLiteral("sh"),
                                            {QStringLiteral("-c"), QStringLiteral("cut -d, -f2- \"$0\" | base64 -d")}};
        return QuillboxBench::ShapePeer{QStringLiteral("base64"), {QStringLiteral("-d")}};
    });
}

} // namespace

QUILLBOX_SHAPE_BENCHMARK_MAIN(registerBase64Shapes)
