/*
 * Inspects pasted network data: raw HTTP messages, IP blocks, status codes and header lists,
 * content types and webhook signatures. Each inspector reads its input through an engine or a
 * small parser of its own, gathers rows of names and values and, in most cases, hands them to
 * tableOutput, which also renders the same rows as plain text. Input that a parser refuses gives a
 * failure with a message, while mismatches and doubts are reported in rows, notes or the status.
 * The helpers keep no state between calls apart from constant tables and a compiled expression.
 */
#include "DesktopWorkspace/Tools/Workbench/QelNetworkInspectors.h"

#include "Engines/Network/IPCIDRInspector.h"
#include "Engines/Network/QelHTTPMessageReader.h"
#include "Engines/Encoding/QelBytes.h"
#include "Engines/Network/QelHTTPStatusReference.h"
#include "Engines/JSON/QelJSON.h"
#include "Engines/Network/QelWebhookVerifier.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QMimeDatabase>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

namespace Text = HostPlatform::Text;

std::unexpected<QelWorkbenchError> failure(const QString &message)
{
    return std::unexpected(QelWorkbenchError{message});
}

// One optional sign and ASCII digits, nothing else; a run of digits past 64 bits gives none.
std::optional<qint64> decimalInteger(QStringView text)
{
    // The empty test keeps `*begin` on a real character, and the ASCII test must precede toLatin1,
    // which has no faithful form for characters outside Latin-1.
    if (text.isEmpty() || !Text::isAscii(text))
        return std::nullopt;
    const QByteArray ascii = text.toLatin1();
    const char *begin = ascii.constData();
    const char *end = begin + ascii.size();
    // Steps over a plus and refuses `+-5`, which would otherwise be read as -5. A lone `+` leaves
    // an empty range, which from_chars rejects.
    if (*begin == '+' && ++begin != end && *begin == '-')
        return std::nullopt; // from_chars reads a minus but not a plus
    qint64 value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // The parse must reach the end of the text, so `12a` gives none and not 12.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Only the pair of carriage return and line feed is changed; a carriage return by itself stays in
// the text.
QString normalizedLineEnds(QStringView text)
{
    return text.toString().replace(u"\r\n"_s, u"\n"_s);
}

// The plain-text rendering every workbench table shares: cells joined within a row,
// rows by line feeds.
QString rowsText(const QList<QStringList> &rows, const QString &cellSeparator)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const QStringList &row : rows)
        lines.append(row.join(cellSeparator));
    return lines.join(u'\n');
}

QelWorkbenchOutput tableOutput(QStringList columns, QList<QStringList> rows, QString status, QStringList notes = {})
{
    QelWorkbenchOutput output;
    // Rendered before the rows are moved into the output, which would leave nothing to render.
    output.text = rowsText(rows, u": "_s);
    output.status = std::move(status);
    output.columns = std::move(columns);
    output.rows = std::move(rows);
    output.notes = std::move(notes);
    return output;
}

// ---- Raw HTTP message

bool isRequestLine(QStringView line)
{
    // Built once, on the first call. The pattern asks for a single digit after the slash and is
    // open behind it, so both HTTP/1.1 and HTTP/2 fit.
    static const HostPlatform::Regex request(u"^[A-Z]+\\s+\\S+\\s+HTTP/\\d");
    return request.containsMatch(line);
}

// ---- IP and CIDR

struct IPFamily
{
    // Both sizes follow from this flag: 32 bits or 4 bytes, 128 bits or 16 bytes.
    bool isIPv6 = false;
    int bits() const { return isIPv6 ? 128 : 32; }
    int bytes() const { return bits() / 8; }
};

// Expects a prefix between 0 and the family's bit count, and returns the mask in network order, 4
// or 16 bytes long.
QByteArray maskBytes(int prefix, IPFamily family)
{
    QByteArray mask(family.bytes(), '\0');
    for (int i = 0; i < mask.size(); ++i) {
        // `n` is how much of the prefix is left for this byte: 8 or more fills it, 0 or less
        // leaves it zero, and anything between sets the top `n` bits. An IPv4 /20 gives 20, 12, 4
        // and -4, hence FF FF F0 00. The mask with 0xFF drops the bits shifted out of the byte.
        const int n = prefix - 8 * i;
        mask[i] = char(n <= 0 ? 0x00 : n >= 8 ? 0xFF : (0xFF << (8 - n)) & 0xFF);
    }
    return mask;
}

// The first matching range decides, so a narrow range has to be tested before a wider one that
// contains it. The address must have at least three bytes.
QString ipv4Class(const QByteArray &address)
{
    // A plain char may be signed, and 192 would then be negative and match none of the ranges; the
    // cast to uchar prevents that.
    const int b0 = uchar(address[0]), b1 = uchar(address[1]), b2 = uchar(address[2]);
    if (b0 == 10 || (b0 == 172 && b1 >= 16 && b1 <= 31) || (b0 == 192 && b1 == 168))
        return u"Private"_s;
    if (b0 == 100 && b1 >= 64 && b1 <= 127)
        return u"Shared address space (CGNAT)"_s;
    if (b0 == 127)
        return u"Loopback"_s;
    if (b0 == 169 && b1 == 254)
        return u"Link-local"_s;
    if ((b0 == 192 && b1 == 0 && b2 == 2) || (b0 == 198 && b1 == 51 && b2 == 100) || (b0 == 203 && b1 == 0 && b2 == 113))
        return u"Documentation"_s;
    if (b0 == 198 && (b1 == 18 || b1 == 19))
        return u"Benchmarking (special-use)"_s;
    if (b0 == 192 && b1 == 0)
        return u"IETF protocol assignments / special-use"_s;
    if (b0 >= 224 && b0 <= 239)
        return u"Multicast"_s;
    if (b0 == 0 || b0 >= 240)
        return u"Reserved / special"_s;
    return u"Public candidate; routing/reachability not checked"_s;
}

QString ipv6Class(const QByteArray &address)
{
    // Covers the bytes from 0 up to but not including `end`, so zeroUpTo(15) leaves the last of
    // the sixteen bytes to be tested by itself.
    const auto zeroUpTo = [&](int end) {
        return std::all_of(address.begin(), address.begin() + end, [](char byte) { return byte == 0; });
    };
    const auto byte = [&](int i) { return int(uchar(address[i])); };
    // With fifteen zero bytes the last one tells `::` from `::1`.
    if (zeroUpTo(15) && byte(15) == 0)
        return u"Unspecified"_s;
    if (zeroUpTo(15) && byte(15) == 1)
        return u"Loopback"_s;
    // Dropping the lowest bit lets both FC and FD match, which is the range fc00::/7.
    if ((byte(0) & 0xFE) == 0xFC)
        return u"Unique-local (private)"_s;
    if (byte(0) == 0xFF)
        return u"Multicast"_s;
    // Link-local is fe80::/10, so only the top two bits of the second byte are compared: FE80 to
    // FEBF match, FEC0 does not.
    if (byte(0) == 0xFE && (byte(1) & 0xC0) == 0x80)
        return u"Link-local"_s;
    if (zeroUpTo(10) && byte(10) == 0xFF && byte(11) == 0xFF)
        return u"IPv4-mapped; inspect the embedded IPv4 address separately"_s;
    if (byte(0) == 0x20 && byte(1) == 0x01 && byte(2) == 0x0D && byte(3) == 0xB8)
        return u"Documentation"_s;
    return u"Global candidate; routing/reachability not checked"_s;
}

// ---- HTTP status and header notes

// The registry's phrases are the reference's names, except that the registry keeps the
// annotation of a temporary registration.
QString statusPhrase(qint64 code)
{
    if (code == 104)
        return u"Upload Resumption Supported (TEMPORARY - registered 2024-11-13, extension registered 2025-09-15, expires 2026-11-13)"_s;
    for (const QelHTTPStatusReference::Code &entry : QelHTTPStatusReference::codes()) {
        if (entry.code == code)
            return entry.name;
    }
    return u"Unassigned or extension status"_s;
}

QString statusAdvice(qint64 code)
{
    switch (code) {
    case 204: return u"Successful response with no content body."_s;
    case 301: return u"Permanent redirect; historical clients may change POST to GET."_s;
    case 304: return u"Use the stored representation after successful conditional revalidation."_s;
    case 307: return u"Temporary redirect preserving the request method."_s;
    case 308: return u"Permanent redirect preserving the request method."_s;
    case 401: return u"Authentication credentials are missing or invalid; inspect WWW-Authenticate."_s;
    case 403: return u"Server refuses the request; valid authentication does not imply permission."_s;
    case 429: return u"Rate limit exceeded; inspect Retry-After and provider limits."_s;
    case 502: return u"Gateway received an invalid upstream response."_s;
    case 503: return u"Service temporarily unavailable; inspect Retry-After."_s;
    default: return u"Interpret this status together with response headers and the API contract."_s;
    }
}

using TextTable = std::span<const std::pair<QStringView, QStringView>>;

// Compares exactly, including case, so the key must be given in the lower-case form the tables
// use.
std::optional<QString> lookUp(TextTable table, QStringView key)
{
    const auto found = std::find_if(table.begin(), table.end(), [&](const auto &entry) { return entry.first == key; });
    return found == table.end() ? std::nullopt : std::optional<QString>(found->second.toString());
}

QString cacheDirectiveMeaning(QStringView directive)
{
    // This directive carries a value and is matched by its beginning, ahead of the table of whole
    // words. `max-age=60` becomes "Fresh for 60 seconds"; what follows the equals sign is copied
    // without a check that it is a number.
    static const QStringView maxAge = u"max-age=";
    if (directive.startsWith(maxAge))
        return u"Fresh for "_s + directive.sliced(maxAge.size()).toString() + u" seconds"_s;
    // The views refer to string literals, which last as long as the program, so the table can be
    // static without owning any text.
    static const std::array<std::pair<QStringView, QStringView>, 6> directives = {{
        {u"no-store", u"Do not store the response"},
        {u"no-cache", u"Revalidate before reuse"},
        {u"private", u"Shared caches must not store"},
        {u"public", u"Shared caches may store"},
        {u"must-revalidate", u"Do not serve stale without successful validation"},
        {u"immutable", u"Content is not expected to change while fresh"},
    }};
    if (const std::optional<QString> meaning = lookUp(directives, directive))
        return *meaning;
    // A directive the table lacks is still shown, so `s-maxage=30` comes out as "Directive:
    // s-maxage=30".
    return u"Directive: "_s + directive.toString();
}

// Expects the name in lower case. Only Cache-Control has its value taken apart, at the commas; for
// other headers the phrase depends on the name alone.
QString headerMeaning(const QString &name, QStringView value)
{
    if (name == u"cache-control") {
        QStringList meanings;
        for (const QStringView piece : value.split(u','))
            meanings.append(cacheDirectiveMeaning(Text::trimmedWhitespace(piece)));
        return meanings.join(u"; "_s);
    }
    static const std::array<std::pair<QStringView, QStringView>, 7> headers = {{
        {u"etag", u"Entity validator; use If-None-Match to revalidate"},
        {u"last-modified", u"Modification date; use If-Modified-Since"},
        {u"vary", u"Cache key also depends on these request headers"},
        {u"expires", u"Freshness expiry; Cache-Control max-age takes precedence"},
        {u"location", u"Redirect or created-resource target"},
        {u"retry-after", u"Suggested retry delay or HTTP date"},
        {u"content-type", u"Media type and optional charset"},
    }};
    return lookUp(headers, name).value_or(u"Imported header value"_s);
}

QelWorkbenchOutput headerNotes(QStringView text)
{
    // Must stay alive through the loop, because the lines and values below are views into it.
    const QString normalized = normalizedLineEnds(text);
    QList<QStringList> rows;
    for (const QStringView line : QStringView(normalized).split(u'\n')) {
        // Only the first colon separates, so `Host: localhost:8080` keeps the port in its value.
        // Lines without a colon, such as a status line or a blank one, are passed over.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        // Not trimmed: a space before the colon is no header name the table knows.
        const QString name = line.first(colon).toString().toLower();
        const QStringView value = Text::trimmedWhitespace(line.sliced(colon + 1));
        rows.append({name, value.toString(), headerMeaning(name, value)});
    }
    QelWorkbenchOutput output;
    output.text = rowsText(rows, u" \u00b7 "_s);
    output.status = QString::number(rows.size()) + u" headers"_s;
    output.columns = {u"Header"_s, u"Value"_s, u"Meaning"_s};
    output.rows = std::move(rows);
    return output;
}

QelWorkbenchOutput statusExplanation(qint64 code)
{
    const QString statusClass = QelHTTPStatusReference::classLabel(code);
    QelWorkbenchOutput output;
    // Number and phrase, then the class, then a blank line and the advice. A code without advice
    // of its own gets the general sentence.
    output.text = QString::number(code) + u' ' + statusPhrase(code) + u'\n' + statusClass + u"\n\n"_s + statusAdvice(code);
    output.status = statusClass;
    output.notes = {u"Reference: IANA HTTP Status Code Registry snapshot 2026-10-25 / RFC 9110. Temporary and obsolete "
                    u"registrations are labeled; unassigned codes have no standard meaning."_s};
    return output;
}

QelWorkbenchOutput statusSearch(QStringView query, qint64 category)
{
    const QList<QelHTTPStatusReference::Code> found = QelHTTPStatusReference::search(query, category);
    QStringList lines;
    lines.reserve(found.size());
    for (const QelHTTPStatusReference::Code &entry : found)
        lines.append(QString::number(entry.code) + u' ' + entry.name + u" \u2014 "_s + entry.meaning);
    QelWorkbenchOutput output;
    output.text = lines.join(u'\n');
    output.status = QString::number(found.size()) + u" results"_s;
    return output;
}

// ---- MIME type

struct MagicSignature
{
    // Does not own its bytes; the entries of the table point at literals.
    QByteArrayView bytes;
    QString type;
};

const std::array<MagicSignature, 12> &magicSignatures()
{
    // Entries with a zero byte state their length, because a view made from a bare literal ends at
    // the first zero. The `\0asm` entry would otherwise be empty, and an empty prefix matches any
    // input. "\x7f" stands apart from "ELF" because the escape would take the E as one more hex
    // digit.
    static const std::array<MagicSignature, 12> table = {{
        {"\x89PNG\r\n\x1a\n", u"image/png"_s},
        {"\xff\xd8\xff", u"image/jpeg"_s},
        {"GIF8", u"image/gif"_s},
        {"%PDF-", u"application/pdf"_s},
        {"PK\x03\x04", u"application/zip"_s},
        {"\x1f\x8b", u"application/gzip"_s},
        {"7z\xbc\xaf\x27\x1c", u"application/x-7z-compressed"_s},
        {"SQLite format 3", u"application/vnd.sqlite3"_s},
        {"\x7f" "ELF", u"application/x-executable"_s},
        {QByteArrayView("\0asm", 4), u"application/wasm"_s},
        {QByteArrayView("II*\0", 4), u"image/tiff"_s},
        {QByteArrayView("MM\0*", 4), u"image/tiff"_s},
    }};
    return table;
}

struct Detection
{
    QString type;
    QString evidence;
};

// Goes from firm evidence to weak: signatures at the start, then the WEBP header, then whether the
// bytes are UTF-8 at all, and only then the syntax of the text.
Detection detectBytes(const QByteArray &bytes)
{
    for (const MagicSignature &signature : magicSignatures()) {
        if (bytes.startsWith(signature.bytes))
            return {signature.type, u"Magic bytes: "_s + hexString(signature.bytes)};
    }
    // Other formats begin with RIFF too, so the name at offset 8 has to match as well. The size
    // test keeps the slice of bytes 8 to 11 inside the data.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && QByteArrayView(bytes).sliced(8, 4) == "WEBP")
        return {u"image/webp"_s, u"RIFF / WEBP header"_s};
    // What passes this test is valid UTF-8, so the decoding further down loses nothing.
    if (!QByteArrayView(bytes).isValidUtf8())
        return {u"application/octet-stream"_s, u"Unknown magic bytes"_s};
    const QString evidence = u"Text syntax / UTF-8 heuristic"_s;
    if (QelJSON::parseUtf8(bytes))
        return {u"application/json"_s, evidence};
    if (Text::trimmedWhitespaceAndNewlines(QString::fromUtf8(bytes)).startsWith(u"<?xml"))
        return {u"application/xml"_s, evidence};
    return {u"text/plain"_s, evidence};
}

// The text after the last "." of the name's last path component.
QString pathExtension(QStringView name)
{
    // `photos.d/` is read as `photos.d`; otherwise the last component would be empty.
    while (name.endsWith(u'/'))
        name.chop(1);
    // Without a slash lastIndexOf gives -1, and adding 1 makes the whole name the component.
    // Cutting the folders off first matters for names like `v1.2/readme`, where the only dot
    // belongs to the folder.
    const QStringView component = name.sliced(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = component.lastIndexOf(u'.');
    // A leading dot counts, so `.profile` gives `profile`. A name that ends in a dot gives an
    // empty extension, the same as having none.
    return dot < 0 ? QString() : component.sliced(dot + 1).toString();
}

// What the shared MIME database calls files with this extension; its fallback for names
// it does not know counts as unknown.
QString extensionType(const QString &extension)
{
    if (extension.isEmpty())
        return u"unknown"_s;
    // Matches by name only and opens no file, so the stem "file" can be made up.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(u"file."_s + extension, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : u"unknown"_s;
}

} // namespace

// Judges the start line itself and then gives the whole text to the reader for the headers and the
// body. Nothing is returned unless both steps succeed.
std::expected<RawHTTPMessage, QelWorkbenchError> parseRawHTTPMessage(QStringView text)
{
    const qsizetype lineEnd = text.indexOf(u'\n');
    QStringView startLine = text.first(lineEnd < 0 ? text.size() : lineEnd);
    // The carriage return is removed only where a line feed follows it, that is, as part of a line
    // end.
    if (lineEnd > 0 && startLine.endsWith(u'\r'))
        startLine.chop(1);
    // Also met when the text opens with a blank line, since leading line breaks are not skipped.
    if (startLine.isEmpty())
        return failure(u"Paste a raw HTTP request or response."_s);
    // The prefix `HTTP/` is enough to accept a response; anything else has to look like a complete
    // request line.
    if (!startLine.startsWith(u"HTTP/") && !isRequestLine(startLine))
        return failure(u"Expected an HTTP status line or METHOD target HTTP/version."_s);
    const auto read = QelHTTPInspector::readAfterStartLine(text);
    if (std::holds_alternative<QelHTTPInspector::Invalid>(read))
        return failure(u"Malformed header line."_s);
    // Invalid has been ruled out, so this is expected to be the reading. Another alternative added
    // to the variant would make std::get throw here.
    const QelHTTPInspector::Reading &reading = std::get<QelHTTPInspector::Reading>(read);
    RawHTTPMessage message;
    message.startLine = startLine.toString();
    message.headers.reserve(reading.fields.size());
    for (const QelHTTPInspector::Field &field : reading.fields)
        message.headers.append({field.name, field.value});
    message.body = reading.bodyAsPasted;
    return message;
}

QelWorkbenchResult inspectHTTPMessage(QStringView text)
{
    auto message = parseRawHTTPMessage(text);
    if (!message)
        return std::unexpected(message.error());
    QList<QStringList> rows;
    rows.reserve(message->headers.size() + 2);
    rows.append({u"Start line"_s, message->startLine});
    for (const auto &[name, value] : message->headers)
        rows.append({name, value});
    rows.append({u"Body"_s, message->body});

    QStringList notes = {u"Imported data only; no HTTP request is sent."_s};
    // The first Content-Length decides. Later ones still appear as rows but are not compared with
    // the body.
    const auto declared = std::find_if(message->headers.cbegin(), message->headers.cend(),
                                       [](const auto &header) { return header.first.toLower() == u"content-length"; });
    if (declared != message->headers.cend()) {
        const std::optional<qint64> length = decimalInteger(declared->second);
        // The header counts bytes, not UTF-16 units: a body of one `é` has size 1 as a string but
        // 2 in UTF-8.
        const qsizetype contained = Text::utf8Length(message->body);
        // A declared length that is not a plain integer gives no value and therefore no note.
        if (length && *length != contained)
            notes.append(u"Content-Length declares "_s + QString::number(*length) + u" bytes; imported body contains "_s
                         + QString::number(contained) + u" UTF-8 bytes."_s);
    }
    const bool chunked = std::any_of(message->headers.cbegin(), message->headers.cend(), [](const auto &header) {
        // Searches within the value because the header may list several codings, as in `gzip,
        // chunked`.
        return header.first.toLower() == u"transfer-encoding" && header.second.toLower().contains(u"chunked");
    });
    if (chunked)
        notes.append(u"Transfer-Encoding is chunked; the body is displayed as imported wire text."_s);
    return tableOutput({u"Field"_s, u"Value"_s}, std::move(rows), u"HTTP message parsed"_s, std::move(notes));
}

QelWorkbenchResult inspectCIDR(QStringView text)
{
    using WorkspaceFeature::IPCIDR::BlockFault;
    const auto block = WorkspaceFeature::IPCIDR::readBlock(Text::trimmedWhitespaceAndNewlines(text));
    if (!block) {
        switch (block.error()) {
        case BlockFault::slashes:
        case BlockFault::noAddress:
            return failure(u"Use an IPv4 or IPv6 address with an optional CIDR prefix."_s);
        case BlockFault::zone:
            return failure(u"Put an interface after \u201c%\u201d, e.g. fe80::1%eth0."_s);
        case BlockFault::address:
            return failure(u"Invalid IP address."_s);
        case BlockFault::prefix:
            // Leaves the switch for the message below it, so that each path out of this block
            // returns a failure.
            break;
        }
        return failure(u"Invalid prefix length."_s);
    }
    const IPFamily family{block->ipv6};
    const int prefix = block->prefix;
    const QByteArray &address = block->address;

    const QByteArray mask = maskBytes(prefix, family);
    // The mask has to exist before this, and the last address is worked out from the network, so
    // these three steps cannot change places.
    const QByteArray network = ipNetworkBytes(address, mask);
    const QByteArray last = ipLastBytes(network, mask);
    // The count comes from the host bits: an IPv4 /26 leaves 32 - 26 = 6 of them, so 64 addresses.
    // It is made as text because an IPv6 block can hold up to 2 to the power 128, more than a
    // 64-bit integer can. The class is taken from the address as entered, not from the network.
    QList<QStringList> rows = {
        {u"Family"_s, family.isIPv6 ? u"IPv6"_s : u"IPv4"_s},
        {u"Address"_s, ipAddressText(address, family.isIPv6)},
        {u"Network"_s, ipAddressText(network, family.isIPv6) + u'/' + QString::number(prefix)},
        {u"Mask"_s, ipAddressText(mask, family.isIPv6)},
        // A /31 or /32 has no broadcast address (RFC 3021).
        {family.isIPv6 || prefix >= 31 ? u"Last address"_s : u"Broadcast / last"_s, ipAddressText(last, family.isIPv6)},
        {u"Address count"_s, WorkspaceFeature::IPCIDR::powerOfTwoText(family.bits() - prefix)},
        {u"Classification"_s, family.isIPv6 ? ipv6Class(address) : ipv4Class(address)},
    };
    // Index 3 puts the zone between Network and Mask, so it depends on the order of the rows
    // above.
    if (!block->zone.isEmpty())
        rows.insert(3, {u"Zone"_s, block->zone});
    return tableOutput({u"Property"_s, u"Value"_s}, std::move(rows), u"CIDR calculated"_s);
}

QelWorkbenchOutput inspectHTTPHeaders(const QelWorkbenchDraft &draft)
{
    if (draft.mode == 1)
        return headerNotes(draft.text);
    const QStringView query = Text::trimmedWhitespaceAndNewlines(draft.text);
    const std::optional<qint64> code = decimalInteger(query);
    // A query that is nothing but a number from 100 to 599 is explained, even when the code is
    // unassigned. `404 not` or 999 goes to the search.
    if (code && *code >= 100 && *code <= 599)
        return statusExplanation(*code);
    // A category that is empty or no number is passed on as 0.
    return statusSearch(query, decimalInteger(draft.extra).value_or(0));
}

QelWorkbenchResult inspectMIME(const QelWorkbenchDraft &draft)
{
    QByteArray bytes;
    // Mode 1 reads the text as hex and mode 2 as Base64, and either may fail; any other mode takes
    // the text itself as UTF-8 bytes, which cannot fail.
    if (draft.mode == 1) {
        std::optional<QByteArray> decoded = decodeHex(draft.text);
        if (!decoded)
            return failure(u"Enter pairs of hex bytes."_s);
        bytes = std::move(*decoded);
    } else if (draft.mode == 2) {
        std::optional<QByteArray> decoded = decodeBase64Lenient(draft.text);
        if (!decoded)
            return failure(u"Invalid Base64 bytes."_s);
        bytes = std::move(*decoded);
    } else {
        bytes = draft.text.toUtf8();
    }
    Detection detection = detectBytes(bytes);

    // Text typed in the text mode with no name given may itself be the file name.
    const bool textIsName = draft.mode == 0 && draft.extra.isEmpty() && !draft.text.contains(u'\n');
    // The extension comes from the typed text only when that may be a name; otherwise it comes
    // from the extra field, and an empty one gives the hint "unknown".
    const QString extension = pathExtension(textIsName ? draft.text : draft.extra);
    const QString hint = extensionType(extension);
    // Until here a typed `photo.png` has been judged as nine bytes of text. With a known extension
    // and no space in it, the name's type replaces that result; `see photo.png` keeps the text
    // result and shows the type only as a hint.
    if (textIsName && !draft.text.contains(u' ') && hint != u"unknown" && !extension.isEmpty())
        detection = {hint, u"Filename extension only; no file bytes supplied"_s};

    QList<QStringList> rows = {
        {u"Detected Content-Type"_s, detection.type},
        {u"Evidence"_s, detection.evidence},
        {u"Extension hint"_s, hint},
        {u"Bytes inspected"_s, QString::number(bytes.size())},
    };
    return tableOutput({u"Property"_s, u"Value"_s}, std::move(rows), u"MIME inspection"_s,
                       {u"Heuristic detection; an extension or magic signature does not prove a file is safe."_s});
}

QelWorkbenchOutput inspectWebhook(const QelWorkbenchDraft &draft)
{
    namespace Webhook = QelWebhookVerifier;
    const Webhook::Input input = Webhook::readInput(draft.text, draft.secondary);
    const Webhook::Headers &headers = input.headers;
    // A mode that names a provider takes precedence over detection. value_or evaluates its
    // argument either way, so detection runs even when its answer is not used.
    const Webhook::Provider provider =
        Webhook::chosenProvider(draft.mode).value_or(Webhook::detectProvider(headers, input.body));

    QList<QStringList> rows;
    QStringList names = headers.fields.keys();
    // Sorted by name, so the rows do not depend on the order in which the headers are stored.
    names.sort();
    for (const QString &name : std::as_const(names))
        rows.append({name, headers.fields.value(name)});
    const Webhook::Event event = Webhook::event(input.body, headers);
    if (!event.type.isEmpty())
        rows.append({u"Event"_s, event.type});
    // The prefix keeps values from the payload apart from headers that happen to have the same
    // name.
    for (const auto &[label, value] : event.rows)
        rows.append({u"Payload \u00b7 "_s + label, value});
    rows.append({u"Provider"_s, Webhook::title(provider)});

    QString status;
    // Just one branch below applies, and each sets the status. A signature row is added only when
    // there was a signature to judge or to call unreadable.
    const Webhook::Verdict verdict = Webhook::verify(input.body, headers, draft.secret, provider, draft.extra);
    if (std::holds_alternative<Webhook::Valid>(verdict)) {
        rows.append({u"Body signature"_s, u"Matches supplied key"_s});
        status = u"Signature valid"_s;
    } else if (std::holds_alternative<Webhook::Mismatch>(verdict)) {
        rows.append({u"Body signature"_s, u"Does not match supplied key"_s});
        status = u"Signature doesn\u2019t match"_s;
    } else if (const auto *unreadable = std::get_if<Webhook::Unreadable>(&verdict)) {
        rows.append({u"Body signature"_s, unreadable->expected});
        status = u"Can\u2019t read the signature"_s;
    } else if (std::holds_alternative<Webhook::NoSignature>(verdict)) {
        status = u"No signature to check"_s;
    } else {
        // Takes every verdict not named above, so a new alternative would end up asking for the
        // secret until it has a branch of its own.
        status = u"Add the signing secret"_s;
    }
    return tableOutput({u"Field"_s, u"Value"_s}, std::move(rows), std::move(status),
                       {u"HMAC covers the exact UTF-8 payload shown; copied text may differ from the original wire bytes."_s});
}

} // namespace DesktopWorkspace
