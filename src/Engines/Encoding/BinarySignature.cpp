/*
 * Recognizes file formats by their leading bytes. Both public functions take the first matching
 * row of one constant table: `of` also demands the format's least size, while `opening` accepts a
 * shorter head and reports how many of its bytes belong to the signature.
 */
#include "Engines/Encoding/BinarySignature.h"

#include <algorithm>

namespace WorkspaceFeature::BinarySignature {

namespace {

// One format in the table. The rows fill these fields by position, so their order matters.
struct Row
{
    QByteArrayView opening;
    Signature signature;
    // Further bytes a format names itself with, and where they stand.
    QByteArrayView inner = {};
    qsizetype innerAt = 0;
    // The least size of a whole file of the format.
    qsizetype minimumSize = 0;
    // How many bytes the signature runs to, where the format writes more than it is told by.
    qsizetype length = 0;
    bool text = false;
};

// A view built from a literal stops at the first zero byte, so openings that contain one pass
// their length; without it "\0asm" would be empty and match any input. Literals are split after
// some escapes because a following hex digit such as the E of "ELF" would join the escape.
const Row rows[] = {
    {"\x89PNG", {u"PNG image", u"image/png", u"PNG"}, {}, 0, 0, 8},
    {"\xFF\xD8\xFF", {u"JPEG image", u"image/jpeg", u"JPEG"}},
    {"GIF8", {u"GIF image", u"image/gif", u"GIF"}, {}, 0, 0, 0, true},
    {"%PDF-", {u"PDF document", u"application/pdf", u"PDF"}, {}, 0, 0, 0, true},
    {"RIFF", {u"WebP image", u"image/webp", u"WebP"}, "WEBP", 8, 13},
    {"RIFF", {u"WAV audio", u"audio/wav", u"WAV"}, "WAVE", 8},
    {"PK\x03\x04", {u"ZIP archive", u"application/zip", u"ZIP"}},
    {"\x1F\x8B", {u"gzip data", u"application/gzip", u"gzip"}},
    {"7z\xBC\xAF\x27\x1C", {u"7-Zip archive", u"application/x-7z-compressed", u"7-Zip"}},
    {"BZh", {u"bzip2 data", u"application/x-bzip2", u"bzip2"}},
    {QByteArrayView("\xFD" "7zXZ\0", 6), {u"xz data", u"application/x-xz", u"xz"}},
    {"\x28\xB5\x2F\xFD", {u"Zstandard data", u"application/zstd", u"Zstandard"}},
    {"SQLite format 3", {u"SQLite database", u"application/vnd.sqlite3", u"SQLite"}, {}, 0, 0, 0, true},
    {QByteArrayView("\0asm", 4), {u"WebAssembly module", u"application/wasm", u"WebAssembly"}},
    {"\x7F" "ELF", {u"ELF executable", u"application/x-executable", u"ELF"}},
    {"MZ", {u"Windows executable", u"application/vnd.microsoft.portable-executable", u"Windows executable"}},
    {QByteArrayView("II*\0", 4), {u"TIFF image", u"image/tiff", u"TIFF"}},
    {QByteArrayView("MM\0*", 4), {u"TIFF image", u"image/tiff", u"TIFF"}},
    {"wOF2", {u"WOFF2 font", u"font/woff2", u"WOFF2"}},
    {"wOFF", {u"WOFF font", u"font/woff", u"WOFF"}},
    {"ID3", {u"MP3 audio", u"audio/mpeg", u"MP3"}},
    {"fLaC", {u"FLAC audio", u"audio/flac", u"FLAC"}},
    {"OggS", {u"Ogg media", u"audio/ogg", u"Ogg"}},
    {"\x1A\x45\xDF\xA3", {u"WebM or Matroska video", u"video/webm", u"WebM/Matroska"}},
    {{}, {u"MP4 video", u"video/mp4", u"MP4"}, "ftyp", 4},
    {"bplist00", {u"binary property list", u"application/x-plist", u"binary plist"}, {}, 0, 0, 0, true},
};

// The first match wins, and the two RIFF rows are told apart by their inner bytes. An empty
// opening fits any input, so the MP4 row rests on "ftyp" at offset 4 alone. The size is checked
// before slicing, which needs the range to exist.
const Row *rowOf(QByteArrayView bytes)
{
    for (const Row &row : rows) {
        if (!bytes.startsWith(row.opening))
            continue;
        if (row.inner.isEmpty() || (bytes.size() >= row.innerAt + row.inner.size()
                                    && bytes.sliced(row.innerAt, row.inner.size()) == row.inner))
            return &row;
    }
    return nullptr;
}

} // namespace

std::optional<Signature> of(QByteArrayView bytes)
{
    const Row *row = rowOf(bytes);
    // A matching row that fails the size test ends the search; later rows are not tried.
    if (!row || bytes.size() < row->minimumSize)
        return std::nullopt;
    return row->signature;
}

std::optional<Opening> opening(QByteArrayView head)
{
    const Row *row = rowOf(head);
    if (!row)
        return std::nullopt;
    // The signature reaches to the furthest of its parts: 12 bytes for WebP (8 + 4), 8 for PNG
    // through `length`. A head of 5 PNG bytes gives 5.
    const qsizetype length = std::max({row->opening.size(), row->innerAt + row->inner.size(), row->length});
    return Opening{row->signature, std::min(length, head.size()), row->text};
}

} // namespace WorkspaceFeature::BinarySignature
