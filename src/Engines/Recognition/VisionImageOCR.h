#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace WorkspaceFeature {

// The recognition front end. Boxes are in the recogniser's normalised coordinates: 0 to 1 on
// both axes with the origin at the bottom left, so a QRectF's y() is the box's lowest edge
// and y() + height() its highest.
namespace VisionImageOCR {

// One recognised line, or one word where word boxes are wanted.
struct Line
{
    QString text;
    QRectF bounds;

    friend bool operator==(const Line &, const Line &) = default;
};

inline double minY(const QRectF &r) { return r.y(); }
inline double maxY(const QRectF &r) { return r.y() + r.height(); }
inline double midY(const QRectF &r) { return r.y() + r.height() / 2; }

// The upper median of an even count; none for no values.
std::optional<double> median(QList<double> values);

// The lines top to bottom (a stable sort by midY, larger first) in rows: a line joins the last
// row when its middle is within `tolerance` × the smaller height of that row's first line.
QList<QList<Line>> rowsFromTop(QList<Line> lines, double tolerance);

// The lines as rows of text, top to bottom: a line joins a row whose first line's middle is
// within 0.45 of the smaller height; a row's words are joined by spaces, left to right.
QString assembleRows(QList<Line> lines);

// The base lines followed by the extra lines that bring something new: a non-blank text and
// no base line covering more than 30% of the smaller of the two boxes.
QList<Line> merging(const QList<Line> &base, const QList<Line> &extra);

} // namespace VisionImageOCR

} // namespace WorkspaceFeature
