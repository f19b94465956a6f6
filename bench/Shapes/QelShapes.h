#pragma once

// Inputs of a chosen size in the shapes a reader meets in real use, so that a benchmark can
// run our reader and its peer on the same file for every shape, not only the one measured so
// far. A shape is a row of data: its reader, a name that the benchmark tables print, what it
// looks like, and a function that writes about `bytes` bytes of it.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace QuillboxShapes {

struct Shape
{
    QString reader;      // "json", "csv", "yaml", "log", "compose", "kubernetes", "openapi", "xml", "sql",
                         // "base64", "patch" or "text"
    QString name;        // e.g. "object-of-objects"; unique within its reader
    QString description; // one line for the generator's list and the notes
    // Writes a text of at least `bytes` bytes (and not much more), the same for the same seed.
    std::function<QByteArray(qsizetype bytes, quint32 seed)> generate;
};

// Each reader's shapes, defined in its own file.
QList<Shape> jsonShapes();
QList<Shape> csvShapes();
QList<Shape> yamlShapes();
QList<Shape> logShapes();
QList<Shape> composeShapes();
QList<Shape> kubernetesShapes();
QList<Shape> openAPIShapes();
QList<Shape> xmlShapes();
QList<Shape> sqlShapes();
QList<Shape> base64Shapes();
QList<Shape> patchShapes();
QList<Shape> textShapes();

QList<Shape> allShapes();
QList<Shape> shapesOf(const QString &reader);
const Shape *findShape(const QString &reader, const QString &name);

} // namespace QuillboxShapes
