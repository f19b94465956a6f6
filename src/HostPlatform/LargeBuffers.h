#pragma once

#include <QByteArray>
#include <QString>

namespace HostPlatform {

// Gives `text` room for at least `capacity` units. A buffer of megabytes is backed by the
// system's large pages where it offers them, so filling it takes a few dozen page faults
// instead of one for every 4 KB: for a text of tens of megabytes written once, those faults
// cost as much as the writing. Call it before the room is written.
void reserveLarge(QString &text, qsizetype capacity);
void reserveLarge(QByteArray &bytes, qsizetype capacity);

} // namespace HostPlatform
