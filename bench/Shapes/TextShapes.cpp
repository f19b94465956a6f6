/*
 * Makes one plain-text shape: exactly the requested count of the letter a, without a newline; the
 * seed is ignored.
 */
#include "QelShapes.h"

namespace QuillboxShapes {

QList<Shape> textShapes()
{
    return {
        Shape{QStringLiteral("text"), QStringLiteral("one-letter-line"), QStringLiteral("one line of a single letter"),
              [](qsizetype bytes, quint32) { return QByteArray(bytes, 'a'); }},
    };
}

} // namespace QuillboxShapes
