/*
 * Traces nine small line glyphs in two weights as closed paths, and publishes each weight as a
 * table that pairs a glyph name with the function drawing it. A caller takes a table from heavy()
 * or light(), finds a name and runs the paired function, which appends one closed subpath to the
 * path it is handed, without clearing it or setting its fill rule. The coordinates are worked out
 * beforehand from a centreline with half the stroke width on either side, so moving a stroke means
 * recalculating its edges, caps and corners together.
 */
#include "DesignSystem/LibraryIconSmallGlyphs.h"

#include <QPainterPath>

// The glyphs the library draws itself, in the same form as the generated glyph sets: round-ended
// strokes 1.25 (heavier) and 0.833 (lighter) units wide traced as filled outlines in the 20-unit
// box, arcs as quadratic curves of 45 degrees, outlines clockwise and holes against them.
namespace DesignSystem::LibraryIconSmallGlyphs {
namespace {

// A bar centred on y = 10: half of 1.25 is 0.625, which gives the edges 9.375 and 10.625. The
// centreline ends at x = 5.208 and 14.792, and the round caps reach 0.625 further, to 4.583 and
// 15.417.
void removeHeavy(QPainterPath& path)
{
    path.moveTo(5.208, 10.625);
    path.quadTo(4.943, 10.625, 4.763, 10.445);
    path.quadTo(4.583, 10.265, 4.583, 10);
    path.quadTo(4.583, 9.734, 4.763, 9.555);
    path.quadTo(4.943, 9.375, 5.208, 9.375);
    path.lineTo(14.792, 9.375);
    path.quadTo(15.057, 9.375, 15.237, 9.555);
    path.quadTo(15.417, 9.735, 15.417, 10);
    path.quadTo(15.417, 10.266, 15.237, 10.445);
    path.quadTo(15.057, 10.625, 14.792, 10.625);
    // Lands exactly on the start point, so closing the subpath adds no stray edge.
    path.lineTo(5.208, 10.625);
    path.closeSubpath();
}

// The same bar with a half width of 0.417, hence the edges 9.583 and 10.417. Its centreline is
// shorter than the heavy one, 5.417 to 14.583, which puts the cap ends on 5 and 15; the other
// light glyphs keep the centreline of their heavy form.
void removeLight(QPainterPath& path)
{
    path.moveTo(5.417, 10.417);
    path.quadTo(5.24, 10.417, 5.12, 10.297);
    path.quadTo(5, 10.177, 5, 10);
    path.quadTo(5, 9.822, 5.12, 9.703);
    path.quadTo(5.24, 9.583, 5.417, 9.583);
    path.lineTo(14.583, 9.583);
    path.quadTo(14.76, 9.583, 14.88, 9.703);
    path.quadTo(15, 9.823, 15, 10);
    path.quadTo(15, 10.178, 14.88, 10.297);
    path.quadTo(14.76, 10.417, 14.583, 10.417);
    path.lineTo(5.417, 10.417);
    path.closeSubpath();
}

// The centreline runs from (4.333, 10.25) down to the elbow (7.917, 13.833) and up to (15.667,
// 6.083). A 45 degree point on a cap lies 0.625 × 0.707 = 0.442 from the centre on both axes, so
// the outline starts at 4.333 - 0.442 = 3.891 and 10.25 + 0.442 = 10.692.
void checkHeavy(QPainterPath& path)
{
    path.moveTo(3.891, 10.692);
    // The control point of an arc is where the tangents at its two ends meet, 0.625 × tan 22.5° =
    // 0.259 from the cap's leftmost point: 10.25 + 0.259 = 10.509. Four such arcs make the half
    // circle of a cap.
    path.quadTo(3.708, 10.509, 3.708, 10.25);
    path.quadTo(3.708, 9.991, 3.891, 9.808);
    path.quadTo(4.074, 9.625, 4.333, 9.625);
    path.quadTo(4.592, 9.625, 4.775, 9.808);
    // The inside of the elbow is a sharp corner, where the two offset edges cross 0.625 × 1.414 =
    // 0.884 above the centreline: 13.833 - 0.884 = 12.949.
    path.lineTo(7.917, 12.949);
    path.lineTo(15.225, 5.641);
    path.quadTo(15.408, 5.458, 15.667, 5.458);
    path.quadTo(15.926, 5.458, 16.109, 5.641);
    path.quadTo(16.292, 5.824, 16.292, 6.083);
    path.quadTo(16.292, 6.342, 16.109, 6.525);
    path.lineTo(8.359, 14.275);
    // The outside of the elbow is a quarter circle in two arcs, lowest at 13.833 + 0.625 = 14.458.
    path.quadTo(8.176, 14.458, 7.917, 14.458);
    path.quadTo(7.658, 14.458, 7.475, 14.275);
    path.lineTo(3.891, 10.692);
    path.closeSubpath();
}

// The centreline goes from (11.958, 5.583) to the tip (7.542, 10) and on to (11.958, 14.417). The
// tip is round outside, reaching 7.542 - 0.625 = 6.917, and sharp inside, at 7.542 + 0.884 =
// 8.426.
void chevronLeftHeavy(QPainterPath& path)
{
    path.moveTo(11.516, 5.141);
    path.quadTo(11.699, 4.958, 11.958, 4.958);
    path.quadTo(12.217, 4.958, 12.4, 5.141);
    path.quadTo(12.583, 5.324, 12.583, 5.583);
    path.quadTo(12.583, 5.842, 12.4, 6.025);
    path.lineTo(8.426, 10.0);
    path.lineTo(12.4, 13.975);
    path.quadTo(12.583, 14.158, 12.583, 14.417);
    path.quadTo(12.583, 14.676, 12.4, 14.859);
    path.quadTo(12.217, 15.042, 11.958, 15.042);
    path.quadTo(11.699, 15.042, 11.516, 14.859);
    path.lineTo(7.1, 10.442);
    path.quadTo(6.917, 10.259, 6.917, 10.0);
    path.quadTo(6.917, 9.741, 7.1, 9.558);
    path.lineTo(11.516, 5.141);
    path.closeSubpath();
}

// chevronLeftHeavy mirrored about x = 10, each x becoming 20 - x: the inner corner 8.426 turns
// into 11.574. Mirroring alone would reverse the winding, so the points run in the opposite order
// to stay clockwise. Change both functions together to keep the pair symmetric.
void chevronRightHeavy(QPainterPath& path)
{
    path.moveTo(7.6, 6.025);
    path.quadTo(7.417, 5.842, 7.417, 5.583);
    path.quadTo(7.417, 5.324, 7.6, 5.141);
    path.quadTo(7.783, 4.958, 8.042, 4.958);
    path.quadTo(8.301, 4.958, 8.484, 5.141);
    path.lineTo(12.9, 9.558);
    path.quadTo(13.083, 9.741, 13.083, 10.0);
    path.quadTo(13.083, 10.259, 12.9, 10.442);
    path.lineTo(8.484, 14.859);
    path.quadTo(8.301, 15.042, 8.042, 15.042);
    path.quadTo(7.783, 15.042, 7.6, 14.859);
    path.quadTo(7.417, 14.676, 7.417, 14.417);
    path.quadTo(7.417, 14.158, 7.6, 13.975);
    path.lineTo(11.574, 10.0);
    path.lineTo(7.6, 6.025);
    path.closeSubpath();
}

// An upward V with the arm span of the chevrons, 4.417 units to each side: ends at (5.583, 12.125)
// and (14.417, 12.125), tip at (10, 7.708). The outline peaks at 7.708 - 0.625 = 7.083, and the
// inner corner is at 7.708 + 0.884 = 8.592.
void expandLessHeavy(QPainterPath& path)
{
    path.moveTo(6.025, 12.567);
    path.quadTo(5.842, 12.75, 5.583, 12.75);
    path.quadTo(5.324, 12.75, 5.141, 12.567);
    path.quadTo(4.958, 12.384, 4.958, 12.125);
    path.quadTo(4.958, 11.866, 5.141, 11.683);
    path.lineTo(9.558, 7.266);
    path.quadTo(9.741, 7.083, 10.0, 7.083);
    path.quadTo(10.259, 7.083, 10.442, 7.266);
    path.lineTo(14.859, 11.683);
    path.quadTo(15.042, 11.866, 15.042, 12.125);
    path.quadTo(15.042, 12.384, 14.859, 12.567);
    path.quadTo(14.676, 12.75, 14.417, 12.75);
    path.quadTo(14.158, 12.75, 13.975, 12.567);
    path.lineTo(10.0, 8.592);
    path.lineTo(6.025, 12.567);
    path.closeSubpath();
}

// expandLessHeavy mirrored about y = 10, each y becoming 20 - y, such as 8.592 to 11.408, with the
// point order reversed to stay clockwise.
void expandMoreHeavy(QPainterPath& path)
{
    path.moveTo(5.141, 8.317);
    path.quadTo(4.958, 8.134, 4.958, 7.875);
    path.quadTo(4.958, 7.616, 5.141, 7.433);
    path.quadTo(5.324, 7.25, 5.583, 7.25);
    path.quadTo(5.842, 7.25, 6.025, 7.433);
    path.lineTo(10.0, 11.408);
    path.lineTo(13.975, 7.433);
    path.quadTo(14.158, 7.25, 14.417, 7.25);
    path.quadTo(14.676, 7.25, 14.859, 7.433);
    path.quadTo(15.042, 7.616, 15.042, 7.875);
    path.quadTo(15.042, 8.134, 14.859, 8.317);
    path.lineTo(10.442, 12.734);
    path.quadTo(10.259, 12.917, 10.0, 12.917);
    path.quadTo(9.741, 12.917, 9.558, 12.734);
    path.lineTo(5.141, 8.317);
    path.closeSubpath();
}

// Has the tip of expandMoreHeavy, with the same inner corner 11.408 and lowest point 12.917, but
// each arm stops 0.25 sooner on both axes, at (5.833, 8.125) and (14.167, 8.125).
void keyboardArrowDownHeavy(QPainterPath& path)
{
    path.moveTo(5.391, 8.567);
    path.quadTo(5.208, 8.384, 5.208, 8.125);
    path.quadTo(5.208, 7.866, 5.391, 7.683);
    path.quadTo(5.574, 7.5, 5.833, 7.5);
    path.quadTo(6.092, 7.5, 6.275, 7.683);
    path.lineTo(10.0, 11.408);
    path.lineTo(13.725, 7.683);
    path.quadTo(13.908, 7.5, 14.167, 7.5);
    path.quadTo(14.426, 7.5, 14.609, 7.683);
    path.quadTo(14.792, 7.866, 14.792, 8.125);
    path.quadTo(14.792, 8.384, 14.609, 8.567);
    path.lineTo(10.442, 12.734);
    path.quadTo(10.259, 12.917, 10.0, 12.917);
    path.quadTo(9.741, 12.917, 9.558, 12.734);
    path.lineTo(5.391, 8.567);
    path.closeSubpath();
}

// keyboardArrowDownHeavy mirrored about y = 10 and reversed: the arm ends move from y = 8.125 to
// 11.875. The tip matches that of expandLessHeavy.
void keyboardArrowUpHeavy(QPainterPath& path)
{
    path.moveTo(6.275, 12.317);
    path.quadTo(6.092, 12.5, 5.833, 12.5);
    path.quadTo(5.574, 12.5, 5.391, 12.317);
    path.quadTo(5.208, 12.134, 5.208, 11.875);
    path.quadTo(5.208, 11.616, 5.391, 11.433);
    path.lineTo(9.558, 7.266);
    path.quadTo(9.741, 7.083, 10.0, 7.083);
    path.quadTo(10.259, 7.083, 10.442, 7.266);
    path.lineTo(14.609, 11.433);
    path.quadTo(14.792, 11.616, 14.792, 11.875);
    path.quadTo(14.792, 12.134, 14.609, 12.317);
    path.quadTo(14.426, 12.5, 14.167, 12.5);
    path.quadTo(13.908, 12.5, 13.725, 12.317);
    path.lineTo(10.0, 8.592);
    path.lineTo(6.275, 12.317);
    path.closeSubpath();
}

// A bar centred on y = 5.625 and a stem centred on x = 10, traced as a single outline. Two
// overlapping outlines would leave their common area blank under an odd-even fill.
void titleHeavy(QPainterPath& path)
{
    path.moveTo(5.417, 5.0);
    path.lineTo(14.583, 5.0);
    path.quadTo(14.842, 5.0, 15.025, 5.183);
    path.quadTo(15.208, 5.366, 15.208, 5.625);
    path.quadTo(15.208, 5.884, 15.025, 6.067);
    path.quadTo(14.842, 6.25, 14.583, 6.25);
    path.lineTo(10.625, 6.25);
    path.lineTo(10.625, 14.792);
    path.quadTo(10.625, 15.051, 10.442, 15.234);
    path.quadTo(10.259, 15.417, 10.0, 15.417);
    path.quadTo(9.741, 15.417, 9.558, 15.234);
    path.quadTo(9.375, 15.051, 9.375, 14.792);
    path.lineTo(9.375, 6.25);
    path.lineTo(5.417, 6.25);
    path.quadTo(5.158, 6.25, 4.975, 6.067);
    path.quadTo(4.792, 5.884, 4.792, 5.625);
    path.quadTo(4.792, 5.366, 4.975, 5.183);
    path.quadTo(5.158, 5.0, 5.417, 5.0);
    path.closeSubpath();
}

// Keeps the centreline of checkHeavy. The half width of about 0.417 shrinks the offsets in step:
// 0.295 to a 45 degree point, 0.173 to a control point and 0.589 to the inner elbow, which gives
// 13.833 - 0.589 = 13.244.
void checkLight(QPainterPath& path)
{
    path.moveTo(4.039, 10.545);
    path.quadTo(3.917, 10.423, 3.917, 10.25);
    path.quadTo(3.916, 10.078, 4.038, 9.956);
    path.quadTo(4.16, 9.834, 4.333, 9.834);
    path.quadTo(4.505, 9.833, 4.627, 9.955);
    path.lineTo(7.917, 13.244);
    path.lineTo(15.372, 5.788);
    path.quadTo(15.494, 5.667, 15.667, 5.667);
    path.quadTo(15.84, 5.667, 15.962, 5.788);
    path.quadTo(16.084, 5.91, 16.084, 6.083);
    path.quadTo(16.084, 6.256, 15.962, 6.378);
    path.lineTo(8.212, 14.128);
    path.quadTo(8.09, 14.249, 7.917, 14.249);
    path.quadTo(7.745, 14.25, 7.623, 14.128);
    path.lineTo(4.039, 10.545);
    path.closeSubpath();
}

// On the centreline of chevronLeftHeavy, the tip draws in to 7.126 outside and 7.542 + 0.589 =
// 8.131 inside, so the stroke gets thinner without shifting.
void chevronLeftLight(QPainterPath& path)
{
    path.moveTo(11.663, 5.289);
    path.quadTo(11.785, 5.167, 11.958, 5.167);
    path.quadTo(12.13, 5.166, 12.252, 5.288);
    path.quadTo(12.374, 5.41, 12.374, 5.583);
    path.quadTo(12.375, 5.755, 12.253, 5.877);
    path.lineTo(8.131, 10.0);
    path.lineTo(12.253, 14.123);
    path.quadTo(12.375, 14.245, 12.374, 14.417);
    path.quadTo(12.374, 14.59, 12.252, 14.712);
    path.quadTo(12.13, 14.834, 11.958, 14.833);
    path.quadTo(11.785, 14.833, 11.663, 14.711);
    path.lineTo(7.247, 10.294);
    path.quadTo(7.126, 10.172, 7.126, 10.0);
    path.quadTo(7.126, 9.828, 7.247, 9.706);
    path.lineTo(11.663, 5.289);
    path.closeSubpath();
}

// Mirror of chevronLeftLight about x = 10, reversed to stay clockwise: 8.131 becomes 11.869. A
// coordinate can be 0.001 off the exact mirror, as 12.875 is against 20 - 7.126 = 12.874.
void chevronRightLight(QPainterPath& path)
{
    path.moveTo(7.747, 5.877);
    path.quadTo(7.625, 5.755, 7.626, 5.583);
    path.quadTo(7.626, 5.41, 7.748, 5.288);
    path.quadTo(7.87, 5.166, 8.042, 5.167);
    path.quadTo(8.215, 5.167, 8.337, 5.289);
    path.lineTo(12.753, 9.706);
    path.quadTo(12.875, 9.828, 12.875, 10.0);
    path.quadTo(12.875, 10.172, 12.753, 10.294);
    path.lineTo(8.337, 14.711);
    path.quadTo(8.215, 14.833, 8.042, 14.833);
    path.quadTo(7.87, 14.834, 7.748, 14.712);
    path.quadTo(7.626, 14.59, 7.626, 14.417);
    path.quadTo(7.625, 14.245, 7.747, 14.123);
    path.lineTo(11.869, 10.0);
    path.lineTo(7.747, 5.877);
    path.closeSubpath();
}

// Keeps the centreline of expandLessHeavy; the outline peaks at 7.708 - 0.416 = 7.292 and the
// inner corner is at 7.708 + 0.589 = 8.297.
void expandLessLight(QPainterPath& path)
{
    path.moveTo(5.878, 12.42);
    path.quadTo(5.756, 12.542, 5.583, 12.542);
    path.quadTo(5.41, 12.542, 5.288, 12.42);
    path.quadTo(5.167, 12.298, 5.167, 12.125);
    path.quadTo(5.167, 11.952, 5.288, 11.83);
    path.lineTo(9.705, 7.413);
    path.quadTo(9.827, 7.292, 10.0, 7.292);
    path.quadTo(10.173, 7.292, 10.295, 7.413);
    path.lineTo(14.712, 11.83);
    path.quadTo(14.833, 11.952, 14.833, 12.125);
    path.quadTo(14.833, 12.298, 14.712, 12.42);
    path.quadTo(14.59, 12.542, 14.417, 12.542);
    path.quadTo(14.244, 12.542, 14.122, 12.42);
    path.lineTo(10.0, 8.297);
    path.lineTo(5.878, 12.42);
    path.closeSubpath();
}

void expandMoreLight(QPainterPath& path)
{
    path.moveTo(5.288, 8.17);
    path.quadTo(5.167, 8.048, 5.167, 7.875);
    path.quadTo(5.167, 7.702, 5.288, 7.58);
    path.quadTo(5.41, 7.459, 5.583, 7.459);
    path.quadTo(5.756, 7.459, 5.878, 7.58);
    path.lineTo(10.0, 11.703);
    path.lineTo(14.122, 7.58);
    path.quadTo(14.244, 7.459, 14.417, 7.459);
    path.quadTo(14.59, 7.459, 14.712, 7.58);
    path.quadTo(14.833, 7.702, 14.833, 7.875);
    path.quadTo(14.833, 8.048, 14.712, 8.17);
    path.lineTo(10.295, 12.587);
    path.quadTo(10.173, 12.708, 10.0, 12.708);
    path.quadTo(9.827, 12.708, 9.705, 12.587);
    path.lineTo(5.288, 8.17);
    path.closeSubpath();
}

// Shares the tip of expandMoreLight, with arms 0.25 shorter on both axes, the same relation as
// between the heavy forms.
void keyboardArrowDownLight(QPainterPath& path)
{
    path.moveTo(5.538, 8.42);
    path.quadTo(5.417, 8.298, 5.417, 8.125);
    path.quadTo(5.417, 7.952, 5.538, 7.83);
    path.quadTo(5.66, 7.709, 5.833, 7.709);
    path.quadTo(6.006, 7.709, 6.128, 7.83);
    path.lineTo(10.0, 11.703);
    path.lineTo(13.872, 7.83);
    path.quadTo(13.994, 7.709, 14.167, 7.709);
    path.quadTo(14.34, 7.709, 14.462, 7.83);
    path.quadTo(14.583, 7.952, 14.583, 8.125);
    path.quadTo(14.583, 8.298, 14.462, 8.42);
    path.lineTo(10.295, 12.587);
    path.quadTo(10.173, 12.708, 10.0, 12.708);
    path.quadTo(9.827, 12.708, 9.705, 12.587);
    path.lineTo(5.538, 8.42);
    path.closeSubpath();
}

// Mirror of keyboardArrowDownLight about y = 10, reversed to stay clockwise; its tip is that of
// expandLessLight.
void keyboardArrowUpLight(QPainterPath& path)
{
    path.moveTo(6.128, 12.17);
    path.quadTo(6.006, 12.292, 5.833, 12.292);
    path.quadTo(5.66, 12.292, 5.538, 12.17);
    path.quadTo(5.417, 12.048, 5.417, 11.875);
    path.quadTo(5.417, 11.702, 5.538, 11.58);
    path.lineTo(9.705, 7.413);
    path.quadTo(9.827, 7.292, 10.0, 7.292);
    path.quadTo(10.173, 7.292, 10.295, 7.413);
    path.lineTo(14.462, 11.58);
    path.quadTo(14.583, 11.702, 14.583, 11.875);
    path.quadTo(14.583, 12.048, 14.462, 12.17);
    path.quadTo(14.34, 12.292, 14.167, 12.292);
    path.quadTo(13.994, 12.292, 13.872, 12.17);
    path.lineTo(10.0, 8.297);
    path.lineTo(6.128, 12.17);
    path.closeSubpath();
}

void titleLight(QPainterPath& path)
{
    path.moveTo(5.417, 5.209);
    path.lineTo(14.583, 5.209);
    path.quadTo(14.756, 5.209, 14.878, 5.33);
    path.quadTo(15.0, 5.452, 15.0, 5.625);
    path.quadTo(15.0, 5.798, 14.878, 5.92);
    path.quadTo(14.756, 6.042, 14.583, 6.042);
    path.lineTo(10.417, 6.042);
    path.lineTo(10.417, 14.792);
    path.quadTo(10.417, 14.965, 10.295, 15.087);
    path.quadTo(10.173, 15.208, 10.0, 15.208);
    path.quadTo(9.827, 15.208, 9.705, 15.087);
    path.quadTo(9.584, 14.965, 9.584, 14.792);
    path.lineTo(9.584, 6.042);
    path.lineTo(5.417, 6.042);
    path.quadTo(5.244, 6.042, 5.122, 5.92);
    path.quadTo(5.001, 5.798, 5.001, 5.625);
    path.quadTo(5.001, 5.452, 5.122, 5.33);
    path.quadTo(5.244, 5.209, 5.417, 5.209);
    path.closeSubpath();
}

} // namespace

// The names are in alphabetical order and equal those in light(), so a name found at one weight is
// found at the other. A new glyph needs a function per weight and an entry in both tables.
std::span<const LibraryGlyphBuilder> heavy()
{
    // Static storage keeps the array alive after the return, as the span only points at it.
    static constexpr LibraryGlyphBuilder builders[] = {
        {u"check", &checkHeavy},
        {u"chevron_left", &chevronLeftHeavy},
        {u"chevron_right", &chevronRightHeavy},
        {u"expand_less", &expandLessHeavy},
        {u"expand_more", &expandMoreHeavy},
        {u"keyboard_arrow_down", &keyboardArrowDownHeavy},
        {u"keyboard_arrow_up", &keyboardArrowUpHeavy},
        {u"remove", &removeHeavy},
        {u"title", &titleHeavy},
    };
    return builders;
}

std::span<const LibraryGlyphBuilder> light()
{
    static constexpr LibraryGlyphBuilder builders[] = {
        {u"check", &checkLight},
        {u"chevron_left", &chevronLeftLight},
        {u"chevron_right", &chevronRightLight},
        {u"expand_less", &expandLessLight},
        {u"expand_more", &expandMoreLight},
        {u"keyboard_arrow_down", &keyboardArrowDownLight},
        {u"keyboard_arrow_up", &keyboardArrowUpLight},
        {u"remove", &removeLight},
        {u"title", &titleLight},
    };
    return builders;
}

} // namespace DesignSystem::LibraryIconSmallGlyphs
