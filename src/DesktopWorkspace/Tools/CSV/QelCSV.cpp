/*
 * Turns a CSV draft into reader options, editor tints and the workbench result. inspectCSV()
 * parses with the options from optionsFromDraft() and then returns either the table, with its
 * issues as notes, or JSON, which it refuses to write while there are issues.
 */
#include "DesktopWorkspace/Tools/CSV/QelCSV.h"

#include <QSet>

namespace DesktopWorkspace::QelCSV {

Options optionsFromDraft(const QelWorkbenchDraft &draft)
{
    Options options;
    // A delimiter named in the draft wins over the mode. Automatic or unreadable choices leave it
    // to the mode: tab for 1, detection otherwise.
    if (const auto chosen = delimiterFromRaw(draft.choice); chosen && *chosen != QelCSVDelimiter::autoDetect)
        options.delimiter = *chosen;
    else
        options.delimiter = draft.mode == 1 ? QelCSVDelimiter::tab : QelCSVDelimiter::autoDetect;
    options.header = draft.flags.value(QStringLiteral("csv.header"), true);
    // Cells are read as written, spaces included, as Python's csv module reads them; trimming
    // is the user's choice.
    options.trim = draft.flags.value(QStringLiteral("csv.trim"), false);
    options.numbers = draft.flags.value(QStringLiteral("csv.numbers"), true);
    return options;
}

QList<QelHighlight> inputHighlights(QStringView text)
{
    QList<QelHighlight> highlights;
    if (text.size() > 200'000)
        return highlights;
    const qsizetype feed = text.indexOf(u'\n');
    const qsizetype firstLine = feed < 0 ? text.size() : feed;
    // A text that starts with a line feed has an empty first line and gets no key tint. For
    // "a,b\n1,2" the key covers units 0 to 2, and the commas at 1 and 5 are tinted after it.
    if (firstLine >= 1)
        highlights.append({0, firstLine, QelTone(QelTone::Key), std::nullopt, 1.0});
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u',' || c == u'\t' || c == u';' || c == u'|')
            highlights.append({i, 1, QelTone(QelTone::Punctuation), std::nullopt, 1.0});
    }
    return highlights;
}

} // namespace DesktopWorkspace::QelCSV

namespace DesktopWorkspace {

QelWorkbenchResult inspectCSV(const QelWorkbenchDraft &draft)
{
    const QelCSV::Options options = QelCSV::optionsFromDraft(draft);
    const QelCSV::Table table = QelCSV::parse(draft.text, options);
    QelWorkbenchOutput output;
    // Without a header there is no table to show, so the result is an empty output and not an
    // error.
    if (table.header.isEmpty())
        return output;
    QStringList notes;
    for (qsizetype i = 0; i < std::min<qsizetype>(10, table.issues.size()); ++i)
        notes.append(table.issues[i].message);
    if (draft.mode == 2) {
        // One issue is enough to stop the conversion; the error lists the first ten messages.
        if (!table.issues.isEmpty())
            return std::unexpected(QelWorkbenchError{notes.join(u'\n')});
        // The set drops repeats, so a, b, a leaves 2 names against 3 columns and is refused.
        if (QSet<QString>(table.header.begin(), table.header.end()).size() != table.header.size())
            return std::unexpected(
                QelWorkbenchError{QStringLiteral("Duplicate column names cannot be converted to unambiguous JSON keys.")});
        QelJSON::write(QelCSV::toJSON(table, std::nullopt, options.numbers), output.text, u"  ");
        output.status = QStringLiteral("Valid CSV");
        return output;
    }
    output.text = draft.text;
    output.columns = table.header;
    output.rows = table.rows;
    output.notes = notes;
    if (table.issues.isEmpty()) {
        output.status = QStringLiteral("Valid CSV");
    } else {
        // Counts all issues, not just those noted: 12 issues give ten notes and "12 rows need
        // attention". The rows are still returned beside the error mark.
        const qsizetype n = table.issues.size();
        output.isError = true;
        output.status = QString::number(n) + (n == 1 ? QStringLiteral(" row needs attention")
                                                     : QStringLiteral(" rows need attention"));
    }
    return output;
}

} // namespace DesktopWorkspace
