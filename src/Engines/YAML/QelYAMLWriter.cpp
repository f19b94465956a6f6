/*
 * Turns a value tree into block-style lines or into a single line of text. For block output,
 * lines() runs a Writer that recurses through arrays and objects, appends finished lines to one
 * list and hands leaves to QelYAML::scalar or to a literal block. For one-line output, flow()
 * takes the plain JSON text unless some scalar needs its own spelling, and then walks the tree
 * with writeFlow. In both, a scalar that carries plain text is written as that text before its
 * kind is looked at.
 */
#include "Engines/YAML/QelYAML.h"

#include "Engines/Text/QelNumberText_p.h"
#include <cmath>
#include "Engines/YAML/YAMLBlockScalar.h"
#include "Engines/YAML/YAMLPlainScalar.h"

#include <algorithm>
#include <utility>

namespace DesktopWorkspace {

namespace {

bool isNonEmptyContainer(const QelJSON &value)
{
    return (value.isArray() || value.isObject()) && value.size() > 0;
}

// Holds only a reference to the caller's list, so the list must outlive it. A second Writer with
// its own list renders containers inside arrays, because their first line has to be rewritten.
class Writer
{
public:
    Writer(QStringList &out, int step)
        : m_out(out)
        , m_step(step)
    {
    }

    // Non-empty containers recurse; leaves under a dash or key go through the private scalar(). A
    // string that is itself the root takes the last branch, so it is never a block.
    void value(const QelJSON &value, int level)
    {
        const QString pad(level, u' ');
        if (value.isArray() && value.size() > 0) {
            const QString dash = u'-' + QString(m_step - 1, u' ');
            for (const QelJSON &item : value.items()) {
                if (isNonEmptyContainer(item)) {
                    QStringList sub;
                    Writer nested(sub, m_step);
                    // The item is rendered one step deeper, then its first line swaps that
                    // indentation for the dash. At level 0 and step 2, {"a":1,"b":2} gives "  a:
                    // 1" and "  b: 2", and the first becomes "- a: 1". A non-empty container
                    // yields at least one line, so first() has something to return.
                    nested.value(item, level + m_step);
                    line(pad + dash + sub.first().mid(level + m_step));
                    for (qsizetype i = 1; i < sub.size(); ++i)
                        m_out.append(sub.at(i));
                    // line() has just cleared the flag, and the copied lines bypass it, so the
                    // nested writer's state has to be carried over.
                    m_openBreak = nested.m_openBreak;
                } else {
                    scalar(pad + dash.trimmed(), item, level);
                }
            }
        } else if (value.isObject() && value.size() > 0) {
            for (const QelJSON::Member &member : value.members()) {
                const QString key = QelYAML::string(member.key);
                if (isNonEmptyContainer(member.value)) {
                    line(pad + key + u':');
                    this->value(member.value, level + m_step);
                } else {
                    scalar(pad + key + u':', member.value, level);
                }
            }
        } else {
            line(pad + QelYAML::scalar(value));
        }
    }

    // Whether the last line written must be followed by a line break.
    bool openBreak() const { return m_openBreak; }

private:
    void line(QString text)
    {
        m_out.append(std::move(text));
        m_openBreak = false;
    }

    // "key:" or "-" and the value, a multi-line string as a block under it.
    void scalar(const QString &lead, const QelJSON &value, int level)
    {
        // A string with plain text of its own is not turned into a block, since that would change
        // how it was written.
        const auto block = value.isString() && value.plainText().isEmpty()
            ? StructuredData::YAMLBlockScalar::literal(value.toString(), m_step)
            : std::nullopt;
        if (!block) {
            line(lead + u' ' + QelYAML::scalar(value));
            return;
        }
        line(lead + u' ' + block->header);
        // The block is indented by m_step from its parent, the same width given to literal(), so a
        // digit in the header matches the real indentation.
        const QString pad(level + m_step, u' ');
        for (const QString &text : block->lines)
            m_out.append(text.isEmpty() ? QString() : pad + text);
        // Set after the lines are appended; the next call of line() clears it, as the following
        // line then supplies the break.
        m_openBreak = block->keepsFinalBreak;
    }

    QStringList &m_out;
    int m_step;
    // True while the last thing written is a block whose text ends in a line break.
    bool m_openBreak = false;
};

// Whether JSON's text of the value would not read back as it: a scalar kept with its plain
// text, or an infinity or NaN (which JSON writes as null).
bool holdsPlainText(const QelJSON &value)
{
    if (!value.plainText().isEmpty() || (value.isNumber() && !std::isfinite(value.toNumber())))
        return true;
    for (const QelJSON &item : value.items())
        if (holdsPlainText(item))
            return true;
    for (const QelJSON::Member &member : value.members())
        if (holdsPlainText(member.value))
            return true;
    return false;
}

// Mirrors compact JSON and departs from it only for plain text and non-finite numbers. A
// non-finite number that has a source text still goes to QelJSON::write.
void writeFlow(const QelJSON &value, QString &out)
{
    if (const QLatin1StringView plain = value.plainText(); !plain.isEmpty()) {
        out += plain;
        return;
    }
    if (value.isArray()) {
        out += u'[';
        bool first = true;
        for (const QelJSON &item : value.items()) {
            if (!std::exchange(first, false))
                out += u',';
            writeFlow(item, out);
        }
        out += u']';
    } else if (value.isObject()) {
        out += u'{';
        bool first = true;
        for (const QelJSON::Member &member : value.members()) {
            if (!std::exchange(first, false))
                out += u',';
            QelJSON::appendQuoted(member.key.view(), out);
            out += u':';
            writeFlow(member.value, out);
        }
        out += u'}';
    } else if (value.isNumber() && value.numberSource().isEmpty() && !std::isfinite(value.toNumber())) {
        out += QelYAML::number(value);
    } else {
        QelJSON::write(value, out);
    }
}

} // namespace

QString QelYAML::string(QStringView text)
{
    // Hexadecimal floats, inf and nan are text to YAML, but other readers of the same
    // file (a shell, strtod) take them for numbers: quoting them costs nothing.
    if (StructuredData::YAMLPlainScalar::isPlainString(text) && !QelNumberText::convertsToNumber(text))
        return text.toString();
    // Quoting comes first: a backslash put in by the second call would be doubled if quote() ran
    // after it.
    QString quoted = QelJSON::quote(text);
    StructuredData::YAMLPlainScalar::escapeUnprintable(quoted);
    return quoted;
}

QString QelYAML::number(const QelJSON &value)
{
    if (const QLatin1StringView plain = value.plainText(); !plain.isEmpty())
        return plain;
    // TOML's inf and nan have YAML spellings of their own.
    if (const double x = value.toNumber(); value.numberSource().isEmpty() && !std::isfinite(x))
        return std::isnan(x) ? QStringLiteral(".nan") : x < 0 ? QStringLiteral("-.inf") : QStringLiteral(".inf");
    return StructuredData::YAMLPlainScalar::number(value.numberText());
}

// Arrays and objects come out as empty whatever they hold, so a caller must send non-empty ones
// elsewhere, as Writer::value does.
QString QelYAML::scalar(const QelJSON &value)
{
    if (const QLatin1StringView plain = value.plainText(); !plain.isEmpty())
        return plain;
    switch (value.kind()) {
    case QelJSON::Kind::Number:
        return number(value);
    case QelJSON::Kind::String:
        return string(value.toString());
    case QelJSON::Kind::Array:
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

QStringList QelYAML::lines(const QelJSON &value, int level, int step)
{
    QStringList out;
    // The step is kept within 1 to 9 because a block header has room for one digit, and literal()
    // refuses other widths.
    Writer writer(out, std::clamp(step, 1, 9));
    writer.value(value, level);
    // {"a":"x\n"} gives "a: |", "  x" and an empty string, which joined with line feeds end in the
    // break that the text needs.
    if (writer.openBreak())
        out.append(QString());
    return out;
}

QString QelYAML::render(const QelJSON &value)
{
    return lines(value, 0).join(u'\n');
}

QString QelYAML::flow(const QelJSON &value)
{
    if (!holdsPlainText(value))
        return value.toJSONText();
    QString out;
    writeFlow(value, out);
    return out;
}

} // namespace DesktopWorkspace
