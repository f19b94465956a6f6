#include "WorkspaceFeature/Inspection/CSVInspector.h"

#include "WorkspaceFeature/Inspection/InspectionText.h"

#include "HostPlatform/Text.h"

namespace WorkspaceFeature {

namespace {

UtilityFailure unexpectedCharacter()
{
    return UtilityFailure{QStringLiteral("Unexpected character after a quoted CSV field.")};
}

} // namespace

bool csvUsesTabs(QStringView text)
{
    bool inQuotes = false;
    for (QChar c : text) {
        if (c == u'"')
            inQuotes = !inQuotes;
        else if (!inQuotes && c == u'\t')
            return true;
        else if (!inQuotes && InspectionText::isLineBreak(c))
            return false;
    }
    return false;
}

std::expected<void, UtilityFailure> validateCSVShape(const QList<QStringList> &rows)
{
    const bool valid = rows.size() >= 2 && rows.first().size() >= 2
        && std::all_of(rows.cbegin(), rows.cend(), [&](const QStringList &row) { return row.size() == rows.first().size(); });
    if (!valid)
        return std::unexpected(UtilityFailure{QStringLiteral("CSV needs a header and rows with the same number of columns.")});
    return {};
}

std::expected<QList<QStringList>, UtilityFailure> parseCSV(const QString &input)
{
    const QChar delimiter = csvUsesTabs(input) ? QChar(u'\t') : QChar(u',');
    QString text = InspectionText::normalizingCRLF(input);
    text.replace(u'\r', u'\n');

    QList<QStringList> rows;
    QList<bool> blankLines; // per row: the line held no character at all
    QStringList row;
    QString field;
    bool inQuotes = false;
    bool openQuotedField = false;
    bool afterClosingQuote = false;
    bool rowHasContent = false; // anything beyond an empty line: a delimiter or a quote

    // User-perceived characters: a quote carrying a combining mark is no quote.
    HostPlatform::Text::GraphemeIterator characters(text);
    qsizetype start = 0;
    auto next = [&]() -> QStringView {
        const qsizetype end = characters.next();
        if (end < 0 || end <= start)
            return {};
        const QStringView character = QStringView(text).sliced(start, end - start);
        start = end;
        return character;
    };
    QStringView pending;
    for (QStringView c = next(); !c.isEmpty(); c = pending.isEmpty() ? next() : std::exchange(pending, QStringView())) {
        if (inQuotes) {
            if (c == u"\"") {
                const QStringView following = next();
                if (following == u"\"") {
                    field.append(u'"');
                    continue;
                }
                inQuotes = false;
                openQuotedField = false;
                afterClosingQuote = true;
                pending = following;
                continue;
            }
            field.append(c);
            continue;
        }
        if (c.size() == 1 && c.front() == delimiter) {
            row.append(field);
            field.clear();
            afterClosingQuote = false;
            rowHasContent = true;
        } else if (c == u"\n") {
            row.append(field);
            rows.append(row);
            blankLines.append(!rowHasContent);
            field.clear();
            row.clear();
            afterClosingQuote = false;
            rowHasContent = false;
        } else if (afterClosingQuote) {
            return std::unexpected(unexpectedCharacter());
        } else if (c == u"\"") {
            if (!field.isEmpty())
                return std::unexpected(unexpectedCharacter());
            inQuotes = true;
            openQuotedField = true;
            rowHasContent = true;
        } else {
            field.append(c);
            rowHasContent = true;
        }
    }
    if (openQuotedField)
        return std::unexpected(UtilityFailure{QStringLiteral("Unclosed quoted CSV field.")});
    if (text.isEmpty() || !text.endsWith(u'\n')) {
        row.append(field);
        rows.append(row);
        blankLines.append(!rowHasContent);
    }
    // Blank lines after the last record (a text copied with an extra line break) are
    // not records of one empty cell.
    while (rows.size() > 1 && blankLines.last()) {
        rows.removeLast();
        blankLines.removeLast();
    }
    if (auto shape = validateCSVShape(rows); !shape)
        return std::unexpected(shape.error());
    return rows;
}

QString markdownTableRow(const QStringList &cells)
{
    QStringList escaped;
    escaped.reserve(cells.size());
    for (QString cell : cells) {
        cell.replace(u'\\', QStringLiteral("\\\\"));
        cell.replace(u'|', QStringLiteral("\\|"));
        cell.replace(u'<', QStringLiteral("&lt;"));
        cell.replace(u'>', QStringLiteral("&gt;"));
        cell.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        cell.replace(u'\n', QStringLiteral("<br>"));
        escaped.append(cell);
    }
    return QStringLiteral("| ") + escaped.join(QStringLiteral(" | ")) + QStringLiteral(" |");
}

std::expected<PasteReport, UtilityFailure> csvSections(const QString &text)
{
    const auto parsed = parseCSV(text);
    if (!parsed)
        return std::unexpected(parsed.error());
    const QList<QStringList> &rows = *parsed;
    const QStringList &header = rows.first();
    const QList<QStringList> dataRows = rows.mid(1);

    QStringList markdownLines{markdownTableRow(header)};
    markdownLines.append(QStringLiteral("| ") + QStringList(header.size(), QStringLiteral("---")).join(QStringLiteral(" | "))
                         + QStringLiteral(" |"));
    for (const QStringList &row : dataRows)
        markdownLines.append(markdownTableRow(row));
    const QString markdown = markdownLines.join(u'\n');

    PasteSection table;
    table.title = QStringLiteral("Table");
    table.content = PasteSection::Table{PasteValueTable(header, dataRows, QString())};
    table.copyText = markdown;

    PasteSection markdownSection;
    markdownSection.title = QStringLiteral("Markdown");
    markdownSection.content = PasteSection::Text{markdown, false};
    markdownSection.copyText = markdown;

    PasteReport report;
    report.label = QStringLiteral("CSV");
    report.tone = PasteTone::info;
    report.summary = QStringLiteral("%1 rows \u00B7 %2 columns").arg(dataRows.size()).arg(header.size());
    report.sections = {table, markdownSection};
    return report;
}

} // namespace WorkspaceFeature
