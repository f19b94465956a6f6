/*
 * Derives the tool's texts and figures from the recognised lines, the status and the chosen view,
 * storing nothing. `outputText` picks plain text, JSON or tab-separated rows by view, while
 * `statusText` and `confidenceNotes` describe the result. `tableRows` counts on the lines being in
 * reading order, because it compares each one only with the line before it.
 */
#include "DesktopWorkspace/Tools/OCR/QelOCRModel.h"

#include "Engines/Text/QelCountedNoun.h"
#include "Engines/JSON/QelJSON.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Regex.h"

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

namespace {

double middleY(const QRectF &box) { return box.top() + box.height() / 2; }

// The whole token must be shaped like a number, and it must also look like money: a currency
// symbol, or a separator and two digits at the end. "$12" and "1,250.00" pass; "2024" has the
// shape but neither mark, so years and plain quantities are refused.
bool isAmount(const QString &candidate)
{
    static const HostPlatform::Regex shape(
        u"^[-+]?[$€£¥₫]?\\s?\\d{1,3}([,.\\s]?\\d{3})*([.,]\\d{1,2})?\\s?(USD|EUR|VND|[$€£¥₫%])?$");
    static const HostPlatform::Regex money(u"[$€£¥₫]|\\d[.,]\\d{2}$");
    return shape.containsMatch(candidate)
        && std::any_of(candidate.begin(), candidate.end(), [](QChar c) { return c.isDigit(); })
        && money.containsMatch(candidate);
}

// Tokens were split at spaces only, so tabs may remain within them; runs of blanks become one
// space and the ends are trimmed. Nothing but blanks gives an empty text.
QString itemText(const QStringList &tokens)
{
    static const HostPlatform::Regex runs(u"\\s{2,}");
    QString item = runs.replaceAll(tokens.join(u' '), u" ");
    qsizetype start = 0, end = item.size();
    while (start < end && (item[start] == u' ' || item[start] == u'\t'))
        ++start;
    while (end > start && (item[end - 1] == u' ' || item[end - 1] == u'\t'))
        --end;
    return item.mid(start, end - start);
}

} // namespace

QString QelOCRModel::plainText() const
{
    QStringList texts;
    for (const QelOCRLine &line : m_lines)
        texts.append(line.text);
    return texts.join(u'\n');
}

int QelOCRModel::averageConfidence() const
{
    if (m_lines.isEmpty())
        return 0;
    int sum = 0;
    for (const QelOCRLine &line : m_lines)
        sum += line.confidence;
    // Each line weighs the same whatever its length, and the division drops the fraction: 90, 85
    // and 88 give 87.
    return sum / int(m_lines.size());
}

int QelOCRModel::uncertainCount() const
{
    // Strictly below the limit, so a line at exactly 70 is not counted.
    return int(std::count_if(m_lines.begin(), m_lines.end(),
                             [](const QelOCRLine &line) { return line.confidence < lowConfidence; }));
}

QList<QelOCRModel::TableRow> QelOCRModel::tableRows() const
{
    // Holds pointers into `m_lines`, valid because nothing changes that list during the call.
    QList<QList<const QelOCRLine *>> rows;
    for (const QelOCRLine &line : m_lines) {
        if (!rows.isEmpty()) {
            const QRectF &last = rows.last().last()->box;
            // Two lines share a row when their middles are closer than 0.6 of the taller box. With
            // heights 0.04 and 0.03 the limit is 0.024, so middles 0.500 and 0.520 belong
            // together.
            if (std::abs(middleY(last) - middleY(line.box)) < 0.6 * std::max(last.height(), line.box.height())) {
                rows.last().append(&line);
                continue;
            }
        }
        rows.append({&line});
    }
    QList<TableRow> table;
    for (QList<const QelOCRLine *> &row : rows) {
        // Needed because this row test can join lines that `readingOrder`, with its fixed
        // tolerance, put in separate rows, so they need not run left to right yet.
        std::stable_sort(row.begin(), row.end(),
                         [](const QelOCRLine *a, const QelOCRLine *b) { return a->box.left() < b->box.left(); });
        QStringList texts;
        for (const QelOCRLine *line : row)
            texts.append(line->text);
        // Splitting the joined row finds the amount whether it was read as its own line or at the
        // end of the item's: "Paper A4" and "12.50" give the item "Paper A4" and the amount
        // "12.50".
        QStringList tokens = texts.join(QStringLiteral("   ")).split(u' ', Qt::SkipEmptyParts);
        if (tokens.size() < 2 || !isAmount(tokens.last()))
            continue;
        const QString amount = tokens.takeLast();
        const QString item = itemText(tokens);
        // An item without a letter, such as a lone quantity before a price, makes no row.
        if (std::none_of(item.begin(), item.end(), [](QChar c) { return c.isLetter(); }))
            continue;
        // The id is the row's index in the table, so skipped rows leave no gaps.
        table.append({int(table.size()), item, amount});
    }
    return table;
}

QString QelOCRModel::jsonText() const
{
    if (m_status.kind != Status::Kind::done)
        return {};
    const QSize size = pixelSize();
    const auto pixel = [](double value) { return QelJSON(double(std::round(value))); };
    QelJSON::Array lines;
    for (const QelOCRLine &line : m_lines) {
        const QRectF &box = line.box;
        lines.append(QelJSON::Object{
            {QStringLiteral("text"), line.text},
            {QStringLiteral("confidence"), line.confidence},
            {QStringLiteral("bbox"), QelJSON::Array{pixel(box.left() * size.width()), pixel(box.top() * size.height()),
                                                   pixel(box.right() * size.width()),
                                                   pixel(box.bottom() * size.height())}},
        });
    }
    const QelJSON object(QelJSON::Object{
        {QStringLiteral("language"), m_language},
        {QStringLiteral("confidence"), averageConfidence()},
        {QStringLiteral("text"), plainText()},
        {QStringLiteral("lines"), std::move(lines)},
    });
    QString text;
    QelJSON::write(object, text, u"  ");
    return text;
}

QString QelOCRModel::outputText() const
{
    switch (m_view) {
    case View::text:
    case View::lines:
        return plainText();
    case View::json:
        return jsonText();
    case View::table: {
        QStringList rows;
        for (const TableRow &row : tableRows())
            rows.append(row.item + u'\t' + row.amount);
        return rows.join(u'\n');
    }
    }
    return {};
}

QString QelOCRModel::statusText() const
{
    switch (m_status.kind) {
    case Status::Kind::running:
        // The fraction is cut, not rounded, so 100% appears only once the progress reaches 1.
        return QStringLiteral("Reading text… %1%").arg(int(m_progress * 100));
    case Status::Kind::done:
        // Tested before the view, so an empty result reads the same in the table view; lines that
        // form no row are counted there as zero rows.
        if (m_lines.isEmpty())
            return QStringLiteral("No text found");
        if (m_view == View::table)
            return pluralizedCount(tableRows().size(), std::nullopt, QStringLiteral("row")) + QStringLiteral(" found");
        return pluralizedCount(m_lines.size(), std::nullopt, QStringLiteral("line")) + QStringLiteral(" recognized");
    case Status::Kind::failed:
        return QStringLiteral("Could not read the image");
    case Status::Kind::idle:
        return m_image.isNull() ? QStringLiteral("No image") : QString();
    }
    return {};
}

QStringList QelOCRModel::confidenceNotes() const
{
    // The table view gets no notes, and neither does a result without lines, whose average of 0
    // would say nothing.
    if (m_status.kind != Status::Kind::done || m_lines.isEmpty() || m_view == View::table)
        return {};
    QStringList notes{HostPlatform::PlatformWords::adapt(QStringLiteral("On this Mac")), QStringLiteral("%1% confidence").arg(averageConfidence())};
    if (const int uncertain = uncertainCount(); uncertain > 0)
        notes.append(pluralizedCount(uncertain, std::nullopt, QStringLiteral("uncertain line")));
    return notes;
}

} // namespace DesktopWorkspace
