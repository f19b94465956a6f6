#pragma once

#include "Engines/Security/CertificateFailure.h"

#include <QByteArray>
#include <QList>
#include <QStringView>

#include <expected>
#include <optional>

namespace DesktopWorkspace::QelCertificateBlocks {

// The limits both certificate parsers keep to.
inline constexpr qsizetype maxUTF8Bytes = 2'000'000;
inline constexpr qsizetype maxCertificates = 20;

// The text's certificate bodies: what lies between each BEGIN CERTIFICATE line and the END
// line after it, or the whole text when it has no BEGIN line. Fails with the size message,
// `missingEnd`, or the count message, in that order of checks.
std::expected<QList<QStringView>, CertificateFailure> split(QStringView text, const QString &missingEnd);

// A body's DER bytes: white space dropped anywhere, then strict standard Base64 (padding to
// a multiple of four required). Nothing when the rest is no such Base64.
std::optional<QByteArray> strictBase64(QStringView body);

} // namespace DesktopWorkspace::QelCertificateBlocks
