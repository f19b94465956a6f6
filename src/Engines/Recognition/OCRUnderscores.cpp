#include "Engines/Recognition/OCRUnderscores.h"

#include <algorithm>
#include <cmath>

namespace WorkspaceFeature::OCRPipeline {

namespace {

// Grey levels apart from the background that count as ink, either way round, so that light
// text on a dark background is judged alike.
constexpr int inkContrast = 80;

// Where the stroke is looked for, in line heights above and below the base.
constexpr double aboveBase = 0.15;
constexpr double belowBase = 0.45;

// The width of one character cell, normalised: the narrowest of the line's words per
// character, as the box of a word that took in a dropped stroke is wider than its letters.
double characterWidth(const RecognizedLine &line)
{
    double width = 1;
    for (const VisionImageOCR::Line &word : line.words)
        if (!word.text.isEmpty())
            width = std::min(width, word.bounds.width() / double(word.text.size()));
    return width;
}

// Whether a thin stroke runs just below the line's base through the character cell before a
// word (its box normalised, origin at the bottom left). The recogniser often counts the
// stroke it dropped into the box of the word before, so the cell is measured back from the
// next word rather than between the two boxes.
bool strokeBefore(const QImage &gray, const RecognizedLine &line, const QRectF &next, double cell)
{
    const int width = gray.width();
    const int height = gray.height();
    const int right = std::clamp(int(std::floor(next.left() * width)), 0, width);
    const int left = std::clamp(int(std::floor((next.left() - cell) * width)), 0, width);
    const double lineHeight = line.bounds.height() * height;
    if (right - left < 2 || lineHeight < 4)
        return false;

    const double middle = (double(left + right) / 2) / width;
    const QPointF &a = line.bottomLeft;
    const QPointF &b = line.bottomRight;
    const double t = b.x() > a.x() ? (middle - a.x()) / (b.x() - a.x()) : 0;
    const double base = (1 - (a.y() + t * (b.y() - a.y()))) * height;
    const int top = std::clamp(int(std::floor(base - aboveBase * lineHeight)), 0, height);
    const int bottom = std::clamp(int(std::ceil(base + belowBase * lineHeight)), 0, height);
    if (bottom - top < 2)
        return false;

    QList<uchar> levels;
    levels.reserve((bottom - top) * (right - left));
    for (int y = top; y < bottom; ++y) {
        const uchar *row = gray.constScanLine(y);
        levels.append(QList<uchar>(row + left, row + right));
    }
    std::ranges::nth_element(levels, levels.begin() + levels.size() / 2);
    const int background = levels[levels.size() / 2];

    const auto longestInk = [&](int y, int from, int to) {
        const uchar *row = gray.constScanLine(y);
        int run = 0;
        int longest = 0;
        for (int x = std::max(from, 0); x < to; ++x) {
            run = std::abs(int(row[x]) - background) >= inkContrast ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    };
    // A row belongs to the stroke when one unbroken run of ink covers about half the cell or
    // more (the cell is measured from the narrowest word, and resampling softens the stroke's
    // ends); a stroke is a few rows thick, where a filled area or a glyph would be more. An
    // underline under the letters of the word before as well is no underscore.
    const int span = right - left;
    int strokeRows = 0;
    for (int y = top; y < bottom; ++y) {
        if (const int longest = longestInk(y, left, right); longest < 0.45 * span || longest < 3)
            continue;
        if (longestInk(y, left - span, left) >= 0.45 * span)
            return false;
        ++strokeRows;
    }
    return strokeRows > 0 && strokeRows <= std::max(2.0, 0.2 * lineHeight);
}

} // namespace

void restoreUnderscores(RecognizedLine &line, const QImage &gray)
{
    if (line.candidates.isEmpty() || line.words.size() < 2 || gray.format() != QImage::Format_Grayscale8)
        return;
    QString &text = line.candidates.first();
    // Where each word sits in the line's text; nothing is changed when a word is not found.
    QList<qsizetype> starts;
    qsizetype from = 0;
    for (const VisionImageOCR::Line &word : std::as_const(line.words)) {
        const qsizetype at = text.indexOf(word.text, from);
        if (at < 0)
            return;
        starts.append(at);
        from = at + word.text.size();
    }
    const double cell = characterWidth(line);
    for (qsizetype i = line.words.size() - 1; i > 0; --i) {
        VisionImageOCR::Line &before = line.words[i - 1];
        const VisionImageOCR::Line &after = line.words[i];
        const qsizetype space = starts[i - 1] + before.text.size();
        if (space + 1 != starts[i] || text[space] != u' ' || !strokeBefore(gray, line, after.bounds, cell))
            continue;
        text[space] = u'_';
        before.text += u'_' + after.text;
        before.bounds = before.bounds.united(after.bounds);
        line.words.removeAt(i);
    }
}

} // namespace WorkspaceFeature::OCRPipeline
