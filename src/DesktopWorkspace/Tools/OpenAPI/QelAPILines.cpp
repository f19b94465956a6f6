/*
 * Ties YAML text to editor lines by line numbers and indentation alone, without building a
 * document. scanRows reduces the text to rows, pathRows narrows them to the entries directly under
 * the top-level paths key, and pathLine and operationLines search those. Nothing is kept between
 * calls, so each lookup scans its text again. errorLine and apiInlineErrorText work on a reader's
 * message instead: one finds the line it names, the other puts that line in front.
 */
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEngine.h"

#include <QRegularExpression>
#include <QSet>

namespace DesktopWorkspace {

namespace {

const QSet<QString> &operationMethodNames()
{
    static const QSet<QString> names{u"get"_qs, u"post"_qs, u"put"_qs, u"patch"_qs,
                                     u"delete"_qs, u"head"_qs, u"options"_qs};
    return names;
}

// The key of a line's rest: the text before the first colon followed by white space or the
// end of the line, unquoted. A plain scan: it runs on every line of a spec.
std::optional<QString> lineKey(QStringView rest)
{
    qsizetype colon = -1;
    for (qsizetype i = rest.indexOf(u':'); i >= 0; i = rest.indexOf(u':', i + 1)) {
        // A colon inside a key is passed over: "/orders/{id}:cancel:" gives "/orders/{id}:cancel".
        if (i + 1 == rest.size() || rest[i + 1].isSpace()) {
            colon = i;
            break;
        }
    }
    if (colon < 0)
        return std::nullopt;
    QStringView key = rest.first(colon).trimmed();
    // The size test keeps a key of one lone quote from being cut to a negative length.
    if (key.size() > 1 && (key.front() == u'"' || key.front() == u'\'') && key.back() == key.front())
        key = key.sliced(1, key.size() - 2);
    return key.toString();
}

} // namespace

QList<QelAPIEngine::Row> QelAPIEngine::scanRows(const QString &text)
{
    QList<Row> rows;
    int number = 0;
    // Declared outside the loop because line becomes a view of it once carriage returns are taken
    // out.
    QString stripped;
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        ++number;
        if (line.contains(u'\r')) {
            stripped = line.toString();
            stripped.remove(u'\r');
            line = stripped;
        }
        int indent = 0;
        while (indent < line.size() && line.at(indent) == u' ')
            ++indent;
        const QStringView rest = line.sliced(indent);
        if (rest.isEmpty() || rest.startsWith(u'#'))
            continue;
        rows.append(Row{number, indent, lineKey(rest)});
    }
    return rows;
}

std::optional<QelAPIEngine::PathRows> QelAPIEngine::pathRows(const QList<Row> &rows)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].indent == 0 && rows[i].key == u"paths"_qs) {
            start = i;
            break;
        }
    }
    if (start < 0 || start + 1 >= rows.size() || rows[start + 1].indent <= 0)
        return std::nullopt;
    // The first entry's indentation stands for all of them, and deeper rows are left out. The walk
    // ends at the next row without indentation.
    PathRows paths{rows[start + 1].indent, {}};
    for (qsizetype i = start + 1; i < rows.size() && rows[i].indent > 0; ++i) {
        if (rows[i].indent == paths.indent)
            paths.rows.append(rows[i]);
    }
    return paths;
}

std::optional<int> QelAPIEngine::pathLine(const QString &key, const QString &text)
{
    const auto paths = pathRows(scanRows(text));
    if (!paths)
        return std::nullopt;
    for (const Row &row : paths->rows) {
        if (row.key == key)
            return row.number;
    }
    return std::nullopt;
}

QHash<QString, QelAPILineRange> QelAPIEngine::operationLines(const QString &text)
{
    QHash<QString, QelAPILineRange> table;
    const QList<Row> rows = scanRows(text);
    const auto paths = pathRows(rows);
    if (!paths)
        return table;
    // Path rows are found again by line number, so their blocks are walked in the full list.
    qsizetype at = 0;
    for (const Row &pathRow : paths->rows) {
        // Both lists rise by line number and the path rows are copies from the full one, so this
        // search ends and never has to go back.
        while (rows[at].number != pathRow.number)
            ++at;
        if (!pathRow.key)
            continue;
        const qsizetype first = at + 1;
        if (first >= rows.size() || rows[first].indent <= paths->indent)
            continue;
        // The first row below a path sets the level of its methods, so a deeper key named "get",
        // say a schema property, is no operation.
        const int methodIndent = rows[first].indent;
        for (qsizetype i = first; i < rows.size() && rows[i].indent > paths->indent; ++i) {
            const Row &row = rows[i];
            if (row.indent != methodIndent || !row.key || !operationMethodNames().contains(row.key->toLower()))
                continue;
            qsizetype last = i + 1;
            while (last < rows.size() && rows[last].indent > methodIndent)
                ++last;
            table.insert(row.key->toUpper() + u' ' + *pathRow.key, {row.number, rows[last - 1].number});
        }
    }
    return table;
}

std::optional<int> QelAPIEngine::errorLine(const QString &message)
{
    static const QRegularExpression linePattern(u"(?i)\\bline (\\d+)"_qs);
    const QRegularExpressionMatch match = linePattern.match(message);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int line = match.capturedView(1).toInt(&ok);
    // Digits too large for an int give no line.
    return ok ? std::optional<int>(line) : std::nullopt;
}

QString apiInlineErrorText(const QString &message, std::optional<int> line)
{
    if (!line || message.toLower().startsWith(u"line "))
        return message;
    static const QRegularExpression position(u"\\s*(in JSON )?at position \\d+ \\(line \\d+ column \\d+\\)"_qs);
    QString cleaned = message;
    cleaned.remove(position);
    return u"Line "_qs + QString::number(*line) + u": "_qs + cleaned;
}

} // namespace DesktopWorkspace
