/*
 * Holds the heavy drawings of seven glyphs as QPainterPath calls and hands them out through
 * drawn(), a table that pairs each name with its function. A builder only appends: it neither
 * clears the path nor sets its fill rule, so both are up to the caller. Solid shapes run clockwise
 * on screen, where y points down, and cut-outs run counter-clockwise, so under the non-zero rule
 * the two windings cancel to 0 and leave a hole. Lines are not stroked but spelled out as closed
 * outlines, with a recurring width of 1.25 units.
 */
#include "DesignSystem/LibraryGlyphsHeavyDrawn.h"

#include <QPainterPath>

namespace DesignSystem::LibraryGlyphsHeavy {

// Three four-pointed stars: a large hollow one on the left and two small solid ones on the right,
// which mirror each other about y = 10 (4.323 + 15.677 = 20).
void autoAwesome(QPainterPath& path)
{
    // Runs from the right tip to the bottom, left and top tips. Each control point lies only 1.075
    // from the centre (7.406, 10) on both axes, which bends the edges inward: 7.406 + 1.075 =
    // 8.481.
    path.moveTo(11.979, 10.0);
    path.quadTo(8.481, 11.075, 7.406, 14.583);
    path.quadTo(6.331, 11.075, 2.833, 10.0);
    path.quadTo(6.331, 8.925, 7.406, 5.417);
    path.quadTo(8.481, 8.925, 11.979, 10.0);
    // The last curve has already returned to the starting point, so closing adds no visible edge.
    // The other contours here end the same way.
    path.closeSubpath();
    // The inside of the star, run top, left, bottom, right, against the outer contour. The
    // windings add up to 1 − 1 = 0; run the other way they would make 2 and fill the star.
    path.moveTo(8.229, 9.167);
    path.lineTo(7.396, 7.375);
    path.lineTo(6.563, 9.167);
    path.lineTo(4.771, 10.0);
    path.lineTo(6.563, 10.833);
    path.lineTo(7.396, 12.625);
    path.lineTo(8.229, 10.833);
    path.lineTo(10.021, 10.0);
    path.lineTo(8.229, 9.167);
    path.closeSubpath();
    // Upper small star, wound like the large one's outer edge and with nothing cut from it.
    path.moveTo(17.708, 4.323);
    path.quadTo(15.867, 4.773, 15.417, 6.604);
    path.quadTo(14.967, 4.773, 13.125, 4.323);
    path.quadTo(14.967, 3.873, 15.417, 2.042);
    path.quadTo(15.867, 3.873, 17.708, 4.323);
    path.closeSubpath();
    // Lower small star. Mirroring alone would turn the direction round, so the points are listed
    // to go right, bottom, left, top again and the contour stays clockwise.
    path.moveTo(17.708, 15.677);
    path.quadTo(15.867, 16.127, 15.417, 17.958);
    path.quadTo(14.967, 16.127, 13.125, 15.677);
    path.quadTo(14.967, 15.227, 15.417, 13.396);
    path.quadTo(15.867, 15.227, 17.708, 15.677);
    path.closeSubpath();
}

// A wand rising to the right, with a hollow shaft and a solid tip, and a small star beyond the
// tip.
void autoFixNormal(QPainterPath& path)
{
    // The wand's outer edge, from its lower end round by the left side to the tip. Each rounded
    // corner is made of four short curves between the long straight sides.
    path.moveTo(4.288, 17.574);
    path.lineTo(2.406, 15.689);
    path.quadTo(2.297, 15.572, 2.242, 15.437);
    path.quadTo(2.188, 15.302, 2.188, 15.158);
    path.quadTo(2.188, 15.014, 2.242, 14.875);
    path.quadTo(2.297, 14.736, 2.406, 14.625);
    path.lineTo(11.252, 5.782);
    path.quadTo(11.37, 5.663, 11.505, 5.612);
    path.quadTo(11.64, 5.562, 11.784, 5.562);
    path.quadTo(11.928, 5.562, 12.068, 5.612);
    path.quadTo(12.209, 5.663, 12.316, 5.78);
    path.lineTo(14.199, 7.665);
    path.quadTo(14.316, 7.774, 14.367, 7.915);
    path.quadTo(14.417, 8.055, 14.417, 8.199);
    path.quadTo(14.417, 8.343, 14.367, 8.478);
    path.quadTo(14.316, 8.613, 14.197, 8.732);
    path.lineTo(5.35, 17.574);
    path.quadTo(5.24, 17.683, 5.101, 17.738);
    path.quadTo(4.962, 17.792, 4.818, 17.792);
    path.quadTo(4.674, 17.792, 4.539, 17.738);
    path.quadTo(4.404, 17.683, 4.288, 17.574);
    path.closeSubpath();
    // Hollows out the shaft only. The opening stops at the edge from (10.792, 10.333) to (9.626,
    // 9.167), so what lies beyond it stays solid as the tip.
    path.moveTo(4.791, 16.333);
    path.lineTo(10.792, 10.333);
    path.lineTo(9.626, 9.167);
    path.lineTo(3.625, 15.167);
    path.lineTo(4.791, 16.333);
    path.closeSubpath();
    // The star is centred near (16.48, 3.5). Its four inner corners lie about 0.6 from the centre
    // on each axis, and two small curves blunt each tip.
    path.moveTo(15.88, 4.1);
    path.lineTo(14.914, 3.648);
    path.quadTo(14.885, 3.637, 14.813, 3.503);
    path.quadTo(14.813, 3.469, 14.914, 3.352);
    path.lineTo(15.88, 2.9);
    path.lineTo(16.332, 1.934);
    path.quadTo(16.343, 1.904, 16.477, 1.833);
    path.quadTo(16.51, 1.833, 16.628, 1.934);
    path.lineTo(17.079, 2.9);
    path.lineTo(18.045, 3.352);
    path.quadTo(18.075, 3.363, 18.146, 3.497);
    path.quadTo(18.146, 3.531, 18.045, 3.648);
    path.lineTo(17.079, 4.1);
    path.lineTo(16.628, 5.066);
    path.quadTo(16.616, 5.096, 16.483, 5.167);
    path.quadTo(16.449, 5.167, 16.332, 5.066);
    path.lineTo(15.88, 4.1);
    path.closeSubpath();
}

// A clipboard left open at the lower right, with a magnifier in the gap. The board's line ends at
// y = 8.622 on the right and x = 8.542 at the bottom, while the lens starts at 10.289 on both
// axes, so the two do not overlap.
void contentPasteSearch(QPainterPath& path)
{
    // Rim and handle share one contour, which starts where the handle's lower side meets the rim
    // and goes round the lens before it runs out along the handle.
    path.moveTo(15.447, 16.319);
    path.quadTo(14.606, 16.891, 13.59, 16.891);
    path.quadTo(12.223, 16.891, 11.256, 15.924);
    // The rim follows a circle of radius 3.301 about (13.59, 13.59), with a joint every 45
    // degrees: 13.59 − 3.301 × 0.707 = 11.256.
    path.quadTo(10.289, 14.957, 10.289, 13.59);
    path.quadTo(10.289, 12.223, 11.256, 11.256);
    path.quadTo(12.223, 10.289, 13.59, 10.289);
    path.quadTo(14.957, 10.289, 15.924, 11.256);
    path.quadTo(16.891, 12.223, 16.891, 13.59);
    path.quadTo(16.891, 14.606, 16.319, 15.447);
    // The handle leaves at 45 degrees, is rounded off by four curves and returns along its other
    // side.
    path.lineTo(18.067, 17.195);
    path.quadTo(18.248, 17.375, 18.248, 17.631);
    path.quadTo(18.248, 17.887, 18.067, 18.067);
    path.quadTo(17.887, 18.248, 17.631, 18.248);
    path.quadTo(17.375, 18.248, 17.195, 18.067);
    path.lineTo(15.447, 16.319);
    path.closeSubpath();
    // The lens opening, of radius 2.051, which leaves a rim of 3.301 − 2.051 = 1.25.
    path.moveTo(13.59, 15.641);
    path.quadTo(14.44, 15.641, 15.04, 15.04);
    path.quadTo(15.641, 14.44, 15.641, 13.59);
    path.quadTo(15.641, 12.74, 15.04, 12.14);
    path.quadTo(14.44, 11.539, 13.59, 11.539);
    path.quadTo(12.74, 11.539, 12.14, 12.14);
    path.quadTo(11.539, 12.74, 11.539, 13.59);
    path.quadTo(11.539, 14.44, 12.14, 15.04);
    path.quadTo(12.74, 15.641, 13.59, 15.641);
    path.closeSubpath();
    // The board is the outline of a line, not a box with a hole. It follows the outer edge from
    // the bottom left over the top to the right side, then comes back along the inner edge, and
    // this is what allows the open corner.
    path.moveTo(4.423, 17.083);
    path.quadTo(3.8, 17.083, 3.358, 16.642);
    path.quadTo(2.917, 16.2, 2.917, 15.577);
    path.lineTo(2.917, 4.423);
    path.quadTo(2.917, 3.8, 3.358, 3.358);
    path.quadTo(3.8, 2.917, 4.423, 2.917);
    path.lineTo(8.095, 2.917);
    // The top edge rises here to y = 1.507 for the clip and is back at 2.917 by x = 11.918.
    path.quadTo(8.268, 2.308, 8.802, 1.907);
    path.quadTo(9.337, 1.507, 10.0, 1.507);
    path.quadTo(10.689, 1.507, 11.217, 1.907);
    path.quadTo(11.745, 2.308, 11.918, 2.917);
    path.lineTo(15.577, 2.917);
    path.quadTo(16.2, 2.917, 16.642, 3.358);
    path.quadTo(17.083, 3.8, 17.083, 4.423);
    path.lineTo(17.083, 7.997);
    // Rounded end of the line on the right, where the contour turns from the outer edge to the
    // inner one.
    path.quadTo(17.083, 8.263, 16.904, 8.442);
    path.quadTo(16.724, 8.622, 16.458, 8.622);
    path.quadTo(16.192, 8.622, 16.013, 8.442);
    path.quadTo(15.833, 8.263, 15.833, 7.997);
    path.lineTo(15.833, 4.423);
    path.quadTo(15.833, 4.327, 15.753, 4.247);
    path.quadTo(15.673, 4.167, 15.577, 4.167);
    path.lineTo(13.75, 4.167);
    // On the way back the inner edge drops to y = 6.346 between x = 13.75 and x = 6.25, so the
    // clip remains solid below the top edge.
    path.lineTo(13.75, 5.593);
    path.quadTo(13.75, 5.915, 13.534, 6.131);
    path.quadTo(13.319, 6.346, 12.997, 6.346);
    path.lineTo(7.003, 6.346);
    path.quadTo(6.681, 6.346, 6.466, 6.131);
    path.quadTo(6.25, 5.915, 6.25, 5.593);
    path.lineTo(6.25, 4.167);
    path.lineTo(4.423, 4.167);
    path.quadTo(4.327, 4.167, 4.247, 4.247);
    path.quadTo(4.167, 4.327, 4.167, 4.423);
    path.lineTo(4.167, 15.577);
    path.quadTo(4.167, 15.673, 4.247, 15.753);
    path.quadTo(4.327, 15.833, 4.423, 15.833);
    path.lineTo(7.917, 15.833);
    // The other rounded end, at the bottom, where the inner edge leads back to the outer one.
    path.quadTo(8.183, 15.833, 8.362, 16.013);
    path.quadTo(8.542, 16.192, 8.542, 16.458);
    path.quadTo(8.542, 16.724, 8.362, 16.904);
    path.quadTo(8.183, 17.083, 7.917, 17.083);
    path.lineTo(4.423, 17.083);
    path.closeSubpath();
    // Eyelet in the clip: a hole of radius 0.753 about (10, 3.51), with 2.756 − 1.507 = 1.249 of
    // solid clip above it.
    path.moveTo(10.538, 4.047);
    path.quadTo(10.753, 3.832, 10.753, 3.51);
    path.quadTo(10.753, 3.188, 10.538, 2.972);
    path.quadTo(10.322, 2.756, 10.0, 2.756);
    path.quadTo(9.678, 2.756, 9.462, 2.972);
    path.quadTo(9.247, 3.188, 9.247, 3.51);
    path.quadTo(9.247, 3.832, 9.462, 4.047);
    path.quadTo(9.678, 4.263, 10.0, 4.263);
    path.quadTo(10.322, 4.263, 10.538, 4.047);
    path.closeSubpath();
}

// A framed checkerboard with cells of 1.667 units, made by adding windings instead of tracing each
// cell. The frame contour adds 1 everywhere, the large reversed contour takes 1 away, and five
// squares inside that opening add 1 again, so the middle square totals 1 − 1 + 1 = 1 and is
// filled.
void gradient(QPainterPath& path)
{
    // First of the five squares: three in the row from y = 9.167 to 10.833 and two in the row
    // below, one cell to the side. They meet only at their corners.
    path.moveTo(9.167, 10.833);
    path.lineTo(9.167, 9.167);
    path.lineTo(10.833, 9.167);
    path.lineTo(10.833, 10.833);
    path.lineTo(9.167, 10.833);
    path.closeSubpath();
    path.moveTo(7.5, 12.5);
    path.lineTo(7.5, 10.833);
    path.lineTo(9.167, 10.833);
    path.lineTo(9.167, 12.5);
    path.lineTo(7.5, 12.5);
    path.closeSubpath();
    path.moveTo(10.833, 12.5);
    path.lineTo(10.833, 10.833);
    path.lineTo(12.5, 10.833);
    path.lineTo(12.5, 12.5);
    path.lineTo(10.833, 12.5);
    path.closeSubpath();
    path.moveTo(12.5, 10.833);
    path.lineTo(12.5, 9.167);
    path.lineTo(14.167, 9.167);
    path.lineTo(14.167, 10.833);
    path.lineTo(12.5, 10.833);
    path.closeSubpath();
    path.moveTo(5.833, 10.833);
    path.lineTo(5.833, 9.167);
    path.lineTo(7.5, 9.167);
    path.lineTo(7.5, 10.833);
    path.lineTo(5.833, 10.833);
    path.closeSubpath();
    // Outer edge of the frame; by itself it would fill the whole rounded square.
    path.moveTo(4.423, 17.083);
    path.quadTo(3.8, 17.083, 3.358, 16.642);
    path.quadTo(2.917, 16.2, 2.917, 15.577);
    path.lineTo(2.917, 4.423);
    path.quadTo(2.917, 3.8, 3.358, 3.358);
    path.quadTo(3.8, 2.917, 4.423, 2.917);
    path.lineTo(15.577, 2.917);
    path.quadTo(16.2, 2.917, 16.642, 3.358);
    path.quadTo(17.083, 3.8, 17.083, 4.423);
    path.lineTo(17.083, 15.577);
    path.quadTo(17.083, 16.2, 16.642, 16.642);
    path.quadTo(16.2, 17.083, 15.577, 17.083);
    path.lineTo(4.423, 17.083);
    path.closeSubpath();
    // A gap in the bottom row. This one, the next and the glyph's last contour are separate
    // cut-outs, because filled cells part them from the large opening and they meet it only at
    // corners.
    path.moveTo(5.833, 15.833);
    path.lineTo(7.5, 15.833);
    path.lineTo(7.5, 14.167);
    path.lineTo(5.833, 14.167);
    path.lineTo(5.833, 15.833);
    path.closeSubpath();
    path.moveTo(9.167, 15.833);
    path.lineTo(10.833, 15.833);
    path.lineTo(10.833, 14.167);
    path.lineTo(9.167, 14.167);
    path.lineTo(9.167, 15.833);
    path.closeSubpath();
    // The large opening, wound against the frame. Its lower edge steps between y = 14.167 and y =
    // 12.5, which keeps the cells starting at x = 5.833, 9.167 and 12.5 in that row filled.
    path.moveTo(4.167, 14.167);
    path.lineTo(5.833, 14.167);
    path.lineTo(5.833, 12.5);
    path.lineTo(7.5, 12.5);
    path.lineTo(7.5, 14.167);
    path.lineTo(9.167, 14.167);
    path.lineTo(9.167, 12.5);
    path.lineTo(10.833, 12.5);
    path.lineTo(10.833, 14.167);
    path.lineTo(12.5, 14.167);
    path.lineTo(12.5, 12.5);
    path.lineTo(14.167, 12.5);
    path.lineTo(14.167, 14.167);
    path.lineTo(15.833, 14.167);
    path.lineTo(15.833, 12.5);
    // Steps inward to leave the cell against the right side filled between y = 10.833 and 12.5;
    // the left side gets the same step near the contour's end.
    path.lineTo(14.167, 12.5);
    path.lineTo(14.167, 10.833);
    path.lineTo(15.833, 10.833);
    path.lineTo(15.833, 9.167);
    path.lineTo(15.833, 4.423);
    path.quadTo(15.833, 4.327, 15.753, 4.247);
    path.quadTo(15.673, 4.167, 15.577, 4.167);
    path.lineTo(4.423, 4.167);
    path.quadTo(4.327, 4.167, 4.247, 4.247);
    path.quadTo(4.167, 4.327, 4.167, 4.423);
    path.lineTo(4.167, 10.833);
    path.lineTo(5.833, 10.833);
    path.lineTo(5.833, 12.5);
    path.lineTo(4.167, 12.5);
    path.lineTo(4.167, 14.167);
    path.closeSubpath();
    path.moveTo(12.5, 14.167);
    path.lineTo(12.5, 15.833);
    path.lineTo(14.167, 15.833);
    path.lineTo(14.167, 14.167);
    path.lineTo(12.5, 14.167);
    path.closeSubpath();
}

// A pushpin, symmetric about x = 10 (12.917 + 7.083 = 20): a rounded cap, a hollow body that
// flares at the foot, and a needle.
void keep(QPainterPath& path)
{
    // Goes down the body's right side, round the foot and needle, up the left side and across the
    // cap in one contour, so no seams appear between the parts.
    path.moveTo(12.917, 4.167);
    path.lineTo(12.917, 10.176);
    path.lineTo(14.221, 11.481);
    path.quadTo(14.314, 11.574, 14.36, 11.69);
    path.quadTo(14.407, 11.806, 14.407, 11.93);
    path.lineTo(14.407, 12.286);
    path.quadTo(14.407, 12.55, 14.225, 12.733);
    path.quadTo(14.043, 12.917, 13.774, 12.917);
    path.lineTo(10.625, 12.917);
    // The needle, from 9.375 to 10.625 and thus 1.25 wide, with a rounded point at y = 17.998.
    path.lineTo(10.625, 17.373);
    path.quadTo(10.625, 17.639, 10.445, 17.818);
    path.quadTo(10.265, 17.998, 10.0, 17.998);
    path.quadTo(9.734, 17.998, 9.555, 17.818);
    path.quadTo(9.375, 17.639, 9.375, 17.373);
    path.lineTo(9.375, 12.917);
    path.lineTo(6.226, 12.917);
    path.quadTo(5.957, 12.917, 5.775, 12.733);
    path.quadTo(5.593, 12.55, 5.593, 12.286);
    path.lineTo(5.593, 11.93);
    path.quadTo(5.593, 11.806, 5.64, 11.69);
    path.quadTo(5.686, 11.574, 5.779, 11.481);
    path.lineTo(7.083, 10.176);
    path.lineTo(7.083, 4.167);
    path.lineTo(6.875, 4.167);
    // The cap's left end, which reaches x = 6.25, past the body's side at 7.083.
    path.quadTo(6.609, 4.167, 6.43, 3.987);
    path.quadTo(6.25, 3.807, 6.25, 3.541);
    path.quadTo(6.25, 3.276, 6.43, 3.096);
    path.quadTo(6.609, 2.917, 6.875, 2.917);
    path.lineTo(13.125, 2.917);
    path.quadTo(13.391, 2.917, 13.57, 3.096);
    path.quadTo(13.75, 3.276, 13.75, 3.542);
    path.quadTo(13.75, 3.808, 13.57, 3.987);
    path.quadTo(13.391, 4.167, 13.125, 4.167);
    path.lineTo(12.917, 4.167);
    path.closeSubpath();
    // The body's inside, parallel to the outer edge: the wall is 12.917 − 11.667 = 1.25, at the
    // sides as at the foot.
    path.moveTo(7.375, 11.667);
    path.lineTo(12.625, 11.667);
    path.lineTo(11.667, 10.708);
    path.lineTo(11.667, 4.167);
    path.lineTo(8.333, 4.167);
    path.lineTo(8.333, 10.708);
    path.lineTo(7.375, 11.667);
    path.closeSubpath();
}

// An upright bar in the opening of a ring. The two do not overlap and both run clockwise, so no
// cut-out is involved.
void powerSettingsNew(QPainterPath& path)
{
    path.moveTo(10.625, 3.478);
    path.lineTo(10.625, 10.208);
    path.quadTo(10.625, 10.467, 10.442, 10.65);
    path.quadTo(10.259, 10.833, 10.0, 10.833);
    path.quadTo(9.741, 10.833, 9.558, 10.65);
    path.quadTo(9.375, 10.467, 9.375, 10.208);
    path.lineTo(9.375, 3.478);
    path.quadTo(9.375, 3.219, 9.558, 3.036);
    path.quadTo(9.741, 2.853, 10.0, 2.853);
    path.quadTo(10.259, 2.853, 10.442, 3.036);
    path.quadTo(10.625, 3.219, 10.625, 3.478);
    path.closeSubpath();
    // The ring is one outline: round the outer arc from upper right to upper left, over a rounded
    // end, and back along the inner arc to the other end.
    path.moveTo(15.052, 5.035);
    path.quadTo(17.083, 7.102, 17.083, 10.0);
    // The outer arc has a radius of 7.083 about (10, 10). A control point sits where the tangents
    // of its 45-degree piece meet: 10 + 7.083 × 0.4142 = 12.934.
    path.quadTo(17.083, 12.934, 15.008, 15.008);
    path.quadTo(12.934, 17.083, 10.0, 17.083);
    path.quadTo(7.066, 17.083, 4.992, 15.008);
    path.quadTo(2.917, 12.934, 2.917, 10.0);
    path.quadTo(2.917, 7.111, 4.938, 5.046);
    path.quadTo(5.122, 4.858, 5.385, 4.858);
    path.quadTo(5.644, 4.858, 5.827, 5.041);
    path.quadTo(6.01, 5.224, 6.01, 5.483);
    path.quadTo(6.01, 5.738, 5.831, 5.92);
    path.quadTo(4.167, 7.62, 4.167, 10.0);
    path.quadTo(4.167, 12.416, 5.875, 14.125);
    path.quadTo(7.584, 15.833, 10.0, 15.833);
    path.quadTo(12.416, 15.833, 14.125, 14.125);
    path.quadTo(15.833, 12.416, 15.833, 10.0);
    path.quadTo(15.833, 7.613, 14.16, 5.911);
    path.quadTo(13.981, 5.729, 13.981, 5.473);
    path.quadTo(13.981, 5.214, 14.164, 5.031);
    path.quadTo(14.347, 4.848, 14.606, 4.848);
    path.quadTo(14.868, 4.848, 15.052, 5.035);
    path.closeSubpath();
}

// A table in front of a second sheet, of which just the top and left edges show as an L.
void tableView(QPainterPath& path)
{
    // The table's outer edge. Seven reversed cells are cut from it, and what remains between them
    // forms the frame and the grid lines.
    path.moveTo(7.756, 6.25);
    path.lineTo(15.577, 6.25);
    path.quadTo(16.201, 6.25, 16.642, 6.691);
    path.quadTo(17.083, 7.132, 17.083, 7.756);
    path.lineTo(17.083, 15.577);
    path.quadTo(17.083, 16.201, 16.642, 16.642);
    path.quadTo(16.201, 17.083, 15.577, 17.083);
    path.lineTo(7.756, 17.083);
    path.quadTo(7.132, 17.083, 6.691, 16.642);
    path.quadTo(6.25, 16.201, 6.25, 15.577);
    path.lineTo(6.25, 7.756);
    path.quadTo(6.25, 7.132, 6.691, 6.691);
    path.quadTo(7.132, 6.25, 7.756, 6.25);
    path.closeSubpath();
    // The header cell spans the full inner width; the next row begins at 9.439 + 1.25 = 10.689,
    // which leaves the grid line between them.
    path.moveTo(8.269, 7.5);
    path.quadTo(7.95, 7.5, 7.725, 7.725);
    path.quadTo(7.5, 7.95, 7.5, 8.269);
    path.lineTo(7.5, 8.67);
    path.quadTo(7.5, 8.989, 7.725, 9.214);
    path.quadTo(7.95, 9.439, 8.269, 9.439);
    path.lineTo(15.064, 9.439);
    path.quadTo(15.383, 9.439, 15.608, 9.214);
    path.quadTo(15.833, 8.989, 15.833, 8.67);
    path.lineTo(15.833, 8.269);
    path.quadTo(15.833, 7.95, 15.608, 7.725);
    path.quadTo(15.383, 7.5, 15.064, 7.5);
    path.lineTo(8.269, 7.5);
    path.closeSubpath();
    // First of three cells in a row. Only a corner that faces the table's own corner is rounded;
    // the others are square so the grid lines cross cleanly.
    path.moveTo(8.253, 10.689);
    path.quadTo(7.941, 10.689, 7.721, 10.91);
    path.quadTo(7.5, 11.13, 7.5, 11.442);
    path.lineTo(7.5, 12.644);
    path.lineTo(9.439, 12.644);
    path.lineTo(9.439, 10.689);
    path.lineTo(8.253, 10.689);
    path.closeSubpath();
    path.moveTo(10.689, 10.689);
    path.lineTo(10.689, 12.644);
    path.lineTo(12.644, 12.644);
    path.lineTo(12.644, 10.689);
    path.lineTo(10.689, 10.689);
    path.closeSubpath();
    path.moveTo(13.894, 10.689);
    path.lineTo(13.894, 12.644);
    path.lineTo(15.833, 12.644);
    path.lineTo(15.833, 11.442);
    path.quadTo(15.833, 11.13, 15.612, 10.91);
    path.quadTo(15.392, 10.689, 15.08, 10.689);
    path.lineTo(13.894, 10.689);
    path.closeSubpath();
    // The last row mirrors the rounding to the bottom corners and starts at 12.644 + 1.25 =
    // 13.894.
    path.moveTo(7.5, 13.894);
    path.lineTo(7.5, 15.08);
    path.quadTo(7.5, 15.392, 7.721, 15.612);
    path.quadTo(7.941, 15.833, 8.253, 15.833);
    path.lineTo(9.439, 15.833);
    path.lineTo(9.439, 13.894);
    path.lineTo(7.5, 13.894);
    path.closeSubpath();
    path.moveTo(10.689, 13.894);
    path.lineTo(10.689, 15.833);
    path.lineTo(12.644, 15.833);
    path.lineTo(12.644, 13.894);
    path.lineTo(10.689, 13.894);
    path.closeSubpath();
    path.moveTo(13.894, 13.894);
    path.lineTo(13.894, 15.833);
    path.lineTo(15.08, 15.833);
    path.quadTo(15.392, 15.833, 15.612, 15.612);
    path.quadTo(15.833, 15.392, 15.833, 15.08);
    path.lineTo(15.833, 13.894);
    path.lineTo(13.894, 13.894);
    path.closeSubpath();
    // The sheet behind: along the outer edges and back along the inner ones, with rounded ends. It
    // stays 6.25 − 4.167 = 2.083 clear of the table.
    path.moveTo(4.423, 2.917);
    path.lineTo(13.125, 2.917);
    path.quadTo(13.384, 2.917, 13.567, 3.1);
    path.quadTo(13.75, 3.283, 13.75, 3.542);
    path.quadTo(13.75, 3.801, 13.567, 3.984);
    path.quadTo(13.384, 4.167, 13.125, 4.167);
    path.lineTo(4.423, 4.167);
    path.quadTo(4.317, 4.167, 4.242, 4.242);
    path.quadTo(4.167, 4.317, 4.167, 4.423);
    path.lineTo(4.167, 13.125);
    path.quadTo(4.167, 13.384, 3.984, 13.567);
    path.quadTo(3.801, 13.75, 3.542, 13.75);
    path.quadTo(3.283, 13.75, 3.1, 13.567);
    path.quadTo(2.917, 13.384, 2.917, 13.125);
    path.lineTo(2.917, 4.423);
    path.quadTo(2.917, 3.799, 3.358, 3.358);
    path.quadTo(3.799, 2.917, 4.423, 2.917);
    path.closeSubpath();
}

std::span<const LibraryGlyphBuilder> drawn()
{
    // Static, because the returned span only points at the array; a plain local would be gone once
    // the function returns. A new entry has to keep the name order, so "home" would go between
    // "gradient" and "keep".
    static constexpr LibraryGlyphBuilder builders[] = {
        {u"auto_awesome", &autoAwesome},
        {u"auto_fix_normal", &autoFixNormal},
        {u"content_paste_search", &contentPasteSearch},
        {u"gradient", &gradient},
        {u"keep", &keep},
        {u"power_settings_new", &powerSettingsNew},
        {u"table_view", &tableView},
    };
    return builders;
}

} // namespace DesignSystem::LibraryGlyphsHeavy
