#pragma once

#include "Engines/Recognition/VisionImageOCR.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace WorkspaceFeature {

namespace OCRTable {
struct Result;
}

// The multi-pass recognition of one image: its readings and the steps between them.
namespace OCRPipeline {

// One recognised line of a reading.
struct Observation
{
    QString text;
    QStringList alternatives; // the other candidates, in the recogniser's order
    float confidence = 0;
    QRectF bounds;
    double angle = 0; // slope of the line's base in degrees, positive when it rises to the right
};

// One reading of one image.
struct Reading
{
    QList<Observation> observations;
    QList<VisionImageOCR::Line> words; // word boxes; empty unless they were asked for
    int priority = 0;                  // higher is more trusted
};

// Highest priority first; equal priorities keep their order.
void sortByPriority(QList<Reading> &readings);

// The word boxes a table is sought among: the best straight reading's, completed by the
// confident words of the other straight readings that it missed. At most 10,000.
QList<VisionImageOCR::Line> tableWords(QList<Reading> readings);

// Whether a table without a header of its own is running text cut into columns: most of its
// neighbouring cells split a word in two.
bool isProseTable(const OCRTable::Result &result);

// Digits read as look-alike Cyrillic or Greek letters, put back in mostly numeric columns.
// The header row is never changed.
QList<QStringList> cleanNumericColumns(QList<QStringList> rows);

// A crop of a table cell cut down to the ink it holds, with one ink height of margin on every
// side; none when it is empty, over 4,000,000 pixels or blank.
std::optional<QImage> trimToInk(const QImage &image);
// The image in the middle of a white border `margin` pixels wide.
std::optional<QImage> padWhite(const QImage &image, int margin);

} // namespace OCRPipeline

} // namespace WorkspaceFeature
