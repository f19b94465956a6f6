/*
 * Writes a QelJSON value as YAML in block style. The render method joins the rows from lines,
 * which appendLines builds by walking the value; keys pass through string, and leaves through
 * scalar, which hands numbers and texts to their own methods. Nested levels are indented by two
 * more spaces.
 */
#include "DesktopWorkspace/Engines/QelYAML.h"

#include "DesktopWorkspace/Engines/QelNumberText_p.h"
#include "StructuredData/YAMLPlainScalar.h"

namespace DesktopWorkspace {

namespace {

bool isNonEmptyContainer(const QelJSON &value)
{
    // Empty containers have no rows of their own and are written in place as [] or {}, like
    // scalars.
    return (value.isArray() || value.isObject()) && value.size() > 0;
}

void appendLines(const QelJSON &value, int level, QStringList &out)
{
    // The level is a number of spaces, not of nesting steps.
    const QString pad(level, u' ');
    if (value.isArray() && value.size() > 0) {
        for (const QelJSON &item : value.items()) {
            if (isNonEmptyContainer(item)) {
                QStringList sub;
                appendLines(item, level + 2, sub);
                // The first row of the nested value moves up to the dash. [[1, 2]] gives the rows
                // "  - 1" and "  - 2"; the first loses its two spaces and becomes "- - 1", the
                // second stays aligned below it.
                out.append(pad + u"- "_qs + sub.first().mid(level + 2));
                for (qsizetype i = 1; i < sub.size(); ++i)
                    out.append(sub.at(i));
            } else {
                out.append(pad + u"- "_qs + QelYAML::scalar(item));
            }
        }
    } else if (value.isObject() && value.size() > 0) {
        for (const QelJSON::Member &member : value.members()) {
            const QString key = QelYAML::string(member.key);
            if (isNonEmptyContainer(member.value)) {
                out.append(pad + key + u':');
                appendLines(member.value, level + 2, out);
            } else {
                out.append(pad + key + u": "_qs + QelYAML::scalar(member.value));
            }
        }
    } else {
        out.append(pad + QelYAML::scalar(value));
    }
}

} // namespace

QString QelYAML::string(QStringView text)
{
    // Hexadecimal floats, inf and nan are text to YAML, but other readers of the same
    // file (a shell, strtod) take them for numbers: quoting them costs nothing.
    if (StructuredData::YAMLPlainScalar::isPlainString(text) && !QelNumberText::convertsToNumber(text))
        return text.toString();
    return QelJSON::quote(text);
}

QString QelYAML::number(const QelJSON &value)
{
    return StructuredData::YAMLPlainScalar::number(value.numberText());
}

QString QelYAML::scalar(const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::Number:
        return number(value);
    case QelJSON::Kind::String:
        return string(value.toString());
    case QelJSON::Kind::Array:
        // Written without looking at the content, so a container that holds something must go
        // through appendLines instead.
        return QStringLiteral("[]");
    case QelJSON::Kind::Object:
        return QStringLiteral("{}");
    case QelJSON::Kind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QelJSON::Kind::Null:
        break;
    }
    return QStringLiteral("null");
}

QStringList QelYAML::lines(const QelJSON &value, int level)
{
    QStringList out;
    appendLines(value, level, out);
    return out;
}

QString QelYAML::render(const QelJSON &value)
{
    // Rows are joined with breaks between them, so the text has none at its end.
    return lines(value, 0).join(u'\n');
}

} // namespace DesktopWorkspace
