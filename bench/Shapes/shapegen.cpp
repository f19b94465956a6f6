// Writes one shape of a chosen size to a file, or lists the shapes:
//   bench_shapegen list
//   bench_shapegen <reader> <shape> <megabytes> <file> [seed]

#include "QelShapes.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace QuillboxShapes;

// Exits with 0 once the list or the whole file is written, 1 when the file cannot be opened or
// fully written, and 2 on bad arguments.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.value(0) == u"list") {
        for (const Shape &shape : allShapes())
            out << shape.reader << '\t' << shape.name << '\t' << shape.description << '\n';
        return 0;
    }
    bool sizeRead = false;
    // value() yields an empty string past the end of the list, so these lookups can run before the
    // argument count is checked.
    const double megabytes = arguments.value(2).toDouble(&sizeRead);
    const Shape *shape = findShape(arguments.value(0), arguments.value(1));
    if (arguments.size() < 4 || !shape || !sizeRead || megabytes <= 0) {
        err << "usage: bench_shapegen list | <reader> <shape> <megabytes> <file> [seed]\n";
        return 2;
    }
    // WriteOnly empties an existing file, so the arguments are checked first.
    QFile file(arguments.at(3));
    if (!file.open(QIODevice::WriteOnly)) {
        err << "cannot write " << arguments.at(3) << '\n';
        return 1;
    }
    // A megabyte is 1,000,000 bytes, so 0.5 asks for 500,000; a seed that is not a number becomes
    // 0.
    const QByteArray text = shape->generate(qsizetype(megabytes * 1'000'000), arguments.value(4, QStringLiteral("1")).toUInt());
    return file.write(text) == text.size() ? 0 : 1;
}
