/*
 * Builds the light counterparts of the heavy hand-drawn glyphs, under the same seven names, and
 * lists them in drawn(). The functions share their names with the heavy ones and are kept apart by
 * the namespace alone. Each appends closed contours to the caller's path and leaves what is
 * already there, and the path's fill rule, untouched. Direction carries meaning: clockwise on
 * screen fills, counter-clockwise inside a filled shape cuts a hole. The recurring line is about
 * 0.833 units wide, and several inner edges match the heavy drawings, so the weight is lost from
 * the outside.
 */
#include "DesignSystem/LibraryGlyphsLightDrawn.h"

#include <QPainterPath>

namespace DesignSystem::LibraryGlyphsLight {

// One hollow star and two solid ones. The small stars sit on x = 15 at y = 4.49 and y = 15.51,
// equally far from the middle of the box.
void autoAwesome(QPainterPath& path)
{
    // Clockwise from the right tip. The control points are 0.97 from the centre (7.313, 10) on
    // both axes, far inside the straight line between two tips, hence the concave edges.
    path.moveTo(10.98, 10.0);
    path.quadTo(8.283, 10.97, 7.313, 13.667);
    path.quadTo(6.343, 10.97, 3.646, 10.0);
    path.quadTo(6.343, 9.03, 7.313, 6.333);
    path.quadTo(8.283, 9.03, 10.98, 10.0);
    path.closeSubpath();
    // The opening, counter-clockwise. It spans y = 7.375 to 12.625, as in the heavy star, while
    // the outer tips move in: the top wall is 7.375 − 6.333 = 1.042 thick.
    path.moveTo(8.146, 9.167);
    path.lineTo(7.313, 7.375);
    path.lineTo(6.479, 9.167);
    path.lineTo(4.688, 10.0);
    path.lineTo(6.479, 10.833);
    path.lineTo(7.313, 12.625);
    path.lineTo(8.146, 10.833);
    path.lineTo(9.938, 10.0);
    path.lineTo(8.146, 9.167);
    path.closeSubpath();
    // Upper solid star; with a control offset of only 0.38 its edges pass close to the centre and
    // the points look thin.
    path.moveTo(16.812, 4.49);
    path.quadTo(15.38, 4.87, 15.0, 6.313);
    path.quadTo(14.62, 4.87, 13.188, 4.49);
    path.quadTo(14.62, 4.11, 15.0, 2.667);
    path.quadTo(15.38, 4.11, 16.812, 4.49);
    path.closeSubpath();
    // Lower solid star, its tips at 20 minus the upper one's y values (20 − 2.667 = 17.333),
    // listed in an order that keeps it clockwise.
    path.moveTo(16.812, 15.51);
    path.quadTo(15.38, 15.89, 15.0, 17.333);
    path.quadTo(14.62, 15.89, 13.188, 15.51);
    path.quadTo(14.62, 15.13, 15.0, 13.687);
    path.quadTo(15.38, 15.13, 16.812, 15.51);
    path.closeSubpath();
}

// A wand with a hollow shaft and solid tip, and a star to the upper right of it.
void autoFixNormal(QPainterPath& path)
{
    // Outer edge, starting at the foot of the wand and going clockwise. Four short curves round
    // each corner, and the last of them ends on the starting point.
    path.moveTo(4.311, 17.064);
    path.lineTo(2.874, 15.627);
    path.quadTo(2.781, 15.518, 2.735, 15.404);
    path.quadTo(2.688, 15.291, 2.688, 15.169);
    path.quadTo(2.688, 15.048, 2.735, 14.926);
    path.quadTo(2.781, 14.804, 2.874, 14.707);
    path.lineTo(11.299, 6.312);
    path.quadTo(11.412, 6.199, 11.526, 6.16);
    path.quadTo(11.64, 6.122, 11.761, 6.122);
    path.quadTo(11.882, 6.122, 12.006, 6.16);
    path.quadTo(12.13, 6.199, 12.223, 6.308);
    path.lineTo(13.66, 7.745);
    path.quadTo(13.769, 7.838, 13.808, 7.962);
    path.quadTo(13.846, 8.086, 13.846, 8.207);
    path.quadTo(13.846, 8.328, 13.808, 8.442);
    path.quadTo(13.769, 8.555, 13.656, 8.668);
    path.lineTo(5.231, 17.064);
    path.quadTo(5.133, 17.157, 5.012, 17.203);
    path.quadTo(4.89, 17.25, 4.768, 17.25);
    path.quadTo(4.647, 17.25, 4.534, 17.203);
    path.quadTo(4.42, 17.157, 4.311, 17.064);
    path.closeSubpath();
    // The shaft's opening is cut counter-clockwise and ends at the edge from (10.769, 10.333) to
    // (9.603, 9.167); the tip beyond has no cut-out and so reads as solid.
    path.moveTo(4.769, 16.333);
    path.lineTo(10.769, 10.333);
    path.lineTo(9.603, 9.167);
    path.lineTo(3.603, 15.167);
    path.lineTo(4.769, 16.333);
    path.closeSubpath();
    // Star about (16.281, 3.656), wound clockwise. The inner corners are some 0.516 from its
    // centre on each axis and the blunted tips reach about 1.427.
    path.moveTo(15.765, 4.172);
    path.lineTo(14.948, 3.789);
    path.quadTo(14.925, 3.785, 14.854, 3.662);
    path.quadTo(14.854, 3.631, 14.948, 3.523);
    path.lineTo(15.765, 3.141);
    path.lineTo(16.148, 2.323);
    path.quadTo(16.151, 2.301, 16.275, 2.229);
    path.quadTo(16.305, 2.229, 16.414, 2.323);
    path.lineTo(16.796, 3.141);
    path.lineTo(17.614, 3.523);
    path.quadTo(17.636, 3.527, 17.708, 3.65);
    path.quadTo(17.708, 3.681, 17.614, 3.789);
    path.lineTo(16.796, 4.172);
    path.lineTo(16.414, 4.989);
    path.quadTo(16.41, 5.012, 16.287, 5.083);
    path.quadTo(16.256, 5.083, 16.148, 4.989);
    path.lineTo(15.765, 4.172);
    path.closeSubpath();
}

// A clipboard with its lower right corner missing and a magnifier there. With the line's ends at y
// = 8.91 and x = 8.75 and the lens starting at 10.577, the shapes stay apart.
void contentPasteSearch(QPainterPath& path)
{
    // Starts at the lower joint of rim and handle, circles the lens clockwise and then takes in
    // the handle, so the two form one solid piece.
    path.moveTo(15.128, 15.722);
    path.quadTo(14.372, 16.283, 13.43, 16.283);
    path.quadTo(12.248, 16.283, 11.413, 15.447);
    // The rim keeps to a circle of radius 2.853 about (13.43, 13.43); its diagonal joints fall at
    // 13.43 ± 2.853 × 0.707, that is 11.413 and 15.447.
    path.quadTo(10.577, 14.612, 10.577, 13.43);
    path.quadTo(10.577, 12.248, 11.413, 11.413);
    path.quadTo(12.248, 10.577, 13.43, 10.577);
    path.quadTo(14.612, 10.577, 15.447, 11.413);
    path.quadTo(16.283, 12.248, 16.283, 13.43);
    path.quadTo(16.283, 14.372, 15.722, 15.128);
    // The handle's upper side. It starts 0.594 from the lower joint on each axis, which makes the
    // handle about 0.594 × 1.414 = 0.84 wide.
    path.lineTo(17.56, 16.966);
    path.quadTo(17.683, 17.089, 17.683, 17.263);
    path.quadTo(17.683, 17.437, 17.56, 17.56);
    path.quadTo(17.437, 17.683, 17.263, 17.683);
    path.quadTo(17.089, 17.683, 16.966, 17.56);
    path.lineTo(15.128, 15.722);
    path.closeSubpath();
    // The lens opening, counter-clockwise with radius 2.02, so the rim is 2.853 − 2.02 = 0.833
    // wide.
    path.moveTo(13.43, 15.45);
    path.quadTo(14.267, 15.45, 14.858, 14.858);
    path.quadTo(15.45, 14.267, 15.45, 13.43);
    path.quadTo(15.45, 12.593, 14.858, 12.002);
    path.quadTo(14.267, 11.41, 13.43, 11.41);
    path.quadTo(12.593, 11.41, 12.002, 12.002);
    path.quadTo(11.41, 12.593, 11.41, 13.43);
    path.quadTo(11.41, 14.267, 12.002, 14.858);
    path.quadTo(12.593, 15.45, 13.43, 15.45);
    path.closeSubpath();
    // The board's line as one closed outline: out along the outer edge, back along the inner edge.
    // A filled box with a hole could not leave the corner open.
    path.moveTo(4.679, 16.667);
    path.quadTo(4.12, 16.667, 3.727, 16.273);
    path.quadTo(3.333, 15.88, 3.333, 15.321);
    path.lineTo(3.333, 4.679);
    path.quadTo(3.333, 4.12, 3.727, 3.727);
    path.quadTo(4.12, 3.333, 4.679, 3.333);
    path.lineTo(8.543, 3.333);
    // The outer edge climbs over the clip, up to y = 2.179 at x = 10.
    path.quadTo(8.66, 2.845, 9.062, 2.512);
    path.quadTo(9.465, 2.179, 10.0, 2.179);
    path.quadTo(10.545, 2.179, 10.945, 2.512);
    path.quadTo(11.345, 2.845, 11.462, 3.333);
    path.lineTo(15.321, 3.333);
    path.quadTo(15.88, 3.333, 16.273, 3.727);
    path.quadTo(16.667, 4.12, 16.667, 4.679);
    path.lineTo(16.667, 8.494);
    // Turning point on the right: four curves make the rounded end and lead over to the inner
    // edge.
    path.quadTo(16.667, 8.671, 16.547, 8.791);
    path.quadTo(16.428, 8.91, 16.25, 8.91);
    path.quadTo(16.072, 8.91, 15.953, 8.791);
    path.quadTo(15.833, 8.671, 15.833, 8.494);
    path.lineTo(15.833, 4.679);
    path.quadTo(15.833, 4.487, 15.673, 4.327);
    path.quadTo(15.513, 4.167, 15.321, 4.167);
    path.lineTo(13.333, 4.167);
    // The inner edge dips to y = 6.026 between x = 13.333 and x = 6.667. The area above the dip
    // belongs to the line and forms the solid clip.
    path.lineTo(13.333, 5.353);
    path.quadTo(13.333, 5.643, 13.142, 5.834);
    path.quadTo(12.95, 6.026, 12.66, 6.026);
    path.lineTo(7.34, 6.026);
    path.quadTo(7.05, 6.026, 6.858, 5.834);
    path.quadTo(6.667, 5.643, 6.667, 5.353);
    path.lineTo(6.667, 4.167);
    path.lineTo(4.679, 4.167);
    path.quadTo(4.487, 4.167, 4.327, 4.327);
    path.quadTo(4.167, 4.487, 4.167, 4.679);
    path.lineTo(4.167, 15.321);
    path.quadTo(4.167, 15.513, 4.327, 15.673);
    path.quadTo(4.487, 15.833, 4.679, 15.833);
    path.lineTo(8.333, 15.833);
    // Turning point at the bottom, from the inner edge back to the outer one.
    path.quadTo(8.511, 15.833, 8.631, 15.953);
    path.quadTo(8.75, 16.072, 8.75, 16.25);
    path.quadTo(8.75, 16.428, 8.631, 16.547);
    path.quadTo(8.511, 16.667, 8.333, 16.667);
    path.lineTo(4.679, 16.667);
    path.closeSubpath();
    // The clip's eyelet, a counter-clockwise circle of radius 0.673 about (10, 3.686); the clip
    // above it is 3.013 − 2.179 = 0.834 thick.
    path.moveTo(10.0, 4.359);
    path.quadTo(10.29, 4.359, 10.482, 4.167);
    path.quadTo(10.673, 3.976, 10.673, 3.686);
    path.quadTo(10.673, 3.396, 10.482, 3.204);
    path.quadTo(10.29, 3.013, 10.0, 3.013);
    path.quadTo(9.71, 3.013, 9.518, 3.204);
    path.quadTo(9.327, 3.396, 9.327, 3.686);
    path.quadTo(9.327, 3.976, 9.518, 4.167);
    path.quadTo(9.71, 4.359, 10.0, 4.359);
    path.closeSubpath();
}

// A checkerboard in a frame, composed by winding counts. The cells have the same coordinates as in
// the heavy glyph; only the frame's outer edge and its rounded corners differ, so a change to the
// cells belongs in both.
void gradient(QPainterPath& path)
{
    // The five squares that refill cells within the large opening. Without them those places would
    // total 1 − 1 = 0 and stay empty.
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
    // The frame's outer edge, from 3.333 to 16.667. It lies 0.834 outside the openings, where the
    // heavy one lies 1.25 outside.
    path.moveTo(4.679, 16.667);
    path.quadTo(4.12, 16.667, 3.727, 16.273);
    path.quadTo(3.333, 15.88, 3.333, 15.321);
    path.lineTo(3.333, 4.679);
    path.quadTo(3.333, 4.12, 3.727, 3.727);
    path.quadTo(4.12, 3.333, 4.679, 3.333);
    path.lineTo(15.321, 3.333);
    path.quadTo(15.88, 3.333, 16.273, 3.727);
    path.quadTo(16.667, 4.12, 16.667, 4.679);
    path.lineTo(16.667, 15.321);
    path.quadTo(16.667, 15.88, 16.273, 16.273);
    path.quadTo(15.88, 16.667, 15.321, 16.667);
    path.lineTo(4.679, 16.667);
    path.closeSubpath();
    // Empty cell in the bottom row, run counter-clockwise to cancel the frame's winding; two more
    // follow, at x = 9.167 and x = 12.5.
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
    // The large opening. It zigzags by one cell of 1.667 along its lower edge, so each step up
    // leaves a filled cell below it and the pattern continues into the next row.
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
    // Goes round the filled cell at the right side, x = 14.167 to 15.833, leaving it joined to the
    // frame.
    path.lineTo(14.167, 12.5);
    path.lineTo(14.167, 10.833);
    path.lineTo(15.833, 10.833);
    path.lineTo(15.833, 9.167);
    path.lineTo(15.833, 4.679);
    // Upper corners of the opening, with a radius of 4.679 − 4.167 = 0.512 against 1.346 on the
    // outer edge.
    path.quadTo(15.833, 4.487, 15.673, 4.327);
    path.quadTo(15.513, 4.167, 15.321, 4.167);
    path.lineTo(4.679, 4.167);
    path.quadTo(4.487, 4.167, 4.327, 4.327);
    path.quadTo(4.167, 4.487, 4.167, 4.679);
    path.lineTo(4.167, 10.833);
    // The same detour on the left keeps the cell from x = 4.167 to 5.833 filled.
    path.lineTo(5.833, 10.833);
    path.lineTo(5.833, 12.5);
    path.lineTo(4.167, 12.5);
    path.lineTo(4.167, 14.167);
    path.closeSubpath();
    // Last of the bottom row's empty cells.
    path.moveTo(12.5, 14.167);
    path.lineTo(12.5, 15.833);
    path.lineTo(14.167, 15.833);
    path.lineTo(14.167, 14.167);
    path.lineTo(12.5, 14.167);
    path.closeSubpath();
}

// A pushpin, symmetric about x = 10, with cap, body, foot and needle in one outer contour and the
// body's inside as a second.
void keep(QPainterPath& path)
{
    path.moveTo(12.5, 4.167);
    path.lineTo(12.5, 10.353);
    // The foot flares at 45 degrees: 13.692 − 12.5 and 11.545 − 10.353 are both 1.192.
    path.lineTo(13.692, 11.545);
    path.quadTo(13.753, 11.606, 13.784, 11.682);
    path.quadTo(13.814, 11.758, 13.814, 11.839);
    path.lineTo(13.814, 12.073);
    path.quadTo(13.814, 12.245, 13.69, 12.373);
    path.quadTo(13.565, 12.5, 13.381, 12.5);
    path.lineTo(10.417, 12.5);
    // The needle is 10.417 − 9.583 = 0.834 wide and ends rounded at y = 16.997, one unit above the
    // heavy one's point.
    path.lineTo(10.417, 16.58);
    path.quadTo(10.417, 16.757, 10.297, 16.877);
    path.quadTo(10.177, 16.997, 9.999, 16.997);
    path.quadTo(9.822, 16.997, 9.703, 16.877);
    path.quadTo(9.583, 16.757, 9.583, 16.58);
    path.lineTo(9.583, 12.5);
    path.lineTo(6.619, 12.5);
    path.quadTo(6.435, 12.5, 6.31, 12.373);
    path.quadTo(6.186, 12.245, 6.186, 12.073);
    path.lineTo(6.186, 11.839);
    path.quadTo(6.186, 11.758, 6.216, 11.682);
    path.quadTo(6.247, 11.606, 6.308, 11.545);
    path.lineTo(7.5, 10.353);
    path.lineTo(7.5, 4.167);
    path.lineTo(7.083, 4.167);
    // Left end of the cap, rounded, from the underside at y = 4.167 to the top at 3.333.
    path.quadTo(6.906, 4.167, 6.786, 4.047);
    path.quadTo(6.667, 3.927, 6.667, 3.749);
    path.quadTo(6.667, 3.572, 6.786, 3.453);
    path.quadTo(6.906, 3.333, 7.083, 3.333);
    path.lineTo(12.917, 3.333);
    path.quadTo(13.094, 3.333, 13.214, 3.453);
    path.quadTo(13.333, 3.573, 13.333, 3.751);
    path.quadTo(13.333, 3.928, 13.214, 4.047);
    path.quadTo(13.094, 4.167, 12.917, 4.167);
    path.lineTo(12.5, 4.167);
    path.closeSubpath();
    // Counter-clockwise opening with exactly the heavy glyph's points. The wall is thinner because
    // the outer edge moves in: 12.5 − 11.667 = 0.833.
    path.moveTo(7.375, 11.667);
    path.lineTo(12.625, 11.667);
    path.lineTo(11.667, 10.708);
    path.lineTo(11.667, 4.167);
    path.lineTo(8.333, 4.167);
    path.lineTo(8.333, 10.708);
    path.lineTo(7.375, 11.667);
    path.closeSubpath();
}

// A bar and an open ring. The ring's ends stop on either side of the bar, leaving the bar free on
// both sides.
void powerSettingsNew(QPainterPath& path)
{
    // The bar, clockwise from its upper right; it runs from y = 3.205 to 10.833 and is rounded at
    // both ends.
    path.moveTo(10.416, 3.622);
    path.lineTo(10.416, 10.417);
    path.quadTo(10.416, 10.589, 10.295, 10.711);
    path.quadTo(10.173, 10.833, 10.0, 10.833);
    path.quadTo(9.827, 10.833, 9.705, 10.711);
    path.quadTo(9.584, 10.589, 9.584, 10.417);
    path.lineTo(9.584, 3.622);
    path.quadTo(9.584, 3.449, 9.705, 3.327);
    path.quadTo(9.827, 3.205, 10.0, 3.205);
    path.quadTo(10.173, 3.205, 10.295, 3.327);
    path.quadTo(10.416, 3.449, 10.416, 3.622);
    path.closeSubpath();
    // The ring as a closed line: the outer arc clockwise, the left end, the inner arc
    // counter-clockwise, the right end.
    path.moveTo(14.572, 5.148);
    path.quadTo(16.667, 7.122, 16.667, 10.0);
    // Quarter circles below the middle take two curves each. For the radius of 6.667 the control
    // offset is 6.667 × 0.4142 = 2.762, which gives 12.762.
    path.quadTo(16.667, 12.762, 14.714, 14.714);
    path.quadTo(12.762, 16.667, 10.0, 16.667);
    path.quadTo(7.238, 16.667, 5.286, 14.714);
    path.quadTo(3.333, 12.762, 3.333, 10.0);
    path.quadTo(3.333, 7.124, 5.425, 5.15);
    // Left end of the ring, rounded in four steps from the outer radius to the inner one.
    path.quadTo(5.546, 5.037, 5.711, 5.037);
    path.quadTo(5.884, 5.037, 6.006, 5.159);
    path.quadTo(6.128, 5.281, 6.128, 5.454);
    path.quadTo(6.128, 5.633, 5.997, 5.757);
    // The inner arc's radius is 5.833, as in the heavy glyph, so the line is 6.667 − 5.833 = 0.834
    // wide.
    path.quadTo(4.167, 7.484, 4.167, 10.0);
    path.quadTo(4.167, 12.416, 5.875, 14.125);
    path.quadTo(7.584, 15.833, 10.0, 15.833);
    path.quadTo(12.416, 15.833, 14.125, 14.125);
    path.quadTo(15.833, 12.416, 15.833, 10.0);
    path.quadTo(15.833, 7.482, 14.0, 5.755);
    path.quadTo(13.87, 5.631, 13.87, 5.451);
    path.quadTo(13.87, 5.279, 13.992, 5.157);
    path.quadTo(14.114, 5.035, 14.286, 5.035);
    path.quadTo(14.452, 5.035, 14.572, 5.148);
    path.closeSubpath();
}

// A table with a header and two rows of three cells, in front of an L that stands for the sheet
// behind it.
void tableView(QPainterPath& path)
{
    // Filled clockwise as a whole first; the seven counter-clockwise contours after it open the
    // cells.
    path.moveTo(8.013, 6.667);
    path.lineTo(15.321, 6.667);
    path.quadTo(15.879, 6.667, 16.273, 7.061);
    path.quadTo(16.667, 7.455, 16.667, 8.013);
    path.lineTo(16.667, 15.321);
    path.quadTo(16.667, 15.879, 16.273, 16.273);
    path.quadTo(15.879, 16.667, 15.321, 16.667);
    path.lineTo(8.013, 16.667);
    path.quadTo(7.455, 16.667, 7.061, 16.273);
    path.quadTo(6.667, 15.879, 6.667, 15.321);
    path.lineTo(6.667, 8.013);
    path.quadTo(6.667, 7.455, 7.061, 7.061);
    path.quadTo(7.455, 6.667, 8.013, 6.667);
    path.closeSubpath();
    // Header opening, y = 7.5 to 9.711, slightly taller than the heavy one's 7.5 to 9.439.
    path.moveTo(8.013, 7.5);
    path.quadTo(7.801, 7.5, 7.65, 7.65);
    path.quadTo(7.5, 7.801, 7.5, 8.013);
    path.lineTo(7.5, 9.198);
    path.quadTo(7.5, 9.41, 7.65, 9.561);
    path.quadTo(7.801, 9.711, 8.013, 9.711);
    path.lineTo(15.32, 9.711);
    path.quadTo(15.532, 9.711, 15.683, 9.561);
    path.quadTo(15.833, 9.41, 15.833, 9.198);
    path.lineTo(15.833, 8.013);
    path.quadTo(15.833, 7.801, 15.683, 7.65);
    path.quadTo(15.532, 7.5, 15.32, 7.5);
    path.lineTo(8.013, 7.5);
    path.closeSubpath();
    // Upper row of cells, starting 10.545 − 9.711 = 0.834 below the header. The outermost cells
    // have one rounded corner each and the middle one has none.
    path.moveTo(8.013, 10.545);
    path.quadTo(7.801, 10.545, 7.65, 10.695);
    path.quadTo(7.5, 10.846, 7.5, 11.058);
    path.lineTo(7.5, 12.789);
    path.lineTo(9.711, 12.789);
    path.lineTo(9.711, 10.545);
    path.lineTo(8.013, 10.545);
    path.closeSubpath();
    path.moveTo(10.545, 10.545);
    path.lineTo(10.545, 12.789);
    path.lineTo(12.789, 12.789);
    path.lineTo(12.789, 10.545);
    path.lineTo(10.545, 10.545);
    path.closeSubpath();
    path.moveTo(13.622, 10.545);
    path.lineTo(13.622, 12.789);
    path.lineTo(15.833, 12.789);
    path.lineTo(15.833, 11.058);
    path.quadTo(15.833, 10.846, 15.683, 10.695);
    path.quadTo(15.532, 10.545, 15.32, 10.545);
    path.lineTo(13.622, 10.545);
    path.closeSubpath();
    // Lower row; its outer cells are rounded at the bottom, where the table's corners are.
    path.moveTo(7.5, 13.622);
    path.lineTo(7.5, 15.32);
    path.quadTo(7.5, 15.532, 7.65, 15.683);
    path.quadTo(7.801, 15.833, 8.013, 15.833);
    path.lineTo(9.711, 15.833);
    path.lineTo(9.711, 13.622);
    path.lineTo(7.5, 13.622);
    path.closeSubpath();
    path.moveTo(10.545, 13.622);
    path.lineTo(10.545, 15.833);
    path.lineTo(12.789, 15.833);
    path.lineTo(12.789, 13.622);
    path.lineTo(10.545, 13.622);
    path.closeSubpath();
    path.moveTo(13.622, 13.622);
    path.lineTo(13.622, 15.833);
    path.lineTo(15.32, 15.833);
    path.quadTo(15.532, 15.833, 15.683, 15.683);
    path.quadTo(15.833, 15.532, 15.833, 15.32);
    path.lineTo(15.833, 13.622);
    path.lineTo(13.622, 13.622);
    path.closeSubpath();
    // The L is a line traced out along its outer side and back along its inner side. A gap of
    // 6.667 − 4.167 = 2.5 separates it from the table, so neither affects the other's winding.
    path.moveTo(4.679, 3.333);
    path.lineTo(12.916, 3.333);
    path.quadTo(13.089, 3.333, 13.211, 3.455);
    path.quadTo(13.333, 3.577, 13.333, 3.75);
    path.quadTo(13.333, 3.923, 13.211, 4.045);
    path.quadTo(13.089, 4.167, 12.916, 4.167);
    path.lineTo(4.679, 4.167);
    path.quadTo(4.467, 4.166, 4.316, 4.316);
    path.quadTo(4.166, 4.467, 4.166, 4.679);
    path.lineTo(4.167, 12.916);
    path.quadTo(4.167, 13.089, 4.045, 13.211);
    path.quadTo(3.923, 13.333, 3.75, 13.333);
    path.quadTo(3.577, 13.333, 3.455, 13.211);
    path.quadTo(3.333, 13.089, 3.333, 12.916);
    path.lineTo(3.333, 4.679);
    path.quadTo(3.333, 4.121, 3.727, 3.727);
    path.quadTo(4.121, 3.333, 4.679, 3.333);
    path.closeSubpath();
}

std::span<const LibraryGlyphBuilder> drawn()
{
    // The array has static storage, so the span handed back stays valid for the whole run and no
    // call builds anything. Names and order match the heavy table; a glyph added here needs its
    // entry there as well if both weights are to offer it.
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

} // namespace DesignSystem::LibraryGlyphsLight
