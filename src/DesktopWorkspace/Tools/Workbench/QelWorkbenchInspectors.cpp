/*
 * Turns a workbench draft into a result for the XML tools and for JSON to CSV, working from the
 * draft alone and keeping nothing between calls. The text is parsed first, and a parse failure
 * leaves at once as the error side of the result. For XML, the kind and the mode then choose
 * between evaluation, minified text, JSON and indented text. For CSV, one pass collects the
 * columns and the cells, and a second writes the lines, since the column list is complete only
 * after the last object.
 */
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchInspectors.h"

#include "Engines/CSV/QelCSVRecords.h"
#include "Engines/JSON/QelJSON.h"
#include "Engines/JSON/QelJSONPlainText.h"
#include "Engines/XML/QelXML.h"
#include "Engines/XML/QelXMLDocument.h"

#include <QHash>

namespace DesktopWorkspace {

namespace {

QString positioned(const QelXMLDocument::LoadError &error)
{
    if (error.message == QelXMLDocument::refusalMessage())
        return error.message;
    QString place = QStringLiteral("Line %1").arg(error.line);
    if (error.column)
        place += QStringLiteral(", column %1").arg(*error.column);
    return place + QStringLiteral(": ") + error.message;
}

QelWorkbenchResult evaluateXPath(const QelXMLDocument &document, const QString &query)
{
    // An empty query stands for the root element, so there is a match to show before an expression
    // is typed.
    const QString expression = query.isEmpty() ? QStringLiteral("/*") : query;
    const auto value = document.evaluate(expression);
    if (!value)
        return std::unexpected(QelWorkbenchError{value.error().message});
    // count(//item) is a number, for instance, and ends here: the rows below need nodes.
    if (value->type != QelXPathValue::Type::nodeSet)
        return std::unexpected(QelWorkbenchError{QStringLiteral("This XPath gives a single value, not nodes.")});
    QelWorkbenchOutput output;
    QStringList texts;
    output.rows.reserve(value->nodes.size());
    for (const QelXMLNode &node : value->nodes) {
        const QString xml = node.xmlText(false);
        output.rows.append({node.name().value_or(QStringLiteral("node")), node.stringValue().value_or(QString()), xml});
        texts.append(xml);
    }
    output.text = texts.join(u'\n');
    output.status = QString::number(value->nodes.size()) + QStringLiteral(" matches \u00b7 XPath 1.0");
    output.columns = {QStringLiteral("Node"), QStringLiteral("Value"), QStringLiteral("XML")};
    return output;
}

QelWorkbenchOutput textOutput(QString text, QString status)
{
    QelWorkbenchOutput output;
    output.text = std::move(text);
    output.status = std::move(status);
    return output;
}

// Keys compare under canonical equivalence; plain ASCII keys are their own form.
QString keyForm(const QString &key)
{
    // The first unit outside ASCII decides. An accented letter typed as one character or as a
    // letter and a combining accent gives one form, so both spellings share a column.
    for (const QChar c : key) {
        if (c.unicode() >= 0x80)
            return key.normalized(QString::NormalizationForm_C);
    }
    return key;
}

} // namespace

QelWorkbenchResult inspectXML(ToolKind kind, const QelWorkbenchDraft &draft)
{
    // This mode reads JSON, so it has to branch off before the XML load. The kind is tested too:
    // an XPath draft that holds mode 3 is still read as XML.
    if (kind == ToolKind::xml && draft.mode == 3) {
        const auto value = QelJSON::parse(draft.text);
        if (!value)
            return std::unexpected(QelWorkbenchError{value.error().message});
        return textOutput(QelXML::render(*value), QStringLiteral("JSON \u2192 XML \u00b7 mapping may require review"));
    }
    auto document = QelXMLDocument::load(draft.text);
    if (!document)
        return std::unexpected(QelWorkbenchError{positioned(document.error())});
    if (kind == ToolKind::xpath || draft.mode == 4)
        return evaluateXPath(*document, draft.query);
    if (draft.mode == 1) {
        minifyXMLWhitespace(document->documentNode());
        return textOutput(document->serialized(false), QStringLiteral("Valid XML"));
    }
    // The conversion parses the text a second time; the load above has already caught failures and
    // reported them with their position.
    if (draft.mode == 2) {
        const auto value = QelXML::parse(draft.text);
        if (!value)
            return std::unexpected(QelWorkbenchError{value.error().message});
        return textOutput(value->toJSONText(QStringView(u"  ")), QStringLiteral("XML \u2192 JSON"));
    }
    // The library indents only element-only content that has no blank text of its own, so
    // the indentation typed is taken out first and the document laid out afresh.
    minifyXMLWhitespace(document->documentNode());
    return textOutput(document->serialized(true), QStringLiteral("Valid XML"));
}

QelWorkbenchResult inspectJSONToCSV(const QelWorkbenchDraft &draft)
{
    const auto value = QelJSON::parse(draft.text);
    if (!value)
        return std::unexpected(QelWorkbenchError{value.error().message});
    const QelWorkbenchError notObjects{QStringLiteral("Use a JSON array of objects.")};
    if (!value->isArray())
        return std::unexpected(notObjects);
    for (const QelJSON &item : value->items()) {
        if (!item.isObject())
            return std::unexpected(notObjects);
    }
    // For [{"a":1},{"b":2,"a":3}] the columns become a and b, the rows {0:1} and {1:2, 0:3}, and
    // the lines "a,b", "1," and "3,2". The cells are pointers, so the parsed value has to last
    // until the lines are written. An empty array gives no columns and an empty text.
    QStringList columns;
    QHash<QString, qsizetype> columnOf;
    QList<QHash<qsizetype, const QelJSON *>> cells;
    cells.reserve(value->size());
    for (const QelJSON &object : value->items()) {
        QHash<qsizetype, const QelJSON *> row;
        for (const QelJSON::Member &member : object.members()) {
            const QString key = member.key;
            const QString form = keyForm(key);
            auto column = columnOf.constFind(form);
            if (column == columnOf.cend()) {
                // The size before the append is the new column's index, so these two steps keep
                // their order.
                column = columnOf.insert(form, columns.size());
                columns.append(key);
            }
            if (!row.contains(*column)) // the first member of a key counts
                row.insert(*column, &member.value);
        }
        cells.append(row);
    }
    QStringList lines;
    lines.reserve(cells.size() + 1);
    QStringList header;
    for (const QString &column : columns)
        header.append(csvQuotedField(column));
    lines.append(header.join(u','));
    for (const auto &row : cells) {
        QStringList line;
        line.reserve(columns.size());
        for (qsizetype column = 0; column < columns.size(); ++column) {
            const QelJSON *cell = row.value(column);
            line.append(cell ? csvQuotedField(jsonPlainText(*cell)) : QString());
        }
        lines.append(line.join(u','));
    }
    return textOutput(lines.join(u'\n'),
                      QStringLiteral("JSON \u2192 CSV \u00b7 nested values are serialized"));
}

} // namespace DesktopWorkspace
