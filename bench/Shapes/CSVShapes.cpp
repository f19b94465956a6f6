#include "QelShapes.h"

namespace QuillboxShapes {

QList<Shape> csvShapes()
{
    return {};
}

} // namespace QuillboxShapes
