#include "QelShapes.h"

namespace QuillboxShapes {

QList<Shape> logShapes()
{
    return {};
}

} // namespace QuillboxShapes
