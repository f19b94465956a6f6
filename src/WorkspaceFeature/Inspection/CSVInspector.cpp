#include "WorkspaceFeature/Inspection/CSVInspector.h"

#include "WorkspaceFeature/Inspection/InspectionText.h"

#include "HostPlatform/GraphemeBoundaries.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <vector>

namespace WorkspaceFeature {

namespace {

// Long tables are read in stretches of records side by side; shorter ones are not worth
// the threads.
constexpr qsizetype kMinimumPiece = 256 * 1024;

UtilityFailure unexpectedCharacter()
{
    return UtilityFailure{QStringLiteral("Unexpected character after a quoted CSV field.")};
}

bool isRecordEnd(char16_t unit)
{
    return unit == u'\n' || unit == u'\r';
}

// Whether the unit at an index is a character of its own, in user-perceived characters: a
// quote or a comma carrying a combining mark (or after a prepended one) is neither.
class LoneUnits
{
public:
    explicit LoneUnits(QStringView text)
        : m_text(text)
        , m_boundaries(text)
    {
    }

    bool at(qsizetype i)
    {
        // Nothing below U+0300 joins the character before it, nothing below U+0600 the
        // one after: most texts never ask the boundary rules.
        const char16_t before = i > 0 ? m_text[i - 1].unicode() : 0;
        const char16_t after = i + 1 < m_text.size() ? m_text[i + 1].unicode() : 0;
        if (before < 0x600 && after < 0x300)
            return true;
        return m_boundaries.isBoundary(i) && m_boundaries.isBoundary(i + 1);
    }

private:
    QStringView m_text;
    HostPlatform::Text::GraphemeBoundaries m_boundaries;
};

// The records of one stretch of the text that starts where a record starts. Cells share
// the stretch's own buffer, which holds their texts one after another as read: line breaks
// made LF, doubled quotes single.
struct CSVPiece
{
    QList<QStringList> rows;
    QList<bool> blank;     // per row: the line held no character at all
    bool failed = false;   // a character after a quoted field, or a quote inside a field
    bool unclosed = false; // the text ended inside a quoted field
    // A record that is no empty line differs in width from the stretch's first: whichever
    // is wrong, there is no table. The rest is only read for the faults above, which a
    // reading from the start meets before it counts columns.
    bool misshapen = false;
};

class CSVPieceReader
{
public:
    CSVPieceReader(QStringView text, QChar delimiter, CSVPiece &piece)
        : m_text(text)
        , m_delimiter(delimiter.unicode())
        , m_lone(text)
        , m_piece(piece)
    {
    }

    void read(qsizetype begin, qsizetype end);

private:
    void endField()
    {
        const qsizetype length = m_length - m_fieldStart;
        if (!m_piece.misshapen)
            m_row.append(length ? HostPlatform::Text::sharedSlice(m_buffer, QStringView(m_units + m_fieldStart, length))
                                : QString());
        m_fieldStart = m_length;
    }
    void endRecord()
    {
        endField();
        const bool blank = !std::exchange(m_rowHasContent, false);
        if (m_piece.misshapen)
            return;
        if (!blank && !m_piece.rows.isEmpty() && m_row.size() != m_piece.rows.first().size()) {
            m_piece.misshapen = true;
            m_piece.rows.clear();
            m_piece.blank.clear();
            m_row.clear();
            return;
        }
        m_piece.rows.append(std::move(m_row));
        m_piece.blank.append(blank);
        m_row = QStringList();
        m_row.reserve(m_piece.rows.first().size());
    }

    QStringView m_text;
    char16_t m_delimiter;
    LoneUnits m_lone;
    CSVPiece &m_piece;
    QString m_buffer;
    char16_t *m_units = nullptr; // the buffer's, written up to m_length
    qsizetype m_length = 0;
    qsizetype m_fieldStart = 0;
    QStringList m_row;
    bool m_rowHasContent = false; // anything beyond an empty line: a delimiter or a quote
};

void CSVPieceReader::read(qsizetype begin, qsizetype end)
{
    // The cells are slices of the buffer: it must never move or grow, so it has room for
    // the whole stretch, which reading only ever shortens, before the first cell is taken.
    m_buffer.resize(end - begin);
    m_units = reinterpret_cast<char16_t *>(m_buffer.data());
    bool inQuotes = false;
    bool afterClosingQuote = false;
    const char16_t *const units = m_text.utf16();
    const auto append = [&](char16_t unit) { m_units[m_length++] = unit; };
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = units[i];
        if (inQuotes) {
            if (c == u'"' && m_lone.at(i)) {
                if (i + 1 < m_text.size() && units[i + 1] == u'"' && m_lone.at(i + 1)) {
                    append(u'"');
                    ++i;
                    continue;
                }
                inQuotes = false;
                afterClosingQuote = true;
            } else if (c == u'\r') {
                append(u'\n');
                if (i + 1 < m_text.size() && units[i + 1] == u'\n')
                    ++i;
            } else {
                append(c);
            }
            continue;
        }
        if (c == m_delimiter && m_lone.at(i)) {
            endField();
            afterClosingQuote = false;
            m_rowHasContent = true;
        } else if (isRecordEnd(c)) {
            if (c == u'\r' && i + 1 < m_text.size() && units[i + 1] == u'\n')
                ++i;
            endRecord();
            afterClosingQuote = false;
        } else if (afterClosingQuote) {
            m_piece.failed = true;
            return;
        } else if (c == u'"' && m_lone.at(i)) {
            if (m_length > m_fieldStart) {
                m_piece.failed = true;
                return;
            }
            inQuotes = true;
            m_rowHasContent = true;
        } else {
            append(c);
            m_rowHasContent = true;
        }
    }
    if (end < m_text.size())
        return;
    if (inQuotes) {
        m_piece.unclosed = true;
        return;
    }
    // A text that ends with a line break has no record after it.
    if (m_text.isEmpty() || !isRecordEnd(m_text.back().unicode()))
        endRecord();
}

// Where stretches of records start: each after a line break outside quotes. In a text that
// reads, a quote opens or closes a field, or is doubled inside one, so whether a place lies
// inside quotes is the evenness of the quotes before it; each stretch counts its own, and
// where its first record starts for either evenness, side by side.
std::vector<qsizetype> recordPieces(QStringView text)
{
    const qsizetype count = HostPlatform::pieceCount(text.size(), kMinimumPiece);
    if (count < 2)
        return {0, text.size()};
    struct Stretch
    {
        qsizetype quotes = 0;
        qsizetype afterEven = -1; // the first record start after an even count of quotes
        qsizetype afterOdd = -1;
    };
    std::vector<Stretch> stretches(static_cast<size_t>(count));
    HostPlatform::runPieces(count, [&](qsizetype k) {
        const qsizetype begin = text.size() * k / count;
        const qsizetype end = text.size() * (k + 1) / count;
        LoneUnits lone(text);
        Stretch &stretch = stretches[size_t(k)];
        const char16_t *const units = text.utf16();
        for (qsizetype i = begin; i < end; ++i) {
            const char16_t c = units[i];
            if (c == u'"') {
                stretch.quotes += lone.at(i);
            } else if (isRecordEnd(c) && !(c == u'\r' && i + 1 < text.size() && units[i + 1] == u'\n')) {
                qsizetype &start = stretch.quotes % 2 ? stretch.afterOdd : stretch.afterEven;
                if (start < 0)
                    start = i + 1;
            }
        }
    });
    std::vector<qsizetype> starts{0};
    qsizetype quotes = stretches.front().quotes;
    for (size_t k = 1; k < stretches.size(); ++k) {
        const qsizetype start = quotes % 2 ? stretches[k].afterOdd : stretches[k].afterEven;
        if (start > starts.back() && start < text.size())
            starts.push_back(start);
        quotes += stretches[k].quotes;
    }
    starts.push_back(text.size());
    return starts;
}

// The records of the text in stretches, the blank lines after the last record dropped, or
// the first failure a reading from the start meets.
std::expected<std::vector<CSVPiece>, UtilityFailure> readRecords(const QString &text)
{
    const QChar delimiter = csvUsesTabs(text) ? QChar(u'\t') : QChar(u',');
    const std::vector<qsizetype> starts = recordPieces(text);
    std::vector<CSVPiece> pieces(starts.size() - 1);
    HostPlatform::runPieces(qsizetype(pieces.size()), [&](qsizetype k) {
        CSVPieceReader(text, delimiter, pieces[size_t(k)]).read(starts[size_t(k)], starts[size_t(k) + 1]);
    });
    for (const CSVPiece &piece : pieces) {
        if (piece.failed)
            return std::unexpected(unexpectedCharacter());
    }
    if (pieces.back().unclosed)
        return std::unexpected(UtilityFailure{QStringLiteral("Unclosed quoted CSV field.")});
    const UtilityFailure misshapen{QStringLiteral("CSV needs a header and rows with the same number of columns.")};
    if (std::any_of(pieces.cbegin(), pieces.cend(), [](const CSVPiece &piece) { return piece.misshapen; }))
        return std::unexpected(misshapen);
    // Blank lines after the last record (a text copied with an extra line break) are
    // not records of one empty cell.
    qsizetype total = 0;
    for (const CSVPiece &piece : pieces)
        total += piece.rows.size();
    for (auto piece = pieces.rbegin(); piece != pieces.rend() && total > 1; ++piece) {
        while (total > 1 && !piece->blank.isEmpty() && piece->blank.last()) {
            piece->rows.removeLast();
            piece->blank.removeLast();
            --total;
        }
        if (!piece->rows.isEmpty())
            break;
    }
    std::erase_if(pieces, [](const CSVPiece &piece) { return piece.rows.isEmpty(); });
    const QStringList *header = pieces.empty() ? nullptr : &pieces.front().rows.first();
    bool valid = total >= 2 && header->size() >= 2;
    for (auto piece = pieces.cbegin(); valid && piece != pieces.cend(); ++piece)
        valid = std::all_of(piece->rows.cbegin(), piece->rows.cend(),
                            [&](const QStringList &row) { return row.size() == header->size(); });
    if (!valid)
        return std::unexpected(misshapen);
    return pieces;
}

void appendMarkdownCell(QString &out, QStringView cell)
{
    qsizetype run = 0; // where the units that need no escape started
    for (qsizetype i = 0; i < cell.size(); ++i) {
        QLatin1StringView escaped;
        switch (cell[i].unicode()) {
        case u'\\':
            escaped = QLatin1StringView("\\\\");
            break;
        case u'|':
            escaped = QLatin1StringView("\\|");
            break;
        case u'<':
            escaped = QLatin1StringView("&lt;");
            break;
        case u'>':
            escaped = QLatin1StringView("&gt;");
            break;
        case u'\n':
            escaped = QLatin1StringView("<br>");
            break;
        case u'\r':
            // CR LF is one break, written with its LF; a CR alone stays.
            if (i + 1 < cell.size() && cell[i + 1] == u'\n')
                escaped = QLatin1StringView("");
            break;
        default:
            break;
        }
        if (escaped.data()) {
            out += cell.sliced(run, i - run);
            out += escaped;
            run = i + 1;
        }
    }
    out += cell.sliced(run);
}

void appendMarkdownRow(QString &out, const QStringList &cells)
{
    out += QLatin1StringView("| ");
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i)
            out += QLatin1StringView(" | ");
        appendMarkdownCell(out, cells[i]);
    }
    out += QLatin1StringView(" |");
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

std::expected<QList<QStringList>, UtilityFailure> parseCSV(const QString &text)
{
    auto pieces = readRecords(text);
    if (!pieces)
        return std::unexpected(pieces.error());
    QList<QStringList> rows;
    for (CSVPiece &piece : *pieces)
        rows.append(std::move(piece.rows));
    return rows;
}

QString markdownTableRow(const QStringList &cells)
{
    QString row;
    appendMarkdownRow(row, cells);
    return row;
}

std::expected<PasteReport, UtilityFailure> csvSections(const QString &text)
{
    auto records = readRecords(text);
    if (!records)
        return std::unexpected(records.error());
    std::vector<CSVPiece> &pieces = *records;
    const QStringList header = pieces.front().rows.takeFirst();
    pieces.front().blank.removeFirst();

    // Each stretch of rows becomes its part of the table and its lines of the Markdown
    // side by side; the parts are then joined in order.
    std::vector<qsizetype> firstRow{0};
    for (const CSVPiece &piece : pieces)
        firstRow.push_back(firstRow.back() + piece.rows.size());
    PasteValueTable table;
    table.columns = header;
    table.rows.resize(firstRow.back());
    PasteValueTable::Row *const tableRows = table.rows.data(); // detached once, before the threads
    std::vector<QString> markdownParts(pieces.size());
    HostPlatform::runPieces(qsizetype(pieces.size()), [&](qsizetype k) {
        QList<QStringList> &rows = pieces[size_t(k)].rows;
        QString &markdown = markdownParts[size_t(k)];
        markdown.reserve(4096);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            markdown += u'\n';
            appendMarkdownRow(markdown, rows[i]);
            const qsizetype id = firstRow[size_t(k)] + i;
            tableRows[id] = PasteValueTable::Row{int(id), std::move(rows[i])};
        }
    });
    table.sampledLengths = PasteValueTable::sampledLengthsFor(table.columns, table.rows);

    QString markdown = markdownTableRow(header);
    markdown += u'\n';
    markdown += QStringLiteral("| ") + QStringList(header.size(), QStringLiteral("---")).join(QStringLiteral(" | "))
        + QStringLiteral(" |");
    std::vector<qsizetype> sizes;
    for (const QString &part : markdownParts)
        sizes.push_back(part.size());
    HostPlatform::appendInPlace(markdown, sizes, [&](qsizetype k, char16_t *at) {
        const QString &part = markdownParts[size_t(k)];
        std::copy_n(part.utf16(), part.size(), at);
    });
    const qsizetype dataRows = table.rows.size();

    PasteSection tableSection;
    tableSection.title = QStringLiteral("Table");
    tableSection.content = PasteSection::Table{std::move(table)};
    tableSection.copyText = markdown;

    PasteSection markdownSection;
    markdownSection.title = QStringLiteral("Markdown");
    markdownSection.content = PasteSection::Text{markdown, false};
    markdownSection.copyText = markdown;

    PasteReport report;
    report.label = QStringLiteral("CSV");
    report.tone = PasteTone::info;
    report.summary = QStringLiteral("%1 rows \u00B7 %2 columns").arg(dataRows).arg(header.size());
    report.sections = {tableSection, markdownSection};
    return report;
}

} // namespace WorkspaceFeature
