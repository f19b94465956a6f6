#pragma once

#include "Engines/Recognition/OCRTable.h"

// Shared by the two ruled detectors.
namespace WorkspaceFeature::OCRTable::Ruled {

inline double midX(const QRectF &r) { return r.x() + r.width() / 2; }

// The cell texts of one band between `top` and `bottom` and column edges `xs`, or none when no
// box lies in the band. Empty cells are added to `result` as row `cells.size()`.
std::optional<QStringList> bandRow(const QList<VisionImageOCR::Line> &words, double top, double bottom,
                                   const QList<double> &xs, Result &result);

} // namespace WorkspaceFeature::OCRTable::Ruled
