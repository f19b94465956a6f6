/*
 * Builds the workbench output for Markdown and HTML drafts. Markdown goes out unchanged with a
 * preview page beside it. HTML is either searched for character references straight from the text,
 * or parsed into a tree and written back minified or indented.
 */
#include "DesktopWorkspace/Tools/Workbench/QelMarkupInspectors.h"

#include "Engines/HTML/QelHTMLEntities.h"
#include "Engines/HTML/QelHTMLFormatter.h"
#include "Engines/Markdown/QelMarkdownPreview.h"

namespace DesktopWorkspace {

namespace {

// The common end of the two modes that write the tree back, so that both carry the same note.
QelWorkbenchOutput formatted(QString text, QString status)
{
    QelWorkbenchOutput output;
    output.text = std::move(text);
    output.status = std::move(status);
    output.notes = {QStringLiteral("HTML is inspected as text and never executed. Mixed-content whitespace is preserved.")};
    return output;
}

QelWorkbenchOutput entities(const QString &html)
{
    QelWorkbenchOutput output;
    QStringList lines;
    for (const QString &reference : htmlEntityReferences(html)) {
        // Needs at least two cells, the reference and its decoded text. Both are read for the text
        // line before the row is moved into the table.
        QStringList row = decodeHTMLEntity(reference);
        lines.append(row[0] + QStringLiteral(" \u2192 ") + row[1]);
        output.rows.append(std::move(row));
    }
    output.text = lines.join(u'\n');
    output.status = QString::number(output.rows.size()) + QStringLiteral(" entities");
    output.columns = {QStringLiteral("Entity"), QStringLiteral("Decoded")};
    return output;
}

} // namespace

QelWorkbenchOutput markdownOutput(const QString &markdown)
{
    QelWorkbenchOutput output;
    output.text = markdown;
    output.status = QStringLiteral("Offline sanitized preview");
    output.html = inspectMarkdown(markdown);
    return output;
}

QelWorkbenchResult inspectHTML(const QelWorkbenchDraft &draft)
{
    if (draft.mode == 2)
        return entities(draft.text);
    const QelHTMLFormatter::Tree tree = QelHTMLFormatter::parse(draft.text);
    if (draft.mode == 1)
        return formatted(QelHTMLFormatter::minify(tree.nodes(), true), QStringLiteral("HTML minified"));
    QString text;
    // Writes into `text` through a reference, so the string must be declared, empty, before the
    // call.
    QelHTMLFormatter::appendPretty(tree.nodes(), 0, u"  ", text);
    return formatted(text, QStringLiteral("HTML formatted"));
}

} // namespace DesktopWorkspace
