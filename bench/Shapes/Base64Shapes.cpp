#include "QelShapes.h"

#include <QRandomGenerator>

namespace QuillboxShapes {

namespace {

// What a Base64 shape encodes and how it is written.
struct Base64Layout
{
    enum class Content { text, png, gzip } content = Content::png;
    int wrap = 0;              // line length, 0 for one line
    const char *prefix = "";   // "data:image/png;base64," for a data URL
};

// Bytes of the content to encode: the file's own signature, then bytes that look like
// compressed data (no structure to find).
QByteArray contentBytes(Base64Layout::Content content, qsizetype bytes, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray data;
    data.reserve(bytes + 64);
    switch (content) {
    case Base64Layout::Content::text: {
        static const char *words[] = {"alpha", "bravo", "caf\xC3\xA9", "delta", "echo", "na\xC3\xAFve", "golf", "hotel"};
        while (data.size() < bytes) {
            data += words[random.bounded(8)];
            data += random.bounded(12) == 0 ? ".\n" : " ";
        }
        return data;
    }
    case Base64Layout::Content::png:
        data = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x04\0\0\0\x03\0\x08\x06\0\0\0", 29);
        break;
    case Base64Layout::Content::gzip:
        data = QByteArray("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10);
        break;
    }
    while (data.size() < bytes) {
        const quint32 word = random.generate();
        data.append(reinterpret_cast<const char *>(&word), sizeof word);
    }
    return data;
}

QByteArray base64Text(const Base64Layout &layout, qsizetype bytes, quint32 seed)
{
    const QByteArray prefix = layout.prefix;
    // Four characters for every three bytes, and a line break per line when wrapped.
    qsizetype encodedBytes = bytes - prefix.size();
    if (layout.wrap > 0)
        encodedBytes = encodedBytes * layout.wrap / (layout.wrap + 1);
    const QByteArray encoded = contentBytes(layout.content, encodedBytes * 3 / 4, seed).toBase64();
    if (layout.wrap <= 0)
        return prefix + encoded;
    QByteArray text = prefix;
    text.reserve(bytes + 128);
    for (qsizetype at = 0; at < encoded.size(); at += layout.wrap)
        text += encoded.mid(at, layout.wrap) + '\n';
    return text;
}

Shape base64Shape(const char *name, const char *description, Base64Layout layout)
{
    return Shape{QStringLiteral("base64"), QString::fromLatin1(name), QString::fromLatin1(description),
                 [layout](qsizetype bytes, quint32 seed) { return base64Text(layout, bytes, seed); }};
}

} // namespace

QList<Shape> base64Shapes()
{
    using Content = Base64Layout::Content;
    return {
        base64Shape("text", "UTF-8 words and sentences encoded on one line", {.content = Content::text}),
        base64Shape("binary-png", "a PNG's signature and header, then image-like bytes, on one line", {}),
        base64Shape("binary-gzip", "gzip's header, then compressed-looking bytes, on one line",
                    {.content = Content::gzip}),
        base64Shape("wrapped-76", "the PNG bytes wrapped at 76 characters, as MIME and base64(1) write them",
                    {.wrap = 76}),
        base64Shape("data-uri", "the PNG bytes as one data URL", {.prefix = "data:image/png;base64,"}),
    };
}

} // namespace QuillboxShapes
