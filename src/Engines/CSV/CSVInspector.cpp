#include "Engines/CSV/CSVInspector.h"

#include "Engines/CSV/QelCSVRecords.h"
#include "Engines/CSV/QelCSVTable.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <atomic>
#include <optional>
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

QStringView withoutByteOrderMark(QStringView text)
{
    return text.startsWith(QChar(0xFEFF)) ? text.sliced(1) : text;
}

UtilityFailure misshapenTable()
{
    return UtilityFailure{QStringLiteral("CSV needs a header and rows with the same number of columns.")};
}

// What a reading does once it meets a fault. A caller that shows the failure needs the one a
// reading from the start would meet first, so a table of the wrong width is read on for a
// quote fault further on; a caller that only asks whether there is a table stops at once.
enum class FaultReading { message, any };

// Whether a reading keeps the records it reads, or only counts them: a caller that only asks
// whether there is a table keeps none of the millions of rows a long one has.
enum class RecordKeeping { kept, counted };

// The records of one stretch of the text that starts where a record starts, as the one
// record reader reads them. Cells share the stretch's own copy of its text, so the threads
// never count references to one buffer. Each stretch's counts lie on cache lines of their
// own: its thread writes them for every record, and stretches side by side in one vector
// would otherwise take the lines from each other's threads at every one.
struct alignas(64) CSVPiece
{
    QList<QStringList> rows; // when kept
    qsizetype rowCount = 0;  // kept or counted
    qsizetype textSize = 0;      // units of the stretch
    qsizetype width = 0;         // cells of the first row
    qsizetype blankRows = 0;     // lines that held no character at all
    qsizetype trailingBlank = 0; // of those, the ones after the last record that holds any
    bool failed = false;         // a character after a quoted field, or a quote inside a field
    bool unclosed = false;       // the text ended inside a quoted field
    // A record that is no empty line differs in width from the stretch's first: whichever
    // is wrong, there is no table. The rest is only read for the faults above, which a
    // reading from the start meets before it counts columns.
    bool misshapen = false;
};

// `stop` is set by the stretch that meets a fault no other stretch can outweigh.
void readPiece(QStringView text, qsizetype begin, qsizetype end, QChar delimiter, CSVPiece &piece, FaultReading rule,
               RecordKeeping keeping, std::atomic<bool> &stop)
{
    using namespace DesktopWorkspace::QelCSV;
    piece.textSize = end - begin;
    // A character after a quoted field fails the whole text, whatever the other stretches
    // hold; the other faults only when any fault will do.
    const auto fail = [&](bool CSVPiece::*fault) {
        piece.*fault = true;
        if (fault == &CSVPiece::failed || rule == FaultReading::any)
            stop.store(true, std::memory_order_relaxed);
    };
    const bool kept = keeping == RecordKeeping::kept;
    // Counted fields share no buffer: the stretch is read where it lies.
    const QString stretch = kept ? text.sliced(begin, end - begin).toString() : QString();
    const QStringView read = kept ? QStringView(stretch) : text.sliced(begin, end - begin);
    RecordReader reader(stretch, read, {delimiter, OpenQuote::runsToEnd, true, kept ? Fields::built : Fields::counted});
    while (!reader.atEnd() && !stop.load(std::memory_order_relaxed)) {
        Record record = reader.next();
        // A stretch that ends inside quotes is one whose evenness a quote out of place
        // upset, before it or in it.
        if (record.fault == Fault::quoteNotClosed) {
            fail(end == text.size() ? &CSVPiece::unclosed : &CSVPiece::failed);
            return;
        }
        if (record.fault != Fault::none) {
            fail(&CSVPiece::failed);
            return;
        }
        if (piece.misshapen)
            continue; // read on for the faults that outweigh it
        // An empty line is a row of one empty cell.
        const bool blank = record.width == 0;
        const qsizetype width = blank ? 1 : record.width;
        if (piece.rowCount > 0 && !blank && width != piece.width) {
            piece.rows.clear();
            piece.rowCount = 0;
            fail(&CSVPiece::misshapen);
            continue;
        }
        if (piece.rowCount == 0)
            piece.width = width;
        piece.blankRows += blank;
        piece.trailingBlank = blank ? piece.trailingBlank + 1 : 0;
        ++piece.rowCount;
        if (kept) {
            if (blank)
                record.fields.append(QString());
            piece.rows.append(std::move(record.fields));
        }
    }
}

// The records of the text in stretches, the blank lines after the last record dropped, or
// the first failure a reading from the start meets (any failure, for FaultReading::any).
std::expected<std::vector<CSVPiece>, UtilityFailure> readRecords(QStringView text, QChar delimiter, FaultReading rule,
                                                                  RecordKeeping keeping = RecordKeeping::kept)
{
    text = withoutByteOrderMark(text);
    const std::vector<qsizetype> starts = DesktopWorkspace::QelCSV::recordStretches(text, kMinimumPiece);
    std::vector<CSVPiece> pieces(starts.size() - 1);
    std::atomic<bool> stop = false;
    HostPlatform::runPieces(qsizetype(pieces.size()), [&](qsizetype k) {
        readPiece(text, starts[size_t(k)], starts[size_t(k) + 1], delimiter, pieces[size_t(k)], rule, keeping, stop);
    });
    for (const CSVPiece &piece : pieces) {
        if (piece.failed)
            return std::unexpected(unexpectedCharacter());
    }
    if (pieces.back().unclosed)
        return std::unexpected(UtilityFailure{QStringLiteral("Unclosed quoted CSV field.")});
    const UtilityFailure misshapen = misshapenTable();
    if (std::any_of(pieces.cbegin(), pieces.cend(), [](const CSVPiece &piece) { return piece.misshapen; }))
        return std::unexpected(misshapen);
    // Blank lines after the last record (a text copied with an extra line break) are
    // not records of one empty cell.
    qsizetype total = 0;
    for (const CSVPiece &piece : pieces)
        total += piece.rowCount;
    for (auto piece = pieces.rbegin(); piece != pieces.rend() && total > 1; ++piece) {
        const qsizetype dropped = std::min(piece->trailingBlank, total - 1);
        piece->rowCount -= dropped;
        if (keeping == RecordKeeping::kept)
            piece->rows.resize(piece->rowCount);
        piece->blankRows -= dropped;
        total -= dropped;
        if (piece->rowCount > 0)
            break;
    }
    std::erase_if(pieces, [](const CSVPiece &piece) { return piece.rowCount == 0; });
    // Within a stretch every row that is no empty line has the width of its first; an empty
    // line left is a row of one cell, narrower than any header that makes a table.
    const qsizetype columns = pieces.empty() ? 0 : pieces.front().width;
    const bool valid = total >= 2 && columns >= 2 && std::all_of(pieces.cbegin(), pieces.cend(), [&](const CSVPiece &piece) {
        return piece.width == columns && piece.blankRows == 0;
    });
    if (!valid)
        return std::unexpected(misshapen);
    return pieces;
}

// How much of a text detection reads before the rest: the first lines of a paste of
// another kind nearly always hold a record of one cell, a record of another width or a
// stray quote.
constexpr qsizetype kHeadUnits = 16 * 1024;

// Markdown rows written straight into a text that grows as needed: in a long table most
// cells are a few characters that need no escape, and appending them call by call costs more
// than the characters do.
class MarkdownRows
{
public:
    explicit MarkdownRows(qsizetype capacity = 0)
    {
        m_text.resize(capacity);
        m_units = reinterpret_cast<char16_t *>(m_text.data());
    }

    void append(const QStringList &cells)
    {
        qsizetype most = 4 + 3 * cells.size(); // an escape writes at most four units for one
        for (const QString &cell : cells)
            most += 4 * cell.size();
        reserve(most);
        put(u"| ");
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i)
                put(u" | ");
            putCell(cells[i]);
        }
        put(u" |");
    }
    void breakLine()
    {
        reserve(1);
        m_units[m_length++] = u'\n';
    }
    QString take() &&
    {
        m_text.resize(m_length);
        return std::move(m_text);
    }

private:
    void reserve(qsizetype more)
    {
        if (m_length + more <= m_text.size())
            return;
        m_text.resize(std::max({m_length + more, 2 * m_text.size(), qsizetype(256)}));
        m_units = reinterpret_cast<char16_t *>(m_text.data());
    }
    template <qsizetype N>
    void put(const char16_t (&units)[N])
    {
        std::copy_n(units, N - 1, m_units + m_length);
        m_length += N - 1;
    }
    void putCell(QStringView cell)
    {
        const char16_t *const units = cell.utf16();
        for (qsizetype i = 0; i < cell.size(); ++i) {
            switch (const char16_t c = units[i]) {
            case u'\\':
                put(u"\\\\");
                break;
            case u'|':
                put(u"\\|");
                break;
            case u'<':
                put(u"&lt;");
                break;
            case u'>':
                put(u"&gt;");
                break;
            case u'\n':
                put(u"<br>");
                break;
            case u'\r':
                // CR LF is one break, written with its LF; a CR alone stays.
                if (i + 1 < cell.size() && units[i + 1] == u'\n')
                    break;
                m_units[m_length++] = c;
                break;
            default:
                m_units[m_length++] = c;
                break;
            }
        }
    }

    QString m_text;
    char16_t *m_units = nullptr;
    qsizetype m_length = 0;
};

QChar delimiterOf(QStringView text)
{
    return DesktopWorkspace::QelCSV::sniffDelimiter(withoutByteOrderMark(text));
}

PasteReport reportOf(std::vector<CSVPiece> &pieces)
{
    const QStringList header = pieces.front().rows.takeFirst();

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
        CSVPiece &piece = pieces[size_t(k)];
        QList<QStringList> &rows = piece.rows;
        // Room for the cells as read and the Markdown around them; escapes grow it.
        MarkdownRows markdown(piece.textSize + rows.size() * (4 + 3 * piece.width));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            markdown.breakLine();
            markdown.append(rows[i]);
            const qsizetype id = firstRow[size_t(k)] + i;
            tableRows[id] = PasteValueTable::Row{int(id), std::move(rows[i])};
        }
        markdownParts[size_t(k)] = std::move(markdown).take();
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
    report.summary = HostPlatform::Text::counted(dataRows, u"row", u"rows") + QStringLiteral(" \u00B7 ")
                     + HostPlatform::Text::counted(header.size(), u"column", u"columns");
    report.sections = {tableSection, markdownSection};
    return report;
}

// The CSV tool's reading of a ragged table, or none for text that is no such table.
std::optional<DesktopWorkspace::QelCSV::Table> raggedTable(QStringView text, QChar delimiter)
{
    using namespace DesktopWorkspace;
    if ((delimiter != u',' && delimiter != u'\t') || !text.contains(delimiter))
        return std::nullopt;
    const QString owner = text.toString();
    // The card's own reading meets no quote out of place, only the widths.
    if (const auto strict = readRecords(text, delimiter, FaultReading::message);
        strict || strict.error().message != misshapenTable().message)
        return std::nullopt;
    QelCSV::Options options;
    options.delimiter = delimiter == u',' ? QelCSVDelimiter::comma : QelCSVDelimiter::tab;
    options.trim = false;
    QelCSV::Table table = QelCSV::parse(owner, options);
    const auto blankLed = [](const QString &cell) { return cell.startsWith(u' '); };
    const auto readable = [&](const QStringList &cells) {
        return cells.size() >= 2 && std::none_of(cells.cbegin(), cells.cend(), blankLed);
    };
    if (!readable(table.header) || table.rows.size() < 2
        || std::any_of(table.header.cbegin(), table.header.cend(), [](const QString &name) { return name.isEmpty(); })
        || !std::all_of(table.rows.cbegin(), table.rows.cend(), readable))
        return std::nullopt;
    // Each issue the tool's reader finds is a row's width.
    const auto offWidth = std::count_if(table.rows.cbegin(), table.rows.cend(),
                                        [&](const QStringList &row) { return row.size() != table.header.size(); });
    if (offWidth == 0 || table.issues.size() != offWidth)
        return std::nullopt;
    return table;
}

} // namespace

bool isRaggedCSVTable(QStringView text, QChar delimiter)
{
    return raggedTable(text, delimiter).has_value();
}

std::optional<PasteReport> raggedCSVSections(const QString &text)
{
    auto table = raggedTable(text, delimiterOf(text));
    if (!table)
        return std::nullopt;
    qsizetype width = table->header.size();
    for (const QStringList &row : std::as_const(table->rows))
        width = std::max(width, row.size());
    CSVPiece piece;
    piece.textSize = text.size();
    piece.width = width;
    QStringList header = table->header;
    for (qsizetype column = header.size(); column < width; ++column)
        header.append(DesktopWorkspace::QelCSV::unnamedColumnName(column));
    piece.rows.append(std::move(header));
    for (QStringList &row : table->rows) {
        row.resize(width);
        piece.rows.append(std::move(row));
    }
    piece.rowCount = piece.rows.size();
    std::vector<CSVPiece> pieces;
    pieces.push_back(std::move(piece));
    return reportOf(pieces);
}

QChar csvDelimiter(QStringView text)
{
    return delimiterOf(text);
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
    auto pieces = readRecords(text, delimiterOf(text), FaultReading::message);
    if (!pieces)
        return std::unexpected(pieces.error());
    QList<QStringList> rows;
    for (CSVPiece &piece : *pieces)
        rows.append(std::move(piece.rows));
    return rows;
}

QString markdownTableRow(const QStringList &cells)
{
    MarkdownRows row;
    row.append(cells);
    return std::move(row).take();
}

std::expected<PasteReport, UtilityFailure> csvSections(const QString &text)
{
    auto pieces = readRecords(text, delimiterOf(text), FaultReading::message);
    if (!pieces)
        return std::unexpected(pieces.error());
    return reportOf(*pieces);
}

std::optional<PasteReport> csvSectionsIfTable(const QString &text)
{
    auto pieces = readRecords(text, delimiterOf(text), FaultReading::any);
    if (!pieces)
        return std::nullopt;
    return reportOf(*pieces);
}

bool isCSVTable(QStringView text, QChar delimiter)
{
    return readRecords(text, delimiter, FaultReading::any, RecordKeeping::counted).has_value();
}

bool csvHeadRulesOut(QStringView text)
{
    text = withoutByteOrderMark(text);
    qsizetype headEnd = std::min(text.size(), kHeadUnits);
    const bool whole = headEnd == text.size();
    if (!whole) {
        // The head ends with its last line break: a record cut short is no record.
        while (headEnd > 0 && !DesktopWorkspace::QelCSV::isRecordBreak(text[headEnd - 1]))
            --headEnd;
        if (headEnd == 0)
            return false; // the first record runs on past the head
    }
    const QStringView head = text.first(headEnd);
    CSVPiece piece;
    std::atomic<bool> stop = false;
    readPiece(head, 0, head.size(), delimiterOf(text), piece, FaultReading::any, RecordKeeping::counted, stop);
    if (!whole && piece.unclosed)
        return false; // the cut may fall inside quotes
    // An empty line with a record after it stays a row of one cell.
    return piece.failed || piece.unclosed || piece.misshapen || (piece.rowCount > 0 && piece.width < 2)
        || piece.blankRows > piece.trailingBlank;
}

} // namespace WorkspaceFeature
