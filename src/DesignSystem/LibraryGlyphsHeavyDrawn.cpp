#include "DesignSystem/LibraryGlyphsHeavyDrawn.h"

#include <QPainterPath>

namespace DesignSystem::LibraryGlyphsHeavy {

void autoAwesome(QPainterPath& path)
{
    path.moveTo(11.979, 10.0);
    path.quadTo(8.481, 11.075, 7.406, 14.583);
    path.quadTo(6.331, 11.075, 2.833, 10.0);
    path.quadTo(6.331, 8.925, 7.406, 5.417);
    path.quadTo(8.481, 8.925, 11.979, 10.0);
    path.closeSubpath();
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
    path.moveTo(17.698, 4.323);
    path.quadTo(15.867, 4.773, 15.417, 6.604);
    path.quadTo(14.967, 4.773, 13.125, 4.323);
    path.quadTo(14.967, 3.873, 15.417, 2.042);
    path.quadTo(15.867, 3.873, 17.708, 4.323);
    path.closeSubpath();
    path.moveTo(17.708, 15.677);
    path.quadTo(15.867, 16.127, 15.417, 17.958);
    path.quadTo(14.967, 16.127, 13.125, 15.677);
    path.quadTo(14.967, 15.227, 15.417, 13.396);
    path.quadTo(15.867, 15.227, 17.708, 15.677);
    path.closeSubpath();
}

void autoFixNormal(QPainterPath& path)
{
    path.moveTo(4.282, 17.57);
    path.lineTo(2.398, 15.686);
    path.quadTo(2.289, 15.569, 2.234, 15.434);
    path.quadTo(2.18, 15.299, 2.18, 15.155);
    path.quadTo(2.18, 15.011, 2.234, 14.872);
    path.quadTo(2.289, 14.733, 2.398, 14.622);
    path.lineTo(11.254, 5.781);
    path.quadTo(11.373, 5.662, 11.508, 5.611);
    path.quadTo(11.643, 5.561, 11.787, 5.561);
    path.quadTo(11.931, 5.561, 12.071, 5.611);
    path.quadTo(12.212, 5.662, 12.32, 5.779);
    path.lineTo(14.205, 7.663);
    path.quadTo(14.322, 7.772, 14.373, 7.913);
    path.quadTo(14.423, 8.053, 14.423, 8.197);
    path.quadTo(14.423, 8.341, 14.373, 8.476);
    path.quadTo(14.322, 8.611, 14.203, 8.73);
    path.lineTo(5.346, 17.57);
    path.quadTo(5.235, 17.679, 5.096, 17.734);
    path.quadTo(4.957, 17.788, 4.813, 17.788);
    path.quadTo(4.669, 17.788, 4.534, 17.734);
    path.quadTo(4.399, 17.679, 4.282, 17.57);
    path.closeSubpath();
    path.moveTo(4.801, 16.333);
    path.lineTo(10.801, 10.333);
    path.lineTo(9.635, 9.167);
    path.lineTo(3.635, 15.167);
    path.lineTo(4.801, 16.333);
    path.closeSubpath();
    path.moveTo(15.778, 4.19);
    path.lineTo(14.655, 3.665);
    path.quadTo(14.622, 3.652, 14.538, 3.497);
    path.quadTo(14.538, 3.458, 14.655, 3.322);
    path.lineTo(15.778, 2.797);
    path.lineTo(16.303, 1.675);
    path.quadTo(16.316, 1.641, 16.471, 1.558);
    path.quadTo(16.51, 1.558, 16.646, 1.675);
    path.lineTo(17.171, 2.797);
    path.lineTo(18.293, 3.322);
    path.quadTo(18.327, 3.335, 18.41, 3.49);
    path.quadTo(18.41, 3.529, 18.293, 3.665);
    path.lineTo(17.171, 4.19);
    path.lineTo(16.646, 5.312);
    path.quadTo(16.633, 5.346, 16.478, 5.429);
    path.quadTo(16.439, 5.429, 16.303, 5.312);
    path.lineTo(15.778, 4.19);
    path.closeSubpath();
}

void contentPasteSearch(QPainterPath& path)
{
    path.moveTo(4.423, 17.083);
    path.quadTo(3.8, 17.083, 3.358, 16.642);
    path.quadTo(2.917, 16.2, 2.917, 15.577);
    path.lineTo(2.917, 4.423);
    path.quadTo(2.917, 3.8, 3.358, 3.358);
    path.quadTo(3.8, 2.917, 4.423, 2.917);
    path.lineTo(8.095, 2.917);
    path.quadTo(8.268, 2.308, 8.802, 1.907);
    path.quadTo(9.337, 1.507, 10.0, 1.507);
    path.quadTo(10.689, 1.507, 11.217, 1.907);
    path.quadTo(11.745, 2.308, 11.918, 2.917);
    path.lineTo(15.577, 2.917);
    path.quadTo(16.2, 2.917, 16.642, 3.358);
    path.quadTo(17.083, 3.8, 17.083, 4.423);
    path.lineTo(17.083, 7.997);
    path.quadTo(17.083, 8.263, 16.904, 8.442);
    path.quadTo(16.724, 8.622, 16.458, 8.622);
    path.quadTo(16.192, 8.622, 16.013, 8.442);
    path.quadTo(15.833, 8.263, 15.833, 7.997);
    path.lineTo(15.833, 4.423);
    path.quadTo(15.833, 4.327, 15.753, 4.247);
    path.quadTo(15.673, 4.167, 15.577, 4.167);
    path.lineTo(13.75, 4.167);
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
    path.quadTo(8.183, 15.833, 8.362, 16.013);
    path.quadTo(8.542, 16.192, 8.542, 16.458);
    path.quadTo(8.542, 16.724, 8.362, 16.904);
    path.quadTo(8.183, 17.083, 7.917, 17.083);
    path.lineTo(4.423, 17.083);
    path.closeSubpath();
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
    path.moveTo(12.949, 16.25);
    path.quadTo(11.579, 16.25, 10.613, 15.284);
    path.quadTo(9.648, 14.319, 9.648, 12.949);
    path.quadTo(9.648, 11.579, 10.613, 10.613);
    path.quadTo(11.579, 9.648, 12.949, 9.648);
    path.quadTo(14.319, 9.648, 15.284, 10.613);
    path.quadTo(16.25, 11.579, 16.25, 12.949);
    path.quadTo(16.25, 13.45, 16.106, 13.922);
    path.quadTo(15.961, 14.394, 15.683, 14.804);
    path.lineTo(17.478, 16.599);
    path.quadTo(17.651, 16.772, 17.655, 17.034);
    path.quadTo(17.659, 17.296, 17.478, 17.478);
    path.quadTo(17.296, 17.659, 17.038, 17.655);
    path.quadTo(16.78, 17.651, 16.599, 17.478);
    path.lineTo(14.804, 15.691);
    path.quadTo(14.386, 15.945, 13.918, 16.098);
    path.quadTo(13.45, 16.25, 12.949, 16.25);
    path.closeSubpath();
    path.moveTo(14.404, 14.404);
    path.quadTo(15.0, 13.808, 15.0, 12.949);
    path.quadTo(15.0, 12.09, 14.404, 11.494);
    path.quadTo(13.808, 10.897, 12.949, 10.897);
    path.quadTo(12.09, 10.897, 11.494, 11.494);
    path.quadTo(10.897, 12.09, 10.897, 12.949);
    path.quadTo(10.897, 13.808, 11.494, 14.404);
    path.quadTo(12.09, 15.0, 12.949, 15.0);
    path.quadTo(13.808, 15.0, 14.404, 14.404);
    path.closeSubpath();
}

void gradient(QPainterPath& path)
{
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

void keep(QPainterPath& path)
{
    path.moveTo(12.917, 4.167);
    path.lineTo(12.917, 10.176);
    path.lineTo(14.221, 11.481);
    path.quadTo(14.314, 11.574, 14.36, 11.69);
    path.quadTo(14.407, 11.806, 14.407, 11.93);
    path.lineTo(14.407, 12.286);
    path.quadTo(14.407, 12.55, 14.225, 12.733);
    path.quadTo(14.043, 12.917, 13.774, 12.917);
    path.lineTo(10.625, 12.917);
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
    path.moveTo(7.375, 11.667);
    path.lineTo(12.625, 11.667);
    path.lineTo(11.667, 10.708);
    path.lineTo(11.667, 4.167);
    path.lineTo(8.333, 4.167);
    path.lineTo(8.333, 10.708);
    path.lineTo(7.375, 11.667);
    path.closeSubpath();
}

void powerSettingsNew(QPainterPath& path)
{
    path.moveTo(10.001, 17.917);
    path.quadTo(8.359, 17.917, 6.914, 17.293);
    path.quadTo(5.469, 16.67, 4.4, 15.601);
    path.quadTo(3.331, 14.532, 2.707, 13.087);
    path.quadTo(2.083, 11.643, 2.083, 10.0);
    path.quadTo(2.083, 8.511, 2.594, 7.187);
    path.quadTo(3.104, 5.862, 4.008, 4.819);
    path.quadTo(4.189, 4.599, 4.428, 4.616);
    path.quadTo(4.667, 4.633, 4.84, 4.793);
    path.quadTo(5.013, 4.954, 5.062, 5.203);
    path.quadTo(5.111, 5.452, 4.891, 5.71);
    path.quadTo(4.168, 6.58, 3.751, 7.673);
    path.quadTo(3.333, 8.766, 3.333, 10.0);
    path.quadTo(3.333, 12.792, 5.271, 14.729);
    path.quadTo(7.208, 16.667, 10.0, 16.667);
    path.quadTo(12.792, 16.667, 14.729, 14.729);
    path.quadTo(16.667, 12.792, 16.667, 10.0);
    path.quadTo(16.667, 8.764, 16.249, 7.672);
    path.quadTo(15.832, 6.58, 15.109, 5.71);
    path.quadTo(14.889, 5.452, 14.938, 5.203);
    path.quadTo(14.987, 4.954, 15.16, 4.793);
    path.quadTo(15.333, 4.633, 15.572, 4.616);
    path.quadTo(15.811, 4.599, 15.992, 4.819);
    path.quadTo(16.896, 5.862, 17.406, 7.187);
    path.quadTo(17.917, 8.511, 17.917, 10.0);
    path.quadTo(17.917, 11.643, 17.293, 13.087);
    path.quadTo(16.67, 14.532, 15.601, 15.601);
    path.quadTo(14.533, 16.67, 13.088, 17.293);
    path.quadTo(11.644, 17.917, 10.001, 17.917);
    path.closeSubpath();
    path.moveTo(9.375, 10.208);
    path.lineTo(9.375, 2.708);
    path.quadTo(9.375, 2.443, 9.555, 2.263);
    path.quadTo(9.735, 2.083, 10.0, 2.083);
    path.quadTo(10.266, 2.083, 10.445, 2.263);
    path.quadTo(10.625, 2.443, 10.625, 2.708);
    path.lineTo(10.625, 10.208);
    path.quadTo(10.625, 10.474, 10.445, 10.654);
    path.quadTo(10.265, 10.833, 10.0, 10.833);
    path.quadTo(9.734, 10.833, 9.555, 10.654);
    path.quadTo(9.375, 10.474, 9.375, 10.208);
    path.closeSubpath();
}

void tableView(QPainterPath& path)
{
    path.moveTo(6.667, 17.917);
    path.quadTo(6.035, 17.917, 5.598, 17.479);
    path.quadTo(5.16, 17.042, 5.16, 16.41);
    path.lineTo(5.16, 6.667);
    path.quadTo(5.16, 6.035, 5.598, 5.598);
    path.quadTo(6.035, 5.16, 6.667, 5.16);
    path.lineTo(16.41, 5.16);
    path.quadTo(17.042, 5.16, 17.479, 5.598);
    path.quadTo(17.917, 6.035, 17.917, 6.667);
    path.lineTo(17.917, 16.41);
    path.quadTo(17.917, 17.042, 17.479, 17.479);
    path.quadTo(17.042, 17.917, 16.41, 17.917);
    path.lineTo(6.667, 17.917);
    path.closeSubpath();
    path.moveTo(6.667, 16.667);
    path.lineTo(10.913, 16.667);
    path.lineTo(10.913, 13.79);
    path.lineTo(6.41, 13.79);
    path.lineTo(6.41, 16.41);
    path.quadTo(6.41, 16.522, 6.482, 16.595);
    path.quadTo(6.554, 16.667, 6.667, 16.667);
    path.closeSubpath();
    path.moveTo(12.163, 16.667);
    path.lineTo(16.41, 16.667);
    path.quadTo(16.522, 16.667, 16.595, 16.595);
    path.quadTo(16.667, 16.522, 16.667, 16.41);
    path.lineTo(16.667, 13.79);
    path.lineTo(12.163, 13.79);
    path.lineTo(12.163, 16.667);
    path.closeSubpath();
    path.moveTo(2.708, 14.679);
    path.quadTo(2.442, 14.679, 2.263, 14.5);
    path.quadTo(2.083, 14.32, 2.083, 14.054);
    path.lineTo(2.083, 3.59);
    path.quadTo(2.083, 2.958, 2.521, 2.521);
    path.quadTo(2.958, 2.083, 3.59, 2.083);
    path.lineTo(14.054, 2.083);
    path.quadTo(14.32, 2.083, 14.5, 2.263);
    path.quadTo(14.679, 2.442, 14.679, 2.708);
    path.quadTo(14.679, 2.974, 14.5, 3.154);
    path.quadTo(14.32, 3.333, 14.054, 3.333);
    path.lineTo(3.59, 3.333);
    path.quadTo(3.478, 3.333, 3.405, 3.405);
    path.quadTo(3.333, 3.478, 3.333, 3.59);
    path.lineTo(3.333, 14.054);
    path.quadTo(3.333, 14.32, 3.154, 14.5);
    path.quadTo(2.974, 14.679, 2.708, 14.679);
    path.closeSubpath();
    path.moveTo(6.41, 12.54);
    path.lineTo(10.913, 12.54);
    path.lineTo(10.913, 9.655);
    path.lineTo(6.41, 9.655);
    path.lineTo(6.41, 12.54);
    path.closeSubpath();
    path.moveTo(12.163, 12.54);
    path.lineTo(16.667, 12.54);
    path.lineTo(16.667, 9.655);
    path.lineTo(12.163, 9.655);
    path.lineTo(12.163, 12.54);
    path.closeSubpath();
    path.moveTo(6.41, 8.405);
    path.lineTo(16.667, 8.405);
    path.lineTo(16.667, 6.667);
    path.quadTo(16.667, 6.554, 16.595, 6.482);
    path.quadTo(16.522, 6.41, 16.41, 6.41);
    path.lineTo(6.667, 6.41);
    path.quadTo(6.554, 6.41, 6.482, 6.482);
    path.quadTo(6.41, 6.554, 6.41, 6.667);
    path.lineTo(6.41, 8.405);
    path.closeSubpath();
}

std::span<const LibraryGlyphBuilder> drawn()
{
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
