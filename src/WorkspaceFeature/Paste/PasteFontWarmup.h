#pragma once

#include <QFont>
#include <QList>

class QObject;

namespace WorkspaceFeature::PasteFontWarmup {

// Opens the fonts' files and draws their common glyphs once, a font per turn of the event
// loop, so the first result drawn in them does not wait for either. Only the first call
// warms; the fonts are kept, and with them their loaded engines.
void start(QList<QFont> fonts, QObject *context);

} // namespace WorkspaceFeature::PasteFontWarmup
