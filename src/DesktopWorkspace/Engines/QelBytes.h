#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// Base64 as people paste it: white space anywhere, the URL-safe alphabet, padding
// present or missing. Anything that is not Base64 gives no value.
std::optional<QByteArray> decodeBase64Lenient(QStringView text);

// Pairs of ASCII hexadecimal digits, white space anywhere. Empty text gives empty bytes.
std::optional<QByteArray> decodeHex(QStringView text);

// The bytes as lower-case two-digit hexadecimal joined by `separator`.
QString hexString(QByteArrayView bytes, QStringView separator = {});

// Bytes from the system's secure random source; a negative count gives none.
QByteArray randomBytes(qsizetype count);

// `length` characters drawn uniformly (without modulo bias) from `alphabet`, whose
// entries are single user-perceived characters. An empty alphabet gives "".
QString randomString(const QStringList &alphabet, qsizetype length);

// The UTF-16 offset of every line start: 0, then the offset after each line feed.
QList<qsizetype> lineStartOffsets(QStringView text);

} // namespace DesktopWorkspace
