/*
 * Flattens a QelJSON value to one string in two styles, and scans a text for JSON number syntax.
 * Both converters switch on the kind and take numbers from numberText(), so a kept spelling such
 * as 1.50 survives. Only jsonPlainText walks arrays itself, by recursion; jsonFieldText hands
 * containers to toJSONText().
 */
#include "Engines/JSON/QelJSONPlainText.h"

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
    // Nesting leaves no brackets: [1,[2,null],3] becomes "1,2,,3".
    case QelJSON::Kind::Array: {
        QString joined;
        bool first = true;
        for (const QelJSON &item : value.items()) {
            if (!first)
                joined += u',';
            first = false;
            // The recursive call would give "null" here; skipping it leaves the comma already
            // added, so the empty place still counts.
            if (!item.isNull())
                joined += jsonPlainText(item);
        }
        return joined;
    }
    }
    return {};
}

QString jsonFieldText(const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QelJSON::Kind::Number:
        return value.numberText();
    case QelJSON::Kind::String:
        return value.toString();
    case QelJSON::Kind::Null:
        return {};
    case QelJSON::Kind::Array:
    case QelJSON::Kind::Object:
        return value.toJSONText();
    }
    return {};
}

bool isJSONNumber(QStringView v)
{
    qsizetype i = 0;
    const qsizetype n = v.size();
    // The bounds test comes first, so asking at the end of the text is false, not a read past it.
    auto digit = [&](qsizetype k) { return k < n && v[k] >= u'0' && v[k] <= u'9'; };
    if (i < n && v[i] == u'-')
        ++i;
    if (!digit(i))
        return false;
    // A leading zero stands alone: "01" stops at i = 1 and fails the last comparison.
    if (v[i] == u'0')
        ++i;
    else
        while (digit(i))
            ++i;
    if (i < n && v[i] == u'.') {
        ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    if (i < n && (v[i] == u'e' || v[i] == u'E')) {
        ++i;
        if (i < n && (v[i] == u'+' || v[i] == u'-'))
            ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    return i == n;
}

} // namespace DesktopWorkspace
