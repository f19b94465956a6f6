#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace HostPlatform {

// Conversions of long texts done in pieces on several threads at once; each gives
// exactly what its one-thread counterpart gives, and short texts take that one.
namespace TextPieces {

// Text::utf8Length(text).
qsizetype utf8Length(QStringView text);
// text.toUtf8().
QByteArray toUtf8(QStringView text);
// The text of `bytes`, a byte-order mark kept as a character; none when they are not
// well-formed UTF-8.
std::optional<QString> decodeUtf8(QByteArrayView bytes);
// text.toString().
QString copy(QStringView text);
// QString::fromLatin1(bytes): each byte widened to the unit of the same value.
QString fromLatin1(QByteArrayView bytes);

} // namespace TextPieces

} // namespace HostPlatform
