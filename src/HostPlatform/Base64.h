#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace HostPlatform {

// Standard Base64 (A-Z, a-z, 0-9, "+" and "/") in whole groups of four, at most two "="
// ending the last group, decoded; none for any other text, as QByteArray's decoding with
// AbortOnBase64DecodingErrors refuses it. A long text is decoded in pieces side by side.
std::optional<QByteArray> decodeBase64(QByteArrayView base64);

} // namespace HostPlatform
