#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <optional>

namespace WorkspaceFeature {

// What a file's first bytes say it is, from one table: the paste report of Base64 names it,
// the Base64 inspector tells its images and documents by it, and the MIME Type Inspector
// gives a file's content type by it.
namespace BinarySignature {

struct Signature
{
    QStringView name;      // "PNG image", "gzip data", ...
    QStringView mime;      // "image/png", "application/gzip", ...
    QStringView shortName; // "PNG", "gzip", ...: the content's name beside a file's extension
};

// None when the bytes open with no signature of the table, or are fewer than a whole file
// of that format holds.
std::optional<Signature> of(QByteArrayView bytes);

// What the head of a file says it is, whatever the file's size.
struct Opening
{
    Signature signature;
    qsizetype length = 0; // the bytes that make the signature, as far as the head holds them
    bool text = false;    // the signature is readable text ("%PDF-", "GIF8"), not bytes to show in hex
};
std::optional<Opening> opening(QByteArrayView head);

} // namespace BinarySignature

} // namespace WorkspaceFeature
