#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <optional>

namespace WorkspaceFeature {

// What a file's first bytes say it is, for bytes that are no text: the paste report of
// Base64 names it, and the Base64 inspector tells its images and documents by it.
namespace BinarySignature {

struct Signature
{
    QStringView name; // "PNG image", "gzip data", ...
    QStringView mime; // "image/png", "application/gzip", ...
};

// None when the bytes open with no signature of the table.
std::optional<Signature> of(QByteArrayView bytes);

} // namespace BinarySignature

} // namespace WorkspaceFeature
