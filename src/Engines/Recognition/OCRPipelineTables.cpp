/*
 * Prepares words for table building and checks the cells that come out of it. tableWords pools the
 * words of several readings into one list, taking the reading that sorts first whole and only
 * well-supported words from the rest. isProseTable and cleanNumericColumns work on finished rows:
 * one detects ordinary sentences cut into columns, the other turns look-alike letters into digits.
 * Both treat row 0 as the header. Nothing is kept between calls except two constant lookup objects
 * built on first use.
 */
#include "Engines/Recognition/OCRPipeline.h"

#include "Engines/Recognition/OCRTable.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace WorkspaceFeature::OCRPipeline {

namespace {

constexpr qsizetype wordCap = 10'000;
constexpr double straightAngle = 45;
constexpr float confidentLine = 0.65f;

// True when at least half of the lines lie within 45 degrees of horizontal, so 2 of 4 is enough
// and 1 of 3 is not. A reading without observations also passes, since 0 >= 0.
bool isStraight(const Reading &reading)
{
    const auto straight = std::count_if(reading.observations.begin(), reading.observations.end(),
                                        [](const Observation &o) { return std::abs(o.angle) <= straightAngle; });
    return 2 * straight >= reading.observations.size();
}

bool contains(const QRectF &r, double x, double y)
{
    return x >= r.x() && x <= r.x() + r.width() && y >= VisionImageOCR::minY(r) && y <= VisionImageOCR::maxY(r);
}

char32_t firstScalar(QStringView text)
{
    return text.isEmpty() ? 0 : QStringView(text).toUcs4().value(0);
}

// The first code point of the last character, so a letter with combining marks counts.
char32_t lastCharacterScalar(QStringView text)
{
    // The boundaries include the start and the end of the text, so the last character begins at
    // the second-to-last one. Fewer than two boundaries means there is no character.
    const QList<qsizetype> bounds = HostPlatform::Text::graphemeBoundaries(text);
    if (bounds.size() < 2)
        return 0;
    return firstScalar(text.mid(bounds[bounds.size() - 2]));
}

// Cyrillic and Greek letters drawn like digits. The map is applied to single cells, and only in
// columns already found to be numeric, because in ordinary words these letters are correct.
const QHash<QChar, QChar> &lookalikeDigits()
{
    static const QHash<QChar, QChar> map{
        {QChar(0x0417), u'3'}, {QChar(0x0437), u'3'}, {QChar(0x041E), u'0'}, {QChar(0x043E), u'0'},
        {QChar(0x039F), u'0'}, {QChar(0x03BF), u'0'}, {QChar(0x0406), u'1'}, {QChar(0x0456), u'1'},
        {QChar(0x04C0), u'1'}, {QChar(0x0405), u'5'}, {QChar(0x0411), u'6'}, {QChar(0x0431), u'6'},
        {QChar(0x0427), u'4'}, {QChar(0x04E0), u'3'},
    };
    return map;
}

// Accepts values such as "-12.5", "40%" or "1,024 kb": an optional minus, then digits and
// separators, then at most one unit in either case.
bool isNumericValue(QStringView text)
{
    static const HostPlatform::Regex numeric(u"^-?[\\d.,%]+(\\s*(ms|s|%|kb|mb|gb))?$",
                                             HostPlatform::Regex::CaseInsensitive);
    return numeric.containsMatch(text);
}

} // namespace

QList<VisionImageOCR::Line> tableWords(QList<Reading> readings)
{
    readings.removeIf([](const Reading &r) { return r.words.isEmpty() || !isStraight(r); });
    sortByPriority(readings);
    if (readings.isEmpty())
        return {};
    // The first reading is taken without a confidence test. The min is required because first(n)
    // must not ask for more words than the list holds.
    QList<VisionImageOCR::Line> words = readings.first().words.first(std::min(readings.first().words.size(), wordCap));
    for (qsizetype i = 1; i < readings.size(); ++i) {
        const Reading &reading = readings[i];
        QList<VisionImageOCR::Line> extra;
        for (const VisionImageOCR::Line &word : reading.words) {
            const double x = word.bounds.center().x();
            const double y = VisionImageOCR::midY(word.bounds);
            // A word carries no confidence of its own, so it borrows that of a line in the same
            // reading whose box holds the word's centre. Words outside every line of at least 0.65
            // are dropped.
            const bool confident = std::any_of(reading.observations.begin(), reading.observations.end(),
                                               [&](const Observation &o) {
                                                   return o.confidence >= confidentLine && contains(o.bounds, x, y);
                                               });
            if (confident)
                extra.append(word);
        }
        words = VisionImageOCR::merging(words, extra);
        // Trimming after each merge also bounds the input of the next one.
        if (words.size() > wordCap)
            words.resize(wordCap);
    }
    return words;
}

bool isProseTable(const OCRTable::Result &result)
{
    const QList<QStringList> &rows = result.cells;
    if (rows.isEmpty())
        return false;
    // Only a header made up entirely of "Column " names allows the prose verdict; a single other
    // heading keeps the table.
    const bool generatedHeader = std::all_of(rows.first().begin(), rows.first().end(),
                                             [](const QString &cell) { return cell.startsWith(u"Column "); });
    if (!generatedHeader || rows.size() == 1)
        return false;
    qsizetype pairs = 0;
    qsizetype splits = 0;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        // Every neighbouring pair counts, so a counted pair's right cell starts the next one.
        for (qsizetype c = 0; c + 1 < row.size(); ++c) {
            if (row[c].isEmpty() || row[c + 1].isEmpty())
                continue;
            ++pairs;
            const char32_t right = firstScalar(row[c + 1]);
            // A letter followed by a lowercase letter across a cell border looks like a sentence
            // cut in two: "the quick" | "brown fox" counts as a split, "Name" | "Age" does not.
            if (QChar::isLetter(lastCharacterScalar(row[c])) && QChar::isLetter(right) && QChar::isLower(right))
                ++splits;
        }
    }
    // Needs a strict majority: 2 splits in 3 pairs make prose (4 > 3), 2 in 4 do not. Without
    // pairs there is no verdict.
    return pairs > 0 && 2 * splits > pairs;
}

QList<QStringList> cleanNumericColumns(QList<QStringList> rows)
{
    // A column needs two numeric values below the header to qualify, so fewer than three rows can
    // never change.
    if (rows.size() < 3)
        return rows;
    qsizetype width = 0;
    for (const QStringList &row : rows)
        width = std::max(width, row.size());
    const QHash<QChar, QChar> &digits = lookalikeDigits();
    for (qsizetype c = 0; c < width; ++c) {
        qsizetype nonEmpty = 0;
        qsizetype numeric = 0;
        for (qsizetype r = 1; r < rows.size(); ++r) {
            if (c >= rows[r].size() || rows[r][c].isEmpty())
                continue;
            ++nonEmpty;
            if (isNumericValue(rows[r][c]))
                ++numeric;
        }
        // With 2 numeric cells, 4 filled ones pass (4 < 4 is false) and 5 do not (4 < 5). Empty
        // cells don't count against the column.
        if (numeric < 2 || 2 * numeric < nonEmpty)
            continue;
        for (qsizetype r = 1; r < rows.size(); ++r) {
            if (c >= rows[r].size())
                continue;
            QString candidate = rows[r][c];
            bool changed = false;
            for (QChar &ch : candidate) {
                const auto found = digits.constFind(ch);
                if (found != digits.constEnd()) {
                    ch = *found;
                    changed = true;
                }
            }
            // The copy is written back only if the whole cell becomes numeric. "1" plus a Cyrillic
            // O turns into "10", while a word that merely contains such a letter stays as it was.
            if (changed && isNumericValue(candidate))
                rows[r][c] = candidate;
        }
    }
    return rows;
}

} // namespace WorkspaceFeature::OCRPipeline
