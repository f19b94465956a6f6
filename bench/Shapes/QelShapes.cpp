/*
 * Joins each reader's shapes into one list, built on the first call and then shared, and looks
 * shapes up in it by reader or by reader and name.
 */
#include "QelShapes.h"

#include <algorithm>

namespace QuillboxShapes {

QList<Shape> allShapes()
{
    static const QList<Shape> shapes = jsonShapes() + csvShapes() + yamlShapes() + logShapes() + composeShapes()
        + kubernetesShapes() + openAPIShapes() + xmlShapes() + sqlShapes() + base64Shapes() + patchShapes()
        + textShapes();
    return shapes;
}

QList<Shape> shapesOf(const QString &reader)
{
    QList<Shape> shapes;
    for (const Shape &shape : allShapes())
        if (shape.reader == reader)
            shapes.append(shape);
    return shapes;
}

const Shape *findShape(const QString &reader, const QString &name)
{
    // Static so that the pointer returned below stays valid after the call; an unknown pair gives
    // nullptr.
    static const QList<Shape> shapes = allShapes();
    const auto found = std::find_if(shapes.begin(), shapes.end(), [&](const Shape &shape) {
        return shape.reader == reader && shape.name == name;
    });
    return found == shapes.end() ? nullptr : &*found;
}

} // namespace QuillboxShapes
