#include "QelShapes.h"

namespace QuillboxShapes {

QList<Shape> yamlShapes()
{
    return {};
}

} // namespace QuillboxShapes
