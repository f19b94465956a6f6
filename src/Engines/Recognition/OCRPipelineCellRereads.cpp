/*
 * Fills the empty cells of a found table by recognising each one again from its own small picture.
 * A cell is cropped, trimmed to its ink, padded and enlarged, then read with up to two revisions,
 * and letters standing for digits are corrected in numeric columns. The work happens on a copy of
 * the table's cells, and a cell that gives no text stays empty.
 */
#include "Engines/Recognition/OCRPipelineRun.h"

#include "Engines/Recognition/VisionImageOCRLayout.h"
#include "Engines/Recognition/VisionImageOCRLoading.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <cmath>

namespace WorkspaceFeature::OCRPipeline {

namespace {

// Each cell can cost two recognitions, so only the first 12 empty cells are tried.
constexpr qsizetype maxRereads = 12;
constexpr int targetHeight = 120;
constexpr double largestEnlargement = 4.0;

// Bounds are fractions of the image with y growing upwards, so the top row is (1 - maxY) * h: a
// maxY of 0.9 in an image 1000 pixels high gives row 100.
std::optional<QImage> cellImage(const QImage &tableImage, const QRectF &bounds)
{
    const double w = tableImage.width();
    const double h = tableImage.height();
    const QRectF pixels(bounds.x() * w, (1 - VisionImageOCR::maxY(bounds)) * h, bounds.width() * w, bounds.height() * h);
    const QRect whole = pixels.toAlignedRect().intersected(tableImage.rect());
    if (whole.isEmpty())
        return std::nullopt;
    QImage crop = tableImage.copy(whole);
    if (crop.isNull())
        return std::nullopt;
    // Trimming, padding and enlarging are each optional: when one gives nothing, the crop goes on
    // as it was.
    if (std::optional<QImage> trimmed = trimToInk(crop))
        crop = std::move(*trimmed);
    const int margin = crop.height() >= 16 ? crop.height() / 2 : 8;
    if (std::optional<QImage> padded = padWhite(crop, margin))
        crop = std::move(*padded);
    // The height includes the margins. A crop 20 high is padded to 40 and enlarged 3 times to 120;
    // one 10 high is padded to 26, and 120 / 26 = 4.6 is held to 4.
    if (crop.height() < targetHeight)
        if (std::optional<QImage> enlarged =
                VisionImageOCR::scaled(crop, std::min(double(targetHeight) / std::max(crop.height(), 1), largestEnlargement)))
            crop = std::move(*enlarged);
    return crop;
}

QString cellText(Recognizer &recognizer, const QImage &image, const CancelProbe &cancelled)
{
    QString text;
    for (const int revision : {3, 2}) {
        if (!text.isEmpty())
            break;
        if (const std::optional<Reading> reading = readImage(recognizer, image, revision, false, 0, cancelled)) {
            QList<VisionImageOCR::Line> lines;
            for (const Observation &observation : reading->observations)
                lines.append({observation.text, observation.bounds});
            const QString joined = VisionImageOCR::text(lines, false);
            text = HostPlatform::Text::trimmedWhitespaceAndNewlines(joined).toString();
        }
    }
    return text;
}

// Letters read for digits in a column whose other values are all numbers.
std::optional<QString> lookalikeDigits(const QString &text, const QList<QStringList> &cells, int column)
{
    static const HostPlatform::Regex numeric(uR"(^-?[\d.,%]+$)");
    static const HostPlatform::Regex lookalike(uR"(^[\dOoIl.,%]+$)");
    QStringList values;
    // Row 0 is the header. Empty cells and rows too short for the column are passed over, but a
    // column without a single value proves nothing and ends in none.
    for (qsizetype row = 1; row < cells.size(); ++row)
        if (const QString value = cells[row].value(column); !value.isEmpty())
            values.append(value);
    if (values.isEmpty() || !std::ranges::all_of(values, [](const QString &v) { return numeric.containsMatch(v); }))
        return std::nullopt;
    // "l2O" becomes "120". Text without one of the four letters is left alone, or a plain number
    // would be noted as corrected.
    if (!lookalike.containsMatch(text) || !std::ranges::any_of(text, [](QChar c) { return QStringView(u"OoIl").contains(c); }))
        return std::nullopt;
    QString corrected = text;
    corrected.replace(u'O', u'0').replace(u'o', u'0').replace(u'I', u'1').replace(u'l', u'1');
    return corrected;
}

} // namespace

OCROutcome<CellRereads> rereadEmptyCells(Recognizer &recognizer, const OCRTable::Result &table,
                                         const QImage &tableImage, const CancelProbe &cancelled)
{
    CellRereads result{table.cells, {}};
    for (const OCRTable::EmptyCell &cell : table.emptyCells.first(std::min(maxRereads, table.emptyCells.size()))) {
        if (cancelled && cancelled())
            return std::unexpected(OCRError::cancellation());
        const std::optional<QImage> image = cellImage(tableImage, cell.bounds);
        if (!image)
            continue;
        QString text = cellText(recognizer, *image, cancelled);
        if (text.isEmpty())
            continue;
        // The cells filled so far are passed in, so an earlier reread in the same column counts as
        // evidence here.
        if (const std::optional<QString> corrected = lookalikeDigits(text, result.cells, cell.column)) {
            OCRNote note;
            note.kind = OCRNote::Kind::corrected;
            if (!result.cells.isEmpty())
                note.field = result.cells.first().value(cell.column);
            note.value = *corrected;
            note.reason = QStringLiteral("Read as \u201c%1\u201d in a column of numbers; shown as \u201c%2\u201d.").arg(text, *corrected);
            result.notes.append(note);
            text = *corrected;
        }
        if (cell.row < result.cells.size() && cell.column < result.cells[cell.row].size())
            result.cells[cell.row][cell.column] = text;
    }
    return result;
}

} // namespace WorkspaceFeature::OCRPipeline
