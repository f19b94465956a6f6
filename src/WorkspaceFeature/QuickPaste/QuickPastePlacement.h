#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>

#include <optional>

namespace WorkspaceFeature {

// Where the Quick Paste panel opens: at the top centre the user last dragged it to, kept
// within reach of the screen, or near the top of the screen. Screen coordinates, y down.
namespace QuickPastePlacement {

constexpr auto positionKey = "quillbox.quickPaste.position";
constexpr int panelWidth = 880;
constexpr int largestHeight = 760;
constexpr double largestShare = 0.9; // of the visible height
constexpr int margin = 40;           // the saved point and the panel may lie this far outside
constexpr int lowestTop = 200;       // the top stays at least this far above the bottom

// The panel's frame for a saved top-centre point (or none) on a screen's visible area.
QRect panelFrame(std::optional<QPointF> saved, const QRect &visible);

// The screen for a saved point: the first whose whole area holds it, else the one under
// the pointer, else the first; none when there is no screen.
std::optional<qsizetype> screenFor(std::optional<QPointF> saved, const QList<QRect> &screens, QPointF pointer);

// The stored point form "{x, y}", read leniently: anything that is not a point reads as
// the origin.
QString pointText(QPointF point);
QPointF pointFrom(QStringView text);

} // namespace QuickPastePlacement

} // namespace WorkspaceFeature
