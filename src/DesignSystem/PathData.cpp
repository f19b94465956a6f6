#include "DesignSystem/PathData.h"

#include <QPainterPath>

#include <cmath>

namespace DesignSystem {

bool appendPathData(QPainterPath& path, QStringView data)
{
    qsizetype at = 0;
    const auto skipSpace = [&] {
        while (at < data.size() && data[at].isSpace())
            ++at;
    };
    const auto isCommand = [](QChar c) { return c == u'M' || c == u'L' || c == u'Q' || c == u'Z'; };
    const auto number = [&](double& value) {
        skipSpace();
        const qsizetype start = at;
        while (at < data.size() && !data[at].isSpace() && !isCommand(data[at]))
            ++at;
        bool ok = false;
        value = data.sliced(start, at - start).toDouble(&ok);
        return ok && std::isfinite(value);
    };
    for (skipSpace(); at < data.size(); skipSpace()) {
        const char16_t command = data[at++].unicode();
        double cx = 0, cy = 0, x = 0, y = 0;
        switch (command) {
        case u'M':
            if (!number(x) || !number(y))
                return false;
            path.moveTo(x, y);
            break;
        case u'L':
            if (!number(x) || !number(y))
                return false;
            path.lineTo(x, y);
            break;
        case u'Q':
            if (!number(cx) || !number(cy) || !number(x) || !number(y))
                return false;
            path.quadTo(cx, cy, x, y);
            break;
        case u'Z':
            path.closeSubpath();
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace DesignSystem
