#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

namespace DesktopWorkspace {

// The Base64 inspector's engine: pasted Base64, Base64URL or a data: URI checked character
// by character, decoded, and recognised (JSON, text, PNG, JPEG, GIF, WebP, PDF or other
// binary); bytes rendered for display; text encoded. Pure functions, safe on any thread.
namespace QelBase64Inspection {

enum class Kind { json, text, png, jpeg, gif, webp, pdf, binary };

// "JSON", "TEXT", "PNG", … : also the label the screen shows.
QString rawValue(Kind kind);
std::optional<Kind> kindFromRawValue(QStringView raw);
QString mimeType(Kind kind);
bool isImage(Kind kind);

// The pixel size of image bytes as the platform's image decoder reads them; none when it
// cannot. The engine runs without a GUI, so the caller supplies the decoder.
using PixelReader = std::optional<QSize> (*)(QByteArrayView bytes);

struct Result
{
    QByteArray bytes;
    Kind kind = Kind::text;
    // The pretty-printed document for JSON, the decoded text for text; none otherwise.
    std::optional<QString> text;
    // The cleaned Base64, "=" included, came in whole groups of four.
    bool padded = false;
    std::optional<QSize> pixels;

    friend bool operator==(const Result &, const Result &) = default;
};

struct Failure
{
    QString title; // always "Not valid Base64"
    QString detail;
    QString status; // "Invalid character", "Bad padding" or "Invalid Base64"
    // For an invalid character: its 1-based column on its line, and that line of the whole
    // input, 1-based, counted before any data: prefix was removed.
    std::optional<int> column;
    std::optional<int> line;

    friend bool operator==(const Failure &, const Failure &) = default;
};

using Decoded = std::variant<Result, Failure>;

// The Base64 part of a text: without a leading data: prefix and without white space.
QString payload(QStringView text);
// The text after a leading data: prefix, white space still in it.
QStringView payloadView(QStringView text);
Decoded decode(QStringView text, bool urlSafe, PixelReader pixels = nullptr);
Result sniff(QByteArray bytes, bool padded, PixelReader pixels = nullptr);
// Base64 of the text's UTF-8; URL-safe: "-" and "_", no padding.
QString encode(QStringView text, bool urlSafe);
// 16 bytes a line, at most the first 65,536 bytes, then a line counting the rest.
QString hexDump(QByteArrayView bytes);
// "data:<mime>;base64,<standard Base64>".
QString dataURL(const Result &result);

inline constexpr qsizetype hexDumpLimit = 65'536;

} // namespace QelBase64Inspection

} // namespace DesktopWorkspace
