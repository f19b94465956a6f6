#include "QelShapes.h"

namespace QuillboxShapes {

QList<Shape> jsonShapes()
{
    return {};
}

} // namespace QuillboxShapes
