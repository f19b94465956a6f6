/*
 * Rebuilds the library glyphs as painter paths and measures them against stated numbers. A test
 * looks a builder up by name, runs it into a path and usually hands the path to contoursOf, which
 * reads it back as closed contours of lines and quadratics. Later checks work on those contours,
 * on the finer polylines of outlineOf, or on images painted from the path. Expected values come
 * from the data functions here and from the GlyphRows tables, and Qt Test runs each `_data`
 * function before the slot it is named after. Coordinates lie in a 20 by 20 square with y
 * downward.
 */
#include "DesignSystem/LibraryGlyphsDrawn.h"
#include "DesignSystem/LibraryGlyphsFilled.h"
#include "DesignSystem/LibraryGlyphsHeavy.h"
#include "DesignSystem/LibraryGlyphsLight.h"

#include "glyphrowmeasures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

using namespace DesignSystem;
using namespace Qt::StringLiterals;

namespace {

// The kinds of step in the written-out listings of lighterListings_data. A `close` step carries no
// point and is skipped when a listing is turned into contours, because a listing already returns
// to its first point by its own last line or curve.
enum class Op { move, line, curve, close };

// One step of a listing, with the end point before the control point. Segment stores the two the
// other way round, so lighterListings swaps them when it converts. The control is an empty point
// for anything but a curve.
struct Step {
    Op op;
    QPointF point;
    QPointF control;
};

// Both x values come first, then both y values, which is not the order QRectF takes. A row such as
// {3.493, 16.090, 7.628, 12.372} therefore reads as x 3.493 to 16.090 and y 7.628 to 12.372.
struct InkBox {
    double left, right, top, bottom;
};

// A segment doesn't know where it begins: that is the end of the segment before it, or the
// contour's start for the first one. Code that needs both ends walks the list with a `from` point
// and must move it on after every segment, curves included.
struct Segment {
    QPointF control; // the quadratic's control point; unused for a line
    QPointF end;
    bool curve = false;
};

// One subpath as contoursOf reads it. Only contoursOf fills `polygon`; the contours that
// lighterListings makes by hand leave it empty, so area() is 0 for them and parentOf can't be used
// on them.
struct Contour {
    QPointF start;
    QList<Segment> segments;
    QPolygonF polygon; // flattened, for containment and area

    // Callers compare this with segments.size() to recognise a contour drawn from curves alone,
    // such as a full circle, and subtract it from that size to count the straight lines.
    int curves() const { return int(std::count_if(segments.begin(), segments.end(), [](const Segment& s) { return s.curve; })); }
    double area() const // shoelace, y downward: positive runs clockwise on screen
    {
        // For the square (0,0), (1,0), (1,1), (0,1) the four terms are 0, 1, 1 and 0, so the sum
        // is 2 and the area 1: right and then down is clockwise on screen and comes out positive.
        // The reversed order gives -1. An empty polygon gives 0.
        double sum = 0;
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            // The modulo joins the last point to the first. Where the polygon already repeats its
            // first point at the end, that extra pair is a point with itself and adds nothing.
            const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            sum += a.x() * b.y() - b.x() * a.y();
        }
        return sum / 2;
    }
    // Gives the start followed by each segment's end, so entry i is where segment i begins and
    // there is one entry more than there are segments. On a closed contour the first point comes
    // back as the last entry; arcRadiiOf relies on this indexing, and turns compares lists that
    // both hold the repeat.
    QList<QPointF> onCurve() const
    {
        QList<QPointF> points{start};
        for (const Segment& s : segments)
            points.append(s.end);
        return points;
    }
};

// A linear search that returns the first entry of that name. The empty optional lets builderFor
// and lighterBuilderFor go on to their second set, and lets a test ask only whether a name is
// present.
std::optional<LibraryGlyphBuildFunction> findBuilder(std::span<const LibraryGlyphBuilder> set, QStringView name)
{
    for (const LibraryGlyphBuilder& builder : set) {
        if (builder.name == name)
            return builder.build;
    }
    return std::nullopt;
}

// The builder of a heavier glyph name, or of a "_fill" name from the filled set.
LibraryGlyphBuildFunction builderFor(QStringView name)
{
    // The filled set lists its glyphs under their base names, so the five characters of the suffix
    // are cut off first: "star_fill" is looked up as "star". Nothing falls through to the heavier
    // sets from here; an unknown base name gives a null function.
    if (name.endsWith(u"_fill"))
        return findBuilder(LibraryGlyphsFilled::all(), name.chopped(5)).value_or(nullptr);
    // The generated set is asked before the drawn one. The order would matter only for a name in
    // both, and everyRowHasABuilderAndEveryBuilderARow fails when there is one.
    if (const auto generated = findBuilder(LibraryGlyphsHeavy::all(), name))
        return *generated;
    return findBuilder(LibraryGlyphsHeavy::drawn(), name).value_or(nullptr);
}

// The same two-step search over the lighter sets. It has no branch for "_fill", so such a name is
// searched for as it stands. A name in neither set gives a null function, which builtLighter turns
// into an empty path.
LibraryGlyphBuildFunction lighterBuilderFor(QStringView name)
{
    if (const auto generated = findBuilder(LibraryGlyphsLight::all(), name))
        return *generated;
    return findBuilder(LibraryGlyphsLight::drawn(), name).value_or(nullptr);
}

// Runs the lighter builder into a fresh path. An unknown name leaves the path empty instead of
// calling a null function, and the caller has to notice: lighterRowsHold reports it as "no
// builder".
QPainterPath builtLighter(QStringView name)
{
    QPainterPath path;
    if (const LibraryGlyphBuildFunction build = lighterBuilderFor(name))
        build(path);
    return path;
}

// The counterpart for heavier and filled names, with the same empty path for an unknown one.
// rowsHold checks for that before it measures anything.
QPainterPath built(QStringView name)
{
    QPainterPath path;
    if (const LibraryGlyphBuildFunction build = builderFor(name))
        build(path);
    return path;
}

// Drops the element's type and keeps its coordinates, so it serves end points and control points
// alike.
QPointF point(const QPainterPath::Element& e) { return {e.x, e.y}; }

// Reads a path back as contours of lines and quadratics; a curve element that is not a raised
// quadratic fails the test that asks for it, through `quadratic`.
QList<Contour> contoursOf(const QPainterPath& path, bool* quadratic = nullptr)
{
    // QPainterPath stores a curve as three elements in a row: the curve element holds the first
    // control point, and two data elements hold the second control point and the end. `current`
    // follows the pen, because no element says where its own line or curve began.
    QList<Contour> contours;
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            // Each move opens a new contour. Its polygon stays empty until the whole path has been
            // read.
            contours.append({point(e), {}, {}});
            current = point(e);
        } else if (e.isLineTo()) {
            // Taking last() needs an open contour. A painter path begins with a move element, so
            // there is one by the time a line or curve turns up.
            contours.last().segments.append({{}, point(e), false});
            current = point(e);
        } else if (e.isCurveTo()) {
            // The two elements after the curve element are read here by position, and the index is
            // moved past them below.
            const QPointF c1 = point(e), c2 = point(path.elementAt(i + 1)), end = point(path.elementAt(i + 2));
            // Undoes the raising of a quadratic to a cubic, which puts each cubic control two
            // thirds of the way from an end to the quadratic's control. From (0,0) to (6,0) with
            // control (3,3) the cubic controls are (2,2) and (4,2); going 1.5 times as far from
            // each end leads back to (3,3) both times.
            const QPointF fromStart = current + (c1 - current) * 1.5, fromEnd = end + (c2 - end) * 1.5;
            // Only a raised quadratic gives the same control from both ends, so a gap above the
            // rounding allowance marks a true cubic. The flag is cleared and never set, so the
            // caller has to pass it in as true, as contractHolds does.
            if (quadratic && QLineF(fromStart, fromEnd).length() > 1e-9)
                *quadratic = false;
            // The control found from the start is stored whether or not the two agree. A caller
            // that doesn't pass the flag gets a quadratic in either case.
            contours.last().segments.append({fromStart, end, true});
            current = end;
            // Steps over the two data elements just used; the loop's own increment then reaches
            // the next real element. Without this step they would be visited as elements of their
            // own.
            i += 2;
        }
    }
    // The flattened polygons come back in the order of the subpaths, so they are paired with the
    // contours by index. The second bound in the loop keeps the pairing in range if there are
    // fewer polygons, and a contour left over keeps an empty one.
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    for (qsizetype i = 0; i < contours.size() && i < polygons.size(); ++i)
        contours[i].polygon = polygons[i];
    return contours;
}

// Finds the nearest point of the segment by projecting `p` onto its line and clamping to the ends.
// From (5,4) to the segment (0,0)-(2,0) the projection gives 10 / 4 = 2.5, clamped to 1, so the
// distance is taken to (2,0) and is 5.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    // Holds the squared length, which is what the projection divides by. Where both ends coincide
    // it is 0 and `t` stays 0, so the result is the distance to that single point.
    const double length = QPointF::dotProduct(ab, ab);
    const double t = length > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length, 0.0, 1.0) : 0.0;
    return QLineF(p, a + ab * t).length();
}

// Compares each axis on its own, so the tolerance describes a square and not a circle: with 0.002,
// points 0.002 apart on both axes pass although they lie about 0.0028 apart. The limit itself
// counts as near.
bool near(QPointF a, QPointF b, double tolerance) { return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance; }

// The index of the smallest contour holding contour `i`, or -1 for an outermost one.
qsizetype parentOf(const QList<Contour>& contours, qsizetype i)
{
    // Searches all other contours for the one that most tightly surrounds this one. windingHolds
    // calls it again on each result to climb outward and count how deep a contour is nested.
    qsizetype parent = -1;
    double parentArea = 0;
    const QPolygonF& own = contours[i].polygon;
    // The middle of the bounding box can lie outside a contour that bends around it, such as an
    // open ring. The probe then falls back to the contour's first point, which needs a polygon
    // that isn't empty.
    const QPointF middle = own.boundingRect().center();
    // Contours may touch ("gradient"), so probe from inside the contour where its middle is.
    const QPointF probe = own.containsPoint(middle, Qt::OddEvenFill) ? middle : own.first();
    // The contour itself and any that aren't larger are passed over, since they can't surround it.
    // As equal areas are passed over too, each parent is strictly larger than its child, and a
    // climb from parent to parent has to end.
    for (qsizetype j = 0; j < contours.size(); ++j) {
        if (j == i || std::abs(contours[j].area()) <= std::abs(contours[i].area()))
            continue;
        // Among the contours that hold the probe the smallest wins. A dot inside a counter of area
        // 40 that lies inside an outline of area 100 gets the counter as its parent. A negative
        // `parent` means that no holder has been found yet, so the first one is taken whatever its
        // size.
        if (contours[j].polygon.containsPoint(probe, Qt::OddEvenFill)
            && (parent < 0 || std::abs(contours[j].area()) < parentArea)) {
            parent = j;
            parentArea = std::abs(contours[j].area());
        }
    }
    return parent;
}

// Paints the path white on black at `size` pixels a side. The path is taken by value, so that
// setting the fill rule below doesn't change the caller's path.
QImage fill(QPainterPath path, Qt::FillRule rule, int size)
{
    QImage image(size, size, QImage::Format_Grayscale8);
    // A new QImage has undefined contents, so it must be cleared first; otherwise two pictures of
    // the same path could differ where nothing was painted.
    image.fill(0);
    QPainter painter(&image);
    // Maps the 20-unit square onto the image: at 400 pixels one unit covers 20 pixels, at 100
    // pixels it covers 5. Antialiasing isn't switched on, so no soft edge blurs a comparison of
    // two images.
    painter.scale(size / 20.0, size / 20.0);
    path.setFillRule(rule);
    painter.fillPath(path, Qt::white);
    return image;
}

// Counts the bytes that differ, which equals pixels only because fill() paints in a format of one
// byte per pixel. The second image is read by the first one's size and must be at least as large.
int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Lines are fetched one at a time because a QImage may pad the end of each scan line.
        const uchar* la = a.constScanLine(y);
        const uchar* lb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            count += la[x] != lb[x];
    }
    return count;
}

// Lists the generated heavier names, then the drawn ones, then the base names of the filled set.
// fullName tells the last group apart by position alone, so this order must not change without it.
QList<QStringView> everyName()
{
    QList<QStringView> names;
    // The braced list needs both calls to return the same type. The same form is used for the
    // lighter sets further down.
    for (const auto& set : {LibraryGlyphsHeavy::all(), LibraryGlyphsHeavy::drawn()})
        for (const LibraryGlyphBuilder& builder : set)
            names.append(builder.name);
    for (const LibraryGlyphBuilder& builder : LibraryGlyphsFilled::all())
        names.append(builder.name); // the filled set's base names, built below through "_fill"
    return names;
}

// Adds "_fill" to names past the heavier ones. The position has to decide, because a filled base
// name such as "star" is also a heavier name. With 190 heavier builders, index 189 is the last
// plain name and 190 the first filled one.
QString fullName(qsizetype index, QStringView name)
{
    const qsizetype heavier = LibraryGlyphsHeavy::all().size() + LibraryGlyphsHeavy::drawn().size();
    return index < heavier ? name.toString() : name.toString() + u"_fill"_s;
}

// Every heavier and filled glyph, then every lighter one.
void addEveryGlyph()
{
    // Shared by contractHolds_data and windingHolds_data, so the two slots see the same rows.
    // Columns have to be added before the first row, and each row then streams its values in the
    // order of the columns.
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<bool>("lighter");
    const QList<QStringView> names = everyName();
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The full name serves both as the row's tag and as the value that builderFor later looks
        // up, with its suffix where the glyph is filled.
        const QString name = fullName(i, names[i]);
        QTest::newRow(qPrintable(name)) << name << false;
    }
    // The lighter sets follow with the flag set. The prefix goes into the tag only, so the value
    // stays a plain name for lighterBuilderFor, and the tag differs from that of the heavier twin.
    for (const auto& set : {LibraryGlyphsLight::all(), LibraryGlyphsLight::drawn()}) {
        for (const LibraryGlyphBuilder& builder : set)
            QTest::newRow(qPrintable(u"lighter "_s + builder.name.toString())) << builder.name.toString() << true;
    }
}

// The outline of each contour as a polyline, every quadratic evaluated at 48 steps, fine enough
// that the polyline stays within 0.0002 of the curve for every arc these glyphs draw.
QList<QPolygonF> outlineOf(const QList<Contour>& contours)
{
    // Finer than the polygon in Contour, which Qt flattens to its own measure. The row checks use
    // these polylines because their tolerances go down to a few thousandths of a unit.
    QList<QPolygonF> outlines;
    for (const Contour& contour : contours) {
        // The polyline begins with the contour's start and, on a closed contour, ends by repeating
        // it. meetsCoordinate counts on that repeat when it looks for neighbours. A line adds one
        // point and a curve 48.
        QPolygonF outline{contour.start};
        QPointF from = contour.start;
        for (const Segment& s : contour.segments) {
            if (s.curve) {
                // Counts from 1, since the point at t = 0 is already in the outline as the end of
                // the segment before. The last step has t = 1 and lands on the segment's end.
                for (int i = 1; i <= 48; ++i) {
                    const double t = i / 48.0, u = 1 - t;
                    // Weights the start, control and end by u², 2ut and t². Halfway, at i = 24,
                    // these are 0.25, 0.5 and 0.25; arcRadiiOf uses the same weights for the
                    // middle of a single curve.
                    outline.append(from * (u * u) + s.control * (2 * u * t) + s.end * (t * t));
                }
            } else {
                outline.append(s.end);
            }
            from = s.end;
        }
        outlines.append(outline);
    }
    return outlines;
}

// The smallest distance over every piece of every contour, whether the point lies in ink or in a
// counter. With no outline at all the result is the largest double, so a comparison with a
// tolerance fails.
double distanceToOutline(QPointF p, const QList<QPolygonF>& outlines)
{
    double nearest = std::numeric_limits<double>::max();
    for (const QPolygonF& outline : outlines)
        for (qsizetype i = 0; i + 1 < outline.size(); ++i)
            nearest = std::min(nearest, distanceToSegment(p, outline[i], outline[i + 1]));
    return nearest;
}

// The outline keeps to the circle of `radius` about `centre` over at least 40 degrees: a cap, a
// rounded corner, an open ring or a full circle.
bool followsCircle(QPointF centre, double radius, const QList<QPolygonF>& outlines, double tolerance)
{
    // Collects the direction from the centre to every outline point that lies on the circle within
    // the tolerance. Points of all contours go into one list, so an arc shared between two
    // contours counts as a whole. A straight edge adds only its ends.
    QList<double> angles;
    for (const QPolygonF& outline : outlines)
        for (const QPointF p : outline)
            if (std::abs(QLineF(centre, p).length() - radius) <= tolerance)
                angles.append(std::atan2(p.y() - centre.y(), p.x() - centre.x()));
    // Fewer than three points don't describe an arc. Leaving here also keeps first() and last()
    // away from an empty list.
    if (angles.size() < 3)
        return false;
    std::sort(angles.begin(), angles.end());
    // Starts with the gap that runs from the last angle over the ±180 degree seam to the first.
    // Points at 170, 180 and -170 degrees sort to -170, 170, 180: the gaps are 10 across the seam,
    // 340 and 10, so the arc spans 360 - 340 = 20 degrees, although it straddles the seam.
    double widestGap = angles.first() + 2 * std::numbers::pi - angles.last();
    for (qsizetype i = 0; i + 1 < angles.size(); ++i)
        widestGap = std::max(widestGap, angles[i + 1] - angles[i]);
    // What the widest gap leaves of the full turn is the stretch the points cover. For a whole
    // circle the gaps are as small as the steps of outlineOf, and nearly the full turn is left.
    return 2 * std::numbers::pi - widestGap >= std::numbers::pi * 40 / 180;
}

// The outline has an edge, an extreme or an on-curve point on the line x = value (or y = value).
bool meetsCoordinate(const QList<Contour>& contours, const QList<QPolygonF>& outlines, Qt::Orientation axis,
                     double value, double tolerance)
{
    // Here Qt::Horizontal picks the x coordinate and Qt::Vertical the y. The `edges` column of
    // bands uses the same type for the direction of the edges, which is the other way round for
    // the same coordinate.
    const auto at = [axis](QPointF p) { return axis == Qt::Horizontal ? p.x() : p.y(); };
    for (const QPolygonF& outline : outlines) {
        const qsizetype n = outline.size(); // closed: the last point repeats the first
        // Looks for a point of the polyline on the line, then at the points on either side of it
        // to tell a touch from a crossing.
        for (qsizetype k = 0; k < n; ++k) {
            if (std::abs(at(outline[k]) - value) > tolerance)
                continue;
            // Steps over the repeated point at the seam: the neighbour before index 0 is n - 2 and
            // the one after the last index is 1. Using the repeat itself would compare the point
            // with its own copy and report an edge that isn't there.
            const double before = at(outline[k > 0 ? k - 1 : n - 2]) - value;
            const double after = at(outline[k + 1 < n ? k + 1 : 1]) - value;
            // Neighbours on the same side give a positive product, which is an extreme; a
            // neighbour on the line itself means an edge along it. At value 5, neighbours at 5.3
            // and 5.2 give 0.06 and count, while 4.9 and 5.2 give -0.02: there the outline only
            // passes through.
            if (before * after >= -1e-12 || std::abs(before) <= tolerance || std::abs(after) <= tolerance)
                return true;
        }
    }
    // An on-curve point at the value counts even where the outline runs straight across, since
    // such a point is a corner or a joint that the glyph itself states.
    for (const Contour& contour : contours)
        for (const QPointF p : contour.onCurve())
            if (std::abs(at(p) - value) <= tolerance)
                return true;
    return false;
}

// Two straight edges that are not parallel run through `p` when extended: a sharp corner, or the
// corner that a rounded one rounds off.
bool cornerOfEdgesAt(QPointF p, const QList<Contour>& contours, double tolerance)
{
    // Gathers the straight edges whose extended lines pass through the point. The point itself
    // needn't be on the outline, which is how the corner under a rounding can be found.
    QList<QLineF> edges;
    for (const Contour& contour : contours) {
        QPointF from = contour.start;
        for (const Segment& s : contour.segments) {
            // Only straight edges longer than 0.05 with an end less than 3 units from the point
            // are considered, so an edge far across the glyph that merely points this way doesn't
            // count. The length limit also keeps the division below away from zero.
            const QLineF edge(from, s.end);
            if (!s.curve && edge.length() > 0.05 && std::min(QLineF(p, edge.p1()).length(), QLineF(p, edge.p2()).length()) < 3) {
                // The distance from the point to the endless line through the edge: the cross
                // product over the edge's length. For the edge (0,0)-(4,0) and the point (5, 0.01)
                // it is 0.04 / 4 = 0.01, although the point lies beyond the edge's end.
                const double offLine = std::abs((p.x() - edge.x1()) * edge.dy() - (p.y() - edge.y1()) * edge.dx()) / edge.length();
                if (offLine <= tolerance)
                    edges.append(edge);
            }
            // Moves on past curves as well, so that the edge after a rounded corner starts where
            // the rounding ends.
            from = s.end;
        }
    }
    // Divided by both lengths, the cross product is the sine of the angle between two edges. It
    // has to exceed 0.2, about 11.5 degrees, so two pieces of one straight side, or the parallel
    // sides of a thin bar, don't make a corner.
    for (qsizetype i = 0; i < edges.size(); ++i)
        for (qsizetype j = i + 1; j < edges.size(); ++j)
            if (std::abs(edges[i].dx() * edges[j].dy() - edges[i].dy() * edges[j].dx()) / (edges[i].length() * edges[j].length()) > 0.2)
                return true;
    return false;
}

// The radius of the circle through three points, found from its centre. The points (0,0), (2,0)
// and (0,2) give d = 8, the centre (1,1) and a radius of about 1.414.
std::optional<double> radiusThrough(QPointF a, QPointF b, QPointF c)
{
    // This is four times the signed area of the triangle, so it is close to zero when the points
    // lie on one line or coincide. No circle fits then, and the result is empty instead of a
    // division by almost nothing.
    const double d = 2 * (a.x() * (b.y() - c.y()) + b.x() * (c.y() - a.y()) + c.x() * (a.y() - b.y()));
    if (std::abs(d) < 1e-12)
        return std::nullopt;
    const double aa = QPointF::dotProduct(a, a), bb = QPointF::dotProduct(b, b), cc = QPointF::dotProduct(c, c);
    const QPointF centre((aa * (b.y() - c.y()) + bb * (c.y() - a.y()) + cc * (a.y() - b.y())) / d,
                         (aa * (c.x() - b.x()) + bb * (a.x() - c.x()) + cc * (b.x() - a.x())) / d);
    return QLineF(centre, a).length();
}

// The radii of the circular arcs a glyph draws: each run of up to nine curves read through its
// tangents (the distance from its ends to where their tangents meet, over tan of half its turn),
// a half turn through its chord, runs of one, two and four curves through the circle on their
// ends and middle, and a contour of curves alone through its extent.
QList<double> arcRadiiOf(const QList<Contour>& contours)
{
    // The signed angle between the direction in which a curve sets out and the one in which it
    // arrives, in radians from the cross and dot products. Curves that bend the same way add up,
    // and the sign tells the two ways apart. A curve whose control lies on one of its ends gives
    // 0.
    const auto turnOf = [](QPointF from, const Segment& s) {
        const QPointF a = s.control - from, b = s.end - s.control;
        return std::atan2(a.x() * b.y() - a.y() * b.x(), a.x() * b.x() + a.y() * b.y());
    };
    // Collects candidates and not a clean list: one arc may appear several times, and a run of
    // curves that is no circular arc may still leave a number. rowRadii only asks whether one of
    // them matches.
    QList<double> radii;
    for (const Contour& contour : contours) {
        const QList<QPointF> starts = contour.onCurve(); // starts[i] is where segment i begins
        const qsizetype n = contour.segments.size();
        // With curves all the way round, half the width and half the height of the on-curve points
        // are taken as radii. A circle gives the same number twice, an oval gives its two
        // half-axes.
        if (contour.curves() == n) {
            const QRectF extent = QPolygonF(starts).boundingRect();
            radii << extent.width() / 2 << extent.height() / 2;
        }
        // Every segment is tried as the beginning of an arc, and the runs wrap past the end of the
        // list. A cap that contains the contour's start is therefore still read in one piece.
        for (qsizetype i = 0; i < n; ++i) {
            for (const qsizetype length : {1, 2, 4}) {
                // A run longer than the contour would wrap onto itself and is refused at once. The
                // loop below then stops at the first straight segment in the run.
                bool curves = length <= n;
                for (qsizetype j = 0; j < length && curves; ++j)
                    curves = contour.segments[(i + j) % n].curve;
                if (!curves)
                    continue;
                const Segment& first = contour.segments[i];
                // A single curve has no on-curve point in its middle, so its point at t = 0.5 is
                // computed. Runs of two and four have one after half their curves, at starts[i +
                // 1] or starts[i + 2].
                const QPointF middle = length == 1 ? starts[i] * 0.25 + first.control * 0.5 + first.end * 0.25 : starts[(i + length / 2) % n];
                // Three points on one line give no radius and nothing is added.
                if (const auto radius = radiusThrough(starts[i], middle, contour.segments[(i + length - 1) % n].end))
                    radii.append(*radius);
            }
            // The turn grows by one curve at a time, so every run length up to nine, or up to the
            // contour's own size, is measured from the same start without summing again.
            double turn = 0;
            for (qsizetype length = 1; length <= std::min<qsizetype>(n, 9); ++length) {
                const qsizetype last = (i + length - 1) % n;
                const Segment& s = contour.segments[last];
                // A straight segment ends the arc. Every longer run from this start would contain
                // it as well, so there is no point in going on.
                if (!s.curve)
                    break;
                turn += turnOf(starts[last], s);
                const QPointF a = starts[i], e = s.end;
                // The tangents at the two ends of the run: out of its first point towards the
                // first control, and into its last point from the last control.
                const QPointF d1 = contour.segments[i].control - a, d2 = e - s.control;
                const double t = std::abs(turn);
                // Within 0.035 radians, 2 degrees, of half a turn the two tangents are almost
                // parallel and meet nowhere useful. The chord is then the diameter, so half of it
                // is the radius; this is the case of a round cap.
                if (std::abs(t - std::numbers::pi) < 0.035) {
                    radii.append(QLineF(a, e).length() / 2);
                    continue;
                }
                // Turns under 0.17 radians, just under 10 degrees, leave too little bend to read a
                // radius from, and those near or past half a turn have their tangents meeting far
                // off or on the wrong side. The run may still grow into a usable one, so the loop
                // goes on.
                if (t < 0.17 || t > std::numbers::pi - 0.17)
                    continue;
                // Zero when the tangents are parallel or one of them has no length, for example a
                // control lying on its end. The division below needs it to be something else.
                const double cross = d1.x() * d2.y() - d1.y() * d2.x();
                if (std::abs(cross) < 1e-12)
                    continue;
                // Solves for the point that lies on both tangent lines, as a multiple of the first
                // tangent: the cross product of the chord with the second tangent over that of the
                // two tangents.
                const double along = ((e.x() - a.x()) * d2.y() - (e.y() - a.y()) * d2.x()) / cross;
                const QPointF meet = a + d1 * along;
                const double t1 = QLineF(a, meet).length(), t2 = QLineF(e, meet).length();
                // On a circular arc both ends are equally far from the point where the tangents
                // meet, so a run with unequal distances isn't one. Two percent and 0.004 allow for
                // points rounded to thousandths.
                if (std::abs(t1 - t2) <= 0.02 * std::max(t1, t2) + 0.004)
                    radii.append((t1 + t2) / 2 / std::tan(t / 2));
            }
        }
    }
    return radii;
}

// For each slanted straight edge, the distance to the nearest edge running the other way beside
// it with ink between them: the width of the bar the two edges bound. Only distances under
// `widest` count as bars.
QList<double> slantedBarWidthsOf(QPainterPath path, double widest)
{
    // contains() below goes by the path's fill rule, and the nonzero rule is set so that
    // overlapping pieces count as ink. The path is a copy, so the caller's rule stays as it was.
    path.setFillRule(Qt::WindingFill);
    const QList<Contour> contours = contoursOf(path);
    QList<QLineF> edges;
    for (const Contour& contour : contours) {
        QPointF from = contour.start;
        for (const Segment& s : contour.segments) {
            const QLineF edge(from, s.end);
            // Keeps straight edges at least 0.3 long that lean in both axes. Upright and level
            // bars are left out here because the band checks measure them.
            if (!s.curve && edge.length() >= 0.3 && std::abs(edge.dx()) > 0.01 && std::abs(edge.dy()) > 0.01)
                edges.append(edge);
            from = s.end;
        }
    }
    QList<double> widths;
    for (qsizetype i = 0; i < edges.size(); ++i) {
        // The direction of the edge with length 1, so that the products below give distances along
        // and across it in units of the glyph.
        const QPointF u = (edges[i].p2() - edges[i].p1()) / edges[i].length();
        std::optional<double> nearest;
        for (qsizetype j = 0; j < edges.size(); ++j) {
            const QPointF v = (edges[j].p2() - edges[j].p1()) / edges[j].length();
            // The two sides of a bar run opposite ways around its ink, so their directions
            // multiply to nearly -1. The limit of -0.9995 allows a little under 2 degrees between
            // them and drops edges that run the same way.
            if (i == j || QPointF::dotProduct(u, v) > -0.9995)
                continue;
            // Places both ends of the other edge along this one, where 0 is its start and its
            // length is its end. The stretch the two share must be at least 0.2: beside an edge of
            // length 5, ends at 6 and 4.5 share 0.5 and count, while 6 and 4.9 share only 0.1.
            const double t1 = QPointF::dotProduct(edges[j].p1() - edges[i].p1(), u);
            const double t2 = QPointF::dotProduct(edges[j].p2() - edges[i].p1(), u);
            if (std::min(edges[i].length(), std::max(t1, t2)) - std::max(0.0, std::min(t1, t2)) < 0.2)
                continue;
            // Measured from the middle of the other edge, which evens out a slight difference in
            // angle between the two.
            const QPointF middle = edges[j].center() - edges[i].p1();
            const double signedAcross = middle.x() * u.y() - middle.y() * u.x();
            const double across = std::abs(signedAcross);
            // The point halfway between the edges, reached from the middle of the other edge by
            // going half the distance back towards this one. With u = (1,0) and the middle at
            // (2,1) the signed distance is -1 and the point is (2, 0.5).
            const QPointF between = edges[j].center() + QPointF(-u.y(), u.x()) * (signedAcross / 2);
            // Ink at the halfway point tells a bar from the gap between two bars, whose edges also
            // run opposite ways. Of several partners the nearest is kept, so the width isn't
            // measured across a neighbouring bar.
            if (across < widest && path.contains(between) && (!nearest || across < *nearest))
                nearest = across;
        }
        // An edge without a partner adds nothing, and a bar found from both of its sides is listed
        // twice. slantedBars checks every entry, so the repeat does no harm, and an empty list
        // means that no bar was found.
        if (nearest)
            widths.append(*nearest);
    }
    return widths;
}

// The row tables hold glyph names as plain C strings with a flag for the weight. This turns the
// pair into the right lookup, and an unknown name gives an empty path here too.
QPainterPath builtFor(const char* glyph, bool lighter)
{
    const QString name = QString::fromLatin1(glyph);
    return lighter ? builtLighter(name) : built(name);
}

// Puts "lighter " in front where the flag is set, so that rows of both weights for one glyph can
// be told apart in the output, as in "lighter add radius 0.417 #12".
QString rowTag(const char* glyph, bool lighter, const QString& what)
{
    return (lighter ? u"lighter "_s : QString()) + QString::fromLatin1(glyph) + u' ' + what;
}

QString pointText(double x, double y) { return u"(%1, %2)"_s.arg(x).arg(y); }

// One data row per entry of a generated table, tagged by glyph, weight, what it states and its index.
template <typename Entry, std::size_t size, typename Describe>
void addRowsOf(const Entry (&table)[size], Describe describe)
{
    // The row carries only the entry's index, and the slot reads the entry itself from the same
    // table. The slot has to index the very table its data function passed here.
    QTest::addColumn<int>("index");
    // The index at the end of the tag keeps rows apart when a table states the same measure for
    // one glyph twice. An entry type needs `glyph` and `lighter`; `describe` supplies the rest of
    // the tag.
    for (int i = 0; i < int(size); ++i)
        QTest::newRow(qPrintable(rowTag(table[i].glyph, table[i].lighter, describe(table[i]) + u" #%1"_s.arg(i)))) << i;
}

} // namespace

// Declares the two types of this file that travel through test columns to Qt's meta-type system,
// which addColumn and QFETCH depend on.
Q_DECLARE_METATYPE(InkBox)
Q_DECLARE_METATYPE(QList<Step>)

class TestLibraryGlyphs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One row for each of the 190 heavier glyphs and the 6 filled ones, the same counts that
    // everyRowHasABuilderAndEveryBuilderARow asserts. Adding a builder means adding a row here and
    // raising the count there.
    void rowsHold_data()
    {
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<InkBox>("box");
        QTest::addColumn<int>("contours");
        QTest::newRow("_123") << u"_123"_s << InkBox{3.493, 16.090, 7.628, 12.372} << 3;
        QTest::newRow("abc") << u"abc"_s << InkBox{2.644, 17.356, 7.628, 12.372} << 6;
        QTest::newRow("account_tree") << u"account_tree"_s << InkBox{1.875, 18.125, 2.708, 17.292} << 4;
        // The box follows from the arms: the upper cap is centred at y 5.208 with radius 0.625 in
        // arcs_data, and 5.208 - 0.625 = 4.583. The other three sides mirror it about 10.
        QTest::newRow("add") << u"add"_s << InkBox{4.583, 15.417, 4.583, 15.417} << 1;
        QTest::newRow("add_link") << u"add_link"_s << InkBox{2.083, 17.917, 6.218, 16.250} << 4;
        QTest::newRow("alt_route") << u"alt_route"_s << InkBox{3.047, 16.956, 2.397, 17.917} << 3;
        QTest::newRow("api") << u"api"_s << InkBox{2.274, 17.726, 2.274, 17.726} << 5;
        QTest::newRow("apps") << u"apps"_s << InkBox{3.654, 16.346, 3.654, 16.346} << 9;
        QTest::newRow("arrow_downward") << u"arrow_downward"_s << InkBox{4.012, 15.998, 3.750, 15.936} << 1;
        // A quarter turn of "arrow_downward" sends (x, y) to (y, 20 - x), so the x range here is
        // its y range, and the y range runs from 20 - 15.998 = 4.002 to 20 - 4.012 = 15.988. A
        // change to one of the three arrows has to be carried to the others, or turns fails.
        QTest::newRow("arrow_forward") << u"arrow_forward"_s << InkBox{3.750, 15.936, 4.002, 15.988} << 1;
        QTest::newRow("arrow_upward") << u"arrow_upward"_s << InkBox{4.002, 15.988, 4.064, 16.250} << 1;
        QTest::newRow("article") << u"article"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 5;
        QTest::newRow("attach_file") << u"attach_file"_s << InkBox{5.016, 14.727, 2.083, 17.917} << 1;
        QTest::newRow("auto_awesome") << u"auto_awesome"_s << InkBox{2.833, 17.708, 2.042, 17.958} << 4;
        QTest::newRow("auto_fix_normal") << u"auto_fix_normal"_s << InkBox{2.188, 18.146, 1.833, 17.792} << 3;
        QTest::newRow("auto_mode") << u"auto_mode"_s << InkBox{1.250, 18.610, 1.390, 18.750} << 6;
        QTest::newRow("bug_report") << u"bug_report"_s << InkBox{3.750, 16.250, 3.178, 17.083} << 4;
        QTest::newRow("build") << u"build"_s << InkBox{2.660, 16.899, 2.708, 16.947} << 2;
        QTest::newRow("call_made") << u"call_made"_s << InkBox{4.008, 15.417, 4.583, 15.988} << 1;
        QTest::newRow("call_received") << u"call_received"_s << InkBox{4.583, 15.992, 4.012, 15.417} << 1;
        QTest::newRow("call_split") << u"call_split"_s << InkBox{3.750, 16.250, 3.750, 16.250} << 2;
        // The outer circle has radius 7.917 about (10, 10), which gives 10 - 7.917 = 2.083 and 10
        // + 7.917 = 17.917 on both axes. The other glyphs with the same box in all four numbers
        // reach equally far.
        QTest::newRow("cancel") << u"cancel"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 3;
        QTest::newRow("check_circle") << u"check_circle"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 3;
        QTest::newRow("checklist") << u"checklist"_s << InkBox{2.345, 17.925, 3.983, 15.075} << 4;
        QTest::newRow("close") << u"close"_s << InkBox{4.713, 15.287, 4.713, 15.287} << 1;
        QTest::newRow("cloud_download") << u"cloud_download"_s << InkBox{1.250, 18.750, 3.817, 16.250} << 1;
        QTest::newRow("code") << u"code"_s << InkBox{2.269, 17.731, 5.538, 14.456} << 2;
        QTest::newRow("code_blocks") << u"code_blocks"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 4;
        QTest::newRow("colorize") << u"colorize"_s << InkBox{2.917, 17.070, 2.930, 17.083} << 3;
        QTest::newRow("commit") << u"commit"_s << InkBox{2.083, 17.917, 6.042, 13.958} << 2;
        QTest::newRow("compare") << u"compare"_s << InkBox{2.917, 17.083, 1.154, 18.846} << 3;
        QTest::newRow("compare_arrows") << u"compare_arrows"_s << InkBox{2.083, 17.917, 4.006, 15.986} << 2;
        QTest::newRow("compress") << u"compress"_s << InkBox{3.750, 16.250, 0.737, 17.917} << 4;
        QTest::newRow("content_copy") << u"content_copy"_s << InkBox{3.125, 16.042, 2.083, 17.500} << 3;
        QTest::newRow("content_cut") << u"content_cut"_s << InkBox{1.987, 17.366, 1.955, 18.045} << 5;
        QTest::newRow("content_paste") << u"content_paste"_s << InkBox{2.917, 17.083, 1.506, 17.083} << 3;
        QTest::newRow("content_paste_go") << u"content_paste_go"_s << InkBox{2.917, 17.736, 1.506, 17.083} << 3;
        // The right and bottom ends come from the handle's cap, centred at (17.631, 17.631) with
        // radius 0.617 in arcs_data: 17.631 + 0.617 = 18.248.
        QTest::newRow("content_paste_search") << u"content_paste_search"_s << InkBox{2.917, 18.248, 1.506, 18.248} << 4;
        QTest::newRow("contrast") << u"contrast"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 2;
        QTest::newRow("conversion_path") << u"conversion_path"_s << InkBox{1.875, 18.125, 2.708, 17.292} << 2;
        QTest::newRow("copy_all") << u"copy_all"_s << InkBox{2.917, 16.250, 2.083, 17.917} << 10;
        QTest::newRow("crop") << u"crop"_s << InkBox{1.042, 18.958, 1.042, 18.958} << 2;
        QTest::newRow("data_array") << u"data_array"_s << InkBox{3.750, 16.250, 3.750, 16.250} << 2;
        QTest::newRow("data_object") << u"data_object"_s << InkBox{2.083, 17.917, 3.750, 16.250} << 2;
        QTest::newRow("database") << u"database"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 4;
        QTest::newRow("decimal_increase") << u"decimal_increase"_s << InkBox{2.604, 17.797, 2.220, 17.583} << 6;
        QTest::newRow("delete") << u"delete"_s << InkBox{3.750, 16.250, 3.013, 17.083} << 4;
        QTest::newRow("deployed_code") << u"deployed_code"_s << InkBox{2.917, 17.083, 2.123, 17.877} << 4;
        QTest::newRow("description") << u"description"_s << InkBox{3.750, 16.250, 2.083, 17.917} << 4;
        QTest::newRow("device_thermostat") << u"device_thermostat"_s << InkBox{6.250, 13.750, 2.083, 17.917} << 2;
        QTest::newRow("difference") << u"difference"_s << InkBox{2.083, 17.083, 1.250, 18.750} << 5;
        QTest::newRow("dock_to_bottom") << u"dock_to_bottom"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 3;
        QTest::newRow("document_scanner") << u"document_scanner"_s << InkBox{1.875, 18.125, 1.042, 18.958} << 9;
        QTest::newRow("done_all") << u"done_all"_s << InkBox{1.419, 18.585, 5.531, 14.410} << 3;
        QTest::newRow("download") << u"download"_s << InkBox{3.750, 16.250, 3.750, 16.250} << 2;
        QTest::newRow("drag_indicator") << u"drag_indicator"_s << InkBox{6.154, 13.846, 3.654, 16.346} << 6;
        QTest::newRow("draw") << u"draw"_s << InkBox{2.917, 17.917, 2.917, 17.083} << 4;
        QTest::newRow("edit") << u"edit"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 2;
        QTest::newRow("enhanced_encryption") << u"enhanced_encryption"_s << InkBox{3.750, 16.250, 1.667, 17.917} << 4;
        QTest::newRow("error") << u"error"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 4;
        QTest::newRow("event") << u"event"_s << InkBox{2.917, 17.083, 1.987, 17.917} << 4;
        QTest::newRow("event_busy") << u"event_busy"_s << InkBox{2.917, 17.083, 1.987, 17.917} << 4;
        QTest::newRow("fact_check") << u"fact_check"_s << InkBox{2.083, 17.917, 2.917, 17.083} << 6;
        QTest::newRow("filter_1") << u"filter_1"_s << InkBox{2.292, 17.708, 2.083, 17.500} << 4;
        QTest::newRow("filter_alt") << u"filter_alt"_s << InkBox{3.945, 16.055, 3.750, 16.250} << 2;
        QTest::newRow("filter_alt_off") << u"filter_alt_off"_s << InkBox{1.990, 17.139, 2.864, 18.021} << 2;
        QTest::newRow("filter_list") << u"filter_list"_s << InkBox{2.917, 17.083, 5.417, 14.583} << 3;
        QTest::newRow("find_replace") << u"find_replace"_s << InkBox{3.750, 16.950, 3.750, 16.969} << 2;
        QTest::newRow("fingerprint") << u"fingerprint"_s << InkBox{2.568, 17.513, 1.727, 18.284} << 5;
        QTest::newRow("flag") << u"flag"_s << InkBox{4.583, 16.250, 3.750, 17.292} << 2;
        QTest::newRow("folder") << u"folder"_s << InkBox{2.083, 17.917, 3.750, 16.250} << 2;
        QTest::newRow("folder_open") << u"folder_open"_s << InkBox{2.083, 18.804, 3.750, 16.250} << 2;
        QTest::newRow("format_align_left") << u"format_align_left"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 5;
        QTest::newRow("format_clear") << u"format_clear"_s << InkBox{2.118, 16.924, 2.992, 17.806} << 2;
        QTest::newRow("format_color_reset") << u"format_color_reset"_s << InkBox{2.022, 17.148, 2.647, 18.030} << 3;
        QTest::newRow("format_indent_increase") << u"format_indent_increase"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 6;
        QTest::newRow("format_list_bulleted") << u"format_list_bulleted"_s << InkBox{2.917, 17.083, 3.614, 16.386} << 6;
        QTest::newRow("format_list_numbered") << u"format_list_numbered"_s << InkBox{2.917, 17.083, 2.083, 17.917} << 6;
        QTest::newRow("format_quote") << u"format_quote"_s << InkBox{3.670, 17.163, 5.288, 14.712} << 4;
        QTest::newRow("frame_inspect") << u"frame_inspect"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 6;
        QTest::newRow("gradient") << u"gradient"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 10;
        QTest::newRow("grid_view") << u"grid_view"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 8;
        QTest::newRow("help") << u"help"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 4;
        QTest::newRow("hexagon") << u"hexagon"_s << InkBox{1.800, 18.200, 2.708, 17.292} << 2;
        QTest::newRow("home") << u"home"_s << InkBox{3.750, 16.250, 3.381, 17.083} << 2;
        QTest::newRow("http") << u"http"_s << InkBox{1.138, 18.862, 7.628, 12.372} << 5;
        QTest::newRow("hub") << u"hub"_s << InkBox{0.208, 19.792, 0.208, 18.958} << 7;
        QTest::newRow("image") << u"image"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 3;
        QTest::newRow("inbox") << u"inbox"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 3;
        QTest::newRow("info") << u"info"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 4;
        QTest::newRow("input") << u"input"_s << InkBox{2.083, 17.917, 3.750, 16.250} << 2;
        QTest::newRow("inventory_2") << u"inventory_2"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 4;
        QTest::newRow("ios_share") << u"ios_share"_s << InkBox{3.750, 16.250, 1.853, 17.917} << 2;
        // The lowest point is the needle's tip: its cap is centred at y 17.373 with radius 0.625,
        // which adds up to 17.998.
        QTest::newRow("keep") << u"keep"_s << InkBox{5.593, 14.407, 2.917, 17.998} << 2;
        QTest::newRow("key") << u"key"_s << InkBox{1.250, 19.181, 5.417, 14.583} << 3;
        QTest::newRow("keyboard") << u"keyboard"_s << InkBox{2.083, 17.917, 4.583, 15.417} << 13;
        QTest::newRow("keyboard_return") << u"keyboard_return"_s << InkBox{3.231, 17.083, 5.550, 14.454} << 1;
        QTest::newRow("lan") << u"lan"_s << InkBox{2.708, 17.292, 1.875, 18.125} << 4;
        QTest::newRow("left_panel_close") << u"left_panel_close"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 4;
        QTest::newRow("left_panel_open") << u"left_panel_open"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 4;
        QTest::newRow("library_add") << u"library_add"_s << InkBox{2.292, 17.708, 2.083, 17.500} << 4;
        QTest::newRow("library_books") << u"library_books"_s << InkBox{2.292, 17.708, 2.083, 17.500} << 6;
        QTest::newRow("lightbulb") << u"lightbulb"_s << InkBox{4.167, 15.833, 2.083, 17.981} << 4;
        QTest::newRow("link") << u"link"_s << InkBox{2.083, 17.917, 6.218, 13.782} << 3;
        QTest::newRow("link_off") << u"link_off"_s << InkBox{1.717, 17.917, 2.591, 18.287} << 5;
        QTest::newRow("list") << u"list"_s << InkBox{2.917, 17.083, 6.250, 13.750} << 6;
        QTest::newRow("list_alt") << u"list_alt"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 8;
        QTest::newRow("lock") << u"lock"_s << InkBox{3.750, 16.250, 1.667, 17.917} << 4;
        QTest::newRow("lock_open") << u"lock_open"_s << InkBox{3.750, 16.250, 1.667, 17.917} << 3;
        QTest::newRow("login") << u"login"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 2;
        QTest::newRow("manage_search") << u"manage_search"_s << InkBox{2.083, 17.659, 5.417, 15.401} << 5;
        QTest::newRow("markdown") << u"markdown"_s << InkBox{2.083, 17.917, 3.750, 16.250} << 4;
        QTest::newRow("match_case") << u"match_case"_s << InkBox{3.307, 16.705, 5.680, 14.726} << 4;
        QTest::newRow("match_word") << u"match_word"_s << InkBox{1.250, 18.750, 4.146, 15.438} << 5;
        QTest::newRow("merge") << u"merge"_s << InkBox{4.729, 15.285, 3.218, 16.828} << 1;
        QTest::newRow("more_horiz") << u"more_horiz"_s << InkBox{3.942, 16.058, 8.750, 11.250} << 3;
        QTest::newRow("more_vert") << u"more_vert"_s << InkBox{8.750, 11.250, 3.942, 16.058} << 3;
        QTest::newRow("no_encryption") << u"no_encryption"_s << InkBox{0.845, 17.700, 1.667, 19.159} << 3;
        QTest::newRow("north_west") << u"north_west"_s << InkBox{4.583, 15.988, 4.583, 15.992} << 1;
        QTest::newRow("note_add") << u"note_add"_s << InkBox{3.750, 16.250, 2.083, 17.917} << 3;
        QTest::newRow("notes") << u"notes"_s << InkBox{2.917, 17.083, 5.305, 14.695} << 3;
        QTest::newRow("open_in_new") << u"open_in_new"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 2;
        QTest::newRow("output") << u"output"_s << InkBox{2.917, 17.603, 2.917, 17.083} << 2;
        QTest::newRow("palette") << u"palette"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 6;
        QTest::newRow("passkey") << u"passkey"_s << InkBox{2.917, 17.917, 4.071, 18.351} << 4;
        QTest::newRow("password") << u"password"_s << InkBox{0.962, 19.038, 6.191, 15.625} << 4;
        QTest::newRow("percent") << u"percent"_s << InkBox{3.750, 16.258, 3.742, 16.250} << 5;
        QTest::newRow("person") << u"person"_s << InkBox{3.750, 16.250, 3.910, 16.090} << 4;
        QTest::newRow("picture_as_pdf") << u"picture_as_pdf"_s << InkBox{2.292, 17.708, 2.083, 17.500} << 8;
        QTest::newRow("pin") << u"pin"_s << InkBox{2.083, 17.917, 3.750, 16.250} << 5;
        QTest::newRow("play_arrow") << u"play_arrow"_s << InkBox{7.083, 14.407, 5.543, 14.457} << 2;
        // The top is the bar's cap, 3.478 - 0.625 = 2.853, which stands a little above the ring;
        // the other sides are the ring itself, 10 ± 7.083.
        QTest::newRow("power_settings_new") << u"power_settings_new"_s << InkBox{2.917, 17.083, 2.853, 17.083} << 2;
        QTest::newRow("progress_activity") << u"progress_activity"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 1;
        QTest::newRow("public") << u"public"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 3;
        QTest::newRow("radio_button_unchecked") << u"radio_button_unchecked"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 2;
        QTest::newRow("receipt_long") << u"receipt_long"_s << InkBox{2.917, 17.083, 2.362, 17.917} << 7;
        QTest::newRow("refresh") << u"refresh"_s << InkBox{3.782, 16.218, 3.750, 16.250} << 1;
        QTest::newRow("regular_expression") << u"regular_expression"_s << InkBox{2.075, 17.917, 4.575, 15.341} << 4;
        QTest::newRow("reviews") << u"reviews"_s << InkBox{2.083, 17.917, 2.083, 16.481} << 3;
        QTest::newRow("route") << u"route"_s << InkBox{2.708, 17.292, 2.708, 17.292} << 3;
        QTest::newRow("rule") << u"rule"_s << InkBox{2.083, 17.667, 3.983, 15.988} << 4;
        QTest::newRow("schedule") << u"schedule"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 3;
        QTest::newRow("search") << u"search"_s << InkBox{2.837, 16.901, 2.821, 16.889} << 2;
        QTest::newRow("search_off") << u"search_off"_s << InkBox{2.083, 17.725, 2.821, 17.756} << 3;
        QTest::newRow("segment") << u"segment"_s << InkBox{2.917, 17.083, 5.304, 14.696} << 3;
        QTest::newRow("select_all") << u"select_all"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 18;
        QTest::newRow("sell") << u"sell"_s << InkBox{2.083, 17.904, 2.083, 17.917} << 3;
        QTest::newRow("send") << u"send"_s << InkBox{2.917, 16.067, 4.336, 15.664} << 2;
        QTest::newRow("settings") << u"settings"_s << InkBox{2.502, 17.498, 2.083, 17.917} << 3;
        QTest::newRow("shield") << u"shield"_s << InkBox{3.750, 16.250, 2.224, 17.809} << 2;
        QTest::newRow("sort_by_alpha") << u"sort_by_alpha"_s << InkBox{2.194, 17.324, 1.930, 18.070} << 5;
        QTest::newRow("speed") << u"speed"_s << InkBox{2.083, 17.917, 3.750, 16.250} << 2;
        QTest::newRow("stacks") << u"stacks"_s << InkBox{2.111, 17.897, 2.280, 17.720} << 4;
        QTest::newRow("star") << u"star"_s << InkBox{3.589, 16.410, 3.724, 15.953} << 2;
        QTest::newRow("storage") << u"storage"_s << InkBox{2.804, 17.196, 3.510, 16.490} << 6;
        QTest::newRow("straighten") << u"straighten"_s << InkBox{2.083, 17.917, 5.417, 14.583} << 2;
        QTest::newRow("subdirectory_arrow_right") << u"subdirectory_arrow_right"_s << InkBox{4.583, 15.936, 3.750, 16.825} << 1;
        QTest::newRow("summarize") << u"summarize"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 5;
        QTest::newRow("swap_horiz") << u"swap_horiz"_s << InkBox{2.397, 17.602, 4.008, 15.984} << 2;
        QTest::newRow("swap_vert") << u"swap_vert"_s << InkBox{4.016, 15.984, 2.398, 17.595} << 2;
        QTest::newRow("table_chart") << u"table_chart"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 5;
        QTest::newRow("table_view") << u"table_view"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 9;
        QTest::newRow("tag") << u"tag"_s << InkBox{3.296, 16.704, 3.718, 16.282} << 2;
        QTest::newRow("terminal") << u"terminal"_s << InkBox{2.083, 17.917, 3.750, 16.250} << 4;
        QTest::newRow("text_fields") << u"text_fields"_s << InkBox{2.083, 17.917, 3.750, 16.250} << 2;
        QTest::newRow("timelapse") << u"timelapse"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 3;
        QTest::newRow("timer") << u"timer"_s << InkBox{2.917, 17.083, 1.042, 17.917} << 4;
        QTest::newRow("timer_off") << u"timer_off"_s << InkBox{1.941, 17.180, 1.042, 18.062} << 5;
        QTest::newRow("token") << u"token"_s << InkBox{2.708, 17.292, 2.133, 17.867} << 5;
        QTest::newRow("translate") << u"translate"_s << InkBox{1.410, 18.372, 2.404, 17.917} << 3;
        QTest::newRow("travel_explore") << u"travel_explore"_s << InkBox{2.083, 18.172, 2.083, 17.894} << 3;
        QTest::newRow("tune") << u"tune"_s << InkBox{2.708, 17.292, 2.708, 17.292} << 6;
        QTest::newRow("unfold_less") << u"unfold_less"_s << InkBox{6.796, 13.204, 3.880, 16.120} << 2;
        QTest::newRow("unfold_more") << u"unfold_more"_s << InkBox{6.780, 13.220, 3.170, 16.881} << 2;
        QTest::newRow("update") << u"update"_s << InkBox{2.925, 16.914, 2.917, 17.083} << 2;
        QTest::newRow("verified") << u"verified"_s << InkBox{1.633, 18.367, 1.973, 18.027} << 3;
        QTest::newRow("verified_user") << u"verified_user"_s << InkBox{3.750, 16.250, 2.224, 17.809} << 3;
        QTest::newRow("vertical_align_bottom") << u"vertical_align_bottom"_s << InkBox{3.750, 16.250, 2.917, 17.083} << 2;
        QTest::newRow("vertical_align_center") << u"vertical_align_center"_s << InkBox{3.750, 16.250, 2.083, 17.917} << 3;
        QTest::newRow("vertical_split") << u"vertical_split"_s << InkBox{2.917, 17.083, 4.583, 15.417} << 6;
        QTest::newRow("view_agenda") << u"view_agenda"_s << InkBox{2.917, 17.083, 3.173, 16.827} << 4;
        QTest::newRow("view_column") << u"view_column"_s << InkBox{2.930, 17.083, 4.583, 15.417} << 4;
        QTest::newRow("view_stream") << u"view_stream"_s << InkBox{2.917, 17.083, 4.583, 15.417} << 3;
        QTest::newRow("visibility") << u"visibility"_s << InkBox{1.503, 18.497, 3.750, 15.417} << 4;
        QTest::newRow("visibility_off") << u"visibility_off"_s << InkBox{1.490, 18.551, 2.912, 17.966} << 4;
        QTest::newRow("warning") << u"warning"_s << InkBox{2.104, 17.896, 3.253, 17.083} << 4;
        QTest::newRow("webhook") << u"webhook"_s << InkBox{1.875, 18.125, 1.875, 17.292} << 3;
        QTest::newRow("wifi") << u"wifi"_s << InkBox{0.837, 19.163, 3.974, 17.260} << 3;
        QTest::newRow("workspace_premium") << u"workspace_premium"_s << InkBox{3.750, 16.250, 2.083, 18.253} << 4;
        QTest::newRow("wrap_text") << u"wrap_text"_s << InkBox{3.750, 17.083, 4.583, 16.665} << 3;
        // The filled rows give the full name with its suffix. Each has the box of its outlined
        // twin and one contour fewer, for instance 2 here against 3 for "check_circle".
        QTest::newRow("check_circle_fill") << u"check_circle_fill"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 2;
        QTest::newRow("error_fill") << u"error_fill"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 3;
        QTest::newRow("warning_fill") << u"warning_fill"_s << InkBox{2.104, 17.896, 3.253, 17.083} << 3;
        QTest::newRow("info_fill") << u"info_fill"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 3;
        QTest::newRow("cancel_fill") << u"cancel_fill"_s << InkBox{2.083, 17.917, 2.083, 17.917} << 2;
        QTest::newRow("star_fill") << u"star_fill"_s << InkBox{3.589, 16.410, 3.724, 15.953} << 1;
    }

    // Each glyph's ink box, curve extrema included, and its number of contours.
    void rowsHold()
    {
        // Names and types have to match the columns of the data function; QFETCH looks a column up
        // by name while the test runs.
        QFETCH(QString, glyph);
        QFETCH(InkBox, box);
        QFETCH(int, contours);
        const QPainterPath path = built(glyph);
        // An unknown name comes back as an empty path, whose box would be all zeros. Stopping here
        // gives the real cause instead of a wrong box.
        QVERIFY2(!path.isEmpty(), "no builder");
        // boundingRect() follows the curves themselves, where controlPointRect() would also take
        // in control points that lie outside the ink. lighterRowsHold measures something else, the
        // on-curve points alone.
        const QRectF ink = path.boundingRect();
        // The rows are rounded to three decimals, and the limit leaves room for that rounding and
        // for the arithmetic on top.
        const auto close = [](double a, double b) { return std::abs(a - b) <= 0.002; };
        QVERIFY2(close(ink.left(), box.left) && close(ink.right(), box.right) && close(ink.top(), box.top)
                     && close(ink.bottom(), box.bottom),
                 qPrintable(u"ink %1-%2; %3-%4"_s.arg(ink.left(), 0, 'f', 3).arg(ink.right(), 0, 'f', 3)
                                .arg(ink.top(), 0, 'f', 3).arg(ink.bottom(), 0, 'f', 3)));
        // The count comes from a second reading of the path and includes counters as well as outer
        // pieces, so a lost hole is noticed even though the box stays the same.
        QCOMPARE(contoursOf(path).size(), contours);
    }

    void everyRowHasABuilderAndEveryBuilderARow()
    {
        // The nine small glyphs are drawn by the icon library itself; every other heavier name has
        // exactly one builder, generated or drawn, never both.
        QCOMPARE(LibraryGlyphsHeavy::all().size() + LibraryGlyphsHeavy::drawn().size(), 190);
        // The filled set is counted on its own because its base names repeat names of the heavier
        // sets and are reached only through the "_fill" suffix.
        QCOMPARE(LibraryGlyphsFilled::all().size(), 6);
        // builderFor asks the generated set first, so a drawn glyph whose name is also generated
        // would never be built. This check keeps the two sets apart.
        for (const LibraryGlyphBuilder& drawn : LibraryGlyphsHeavy::drawn())
            QVERIFY2(!findBuilder(LibraryGlyphsHeavy::all(), drawn.name), qPrintable(drawn.name.toString()));
    }

    // A full circle: a contour of curves only whose extent is the circle's, starting at its
    // lowest point.
    void circles_data()
    {
        // `curves` is the exact number of quadratics the circle is drawn with, 8 or 16. The rows
        // with 16 are the large outer circles of rings and discs, those with 8 their insides,
        // lenses and dots.
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<double>("radius");
        QTest::addColumn<int>("curves");
        QTest::addColumn<bool>("lighter");
        // This row and the next bound the ring: 7.917 - 6.667 = 1.25, the width of a heavier
        // stroke.
        QTest::newRow("cancel ring outside") << u"cancel"_s << QPointF(10, 10) << 7.917 << 16 << false;
        QTest::newRow("cancel ring inside") << u"cancel"_s << QPointF(10, 10) << 6.667 << 8 << false;
        QTest::newRow("radio ring outside") << u"radio_button_unchecked"_s << QPointF(10, 10) << 7.917 << 16 << false;
        QTest::newRow("radio ring inside") << u"radio_button_unchecked"_s << QPointF(10, 10) << 6.667 << 8 << false;
        QTest::newRow("apps dot") << u"apps"_s << QPointF(15, 15) << 1.346 << 8 << false;
        QTest::newRow("error dot") << u"error"_s << QPointF(10, 13.269) << 0.673 << 8 << false;
        QTest::newRow("info dot") << u"info"_s << QPointF(10, 7.067) << 0.673 << 8 << false;
        QTest::newRow("warning dot") << u"warning"_s << QPointF(10, 14.167) << 0.673 << 8 << false;
        QTest::newRow("content_paste_search lens inside") << u"content_paste_search"_s << QPointF(13.59, 13.59) << 2.051 << 8 << false;
        QTest::newRow("disc of check_circle_fill") << u"check_circle_fill"_s << QPointF(10, 10) << 7.917 << 16 << false;
        // The lighter ring keeps the inner circle and draws the outer one in: 7.5 - 6.667 = 0.833,
        // the width of a lighter stroke.
        QTest::newRow("lighter cancel ring outside") << u"cancel"_s << QPointF(10, 10) << 7.5 << 16 << true;
        QTest::newRow("lighter cancel ring inside") << u"cancel"_s << QPointF(10, 10) << 6.667 << 8 << true;
        QTest::newRow("lighter radio ring outside") << u"radio_button_unchecked"_s << QPointF(10, 10) << 7.5 << 16 << true;
        // The circle reaches from 14.615 - 0.833 = 13.782 to about 15.449, the right end that
        // lighterRowsHold_data states for this glyph.
        QTest::newRow("lighter more_horiz dot") << u"more_horiz"_s << QPointF(14.615, 10) << 0.833 << 8 << true;
        QTest::newRow("lighter apps dot") << u"apps"_s << QPointF(15, 15) << 1.026 << 8 << true;
        QTest::newRow("lighter error dot") << u"error"_s << QPointF(10, 13.205) << 0.513 << 8 << true;
        QTest::newRow("lighter list dot") << u"list"_s << QPointF(3.846, 7.18) << 0.513 << 8 << true;
        QTest::newRow("lighter content_paste_search lens inside") << u"content_paste_search"_s << QPointF(13.43, 13.43) << 2.02 << 8 << true;
        QTest::newRow("dot of error_fill") << u"error_fill"_s << QPointF(10, 13.269) << 0.673 << 8 << false;
    }

    void circles()
    {
        QFETCH(QString, glyph);
        QFETCH(QPointF, centre);
        QFETCH(double, radius);
        QFETCH(int, curves);
        QFETCH(bool, lighter);
        // Looks for the one contour whose extent fits the row. Both circles of a ring share a
        // centre, so the radius decides between them.
        for (const Contour& contour : contoursOf(lighter ? builtLighter(glyph) : built(glyph))) {
            const QRectF extent = contour.polygon.boundingRect();
            // Width and height are checked separately, so an oval with the right centre doesn't
            // pass. A contour that doesn't fit is passed over and not failed, since the glyph may
            // have other parts.
            if (!near(extent.center(), centre, 0.005) || std::abs(extent.width() / 2 - radius) > 0.005
                || std::abs(extent.height() / 2 - radius) > 0.005)
                continue;
            QCOMPARE(contour.curves(), curves);
            // Together with the line before, this demands that the contour has no straight segment
            // at all.
            QCOMPARE(contour.curves(), int(contour.segments.size()));
            // With y downward, bottom() is the largest y and so the lowest point on screen. The
            // shape would look the same from another start; this fixes the order of its points.
            QVERIFY2(std::abs(contour.start.y() - extent.bottom()) <= 0.002, "the circle starts elsewhere");
            return;
        }
        // Reached when no contour had the right centre and radius, which also covers an unknown
        // glyph with no contours.
        QFAIL("no contour is that circle");
    }

    // Round caps, rounded corners and open rings: the outline runs within 0.005 of at least two
    // of the arc's points straight above, below, left or right of its centre (the ends of a
    // quarter turn, the tip of a cap).
    void arcs_data()
    {
        // Each row gives the centre the arc is drawn about, not a point on the outline. Where a
        // row names a cap, the radius is half the stroke: 0.625 for the heavier glyphs' 1.25 and
        // 0.417 for the lighter ones' 0.833, rounded.
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("lighter");
        QTest::newRow("add arm cap") << u"add"_s << QPointF(10, 5.208) << 0.625 << false;
        QTest::newRow("article line cap") << u"article"_s << QPointF(13.333, 10) << 0.625 << false;
        // The outside and inside of one rounded corner share their centre: 4.423 - 1.506 = 2.917
        // and 4.423 - 0.256 = 4.167, the two edges that the "article frame" row of bands_data
        // states.
        QTest::newRow("article frame outside") << u"article"_s << QPointF(4.423, 4.423) << 1.506 << false;
        QTest::newRow("article frame inside") << u"article"_s << QPointF(4.423, 4.423) << 0.256 << false;
        QTest::newRow("error bar cap") << u"error"_s << QPointF(10, 6.523) << 0.625 << false;
        QTest::newRow("keep needle tip") << u"keep"_s << QPointF(10, 17.373) << 0.625 << false;
        QTest::newRow("content_paste_search side cap") << u"content_paste_search"_s << QPointF(16.458, 7.997) << 0.625 << false;
        QTest::newRow("content_paste_search lens outside") << u"content_paste_search"_s << QPointF(13.59, 13.59) << 3.301 << false;
        QTest::newRow("content_paste_search handle cap") << u"content_paste_search"_s << QPointF(17.631, 17.631) << 0.617 << false;
        QTest::newRow("power_settings_new ring outside") << u"power_settings_new"_s << QPointF(10, 10) << 7.083 << false;
        QTest::newRow("power_settings_new ring inside") << u"power_settings_new"_s << QPointF(10, 10) << 5.833 << false;
        QTest::newRow("table_view slot corner") << u"table_view"_s << QPointF(8.269, 8.269) << 0.769 << false;
        QTest::newRow("power_settings_new bar cap") << u"power_settings_new"_s << QPointF(10, 3.478) << 0.625 << false;
        QTest::newRow("table_view end cap") << u"table_view"_s << QPointF(13.125, 3.542) << 0.625 << false;
        QTest::newRow("info_fill bar cap") << u"info_fill"_s << QPointF(10, 13.333) << 0.625 << false;
        // The cap reaches 5.417 - 0.417 = 5, the left end of this glyph in lighterRowsHold_data.
        QTest::newRow("lighter add end") << u"add"_s << QPointF(5.417, 10) << 0.417 << true;
        QTest::newRow("lighter article frame outside") << u"article"_s << QPointF(4.679, 4.679) << 1.346 << true;
        QTest::newRow("lighter article frame inside") << u"article"_s << QPointF(4.679, 4.679) << 0.513 << true;
        QTest::newRow("lighter power_settings_new bar end") << u"power_settings_new"_s << QPointF(10, 3.622) << 0.417 << true;
        QTest::newRow("lighter table_view end") << u"table_view"_s << QPointF(12.916, 3.75) << 0.417 << true;
    }

    void arcs()
    {
        QFETCH(QString, glyph);
        QFETCH(QPointF, centre);
        QFETCH(double, radius);
        QFETCH(bool, lighter);
        // The four points of the circle straight right, below, left and above the centre, in that
        // order since y runs downward.
        const QPointF axes[] = {{radius, 0}, {0, radius}, {-radius, 0}, {0, -radius}};
        for (const Contour& contour : contoursOf(lighter ? builtLighter(glyph) : built(glyph))) {
            // Counted afresh for each contour, so the points have to lie on the same one. Two
            // contours that each touch the circle once don't make an arc.
            int onArc = 0;
            for (const QPointF axis : axes) {
                const QPointF target = centre + axis;
                bool reached = false;
                // Measured to the pieces of the flattened polygon and not to its corners, because
                // a target point may fall between two of them.
                for (qsizetype i = 0; i + 1 < contour.polygon.size() && !reached; ++i)
                    reached = distanceToSegment(target, contour.polygon[i], contour.polygon[i + 1]) <= 0.005;
                onArc += reached;
            }
            // A rounded corner reaches two of the four points, a round cap three and a full circle
            // all four, so two is the least that every kind of arc here has in common.
            if (onArc >= 2)
                return;
        }
        QFAIL("no arc of that radius about that centre");
    }

    // Axis-parallel bands: straight edges at both stated coordinates; then every band a stroke
    // wide that the rows state.
    void bands_data()
    {
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<Qt::Orientation>("edges"); // Qt::Vertical: edges on x = low and x = high
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<bool>("lighter");
        // Both edges lie 0.625 from the middle of the glyph, 10 - 0.625 and 10 + 0.625, which
        // makes a stroke of 1.25.
        QTest::newRow("add upright") << u"add"_s << Qt::Vertical << 9.375 << 10.625 << false;
        QTest::newRow("add across") << u"add"_s << Qt::Horizontal << 9.375 << 10.625 << false;
        QTest::newRow("article frame") << u"article"_s << Qt::Vertical << 2.917 << 4.167 << false;
        QTest::newRow("account_tree bar") << u"account_tree"_s << Qt::Horizontal << 5.208 << 6.458 << false;
        QTest::newRow("bug_report leg") << u"bug_report"_s << Qt::Horizontal << 6.875 << 8.125 << false;
        QTest::newRow("cloud_download side") << u"cloud_download"_s << Qt::Vertical << 14.167 << 15.417 << false;
        QTest::newRow("keep wall") << u"keep"_s << Qt::Vertical << 7.083 << 8.333 << false;
        QTest::newRow("keep base") << u"keep"_s << Qt::Horizontal << 11.667 << 12.917 << false;
        QTest::newRow("keep needle") << u"keep"_s << Qt::Vertical << 9.375 << 10.625 << false;
        QTest::newRow("table_view bar") << u"table_view"_s << Qt::Horizontal << 2.917 << 4.167 << false;
        // A band needn't be a stroke: this one is 8.333 wide and bounds an opening. The test asks
        // only for an edge at each end and says nothing about ink between them.
        QTest::newRow("table_view slot") << u"table_view"_s << Qt::Vertical << 7.5 << 15.833 << false;
        QTest::newRow("gradient checker") << u"gradient"_s << Qt::Horizontal << 9.167 << 15.833 << false;
        QTest::newRow("warning base") << u"warning"_s << Qt::Horizontal << 15.833 << 17.083 << false;
        QTest::newRow("info_fill bar") << u"info_fill"_s << Qt::Vertical << 9.375 << 10.625 << false;
        // The lighter strokes keep the centre line and come in on both sides, here to 10 ± 0.417.
        QTest::newRow("lighter add upright") << u"add"_s << Qt::Vertical << 9.583 << 10.417 << true;
        QTest::newRow("lighter add across") << u"add"_s << Qt::Horizontal << 9.583 << 10.417 << true;
        QTest::newRow("lighter article frame") << u"article"_s << Qt::Vertical << 3.333 << 4.167 << true;
        QTest::newRow("lighter keep needle") << u"keep"_s << Qt::Vertical << 9.583 << 10.417 << true;
        QTest::newRow("lighter table_view bar") << u"table_view"_s << Qt::Horizontal << 3.333 << 4.167 << true;
        QTest::newRow("lighter power_settings_new bar") << u"power_settings_new"_s << Qt::Vertical << 9.583 << 10.417 << true;
        // Adds every band of the table after the rows written out above. The loop doesn't use
        // addRowsOf, because these rows carry their values in columns and not an index.
        for (int i = 0; i < int(std::size(GlyphRows::bands)); ++i) {
            const GlyphRows::Band& b = GlyphRows::bands[i];
            // A band given on x has its two edges at fixed x values, so those edges run
            // vertically. The index in the tag keeps repeated bands of one glyph apart.
            QTest::newRow(qPrintable(rowTag(b.glyph, b.lighter, u"%1 %2-%3 #%4"_s.arg(QChar(b.axis)).arg(b.low).arg(b.high).arg(i))))
                << QString::fromLatin1(b.glyph) << (b.axis == 'x' ? Qt::Vertical : Qt::Horizontal) << b.low << b.high << b.lighter;
        }
    }

    void bands()
    {
        QFETCH(QString, glyph);
        QFETCH(Qt::Orientation, edges);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(bool, lighter);
        // Searches the whole glyph for one straight edge at the value. The lower and the higher
        // coordinate are searched for separately, so their edges may belong to different contours,
        // as the outside and the inside of a frame do.
        const auto hasEdgeAt = [&](double value) {
            for (const Contour& contour : contoursOf(lighter ? builtLighter(glyph) : built(glyph))) {
                QPointF from = contour.start;
                for (const Segment& s : contour.segments) {
                    // Both ends have to lie on the value, and the edge has to run more than 0.1
                    // along it. This turns away a slanted edge that only starts there and a tiny
                    // joint between two curves.
                    const bool along = edges == Qt::Vertical
                        ? std::abs(from.x() - value) <= 0.002 && std::abs(s.end.x() - value) <= 0.002 && std::abs(from.y() - s.end.y()) > 0.1
                        : std::abs(from.y() - value) <= 0.002 && std::abs(s.end.y() - value) <= 0.002 && std::abs(from.x() - s.end.x()) > 0.1;
                    if (!s.curve && along)
                        return true;
                    // Also done after a curve, so that the next segment is measured from its true
                    // beginning.
                    from = s.end;
                }
            }
            return false;
        };
        QVERIFY2(hasEdgeAt(low), "no edge at the lower coordinate");
        QVERIFY2(hasEdgeAt(high), "no edge at the higher coordinate");
    }

    // Sharp corners and stated points are on-curve points of the outline.
    void points_data()
    {
        // These rows have no weight column: the points belong to heavier and filled glyphs, and
        // the slot builds them through built() alone.
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QPointF>("at");
        QTest::newRow("code left inside corner") << u"code"_s << QPointF(3.724, 10.013);
        QTest::newRow("code right inside corner") << u"code"_s << QPointF(16.276, 9.987);
        QTest::newRow("check_circle vertex") << u"check_circle"_s << QPointF(8.817, 11.789);
        // The same point as in the row above, since the check mark is one of the contours that the
        // filled glyph repeats from its outlined twin.
        QTest::newRow("check_circle_fill vertex") << u"check_circle_fill"_s << QPointF(8.817, 11.789);
        QTest::newRow("build jaw") << u"build"_s << QPointF(6.285, 8.122);
        // The y of 15.833 is also the upper edge of the "warning base" band, 1.25 above the outer
        // edge at 17.083.
        QTest::newRow("warning counter corner") << u"warning"_s << QPointF(3.708, 15.833);
        QTest::newRow("warning counter apex") << u"warning"_s << QPointF(10, 5);
        QTest::newRow("auto_awesome counter tip") << u"auto_awesome"_s << QPointF(7.396, 7.375);
        QTest::newRow("auto_awesome counter side") << u"auto_awesome"_s << QPointF(10.021, 10);
        QTest::newRow("auto_fix_normal slot") << u"auto_fix_normal"_s << QPointF(3.625, 15.167);
        QTest::newRow("auto_fix_normal slot end") << u"auto_fix_normal"_s << QPointF(10.792, 10.333);
        QTest::newRow("keep flare") << u"keep"_s << QPointF(12.917, 10.176);
    }

    void points()
    {
        QFETCH(QString, glyph);
        QFETCH(QPointF, at);
        // Compares with the segments' own ends and not with points along a curve, so a point that
        // merely lies on an edge or arc isn't enough.
        for (const Contour& contour : contoursOf(built(glyph))) {
            for (const QPointF p : contour.onCurve()) {
                if (near(p, at, 0.002))
                    return;
            }
        }
        QFAIL("no such point");
    }

    // Glyphs stated as turns of others repeat their points exactly, turned about the centre.
    void turns_data()
    {
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("quarterTurns");
        // The number counts quarter turns. The slot knows 1 and treats any other value as a half
        // turn, so a new kind of turn needs a new case there.
        QTest::newRow("arrow_forward") << u"arrow_forward"_s << u"arrow_downward"_s << 1;
        QTest::newRow("arrow_upward") << u"arrow_upward"_s << u"arrow_downward"_s << 2;
        QTest::newRow("call_received") << u"call_received"_s << u"call_made"_s << 2;
    }

    void turns()
    {
        QFETCH(QString, glyph);
        QFETCH(QString, source);
        QFETCH(int, quarterTurns);
        // Turns a point about (10, 10). One quarter turn takes (10, 15.936), low in the middle, to
        // (15.936, 10) at the right; a half turn takes it to (10, 4.064).
        const auto turn = [&](QPointF p) {
            return quarterTurns == 1 ? QPointF(p.y(), 20 - p.x()) : QPointF(20 - p.x(), 20 - p.y());
        };
        // Gathers the on-curve points of all contours, turned, without regard to which contour
        // they came from. The repeated start of each contour is in both lists, so the sizes still
        // compare.
        QList<QPointF> expected;
        for (const Contour& contour : contoursOf(built(source)))
            for (const QPointF p : contour.onCurve())
                expected.append(turn(p));
        QList<QPointF> actual;
        for (const Contour& contour : contoursOf(built(glyph)))
            actual.append(contour.onCurve());
        QCOMPARE(actual.size(), expected.size());
        // Each turned point needs a partner somewhere in the glyph, in any order, so the contour
        // may start at another corner. The limit is a thousandth and a half, which lets a
        // coordinate differ by one step of the 0.001 grid.
        for (const QPointF p : expected)
            QVERIFY2(std::any_of(actual.begin(), actual.end(), [&](QPointF q) { return near(p, q, 0.0015); }),
                     qPrintable(u"%1, %2 has no twin"_s.arg(p.x()).arg(p.y())));
    }

    // Every contour of a filled glyph repeats one of its outlined twin point for point.
    void filledRepeatTheirTwins_data()
    {
        // Takes its rows from the filled set itself, so a filled glyph added there is tested
        // without a change here. The slot puts the suffix on.
        QTest::addColumn<QString>("base");
        for (const LibraryGlyphBuilder& builder : LibraryGlyphsFilled::all())
            QTest::newRow(qPrintable(builder.name.toString())) << builder.name.toString();
    }

    void filledRepeatTheirTwins()
    {
        QFETCH(QString, base);
        // The base name is looked up among the heavier glyphs and the name with its suffix in the
        // filled set, so the two paths come from different builders.
        const QList<Contour> twin = contoursOf(built(base));
        const QList<Contour> filled = contoursOf(built(base + u"_fill"_s));
        // Filling a glyph leaves out at least one of its counters, so the filled glyph has to have
        // fewer contours. Equal numbers would mean that nothing was filled in.
        QVERIFY(filled.size() < twin.size());
        for (const Contour& contour : filled) {
            // Looks for one contour of the twin that matches in full: the same start, the same
            // number of segments and the same segments in order. A contour with the same shape but
            // another starting point doesn't count.
            const bool repeated = std::any_of(twin.begin(), twin.end(), [&](const Contour& other) {
                if (other.segments.size() != contour.segments.size() || !near(other.start, contour.start, 1e-9))
                    return false;
                for (qsizetype i = 0; i < contour.segments.size(); ++i) {
                    const Segment& a = contour.segments[i];
                    const Segment& b = other.segments[i];
                    // End points are stored in the path as given and compared closely. A control
                    // point is worked out from the raised cubic in contoursOf and carries some
                    // rounding, so it gets the wider limit; for lines it is ignored.
                    if (a.curve != b.curve || !near(a.end, b.end, 1e-9) || (a.curve && !near(a.control, b.control, 1e-6)))
                        return false;
                }
                return true;
            });
            QVERIFY2(repeated, qPrintable(u"the contour from %1, %2"_s.arg(contour.start.x()).arg(contour.start.y())));
        }
    }

    // The lighter set: each glyph's extent over its on-curve points and its number of contours.
    void lighterRowsHold_data()
    {
        // The box here spans the on-curve points alone, so these numbers can't be compared
        // directly with rowsHold_data, where a curve that bulges past its ends counts. There are
        // 191 rows, as many as lighterTotals expects builders.
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<InkBox>("extent");
        QTest::addColumn<int>("contours");
        QTest::newRow("_123") << u"_123"_s << InkBox{3.654, 15.929, 7.757, 12.243} << 3;
        QTest::newRow("abc") << u"abc"_s << InkBox{2.788, 17.212, 7.757, 12.243} << 6;
        QTest::newRow("account_tree") << u"account_tree"_s << InkBox{2.083, 17.917, 2.917, 17.083} << 4;
        QTest::newRow("add") << u"add"_s << InkBox{5.000, 15.000, 5.000, 15.000} << 1;
        QTest::newRow("add_link") << u"add_link"_s << InkBox{2.500, 17.500, 6.603, 15.833} << 4;
        QTest::newRow("alt_route") << u"alt_route"_s << InkBox{3.239, 16.756, 2.774, 17.500} << 3;
        QTest::newRow("api") << u"api"_s << InkBox{3.027, 16.973, 3.027, 16.973} << 5;
        QTest::newRow("apps") << u"apps"_s << InkBox{3.974, 16.026, 3.974, 16.026} << 9;
        // This arrow and the next two are turns of one another here as well: 20 - 15.674 = 4.326
        // is the top of "arrow_forward" and the left end of "arrow_upward".
        QTest::newRow("arrow_downward") << u"arrow_downward"_s << InkBox{4.336, 15.674, 4.167, 15.559} << 1;
        QTest::newRow("arrow_forward") << u"arrow_forward"_s << InkBox{4.167, 15.559, 4.326, 15.664} << 1;
        QTest::newRow("arrow_upward") << u"arrow_upward"_s << InkBox{4.326, 15.664, 4.441, 15.833} << 1;
        QTest::newRow("article") << u"article"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 5;
        QTest::newRow("attach_file") << u"attach_file"_s << InkBox{5.449, 14.455, 2.500, 17.500} << 1;
        QTest::newRow("auto_awesome") << u"auto_awesome"_s << InkBox{3.646, 16.812, 2.667, 17.333} << 4;
        QTest::newRow("auto_fix_normal") << u"auto_fix_normal"_s << InkBox{2.688, 17.708, 2.229, 17.250} << 3;
        QTest::newRow("auto_mode") << u"auto_mode"_s << InkBox{1.667, 18.199, 1.801, 18.333} << 6;
        QTest::newRow("bug_report") << u"bug_report"_s << InkBox{4.167, 15.833, 3.522, 16.667} << 4;
        QTest::newRow("build") << u"build"_s << InkBox{2.820, 16.819, 2.917, 16.915} << 2;
        QTest::newRow("call_made") << u"call_made"_s << InkBox{4.328, 15.000, 5.000, 15.664} << 1;
        QTest::newRow("call_received") << u"call_received"_s << InkBox{5.000, 15.672, 4.336, 15.000} << 1;
        QTest::newRow("call_split") << u"call_split"_s << InkBox{4.167, 15.833, 4.167, 15.833} << 2;
        QTest::newRow("cancel") << u"cancel"_s << InkBox{2.500, 17.500, 2.500, 17.500} << 3;
        QTest::newRow("check_circle") << u"check_circle"_s << InkBox{2.500, 17.500, 2.500, 17.500} << 3;
        QTest::newRow("checklist") << u"checklist"_s << InkBox{2.670, 17.516, 4.352, 14.651} << 4;
        QTest::newRow("close") << u"close"_s << InkBox{4.905, 15.095, 4.905, 15.095} << 1;
        QTest::newRow("cloud_download") << u"cloud_download"_s << InkBox{1.667, 18.333, 4.218, 15.833} << 1;
        QTest::newRow("code") << u"code"_s << InkBox{2.518, 17.482, 5.739, 14.261} << 2;
        QTest::newRow("code_blocks") << u"code_blocks"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 4;
        QTest::newRow("colorize") << u"colorize"_s << InkBox{3.333, 16.662, 3.338, 16.667} << 3;
        QTest::newRow("commit") << u"commit"_s << InkBox{2.500, 17.500, 6.250, 13.750} << 2;
        QTest::newRow("compare") << u"compare"_s << InkBox{3.333, 16.667, 1.474, 18.526} << 3;
        QTest::newRow("compare_arrows") << u"compare_arrows"_s << InkBox{2.500, 17.500, 4.334, 15.650} << 2;
        QTest::newRow("compress") << u"compress"_s << InkBox{4.167, 15.833, 0.641, 17.500} << 4;
        QTest::newRow("content_copy") << u"content_copy"_s << InkBox{3.750, 15.417, 2.500, 16.667} << 3;
        // One contour fewer than the 5 of the heavier glyph, which twinsMatch makes an exception
        // for.
        QTest::newRow("content_cut") << u"content_cut"_s << InkBox{2.308, 17.136, 2.243, 17.757} << 4;
        QTest::newRow("content_paste") << u"content_paste"_s << InkBox{3.333, 16.667, 2.179, 16.667} << 3;
        QTest::newRow("content_paste_go") << u"content_paste_go"_s << InkBox{3.333, 17.471, 2.179, 16.740} << 3;
        QTest::newRow("content_paste_search") << u"content_paste_search"_s << InkBox{3.333, 17.683, 2.179, 17.683} << 4;
        QTest::newRow("contrast") << u"contrast"_s << InkBox{2.500, 17.500, 2.500, 17.500} << 2;
        QTest::newRow("conversion_path") << u"conversion_path"_s << InkBox{2.083, 17.917, 2.917, 17.083} << 2;
        QTest::newRow("copy_all") << u"copy_all"_s << InkBox{3.333, 15.833, 2.500, 17.500} << 10;
        QTest::newRow("crop") << u"crop"_s << InkBox{1.250, 18.750, 1.250, 18.750} << 2;
        QTest::newRow("data_array") << u"data_array"_s << InkBox{4.167, 15.833, 4.167, 15.833} << 2;
        QTest::newRow("data_object") << u"data_object"_s << InkBox{2.500, 17.500, 4.167, 15.833} << 2;
        QTest::newRow("database") << u"database"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 4;
        QTest::newRow("decimal_increase") << u"decimal_increase"_s << InkBox{3.542, 17.260, 2.772, 17.167} << 6;
        QTest::newRow("delete") << u"delete"_s << InkBox{4.167, 15.833, 3.526, 16.667} << 4;
        QTest::newRow("deployed_code") << u"deployed_code"_s << InkBox{3.333, 16.667, 2.580, 17.420} << 4;
        QTest::newRow("description") << u"description"_s << InkBox{4.167, 15.833, 2.500, 17.500} << 4;
        QTest::newRow("device_thermostat") << u"device_thermostat"_s << InkBox{6.667, 13.333, 2.500, 17.500} << 2;
        QTest::newRow("difference") << u"difference"_s << InkBox{2.500, 16.667, 1.667, 18.333} << 5;
        QTest::newRow("dock_to_bottom") << u"dock_to_bottom"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 3;
        QTest::newRow("document_scanner") << u"document_scanner"_s << InkBox{2.083, 17.917, 1.250, 18.750} << 9;
        QTest::newRow("done_all") << u"done_all"_s << InkBox{1.619, 18.389, 5.740, 14.154} << 3;
        QTest::newRow("download") << u"download"_s << InkBox{4.167, 15.833, 4.167, 15.833} << 2;
        QTest::newRow("drag_indicator") << u"drag_indicator"_s << InkBox{6.474, 13.526, 3.974, 16.026} << 6;
        // One contour more than the 4 of the heavier glyph. "edit" in the next row and
        // "folder_open" further down differ in the same way, and twinsMatch names all three.
        QTest::newRow("draw") << u"draw"_s << InkBox{3.333, 17.500, 3.333, 16.667} << 5;
        QTest::newRow("edit") << u"edit"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 3;
        QTest::newRow("enhanced_encryption") << u"enhanced_encryption"_s << InkBox{4.167, 15.833, 2.500, 17.500} << 4;
        QTest::newRow("error") << u"error"_s << InkBox{2.500, 17.500, 2.500, 17.500} << 4;
        QTest::newRow("event") << u"event"_s << InkBox{3.333, 16.667, 2.308, 17.500} << 4;
        QTest::newRow("event_busy") << u"event_busy"_s << InkBox{3.333, 16.667, 2.308, 17.500} << 4;
        QTest::newRow("fact_check") << u"fact_check"_s << InkBox{2.500, 17.500, 3.333, 16.667} << 6;
        QTest::newRow("filter_1") << u"filter_1"_s << InkBox{2.917, 17.083, 2.500, 16.667} << 4;
        QTest::newRow("filter_alt") << u"filter_alt"_s << InkBox{4.624, 15.376, 4.167, 15.833} << 2;
        QTest::newRow("filter_alt_off") << u"filter_alt_off"_s << InkBox{2.458, 16.954, 3.040, 17.552} << 2;
        QTest::newRow("filter_list") << u"filter_list"_s << InkBox{3.333, 16.667, 5.833, 14.167} << 3;
        QTest::newRow("find_replace") << u"find_replace"_s << InkBox{4.167, 16.753, 4.167, 16.793} << 2;
        QTest::newRow("fingerprint") << u"fingerprint"_s << InkBox{2.615, 17.448, 1.768, 18.232} << 5;
        QTest::newRow("flag") << u"flag"_s << InkBox{5.000, 15.833, 4.167, 17.083} << 2;
        QTest::newRow("folder") << u"folder"_s << InkBox{2.500, 17.500, 4.167, 15.833} << 2;
        QTest::newRow("folder_open") << u"folder_open"_s << InkBox{2.500, 18.537, 4.167, 15.833} << 3;
        QTest::newRow("format_align_left") << u"format_align_left"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 5;
        QTest::newRow("format_clear") << u"format_clear"_s << InkBox{2.715, 16.535, 3.297, 17.133} << 2;
        QTest::newRow("format_color_reset") << u"format_color_reset"_s << InkBox{2.522, 16.984, 3.104, 17.582} << 3;
        QTest::newRow("format_indent_increase") << u"format_indent_increase"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 6;
        QTest::newRow("format_list_bulleted") << u"format_list_bulleted"_s << InkBox{3.333, 16.667, 3.894, 16.106} << 6;
        QTest::newRow("format_list_numbered") << u"format_list_numbered"_s << InkBox{3.333, 16.667, 2.500, 17.500} << 6;
        QTest::newRow("format_quote") << u"format_quote"_s << InkBox{4.007, 16.827, 5.577, 14.423} << 4;
        QTest::newRow("frame_inspect") << u"frame_inspect"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 6;
        QTest::newRow("gradient") << u"gradient"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 10;
        QTest::newRow("grid_view") << u"grid_view"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 8;
        QTest::newRow("help") << u"help"_s << InkBox{2.500, 17.500, 2.500, 17.500} << 4;
        QTest::newRow("hexagon") << u"hexagon"_s << InkBox{2.016, 17.984, 2.917, 17.083} << 2;
        QTest::newRow("home") << u"home"_s << InkBox{4.167, 15.833, 3.846, 16.667} << 2;
        QTest::newRow("http") << u"http"_s << InkBox{1.442, 18.558, 7.756, 12.244} << 5;
        QTest::newRow("hub") << u"hub"_s << InkBox{0.417, 19.583, 0.417, 18.750} << 7;
        QTest::newRow("image") << u"image"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 3;
        QTest::newRow("inbox") << u"inbox"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 3;
        QTest::newRow("info") << u"info"_s << InkBox{2.500, 17.500, 2.500, 17.500} << 4;
        QTest::newRow("input") << u"input"_s << InkBox{2.500, 17.500, 4.167, 15.833} << 2;
        QTest::newRow("inventory_2") << u"inventory_2"_s << InkBox{2.500, 17.500, 2.500, 17.500} << 4;
        QTest::newRow("ios_share") << u"ios_share"_s << InkBox{4.167, 15.833, 2.518, 17.500} << 2;
        QTest::newRow("keep") << u"keep"_s << InkBox{6.186, 13.814, 3.333, 16.997} << 2;
        QTest::newRow("key") << u"key"_s << InkBox{1.667, 18.716, 5.833, 14.167} << 3;
        QTest::newRow("keyboard") << u"keyboard"_s << InkBox{2.500, 17.500, 5.000, 15.000} << 13;
        QTest::newRow("keyboard_return") << u"keyboard_return"_s << InkBox{3.607, 16.667, 5.747, 14.261} << 1;
        QTest::newRow("lan") << u"lan"_s << InkBox{2.917, 17.083, 2.083, 17.917} << 4;
        QTest::newRow("left_panel_close") << u"left_panel_close"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 4;
        QTest::newRow("left_panel_open") << u"left_panel_open"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 4;
        QTest::newRow("library_add") << u"library_add"_s << InkBox{2.917, 17.083, 2.500, 16.667} << 4;
        QTest::newRow("library_books") << u"library_books"_s << InkBox{2.917, 17.083, 2.500, 16.667} << 6;
        // This name has no row among the heavier glyphs, which accounts for 191 lighter builders
        // against 190 heavier ones. twinsMatch_data leaves it out.
        QTest::newRow("license") << u"license"_s << InkBox{4.167, 15.833, 2.500, 17.622} << 4;
        QTest::newRow("lightbulb") << u"lightbulb"_s << InkBox{4.583, 15.417, 2.500, 17.628} << 4;
        QTest::newRow("link") << u"link"_s << InkBox{2.500, 17.500, 6.602, 13.398} << 3;
        QTest::newRow("link_off") << u"link_off"_s << InkBox{1.914, 17.500, 2.495, 18.095} << 5;
        QTest::newRow("list") << u"list"_s << InkBox{3.333, 16.667, 6.667, 13.333} << 6;
        QTest::newRow("list_alt") << u"list_alt"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 8;
        QTest::newRow("lock") << u"lock"_s << InkBox{4.167, 15.833, 2.500, 17.500} << 4;
        QTest::newRow("lock_open") << u"lock_open"_s << InkBox{4.167, 15.833, 2.500, 17.500} << 3;
        QTest::newRow("login") << u"login"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 2;
        QTest::newRow("manage_search") << u"manage_search"_s << InkBox{2.500, 17.338, 5.833, 14.968} << 5;
        QTest::newRow("markdown") << u"markdown"_s << InkBox{2.500, 17.500, 4.167, 15.833} << 4;
        QTest::newRow("match_case") << u"match_case"_s << InkBox{3.601, 16.264, 5.776, 14.494} << 4;
        QTest::newRow("match_word") << u"match_word"_s << InkBox{1.667, 18.333, 4.146, 15.021} << 5;
        QTest::newRow("merge") << u"merge"_s << InkBox{4.938, 15.081, 3.603, 16.499} << 1;
        QTest::newRow("more_horiz") << u"more_horiz"_s << InkBox{4.551, 15.449, 9.167, 10.833} << 3;
        QTest::newRow("more_vert") << u"more_vert"_s << InkBox{9.167, 10.833, 4.551, 15.449} << 3;
        QTest::newRow("no_encryption") << u"no_encryption"_s << InkBox{0.753, 17.503, 2.489, 19.255} << 3;
        QTest::newRow("north_west") << u"north_west"_s << InkBox{5.000, 15.664, 5.000, 15.671} << 1;
        QTest::newRow("note_add") << u"note_add"_s << InkBox{4.167, 15.833, 2.500, 17.500} << 3;
        QTest::newRow("notes") << u"notes"_s << InkBox{3.333, 16.667, 5.609, 14.391} << 3;
        QTest::newRow("open_in_new") << u"open_in_new"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 2;
        QTest::newRow("output") << u"output"_s << InkBox{3.333, 17.226, 3.333, 16.667} << 2;
        QTest::newRow("palette") << u"palette"_s << InkBox{2.500, 17.500, 2.500, 17.500} << 6;
        QTest::newRow("passkey") << u"passkey"_s << InkBox{3.333, 17.500, 4.808, 17.702} << 4;
        QTest::newRow("password") << u"password"_s << InkBox{1.090, 18.910, 6.330, 15.417} << 4;
        QTest::newRow("percent") << u"percent"_s << InkBox{4.167, 15.849, 4.151, 15.833} << 5;
        QTest::newRow("person") << u"person"_s << InkBox{4.167, 15.833, 4.487, 15.513} << 4;
        QTest::newRow("picture_as_pdf") << u"picture_as_pdf"_s << InkBox{2.917, 17.083, 2.500, 16.667} << 8;
        QTest::newRow("pin") << u"pin"_s << InkBox{2.500, 17.500, 4.167, 15.833} << 5;
        QTest::newRow("play_arrow") << u"play_arrow"_s << InkBox{7.500, 13.710, 6.232, 13.768} << 2;
        QTest::newRow("power_settings_new") << u"power_settings_new"_s << InkBox{3.333, 16.667, 3.205, 16.667} << 2;
        QTest::newRow("progress_activity") << u"progress_activity"_s << InkBox{2.500, 17.500, 2.500, 17.500} << 1;
        QTest::newRow("public") << u"public"_s << InkBox{2.500, 17.500, 2.500, 17.500} << 3;
        QTest::newRow("radio_button_unchecked") << u"radio_button_unchecked"_s << InkBox{2.500, 17.500, 2.500, 17.500} << 2;
        QTest::newRow("receipt_long") << u"receipt_long"_s << InkBox{3.333, 16.667, 2.891, 17.500} << 7;
        QTest::newRow("refresh") << u"refresh"_s << InkBox{4.231, 15.769, 4.167, 15.833} << 1;
        QTest::newRow("regular_expression") << u"regular_expression"_s << InkBox{2.484, 17.500, 4.737, 15.193} << 4;
        QTest::newRow("reviews") << u"reviews"_s << InkBox{2.500, 17.500, 2.500, 15.732} << 3;
        QTest::newRow("route") << u"route"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 3;
        QTest::newRow("rule") << u"rule"_s << InkBox{2.500, 17.354, 4.352, 15.664} << 4;
        QTest::newRow("schedule") << u"schedule"_s << InkBox{2.500, 17.500, 2.500, 17.500} << 3;
        QTest::newRow("search") << u"search"_s << InkBox{3.173, 16.657, 3.141, 16.633} << 2;
        QTest::newRow("search_off") << u"search_off"_s << InkBox{2.500, 17.461, 3.141, 17.180} << 3;
        QTest::newRow("segment") << u"segment"_s << InkBox{3.333, 16.667, 5.609, 14.391} << 3;
        QTest::newRow("select_all") << u"select_all"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 18;
        QTest::newRow("sell") << u"sell"_s << InkBox{2.500, 17.495, 2.500, 17.500} << 3;
        QTest::newRow("send") << u"send"_s << InkBox{3.333, 15.114, 4.982, 15.018} << 2;
        QTest::newRow("settings") << u"settings"_s << InkBox{2.954, 17.046, 2.500, 17.500} << 3;
        QTest::newRow("shield") << u"shield"_s << InkBox{4.167, 15.833, 2.657, 17.369} << 2;
        QTest::newRow("sort_by_alpha") << u"sort_by_alpha"_s << InkBox{2.404, 17.148, 2.026, 17.974} << 5;
        QTest::newRow("speed") << u"speed"_s << InkBox{2.500, 17.500, 4.167, 15.833} << 2;
        QTest::newRow("stacks") << u"stacks"_s << InkBox{2.471, 17.545, 2.665, 17.335} << 4;
        QTest::newRow("star") << u"star"_s << InkBox{4.328, 15.672, 4.470, 15.298} << 2;
        QTest::newRow("storage") << u"storage"_s << InkBox{3.109, 16.891, 3.686, 16.314} << 6;
        QTest::newRow("straighten") << u"straighten"_s << InkBox{2.500, 17.500, 5.833, 14.167} << 2;
        QTest::newRow("subdirectory_arrow_right") << u"subdirectory_arrow_right"_s << InkBox{5.000, 15.559, 4.167, 16.505} << 1;
        QTest::newRow("summarize") << u"summarize"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 5;
        QTest::newRow("swap_horiz") << u"swap_horiz"_s << InkBox{2.774, 17.226, 4.329, 15.655} << 2;
        QTest::newRow("swap_vert") << u"swap_vert"_s << InkBox{4.345, 15.655, 2.774, 17.210} << 2;
        QTest::newRow("table_chart") << u"table_chart"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 5;
        QTest::newRow("table_view") << u"table_view"_s << InkBox{3.333, 16.667, 3.333, 16.667} << 9;
        QTest::newRow("tag") << u"tag"_s << InkBox{3.888, 16.112, 4.102, 15.897} << 2;
        QTest::newRow("terminal") << u"terminal"_s << InkBox{2.500, 17.500, 4.167, 15.833} << 4;
        QTest::newRow("text_fields") << u"text_fields"_s << InkBox{2.500, 17.500, 4.167, 15.833} << 2;
        QTest::newRow("timelapse") << u"timelapse"_s << InkBox{2.500, 17.500, 2.500, 17.500} << 3;
        QTest::newRow("timer") << u"timer"_s << InkBox{3.333, 16.667, 1.250, 17.500} << 4;
        QTest::newRow("timer_off") << u"timer_off"_s << InkBox{2.362, 17.048, 1.250, 17.646} << 5;
        QTest::newRow("token") << u"token"_s << InkBox{2.917, 17.083, 2.349, 17.651} << 5;
        QTest::newRow("translate") << u"translate"_s << InkBox{1.987, 17.808, 3.141, 17.500} << 3;
        QTest::newRow("travel_explore") << u"travel_explore"_s << InkBox{2.500, 17.947, 2.500, 17.491} << 3;
        QTest::newRow("tune") << u"tune"_s << InkBox{2.917, 17.083, 2.917, 17.083} << 6;
        QTest::newRow("unfold_less") << u"unfold_less"_s << InkBox{6.989, 13.011, 4.072, 15.928} << 2;
        QTest::newRow("unfold_more") << u"unfold_more"_s << InkBox{6.957, 13.043, 3.402, 16.617} << 2;
        QTest::newRow("update") << u"update"_s << InkBox{3.349, 16.518, 3.333, 16.667} << 2;
        QTest::newRow("verified") << u"verified"_s << InkBox{2.162, 17.838, 2.512, 17.488} << 3;
        QTest::newRow("verified_user") << u"verified_user"_s << InkBox{4.167, 15.833, 2.657, 17.369} << 3;
        QTest::newRow("vertical_align_bottom") << u"vertical_align_bottom"_s << InkBox{4.167, 15.833, 3.333, 16.667} << 2;
        QTest::newRow("vertical_align_center") << u"vertical_align_center"_s << InkBox{4.167, 15.833, 2.500, 17.500} << 3;
        QTest::newRow("vertical_split") << u"vertical_split"_s << InkBox{3.333, 16.667, 5.000, 15.000} << 6;
        QTest::newRow("view_agenda") << u"view_agenda"_s << InkBox{3.333, 16.667, 3.846, 16.154} << 4;
        QTest::newRow("view_column") << u"view_column"_s << InkBox{3.338, 16.667, 5.000, 15.000} << 4;
        QTest::newRow("view_stream") << u"view_stream"_s << InkBox{3.333, 16.667, 5.000, 15.000} << 3;
        QTest::newRow("visibility") << u"visibility"_s << InkBox{1.944, 18.056, 4.167, 15.000} << 4;
        QTest::newRow("visibility_off") << u"visibility_off"_s << InkBox{1.939, 18.102, 3.136, 17.454} << 4;
        QTest::newRow("warning") << u"warning"_s << InkBox{2.761, 17.239, 4.006, 16.667} << 4;
        QTest::newRow("webhook") << u"webhook"_s << InkBox{2.083, 17.917, 2.083, 17.083} << 3;
        QTest::newRow("wifi") << u"wifi"_s << InkBox{1.154, 18.846, 4.615, 17.019} << 3;
        QTest::newRow("workspace_premium") << u"workspace_premium"_s << InkBox{4.167, 15.833, 2.500, 17.622} << 4;
        QTest::newRow("wrap_text") << u"wrap_text"_s << InkBox{4.167, 16.667, 5.000, 16.445} << 3;
    }

    void lighterRowsHold()
    {
        QFETCH(QString, glyph);
        QFETCH(InkBox, extent);
        QFETCH(int, contours);
        // Inside this slot the name `built` means this list and hides the function of the same
        // name.
        const QList<Contour> built = contoursOf(builtLighter(glyph));
        // An unknown name gives no contours, and the box below would keep its starting values.
        // This reports the cause first.
        QVERIFY2(!built.isEmpty(), "no builder");
        // Starts inside out, with the left at 20 and the right at 0, so the first point replaces
        // all four values. This works because every glyph lies within 0 to 20, which contractHolds
        // checks.
        InkBox actual{20, 0, 20, 0};
        for (const Contour& contour : built) {
            for (const QPointF p : contour.onCurve()) {
                actual = {std::min(actual.left, p.x()), std::max(actual.right, p.x()), std::min(actual.top, p.y()),
                          std::max(actual.bottom, p.y())};
            }
        }
        // The same allowance as in rowsHold, for rows rounded to three decimals.
        const auto close = [](double a, double b) { return std::abs(a - b) <= 0.002; };
        QVERIFY2(close(actual.left, extent.left) && close(actual.right, extent.right) && close(actual.top, extent.top)
                     && close(actual.bottom, extent.bottom),
                 qPrintable(u"extent %1-%2; %3-%4"_s.arg(actual.left).arg(actual.right).arg(actual.top).arg(actual.bottom)));
        // Counts counters too, so a hole that has gone missing fails here although the extent is
        // unchanged.
        QCOMPARE(built.size(), contours);
    }

    // Three lighter glyphs operation by operation.
    void lighterListings_data()
    {
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QList<Step>>("steps");
        // Eight lines and sixteen curves: two edges for each arm and a cap of four curves at its
        // end. The listing starts at the lower left inside corner and runs clockwise on screen,
        // and its last line returns to that corner before the close.
        QTest::newRow("add") << u"add"_s << QList<Step>{
            {Op::move, QPointF(9.583, 10.417), QPointF()},
            {Op::line, QPointF(5.417, 10.417), QPointF()},
            {Op::curve, QPointF(5.12, 10.297), QPointF(5.24, 10.417)},
            {Op::curve, QPointF(5, 9.999), QPointF(5, 10.177)},
            {Op::curve, QPointF(5.12, 9.703), QPointF(5, 9.822)},
            {Op::curve, QPointF(5.417, 9.583), QPointF(5.24, 9.583)},
            {Op::line, QPointF(9.583, 9.583), QPointF()},
            {Op::line, QPointF(9.583, 5.417), QPointF()},
            {Op::curve, QPointF(9.703, 5.12), QPointF(9.583, 5.24)},
            {Op::curve, QPointF(10.001, 5), QPointF(9.823, 5)},
            {Op::curve, QPointF(10.297, 5.12), QPointF(10.178, 5)},
            {Op::curve, QPointF(10.417, 5.417), QPointF(10.417, 5.24)},
            {Op::line, QPointF(10.417, 9.583), QPointF()},
            {Op::line, QPointF(14.583, 9.583), QPointF()},
            {Op::curve, QPointF(14.88, 9.703), QPointF(14.76, 9.583)},
            {Op::curve, QPointF(15, 10.001), QPointF(15, 9.823)},
            {Op::curve, QPointF(14.88, 10.297), QPointF(15, 10.178)},
            {Op::curve, QPointF(14.583, 10.417), QPointF(14.76, 10.417)},
            {Op::line, QPointF(10.417, 10.417), QPointF()},
            {Op::line, QPointF(10.417, 14.583), QPointF()},
            {Op::curve, QPointF(10.297, 14.88), QPointF(10.417, 14.76)},
            {Op::curve, QPointF(9.999, 15), QPointF(10.177, 15)},
            {Op::curve, QPointF(9.703, 14.88), QPointF(9.822, 15)},
            {Op::curve, QPointF(9.583, 14.583), QPointF(9.583, 14.76)},
            {Op::line, QPointF(9.583, 10.417), QPointF()},
            {Op::close, QPointF(), QPointF()}};
        // Three dots of eight curves each, all starting at their lowest point. The second is the
        // first moved right by 4.615 and the third by 9.23, give or take a thousandth from
        // rounding.
        QTest::newRow("more_horiz") << u"more_horiz"_s << QList<Step>{
            {Op::move, QPointF(5.385, 10.833), QPointF()},
            {Op::curve, QPointF(4.796, 10.589), QPointF(5.041, 10.833)},
            {Op::curve, QPointF(4.551, 10), QPointF(4.551, 10.344)},
            {Op::curve, QPointF(4.796, 9.411), QPointF(4.551, 9.656)},
            {Op::curve, QPointF(5.385, 9.167), QPointF(5.041, 9.167)},
            {Op::curve, QPointF(5.973, 9.411), QPointF(5.728, 9.167)},
            {Op::curve, QPointF(6.218, 10), QPointF(6.218, 9.656)},
            {Op::curve, QPointF(5.973, 10.589), QPointF(6.218, 10.344)},
            {Op::curve, QPointF(5.385, 10.833), QPointF(5.728, 10.833)},
            {Op::close, QPointF(), QPointF()},
            {Op::move, QPointF(10, 10.833), QPointF()},
            {Op::curve, QPointF(9.411, 10.589), QPointF(9.656, 10.833)},
            {Op::curve, QPointF(9.167, 10), QPointF(9.167, 10.344)},
            {Op::curve, QPointF(9.411, 9.411), QPointF(9.167, 9.656)},
            {Op::curve, QPointF(10, 9.167), QPointF(9.656, 9.167)},
            {Op::curve, QPointF(10.589, 9.411), QPointF(10.344, 9.167)},
            {Op::curve, QPointF(10.833, 10), QPointF(10.833, 9.656)},
            {Op::curve, QPointF(10.589, 10.589), QPointF(10.833, 10.344)},
            {Op::curve, QPointF(10, 10.833), QPointF(10.344, 10.833)},
            {Op::close, QPointF(), QPointF()},
            {Op::move, QPointF(14.615, 10.833), QPointF()},
            {Op::curve, QPointF(14.027, 10.589), QPointF(14.272, 10.833)},
            {Op::curve, QPointF(13.782, 10), QPointF(13.782, 10.344)},
            {Op::curve, QPointF(14.027, 9.411), QPointF(13.782, 9.656)},
            {Op::curve, QPointF(14.615, 9.167), QPointF(14.272, 9.167)},
            {Op::curve, QPointF(15.204, 9.411), QPointF(14.959, 9.167)},
            {Op::curve, QPointF(15.449, 10), QPointF(15.449, 9.656)},
            {Op::curve, QPointF(15.204, 10.589), QPointF(15.449, 10.344)},
            {Op::curve, QPointF(14.615, 10.833), QPointF(14.959, 10.833)},
            {Op::close, QPointF(), QPointF()}};
        // The outer circle has sixteen curves and sets out to the left from its lowest point; the
        // inner one has eight and sets out to the right. The opposite directions are what leave
        // the middle open under the nonzero fill rule.
        QTest::newRow("radio_button_unchecked") << u"radio_button_unchecked"_s << QList<Step>{
            {Op::move, QPointF(10.003, 17.5), QPointF()},
            {Op::curve, QPointF(7.078, 16.91), QPointF(8.447, 17.5)},
            {Op::curve, QPointF(4.695, 15.307), QPointF(5.708, 16.319)},
            {Op::curve, QPointF(3.091, 12.927), QPointF(3.682, 14.295)},
            {Op::curve, QPointF(2.5, 10.003), QPointF(2.5, 11.559)},
            {Op::curve, QPointF(3.09, 7.078), QPointF(2.5, 8.447)},
            {Op::curve, QPointF(4.693, 4.695), QPointF(3.681, 5.708)},
            {Op::curve, QPointF(7.073, 3.091), QPointF(5.705, 3.682)},
            {Op::curve, QPointF(9.997, 2.5), QPointF(8.441, 2.5)},
            {Op::curve, QPointF(12.922, 3.09), QPointF(11.553, 2.5)},
            {Op::curve, QPointF(15.305, 4.693), QPointF(14.292, 3.681)},
            {Op::curve, QPointF(16.909, 7.073), QPointF(16.318, 5.705)},
            {Op::curve, QPointF(17.5, 9.997), QPointF(17.5, 8.441)},
            {Op::curve, QPointF(16.91, 12.922), QPointF(17.5, 11.553)},
            {Op::curve, QPointF(15.307, 15.305), QPointF(16.319, 14.292)},
            {Op::curve, QPointF(12.927, 16.909), QPointF(14.295, 16.318)},
            {Op::curve, QPointF(10.003, 17.5), QPointF(11.559, 17.5)},
            {Op::close, QPointF(), QPointF()},
            {Op::move, QPointF(10, 16.667), QPointF()},
            {Op::curve, QPointF(14.729, 14.729), QPointF(12.792, 16.667)},
            {Op::curve, QPointF(16.667, 10), QPointF(16.667, 12.792)},
            {Op::curve, QPointF(14.729, 5.271), QPointF(16.667, 7.208)},
            {Op::curve, QPointF(10, 3.333), QPointF(12.792, 3.333)},
            {Op::curve, QPointF(5.271, 5.271), QPointF(7.208, 3.333)},
            {Op::curve, QPointF(3.333, 10), QPointF(3.333, 7.208)},
            {Op::curve, QPointF(5.271, 14.729), QPointF(3.333, 12.792)},
            {Op::curve, QPointF(10, 16.667), QPointF(7.208, 16.667)},
            {Op::close, QPointF(), QPointF()}};
    }

    void lighterListings()
    {
        QFETCH(QString, glyph);
        QFETCH(QList<Step>, steps);
        // The listing is turned into the same form that contoursOf gives, so both sides can be
        // compared segment by segment. The polygons stay empty, since nothing here needs an area.
        QList<Contour> expected;
        for (const Step& step : steps) {
            // A move opens a contour, a line or curve is added to the newest one, and a close adds
            // nothing. A listing therefore has to begin with a move, or there would be no contour
            // to add to.
            if (step.op == Op::move)
                expected.append({step.point, {}, {}});
            else if (step.op != Op::close)
                expected.last().segments.append({step.control, step.point, step.op == Op::curve});
        }
        const QList<Contour> actual = contoursOf(builtLighter(glyph));
        QCOMPARE(actual.size(), expected.size());
        // Contours and segments are compared in order, so this pins the sequence of drawing as
        // well as the shape. The numbers of contours and segments are checked first, which keeps
        // the indexing in range.
        for (qsizetype i = 0; i < actual.size(); ++i) {
            QVERIFY(near(actual[i].start, expected[i].start, 0.001));
            QCOMPARE(actual[i].segments.size(), expected[i].segments.size());
            for (qsizetype j = 0; j < actual[i].segments.size(); ++j) {
                const Segment& a = actual[i].segments[j];
                const Segment& b = expected[i].segments[j];
                QCOMPARE(a.curve, b.curve);
                // Allows one step of the 0.001 grid on each axis. A line's control carries no
                // meaning and isn't compared.
                QVERIFY2(near(a.end, b.end, 0.001) && (!a.curve || near(a.control, b.control, 0.001)),
                         qPrintable(u"contour %1, segment %2"_s.arg(i).arg(j)));
            }
        }
    }

    // The lighter set's totals: what the rows fix is asserted, the rest is printed (every
    // straight closing edge is written out as a line, so the count of lines is this set's own).
    void lighterTotals()
    {
        // Goes through both lighter sets directly and not by name, so a builder that
        // lighterBuilderFor couldn't reach, because its name occurs twice, would still be counted.
        int contours = 0, lines = 0, curves = 0, oneContour = 0, withoutLines = 0, builders = 0;
        for (const auto& set : {LibraryGlyphsLight::all(), LibraryGlyphsLight::drawn()}) {
            for (const LibraryGlyphBuilder& builder : set) {
                // A new path for every builder, since builders add to what they are given and the
                // contours would otherwise pile up.
                QPainterPath path;
                builder.build(path);
                const QList<Contour> built = contoursOf(path);
                ++builders;
                contours += int(built.size());
                // The comparison adds 1 for a glyph with a single contour and 0 for any other.
                // `withoutLines` below is counted in the same way.
                oneContour += built.size() == 1;
                // Kept per glyph so that a glyph without any straight line, such as the three dots
                // of "more_horiz", can be recognised after its last contour.
                int glyphLines = 0;
                for (const Contour& contour : built) {
                    glyphLines += int(contour.segments.size()) - contour.curves();
                    curves += contour.curves();
                }
                lines += glyphLines;
                withoutLines += glyphLines == 0;
                if (builder.name == u"select_all")
                    QCOMPARE(built.size(), 18);
            }
        }
        // The numbers of lines and curves are only printed. The builders and contours in the same
        // message are asserted below.
        qInfo("lighter set: %d builders, %d contours, %d lines, %d curves", builders, contours, lines, curves);
        QCOMPARE(builders, 191);
        QCOMPARE(contours, 704);
        // The fifteen are the glyphs with a contour count of 1 in lighterRowsHold_data. Adding or
        // reshaping a lighter glyph may change all four totals, and they have to be updated along
        // with its row.
        QCOMPARE(oneContour, 15);
        QCOMPARE(withoutLines, 10);
    }

    // A lighter glyph and its heavier twin draw the same contours in the same order and
    // direction, each of the same kinds of segments; the heavier "content_cut" alone adds its
    // pivot hole, and the lighter "draw", "edit" and "folder_open" alone keep their slivers.
    void twinsMatch_data()
    {
        QTest::addColumn<QString>("glyph");
        for (const auto& set : {LibraryGlyphsLight::all(), LibraryGlyphsLight::drawn()}) {
            // A lighter glyph whose name has no heavier builder gets no row, since there is
            // nothing to compare it with. The slot can then rely on both paths having been built.
            for (const LibraryGlyphBuilder& builder : set) {
                if (builderFor(builder.name))
                    QTest::newRow(qPrintable(builder.name.toString())) << builder.name.toString();
            }
        }
    }

    void twinsMatch()
    {
        QFETCH(QString, glyph);
        const QList<Contour> lighter = contoursOf(builtLighter(glyph));
        const QList<Contour> heavier = contoursOf(built(glyph));
        // For these four only the number of contours is compared, and it must differ by exactly
        // one in either direction. With one contour more on one side, the pairing by index below
        // would no longer hold.
        if (glyph == u"content_cut" || glyph == u"draw" || glyph == u"edit" || glyph == u"folder_open") {
            QCOMPARE(std::abs(lighter.size() - heavier.size()), 1);
            return;
        }
        QCOMPARE(lighter.size(), heavier.size());
        for (qsizetype i = 0; i < lighter.size(); ++i) {
            // The sign of the area gives the direction, so a counter has to run the same way in
            // both weights. The size of the area is free to differ.
            QCOMPARE(lighter[i].area() > 0, heavier[i].area() > 0);
            QCOMPARE(lighter[i].segments.size(), heavier[i].segments.size());
            // Compares only whether each segment is a line or a curve. Where the points lie is the
            // business of the row checks.
            for (qsizetype j = 0; j < lighter[i].segments.size(); ++j)
                QCOMPARE(lighter[i].segments[j].curve, heavier[i].segments[j].curve);
        }
    }

    // Lines and raised quadratics only, every contour closed back on its first point, every point
    // a multiple of 0.001 inside 0.208-19.792, and whatever the path held before left as it was.
    void contractHolds_data() { addEveryGlyph(); }

    void contractHolds()
    {
        QFETCH(QString, glyph);
        QFETCH(bool, lighter);
        // Takes the function itself and not a finished path, because the test hands the builder a
        // path that already holds something.
        const LibraryGlyphBuildFunction build = lighter ? lighterBuilderFor(glyph) : builderFor(glyph);
        QPainterPath path;
        // Gives the path a closed rectangle and an unfinished line. The unfinished line is the
        // harder case: a builder that didn't begin with a move would carry on from (6, 7).
        path.addRect(1, 2, 3, 4);
        path.moveTo(5, 5);
        path.lineTo(6, 7); // left open
        // A copy from before the call, to compare against once the builder has added to the
        // original.
        const QPainterPath before = path;
        build(path);
        // The old elements must still stand at the front with their types and coordinates. Only
        // the first part of the path is compared, as the glyph comes after it.
        for (int i = 0; i < before.elementCount(); ++i) {
            QCOMPARE(path.elementAt(i).type, before.elementAt(i).type);
            QCOMPARE(point(path.elementAt(i)), point(before.elementAt(i)));
        }
        // The element right after the old ones is the glyph's first. Being a move, it separates
        // the glyph from the line that was left open.
        QVERIFY2(path.elementAt(before.elementCount()).isMoveTo(), "the glyph does not start with a move");

        QPainterPath own;
        build(own);
        // Draws the glyph a second time on top of itself. Under the nonzero rule a winding of 1
        // becomes 2 and stays ink, and 0 stays empty, so the picture must not change. The even-odd
        // rule would wipe the glyph out here.
        QPainterPath twice = own;
        build(twice);
        QCOMPARE(fill(twice, Qt::WindingFill, 100), fill(own, Qt::WindingFill, 100));

        // Starts as true because contoursOf only ever clears it.
        bool quadratic = true;
        const QList<Contour> contours = contoursOf(own, &quadratic);
        QVERIFY2(quadratic, "a curve that is not a quadratic");
        QVERIFY(!contours.isEmpty());
        // The lighter glyphs keep further from the edge: x 0.417-19.583, y 0.417-19.255.
        const QRectF bounds = lighter ? QRectF(QPointF(0.417, 0.417), QPointF(19.583, 19.255))
                                      : QRectF(QPointF(0.208, 0.208), QPointF(19.792, 19.792));
        // Checks one point against both rules, the grid and the bounds. It is used for starts,
        // ends and control points alike.
        const auto onGrid = [&](QPointF p) {
            for (const double v : {p.x(), p.y()}) {
                // Scaled by 1000, a coordinate on the grid is a whole number but for rounding:
                // 9.583 gives 9583, while 9.5835 gives 9583.5 and fails.
                if (std::abs(v * 1000 - std::round(v * 1000)) > 1e-6)
                    return false;
            }
            // The tiny slack lets a point that lies exactly on the bound pass in spite of
            // rounding.
            return p.x() >= bounds.left() - 1e-9 && p.x() <= bounds.right() + 1e-9 && p.y() >= bounds.top() - 1e-9
                && p.y() <= bounds.bottom() + 1e-9;
        };
        for (const Contour& contour : contours) {
            // Two segments are the least that can enclose an area, for example a curve and the
            // line back. meetsCoordinate also needs them for its neighbours across the seam.
            QVERIFY(contour.segments.size() >= 2);
            // The last segment has to end on the start itself, so a contour doesn't depend on the
            // fill to close it. onCurve() and outlineOf then repeat the first point, as their
            // callers expect.
            QVERIFY2(near(contour.segments.last().end, contour.start, 1e-9), "an open contour");
            QVERIFY(onGrid(contour.start));
            for (const Segment& s : contour.segments) {
                QVERIFY2(onGrid(s.end), qPrintable(u"%1, %2"_s.arg(s.end.x()).arg(s.end.y())));
                // A control point found by contoursOf has to be on the grid as well, which holds
                // when the quadratic was given in thousandths before it was raised. A line's
                // control is a placeholder and isn't checked.
                if (s.curve)
                    QVERIFY2(onGrid(s.control), qPrintable(u"control %1, %2"_s.arg(s.control.x()).arg(s.control.y())));
            }
        }
    }

    // Outermost contours run clockwise (but the few free pieces drawn the other way), a contour at
    // an odd depth (a counter) runs opposite to the one around it, and at 400 px the nonzero rule
    // paints what the even-odd rule paints, but in "link_off", whose overlap stays ink.
    void windingHolds_data() { addEveryGlyph(); }

    void windingHolds()
    {
        QFETCH(QString, glyph);
        QFETCH(bool, lighter);
        const QPainterPath path = lighter ? builtLighter(glyph) : built(glyph);
        const QList<Contour> contours = contoursOf(path);
        // In these three glyphs an outermost piece may run counter-clockwise. Such a piece is
        // painted either way, since the nonzero rule takes -1 as well as 1 for ink.
        const bool freePieces = glyph == u"draw" || glyph == u"speed" || glyph == u"timer_off";
        int clockwiseOutermost = 0;
        for (qsizetype i = 0; i < contours.size(); ++i) {
            // Climbs from holder to holder until none is left and counts the steps: 0 for an
            // outermost contour, 1 for a counter, 2 for a piece inside a counter. The climb ends
            // because parentOf only returns larger contours.
            int depth = 0;
            qsizetype parent = parentOf(contours, i);
            // Keeps the immediate holder, because the loop below uses up `parent`.
            const qsizetype direct = parent;
            for (; parent >= 0; parent = parentOf(contours, parent))
                ++depth;
            const double area = contours[i].area();
            if (depth == 0) {
                // A positive area is clockwise on screen, as area() reckons with y downward.
                QVERIFY2(area > 0 || freePieces, qPrintable(u"contour %1 runs counter-clockwise"_s.arg(i)));
                clockwiseOutermost += area > 0;
            } else if (depth % 2 == 1 && glyph != u"link_off") { // its slash overlaps, nesting aside
                // A counter has to cancel the winding around it: 1 and -1 make 0, so the hole
                // stays open. A piece at depth 2 isn't checked, since on top of that 0 either
                // direction gives 1 or -1 and is painted.
                QVERIFY2((area > 0) != (contours[direct].area() > 0),
                         qPrintable(u"counter %1 runs the way of the contour around it"_s.arg(i)));
            }
        }
        // The glyphs with free pieces are excused above for single contours, but even they need at
        // least one outermost contour that runs clockwise.
        QVERIFY(clockwiseOutermost > 0);

        // A second check on the finished picture. A counter that ran the same way as its
        // surroundings would have winding 2: ink under the nonzero rule, empty under the even-odd
        // rule, and so visible as a difference.
        const int differing = differingPixels(fill(path, Qt::WindingFill, 400), fill(path, Qt::OddEvenFill, 400));
        // "link_off" is the one glyph that must differ, since the overlap of its slash is ink
        // under one rule and empty under the other. At 400 pixels a square unit is 400 pixels, so
        // the sliver of 0.002 in "folder_open" covers less than one, and up to 4 are allowed. All
        // others must match exactly.
        if (glyph == u"link_off")
            QVERIFY2(differing > 100, "the slash no longer overlaps the chain");
        else if (lighter && glyph == u"folder_open")
            QVERIFY(differing <= 4); // the tip of the lighter sliver, 0.002 units², lies on the stroke
        else
            QCOMPARE(differing, 0);
    }
    // Every measurement the rows state, of the kinds below, against the built outline.
    void rowCircles_data()
    {
        // The tag names the radius and the centre, so that a failing row can be found in the table
        // without looking up its index.
        addRowsOf(GlyphRows::circles, [](const auto& c) { return u"radius %1 about %2"_s.arg(c.radius).arg(pointText(c.x, c.y)); });
    }

    void rowCircles()
    {
        QFETCH(int, index);
        const GlyphRows::Circle& c = GlyphRows::circles[index];
        const QList<Contour> contours = contoursOf(builtFor(c.glyph, c.lighter));
        const QPointF centre(c.x, c.y);
        // Asks for enough of the circle anywhere in the glyph, on one contour or on several, so
        // this covers caps and open rings as well as full circles.
        QVERIFY2(followsCircle(centre, c.radius, outlineOf(contours), c.tolerance), "the outline leaves that circle");
        // A contour that is the whole circle is drawn in eighths or sixteenths from its lowest point.
        for (const Contour& contour : contours) {
            // From here on only a contour that is this circle as a whole matters. Its on-curve
            // points reach the four extremes, so their box gives the centre and the radius.
            const QRectF extent = QPolygonF(contour.onCurve()).boundingRect();
            // Passes over contours with a straight segment, with another centre or with another
            // size. An arc that is only part of a contour has been checked above and needs nothing
            // more.
            if (contour.curves() != contour.segments.size() || !near(extent.center(), centre, c.tolerance)
                || std::abs(extent.width() / 2 - c.radius) > c.tolerance || std::abs(extent.height() / 2 - c.radius) > c.tolerance)
                continue;
            QVERIFY2(contour.curves() == 8 || contour.curves() == 16, qPrintable(u"%1 curves"_s.arg(contour.curves())));
            // The same starting rule as in circles, applied here to every full circle that the
            // table states.
            QVERIFY2(std::abs(contour.start.y() - extent.bottom()) <= 0.002, "the circle starts elsewhere than at its lowest point");
        }
    }

    void rowCentres_data()
    {
        // The tag gives only the centre; the radii an entry may be checked with stay in the table.
        addRowsOf(GlyphRows::centres, [](const auto& c) { return u"centre %1"_s.arg(pointText(c.x, c.y)); });
    }

    // A centre is a piece's middle (its contour's extent centred there) or a cap's (the outline
    // keeps the cap's radius from it; a slanted bar's cap within the 0.03 its width may vary).
    void rowCentres()
    {
        QFETCH(int, index);
        const GlyphRows::Centre& c = GlyphRows::centres[index];
        const QPointF centre(c.x, c.y);
        const QList<QPolygonF> outlines = outlineOf(contoursOf(builtFor(c.glyph, c.lighter)));
        // The first way to pass: the bounding box of some contour is centred on the point, as with
        // a dot, a hole or a frame. The radii aren't needed then.
        if (std::any_of(outlines.begin(), outlines.end(), [&](const QPolygonF& o) { return near(o.boundingRect().center(), centre, c.tolerance); }))
            return;
        // The second way needs this distance. From the centre of a round cap the nearest part of
        // the outline is one radius away.
        const double distance = distanceToOutline(centre, outlines);
        // Tries each radius the entry allows. The distance may be off by 0.025, or by the entry's
        // tolerance if that is larger. Failing that, the outline must follow the circle of that
        // radius, which still works where another part of the glyph comes closer to the centre
        // than the cap does.
        for (const double radius : c.radii) {
            if (std::abs(distance - radius) <= std::max(c.tolerance, 0.025) || followsCircle(centre, radius, outlines, c.tolerance))
                return;
        }
        QFAIL(qPrintable(u"nothing is centred there; the outline is %1 away"_s.arg(distance)));
    }

    void rowPoints_data()
    {
        addRowsOf(GlyphRows::points, [](const auto& p) { return u"point %1"_s.arg(pointText(p.x, p.y)); });
    }

    // A stated point lies on the outline, is the corner two of its edges make (sharp, or the one
    // a rounding cuts off), is the centre of a dot, hole or cap of a stated radius, or lies on a
    // stroke's centre line: painted, and no further from the outline than half the widest stroke
    // is across a crossing.
    void rowPoints()
    {
        QFETCH(int, index);
        const GlyphRows::Point& p = GlyphRows::points[index];
        const QPointF at(p.x, p.y);
        // Not const, because the fill rule is set on it further down.
        QPainterPath path = builtFor(p.glyph, p.lighter);
        const QList<Contour> contours = contoursOf(path);
        const double distance = distanceToOutline(at, outlineOf(contours));
        // The cheap cases first: the point is on the outline, or two straight edges lead to it.
        // The corner test allows at least 0.01, since extending an edge with ends rounded to
        // thousandths magnifies their error.
        if (distance <= p.tolerance || cornerOfEdgesAt(at, contours, std::max(p.tolerance, 0.01)))
            return;
        // The centre of a dot, hole or cap lies one radius from the nearest outline. With an empty
        // list of radii this simply doesn't apply.
        if (std::any_of(p.radii.begin(), p.radii.end(), [&](double radius) { return std::abs(distance - radius) <= std::max(p.tolerance, 0.005); }))
            return;
        // Set before contains() is asked, so that ink is judged by the nonzero rule and
        // overlapping pieces count as painted.
        path.setFillRule(Qt::WindingFill);
        // Where two strokes of width w cross at right angles, the nearest outline from the middle
        // is an inside corner, w / √2 away. For 1.25 that is 0.884, and 0.03 more is allowed. On a
        // single stroke the distance is only w / 2, so the wider limit covers both.
        QVERIFY2(path.contains(at) && distance <= p.widest / std::sqrt(2.0) + 0.03,
                 qPrintable(u"the point is %1 from the outline"_s.arg(distance)));
    }

    void rowRadii_data()
    {
        addRowsOf(GlyphRows::radii, [](const auto& r) { return u"radius %1"_s.arg(r.radius); });
    }

    // A cap or corner radius: some arc of the glyph has it, within 0.005.
    void rowRadii()
    {
        QFETCH(int, index);
        const GlyphRows::Radius& r = GlyphRows::radii[index];
        const QList<double> radii = arcRadiiOf(contoursOf(builtFor(r.glyph, r.lighter)));
        // One match among all the readings of arcRadiiOf is enough. The check says that the radius
        // occurs in the glyph, not where.
        QVERIFY2(std::any_of(radii.begin(), radii.end(), [&](double drawn) { return std::abs(drawn - r.radius) <= 0.005; }),
                 "no arc of that radius");
    }

    void rowCoordinates_data()
    {
        // The tag shows the axis letter and the value, for example "x 9.375".
        addRowsOf(GlyphRows::coordinates, [](const auto& c) { return u"%1 %2"_s.arg(QChar(c.axis)).arg(c.value); });
    }

    // A stated x or y (band edges, extents of parts, stated lines): the outline has an edge,
    // an extreme or a corner there (±0.002), or a cap is centred there (±0.005).
    void rowCoordinates()
    {
        QFETCH(int, index);
        const GlyphRows::Coordinate& c = GlyphRows::coordinates[index];
        const QList<Contour> contours = contoursOf(builtFor(c.glyph, c.lighter));
        const QList<QPolygonF> outlines = outlineOf(contours);
        // An entry on x asks about x coordinates, which meetsCoordinate calls Qt::Horizontal.
        // bands_data maps the same letter to Qt::Vertical, because there the type gives the
        // direction of the edges.
        const Qt::Orientation axis = c.axis == 'x' ? Qt::Horizontal : Qt::Vertical;
        // The direct case, with the narrow limit: something of the outline lies at the value
        // itself.
        if (meetsCoordinate(contours, outlines, axis, c.value, 0.002))
            return;
        // Otherwise the value may be the centre of a cap, whose outline turns one radius to either
        // side. For a cap centred at 5.417 with radius 0.417 the outline has its extreme at 5. The
        // wider limit takes up the rounding of both numbers.
        for (const double radius : c.capRadii) {
            if (meetsCoordinate(contours, outlines, axis, c.value - radius, 0.005) || meetsCoordinate(contours, outlines, axis, c.value + radius, 0.005))
                return;
        }
        QFAIL("nothing of the outline is there");
    }

    void slantedBars_data()
    {
        // The tag is the same for every row of a glyph and weight but for the index, because an
        // entry states a list of widths and no single value.
        addRowsOf(GlyphRows::barWidths, [](const auto&) { return u"slanted bars"_s; });
    }

    // Every slanted bar is one of the widths its row and the weight's stroke allow, within 0.03
    // (a stated range of widths counts by its ends and middle).
    void slantedBars()
    {
        QFETCH(int, index);
        const GlyphRows::BarWidths& b = GlyphRows::barWidths[index];
        // Edges further apart than 1.6 strokes aren't taken for a bar: 1.6 × 0.833 = 1.333 for the
        // lighter glyphs and 1.6 × 1.25 = 2 for the heavier ones.
        const QList<double> widths = slantedBarWidthsOf(builtFor(b.glyph, b.lighter), b.lighter ? 1.6 * 0.833 : 1.6 * 1.25);
        // A glyph listed in the table has to show at least one slanted bar. Without this check an
        // empty list would pass the loop below unseen.
        QVERIFY(!widths.isEmpty());
        // Here every bar that was measured has to match one of the stated widths, whereas rowRadii
        // is content with one match. A stated width that no bar has isn't noticed.
        for (const double width : widths) {
            QVERIFY2(std::any_of(b.widths.begin(), b.widths.end(), [&](double stated) { return std::abs(width - stated) <= 0.03; }),
                     qPrintable(u"a slanted bar %1 wide"_s.arg(width, 0, 'f', 3)));
        }
    }
};

// Supplies the main function that sets up the application object and runs the slots. The include
// after it brings in the moc output, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_MAIN(TestLibraryGlyphs)
#include "tst_libraryglyphs.moc"
