// The paste analysis of 20 MB of every CSV shape, from the pasted text to the report,
// beside Miller reading the same file as CSV and writing JSON (`mlr --icsv --ojson cat`,
// Debian's miller) in the same run. Miller refuses ragged records unless told to take
// them; for that shape it is told. Tab-separated shapes quote fields, so Miller reads them
// as CSV with a tab separator.

#include "ShapeBenchmark.h"

namespace {

void registerCSVShapes()
{
    QuillboxBench::registerShapeBenchmarks("BM_CSVShape", QStringLiteral("csv"), QuillboxBench::kShapeBytes,
                                           [](const QuillboxShapes::Shape &shape) {
        QStringList arguments{QStringLiteral("--icsv"), QStringLiteral("--ojson")};
        if (shape.name.startsWith(u"tabs"))
            arguments << QStringLiteral("--ifs") << QStringLiteral("tab"); // Miller's TSV reader takes no quotes
        if (shape.name == u"ragged")
            arguments << QStringLiteral("--allow-ragged-csv-input");
        arguments << QStringLiteral("cat");
        return QuillboxBench::ShapePeer{QStringLiteral("mlr"), arguments};
    });
}

} // namespace

QUILLBOX_SHAPE_BENCHMARK_MAIN(registerCSVShapes)
