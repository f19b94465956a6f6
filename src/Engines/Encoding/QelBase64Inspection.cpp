/*
 * Turns pasted Base64 into bytes with a verdict on what they hold, and renders bytes and text for
 * display. decode skips a data: prefix and tries the strict one-pass decoder; when that refuses, a
 * character walk either returns a Failure for the fault it meets or yields cleaned text for the
 * lenient decoder. Both routes end in sniff, which settles the Kind and the text or pixel size
 * that goes with it. The labels and MIME types come from one constant table, and no call leaves
 * state behind for the next.
 */
#include "Engines/Encoding/QelBase64Inspection.h"

#include "Engines/Encoding/QelBytes.h"
#include "Engines/JSON/QelJSON.h"
#include "Engines/Security/QelSecurityText.h"

#include "Engines/Encoding/BinarySignature.h"

#include "HostPlatform/Text.h"

#include <QStringDecoder>

#include <array>

namespace DesktopWorkspace::QelBase64Inspection {

namespace {

struct KindRow
{
    Kind kind;
    const char16_t *raw;
    const char16_t *mime;
    bool image;
};

// Rows stand in the order of the Kind enumerators, because rowOf uses the enumerator's value as
// the index: Kind::gif is 4, and row 4 is GIF. A row out of place would give a kind another's
// label and MIME type.
constexpr std::array<KindRow, 8> kindRows{{
    {Kind::json, u"JSON", u"application/json", false},
    {Kind::text, u"TEXT", u"text/plain", false},
    {Kind::png, u"PNG", u"image/png", true},
    {Kind::jpeg, u"JPEG", u"image/jpeg", true},
    {Kind::gif, u"GIF", u"image/gif", true},
    {Kind::webp, u"WEBP", u"image/webp", true},
    {Kind::pdf, u"PDF", u"application/pdf", false},
    {Kind::binary, u"BINARY", u"application/octet-stream", false},
}};

const KindRow &rowOf(Kind kind)
{
    return kindRows[size_t(kind)];
}

const QString notValid = QStringLiteral("Not valid Base64");

// What each ASCII character is to the walk: part of either alphabet, white space, or neither.
enum Class : quint8 { reject, common, standardOnly, urlOnly, space };
constexpr std::array<quint8, 128> classes = [] {
    std::array<quint8, 128> table{};
    for (int c = 'A'; c <= 'Z'; ++c)
        table[c] = common;
    for (int c = 'a'; c <= 'z'; ++c)
        table[c] = common;
    for (int c = '0'; c <= '9'; ++c)
        table[c] = common;
    // "=" passes the walk at any position; decode checks where it stands and how many there are
    // once the walk is over.
    table['='] = common;
    table['+'] = table['/'] = standardOnly;
    table['-'] = table['_'] = urlOnly;
    for (char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        table[uchar(c)] = space;
    return table;
}();

// Where the Base64 starts: after a data: URI prefix ("^\s*data:[^,]*,") when there is one.
qsizetype payloadStart(QStringView text)
{
    // Returns an index into the whole text, so decode can still count lines from the real start.
    // "data:text/plain;base64,SGk=" gives 23, the index after the comma. Without the prefix, or
    // with no comma after it, the result is 0 and the whole text counts as Base64, leading white
    // space included. The prefix must be in lower case.
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (!text.sliced(i).startsWith(u"data:"))
        return 0;
    const qsizetype comma = text.indexOf(u',', i + 5);
    return comma < 0 ? 0 : comma + 1;
}

Failure invalidCharacter(QStringView character, bool urlSafe, int column, int line)
{
    // The hint appears only when the character belongs to the other alphabet, where switching
    // modes would accept it; a "$" gets none.
    QString hint;
    if (!urlSafe && (character == u"-" || character == u"_"))
        hint = QStringLiteral(" Try URL-safe mode if it has - or _.");
    else if (urlSafe && (character == u"+" || character == u"/"))
        hint = QStringLiteral(" Try Standard mode if it has + or /.");
    const QString detail = QStringLiteral("\u201c") + character.toString() + QStringLiteral("\u201d isn\u2019t in the ")
        + (urlSafe ? QStringLiteral("URL-safe") : QStringLiteral("Base64")) + QStringLiteral(" alphabet.") + hint;
    return {notValid, detail, QStringLiteral("Invalid character"), column, line};
}

Failure badPadding()
{
    // Column and line stay empty because the fault lies in the length as a whole, not in one
    // character.
    return {notValid, QStringLiteral("The length or padding is wrong: Base64 comes in groups of four characters."),
            QStringLiteral("Bad padding"), std::nullopt, std::nullopt};
}

quint32 bigEndian32(QByteArrayView bytes, qsizetype at)
{
    // The caller must make sure that four bytes exist from `at`. The uchar casts keep a byte of
    // 0x80 or more from being sign-extended over the higher ones.
    return quint32(uchar(bytes[at])) << 24 | quint32(uchar(bytes[at + 1])) << 16 | quint32(uchar(bytes[at + 2])) << 8
        | quint32(uchar(bytes[at + 3]));
}

} // namespace

QString rawValue(Kind kind)
{
    return QString::fromUtf16(rowOf(kind).raw);
}

// The comparison is exact and case-sensitive: "PNG" is found, "png" gives no value.
std::optional<Kind> kindFromRawValue(QStringView raw)
{
    for (const KindRow &row : kindRows) {
        if (raw == QStringView(row.raw))
            return row.kind;
    }
    return std::nullopt;
}

QString mimeType(Kind kind)
{
    return QString::fromUtf16(rowOf(kind).mime);
}

bool isImage(Kind kind)
{
    return rowOf(kind).image;
}

QStringView payloadView(QStringView text)
{
    return text.sliced(payloadStart(text));
}

QString payload(QStringView text)
{
    const QStringView rest = payloadView(text);
    QString out;
    out.reserve(rest.size());
    for (QChar c : rest) {
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

Decoded decode(QStringView text, bool urlSafe, PixelReader pixels)
{
    const qsizetype start = payloadStart(text);
    const QStringView rest = text.sliced(start);
    // Clean Base64 of the chosen alphabet decodes in one pass; only text that needs cleaning
    // or has a fault takes the character walk, which names the fault.
    if (std::optional<QByteArray> bytes = decodeBase64Exact(rest, urlSafe))
        return sniff(std::move(*bytes), rest.size() % 4 == 0, pixels);
    // The class that belongs to the alphabet not chosen. The walk refuses it like any stray
    // character, though the lenient decoder further down would take both alphabets.
    const quint8 foreign = urlSafe ? standardOnly : urlOnly;

    // The cleaned text is built only once white space shows up; until then it is a prefix
    // of `rest` itself.
    QString cleaned;
    bool copying = false;
    int column = 0;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const char16_t u = rest[i].unicode();
        ++column;
        if (u == u'\n')
            column = 0;
        // The table covers ASCII only, so the range check must come before the lookup; beyond it,
        // Unicode white space is skipped and the rest is refused.
        const quint8 kind = u < 128 ? classes[u] : quint8(QChar(u).isSpace() ? space : reject);
        if (kind == space) {
            if (!copying) {
                cleaned.reserve(rest.size());
                cleaned.append(rest.first(i));
                copying = true;
            }
            continue;
        }
        if (kind == reject || kind == foreign) {
            // A character outside the basic plane takes two UTF-16 units; both go into the message
            // so that it quotes the whole character and not half of one.
            const bool pair = QChar::isHighSurrogate(u) && i + 1 < rest.size() && rest[i + 1].isLowSurrogate();
            // Counted only when a fault is found, and over `text` rather than `rest`, so line
            // feeds inside a data: prefix are included.
            const int line = int(text.first(start + i).count(u'\n')) + 1;
            return invalidCharacter(rest.sliced(i, pair ? 2 : 1), urlSafe, column, line);
        }
        if (copying)
            cleaned.append(QChar(u));
    }
    const QStringView clean = copying ? QStringView(cleaned) : rest;

    // Missing "=" is no fault here: "QQ" and "QQ=" both pass. Refused are an "=" before the end,
    // more than two of them, and a lone character left after the groups of four, as in "QUJDR",
    // since its 6 bits can't fill a byte.
    qsizetype unpadded = clean.size();
    while (unpadded > 0 && clean[unpadded - 1] == u'=')
        --unpadded;
    if (clean.first(unpadded).contains(u'=') || clean.size() - unpadded > 2 || unpadded % 4 == 1)
        return badPadding();
    std::optional<QByteArray> bytes = decodeBase64Lenient(clean);
    if (!bytes)
        return Failure{notValid, QStringLiteral("The text doesn\u2019t decode."), QStringLiteral("Invalid Base64"),
                       std::nullopt, std::nullopt};
    return sniff(std::move(*bytes), clean.size() % 4 == 0, pixels);
}

// The signature is tried first because some formats, PDF among them, open with readable text and
// could otherwise pass for it. Bytes without one of the five types handled here are text when they
// are valid UTF-8, JSON when that text parses as an object or array, and binary otherwise.
Result sniff(QByteArray bytes, bool padded, PixelReader pixels)
{
    Result result;
    result.padded = padded;
    const QByteArrayView view(bytes);
    // Without a reader the pixel size stays empty; the kind is still recognised.
    const auto decoderPixels = [&] { return pixels ? pixels(view) : std::nullopt; };
    const auto signature = WorkspaceFeature::BinarySignature::of(view);
    const QStringView mime = signature ? signature->mime : QStringView();
    if (mime == u"image/png") {
        result.kind = Kind::png;
        // PNG needs no image decoder: after the 8-byte signature and the 8 bytes of chunk length
        // and type, the width stands at byte 16 and the height at byte 20, hence the 24 bytes
        // required. Values above INT_MAX are held to it because QSize stores ints.
        if (view.size() >= 24)
            result.pixels = QSize(int(qMin<quint32>(bigEndian32(view, 16), INT_MAX)),
                                  int(qMin<quint32>(bigEndian32(view, 20), INT_MAX)));
    } else if (mime == u"image/jpeg") {
        result.kind = Kind::jpeg;
        result.pixels = decoderPixels();
    } else if (mime == u"image/gif") {
        result.kind = Kind::gif;
        result.pixels = decoderPixels();
    } else if (mime == u"image/webp") {
        result.kind = Kind::webp;
        result.pixels = decoderPixels();
    } else if (mime == u"application/pdf") {
        result.kind = Kind::pdf;
    } else {
        // Signatures of other types, such as gzip, arrive here too and are judged by whether their
        // bytes decode as UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(view);
        if (utf8.hasError()) {
            result.kind = Kind::binary;
        } else {
            const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
            if (trimmed.startsWith(u'{') || trimmed.startsWith(u'[')) {
                // The first-character test spares other text a parse. Bare JSON values such as 42
                // stay plain text, and so does "[1," because it doesn't parse.
                if (const auto json = QelJSON::parse(trimmed); json && (json->isObject() || json->isArray())) {
                    QString pretty;
                    QelJSON::write(*json, pretty, QStringView(u"  "));
                    result.kind = Kind::json;
                    result.text = std::move(pretty);
                }
            }
            if (result.kind != Kind::json) {
                result.kind = Kind::text;
                result.text = std::move(text);
            }
        }
    }
    // `view` points into `bytes`, so the move waits until the last read is done.
    result.bytes = std::move(bytes);
    return result;
}

// The bytes 7E 7E 3F, "~~?" as text, become "fn4/" in standard form and "fn4_" in URL-safe form.
QString encode(QStringView text, bool urlSafe)
{
    const QByteArray utf8 = text.toUtf8();
    const auto options = urlSafe ? QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals
                                 : QByteArray::Base64Encoding;
    return QString::fromLatin1(utf8.toBase64(options));
}

QString hexDump(QByteArrayView bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    const qsizetype shown = std::min(bytes.size(), hexDumpLimit);
    // Rounded up so that a partial line counts: 17 bytes give 2 lines, the second with one byte.
    // Empty input gives no lines and an empty string.
    const qsizetype lines = (shown + 15) / 16;
    QString out;
    // A full line takes 78 characters: 8 for the offset, 2 spaces, 47 for the hex, 3 up to the
    // bar, 16 of text, the closing bar and the line feed. The extra 40 leave room for the closing
    // count.
    out.reserve(lines * 79 + 40);
    for (qsizetype line = 0; line < lines; ++line) {
        const qsizetype offset = line * 16;
        const qsizetype count = std::min<qsizetype>(16, shown - offset);
        if (line > 0)
            out.append(u'\n');
        out.append(QString::asprintf("%08llx", static_cast<unsigned long long>(offset)));
        out.append(u"  ");
        for (qsizetype i = 0; i < 16; ++i) {
            if (i < count) {
                const uchar b = uchar(bytes[offset + i]);
                out.append(QChar(digits[b >> 4]));
                out.append(QChar(digits[b & 15]));
            } else {
                // Absent bytes are filled with blanks so that the text column of a short last line
                // stays aligned.
                out.append(u"  ");
            }
            if (i < 15)
                out.append(u' ');
        }
        out.append(u"  |");
        for (qsizetype i = 0; i < count; ++i) {
            const uchar b = uchar(bytes[offset + i]);
            out.append(b >= 0x20 && b <= 0x7E ? QChar(b) : QChar(u'.'));
        }
        out.append(u'|');
    }
    if (bytes.size() > hexDumpLimit)
        out += QStringLiteral("\n\u2026 ") + groupedIntegerText(bytes.size() - hexDumpLimit) + QStringLiteral(" more bytes");
    return out;
}

// Encodes the decoded bytes, not result.text, so JSON goes out as it came in and not
// pretty-printed. The alphabet is the standard one even when the input was URL-safe.
QString dataURL(const Result &result)
{
    return QStringLiteral("data:") + mimeType(result.kind) + QStringLiteral(";base64,")
        + QString::fromLatin1(result.bytes.toBase64());
}

} // namespace DesktopWorkspace::QelBase64Inspection
