#pragma once

#include "DesktopWorkspace/Engines/QelJSON.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// The text of a generated program, built line by line in one buffer, so a body of many
// megabytes is copied into it once.
class QelCodeLines
{
public:
    // Starts a new line; the caller appends its pieces to the returned text.
    QString &line()
    {
        if (m_any)
            m_text += u'\n';
        m_any = true;
        return m_text;
    }
    void add(QStringView text) { line() += text; }
    void add(const QString &text) { line() += text; }
    QString take() { return std::move(m_text); }

private:
    QString m_text;
    bool m_any = false;
};

// Shell single quoting: every "'" becomes '\''.
QString shellQuoted(QStringView text);
// The first line of an HTTPie command: "http", the method (quoted unless it is ASCII
// letters), the quoted URL and a continuation.
QString httpieFirstLine(const QString &method, const QString &url);
// Adds the raw body when there is one and returns the command without a final
// continuation.
QString finishHTTPie(QelCodeLines &lines, const QString &body);

// indentedJSONText appended to `out`.
inline void appendIndentedJSON(const QelJSON &value, int blanks, QString &out)
{
    QelJSON::write(value, out, QStringView(u"  "), QString(qMax(0, blanks), QLatin1Char(' ')));
}

// The body line of a fetch() call: JSON.stringify of the pretty JSON, or the text as a
// literal written by `appendLiteral(text, out)`.
template<typename AppendLiteral>
void addFetchBody(QelCodeLines &lines, const QString &body, const std::optional<QelJSON> &bodyJSON,
                  AppendLiteral appendLiteral)
{
    if (body.isEmpty())
        return;
    QString &line = lines.line();
    line += u"  body: ";
    if (bodyJSON) {
        line += u"JSON.stringify(";
        appendIndentedJSON(*bodyJSON, 2, line);
        line += u')';
    } else {
        appendLiteral(body, line);
    }
    line += u',';
}

} // namespace DesktopWorkspace
