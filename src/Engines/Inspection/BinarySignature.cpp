/*
 * Names a binary format by comparing the opening bytes with a fixed table, read from top to bottom
 * until a row fits. A row can also ask for a second mark further in and for a least size.
 */
#include "Engines/Inspection/BinarySignature.h"

namespace WorkspaceFeature::BinarySignature {

namespace {

struct Row
{
    QByteArrayView opening;
    Signature signature;
    // Further bytes a format names itself with, where they stand, and the least size.
    QByteArrayView inner = {};
    // RIFF opens other formats too, so its row also wants "WEBP" at offset 8. That mark ends at
    // byte 12, and the least size of 13 keeps the slice within the data.
    qsizetype innerAt = 0;
    qsizetype minimumSize = 0;
};

// Openings that hold a NUL need their length spelled out, because a view made from a literal stops
// at the first NUL. The split literals keep a following character such as the E of "ELF" out of
// the hex escape.
const Row rows[] = {
    {"\x89PNG", {u"PNG image", u"image/png"}},
    {"\xFF\xD8\xFF", {u"JPEG image", u"image/jpeg"}},
    {"GIF8", {u"GIF image", u"image/gif"}},
    {"RIFF", {u"WebP image", u"image/webp"}, "WEBP", 8, 13},
    {"%PDF", {u"PDF document", u"application/pdf"}},
    {"\x1F\x8B", {u"gzip data", u"application/gzip"}},
    {"PK\x03\x04", {u"ZIP archive", u"application/zip"}},
    {"7z\xBC\xAF\x27\x1C", {u"7-Zip archive", u"application/x-7z-compressed"}},
    {"BZh", {u"bzip2 data", u"application/x-bzip2"}},
    {QByteArrayView("\xFD" "7zXZ\0", 6), {u"xz data", u"application/x-xz"}},
    {"\x28\xB5\x2F\xFD", {u"Zstandard data", u"application/zstd"}},
    {"\x7F" "ELF", {u"ELF executable", u"application/x-executable"}},
    {QByteArrayView("\0asm", 4), {u"WebAssembly module", u"application/wasm"}},
    {"SQLite format 3", {u"SQLite database", u"application/vnd.sqlite3"}},
};

} // namespace

std::optional<Signature> of(QByteArrayView bytes)
{
    for (const Row &row : rows) {
        // The size test has to come before the slice below, which requires its range to lie inside
        // the bytes.
        if (!bytes.startsWith(row.opening) || bytes.size() < row.minimumSize)
            continue;
        if (row.inner.isEmpty() || bytes.sliced(row.innerAt, row.inner.size()) == row.inner)
            return row.signature;
    }
    return std::nullopt;
}

} // namespace WorkspaceFeature::BinarySignature
