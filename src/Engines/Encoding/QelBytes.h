#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace DesktopWorkspace {

// Base64 as people paste it: white space anywhere, the URL-safe alphabet, padding
// present or missing. Anything that is not Base64 gives no value.
std::optional<QByteArray> decodeBase64Lenient(QStringView text);

// Base64 of exactly one alphabet ("+" and "/", or with `urlSafe` "-" and "_"), nothing else
// but at most two "=" at the end, and no group of a single character: the fast path of
// inspecting a large paste. Anything else gives no value.
std::optional<QByteArray> decodeBase64Exact(QStringView text, bool urlSafe);

// The value of an ASCII hexadecimal digit, either case; -1 for any other character.
int hexDigitValue(char16_t unit);

// Pairs of ASCII hexadecimal digits, white space anywhere. Empty text gives empty bytes.
std::optional<QByteArray> decodeHex(QStringView text);

// A secure random source: fills `count` bytes at `out` and says whether it managed to. A
// source that fails is never replaced by a weaker one: the caller shows no value instead.
using QelRandomSource = std::function<bool(unsigned char *out, qsizetype count)>;

// The operating system's secure random source (OpenSSL's RAND_bytes), the only source the
// application draws from; tests hand other sources to the functions below.
const QelRandomSource &systemRandomSource();

// `count` random bytes; a count below 1 gives none. Nothing when the source failed.
std::optional<QByteArray> randomBytes(qsizetype count, const QelRandomSource &source = systemRandomSource());

// A uniform integer below `bound` (at least 1) without modulo bias: a 64-bit draw r gives
// the upper half of bound * r, unless the lower half falls below 2^64 mod bound, in which
// case r is drawn again. Nothing when the source failed.
std::optional<quint64> randomBelow(quint64 bound, const QelRandomSource &source = systemRandomSource());

// `length` characters drawn uniformly from `alphabet`, whose entries are single
// user-perceived characters. An empty alphabet gives "". Nothing when the source failed.
std::optional<QString> randomString(const QStringList &alphabet, qsizetype length,
                                    const QelRandomSource &source = systemRandomSource());

// The bytes as lower-case two-digit hexadecimal joined by `separator`.
QString hexString(QByteArrayView bytes, QStringView separator = {});

// The UTF-16 offset of every line start: 0, then the offset after each line feed.
QList<qsizetype> lineStartOffsets(QStringView text);

} // namespace DesktopWorkspace
