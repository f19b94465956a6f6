#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace HostPlatform {

// Conversions of long texts done in pieces on several threads at once; each gives
// exactly what its one-thread counterpart gives, and short texts take that one.
namespace TextPieces {

// Text::utf8Length(text).
qsizetype utf8Length(QStringView text);
// text.toUtf8().
QByteArray toUtf8(QStringView text);
// text.toString().
QString copy(QStringView text);

} // namespace TextPieces

} // namespace HostPlatform
