#include "Engines/Tools/QelJSONPlainText.h"

namespace DesktopWorkspace {

QString jsonPlainText(const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::String:
        return value.toString();
    case QelJSON::Kind::Number:
        return value.numberText();
    case QelJSON::Kind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QelJSON::Kind::Null:
        return QStringLiteral("null");
    case QelJSON::Kind::Object:
        return QStringLiteral("[object Object]");
    case QelJSON::Kind::Array: {
        QString joined;
        bool first = true;
        for (const QelJSON &item : value.items()) {
            if (!first)
                joined += u',';
            first = false;
            if (!item.isNull())
                joined += jsonPlainText(item);
        }
        return joined;
    }
    }
    return {};
}

} // namespace DesktopWorkspace
