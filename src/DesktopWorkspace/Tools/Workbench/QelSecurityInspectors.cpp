/*
 * Inspects pasted security material: PEM or DER data, text that may hold secrets, OAuth URLs, HMAC
 * input and UUID or ULID identifiers. PEM text is cut into blocks by readPEMBlocks, and walkDER
 * descends through each block, appending to a row list that the caller owns. The inspectors that
 * return a table build their rows first, join them into the output text and only then move them
 * into the output, an order that matters because the move empties the list. Bad input comes back
 * as an error value, except in inspectSecrets and pemSummaryForAI, which have no error path.
 */
#include "DesktopWorkspace/Tools/Workbench/QelSecurityInspectors.h"

#include "Engines/Security/CertificateDetails.h"
#include "Engines/Encoding/QelBytes.h"
#include "Engines/Security/QelIdentifiers.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "Engines/Network/QelWebhookVerifier.h"
#include "HostPlatform/Text.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

namespace {

using namespace Qt::StringLiterals;
using HostPlatform::Text::trimmedWhitespaceAndNewlines;

std::unexpected<QelWorkbenchError> failure(const QString &message)
{
    return std::unexpected(QelWorkbenchError{message});
}

QString joinedRows(const QList<QStringList> &rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const QStringList &row : rows)
        lines.append(row.join(u": "_s));
    return lines.join(u'\n');
}

// ---- PEM and DER ------------------------------------------------------------------------

QString tagName(quint8 tag)
{
    switch (tag) {
    case 0x30: return u"SEQUENCE"_s;
    case 0x31: return u"SET"_s;
    case 0x02: return u"INTEGER"_s;
    case 0x03: return u"BIT STRING"_s;
    case 0x04: return u"OCTET STRING"_s;
    case 0x05: return u"NULL"_s;
    case 0x06: return u"OBJECT IDENTIFIER"_s;
    case 0x0C: return u"UTF8String"_s;
    case 0x13: return u"PrintableString"_s;
    case 0x17: return u"UTCTime"_s;
    case 0x18: return u"GeneralizedTime"_s;
    // Tags without a name here keep their number in two hex digits, so the context-specific tag
    // 0xA0 is still recognisable in the table.
    default: return u"Tag 0x%1"_s.arg(tag, 2, 16, QChar(u'0'));
    }
}

// Values under these tags are shown as text. Other string types, such as IA5String (0x16), fall
// back to a byte count.
bool isTextTag(quint8 tag)
{
    return tag == 0x0C || tag == 0x13 || tag == 0x17 || tag == 0x18;
}

QString knownOIDName(QStringView dotted)
{
    // The keys are views of string literals, which live as long as the program, so keeping them in
    // a static list is sound. An unknown OID yields an empty string, which describeOID takes as no
    // name.
    static const QList<std::pair<QStringView, QString>> names = {
        {u"1.2.840.113549.1.1.1", u"RSA"_s},
        {u"1.2.840.10045.2.1", u"EC public key"_s},
        {u"1.2.840.10045.3.1.7", u"P-256"_s},
        {u"1.3.132.0.34", u"P-384"_s},
        {u"1.3.101.112", u"Ed25519"_s},
        {u"2.5.4.3", u"Common Name"_s},
        {u"2.5.4.10", u"Organization"_s},
        {u"2.5.4.6", u"Country"_s},
        {u"1.2.840.113549.1.1.11", u"SHA-256 with RSA"_s},
    };
    for (const auto &[oid, name] : names)
        if (oid == dotted)
            return name;
    return {};
}

std::optional<QString> utf8Text(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call. The conversion to QString does the decoding, so hasError has to be asked after
    // it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString bytesText(qsizetype count)
{
    return QString::number(count) + u" bytes"_s;
}

// Used both when the element budget runs out and when fewer than two bytes are left for a tag and
// a length.
const QString derError = u"Invalid or oversized DER structure."_s;

// ---- OAuth ------------------------------------------------------------------------------

bool isSensitiveParameter(QStringView name)
{
    // Names are compared exactly, case included. The values of these parameters are replaced in
    // the OAuth table; other parameters are shown as they came.
    static const QStringList names = {u"client_secret"_s, u"code"_s, u"code_verifier"_s,
                                      u"access_token"_s, u"refresh_token"_s, u"id_token"_s};
    return names.contains(name);
}

// ---- Identifiers ------------------------------------------------------------------------

QString isoSeconds(qint64 unixMs)
{
    // ISODate drops the milliseconds: 1500 prints as 1970-01-01T00:00:01Z.
    return QDateTime::fromMSecsSinceEpoch(unixMs, Qt::UTC).toString(Qt::ISODate);
}

// The bytes 01 00 give 256. Eight bytes are the limit before the top ones are shifted out; callers
// here pass at most six. The quint8 cast stops a negative char from being sign-extended over the
// bits already read.
quint64 bigEndian(QByteArrayView bytes)
{
    quint64 value = 0;
    for (char byte : bytes)
        value = value << 8 | quint8(byte);
    return value;
}

std::optional<QString> generatedIdentifier(qint64 mode)
{
    using QelIdentifiers::Kind;
    // Anything but 1 and 2 becomes a ULID, so the caller has to check the mode first;
    // inspectIdentifiers lets only 1 to 3 through.
    const Kind kind = mode == 1 ? Kind::v4 : mode == 2 ? Kind::v7 : Kind::ulid;
    const auto made = QelIdentifiers::generate(kind, 1, false, QDateTime::currentDateTimeUtc());
    if (!made || made->isEmpty())
        return std::nullopt;
    return made->first();
}

// Needs the full 16 bytes of a UUID. A timestamp row is added for versions 1 and 7 only.
QList<QStringList> uuidRows(const QString &value, const QByteArray &bytes)
{
    const int version = quint8(bytes[6]) >> 4;
    // The range 0x80 to 0xBF is the set of bytes whose top two bits are 10, the variant mark of
    // the standard layout.
    const quint8 variant = quint8(bytes[8]);
    QList<QStringList> rows = {
        {u"Identifier"_s, value},
        {u"Format"_s, u"UUID"_s},
        {u"Version"_s, QString::number(version)},
        {u"Variant"_s, variant >= 0x80 && variant <= 0xBF ? u"RFC 9562"_s : u"Other / special"_s},
    };
    if (version == 1) {
        // Version 1 stores its 60-bit time with the low part first: bytes 0-3 are the low 32 bits,
        // bytes 4-5 the middle 16, and byte 7 with the low half of byte 6 the top 12. The upper
        // half of byte 6 is the version and must be masked off.
        const quint64 high = (quint64(quint8(bytes[6]) & 0x0F) << 8) | quint8(bytes[7]);
        const quint64 ticks = (high << 48) + (bigEndian(bytes.sliced(4, 2)) << 32) + bigEndian(bytes.sliced(0, 4));
        // Ticks are 100 ns long and counted from 15 October 1582, so they are scaled to seconds
        // and moved to the Unix epoch. floor, unlike a plain cast, also rounds times before 1970
        // down to the earlier second.
        const double seconds = double(ticks) / 10'000'000.0 - 12'219'292'800.0;
        rows.append({u"Timestamp"_s, isoSeconds(qint64(std::floor(seconds)) * 1000)});
    } else if (version == 7) {
        rows.append({u"Timestamp"_s, isoSeconds(qint64(bigEndian(bytes.sliced(0, 6))))});
    }
    return rows;
}

} // namespace

std::expected<QList<QelPEMBlock>, QelWorkbenchError> readPEMBlocks(QStringView text)
{
    // The back-reference makes the END label repeat the BEGIN label, and the lazy body stops at
    // the first such END, so adjacent blocks stay separate.
    static const QRegularExpression pattern(u"-----BEGIN ([A-Z0-9 ]+)-----([\\s\\S]*?)-----END \\1-----"_s);
    QList<QelPEMBlock> blocks;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const auto bytes = decodeBase64Lenient(match.capturedView(2));
        // One undecodable block fails the whole text; the blocks read before it are dropped.
        if (!bytes)
            return failure(u"Invalid PEM Base64."_s);
        blocks.append({match.captured(1), *bytes});
    }
    if (!blocks.isEmpty())
        return blocks;
    // Reached only when no PEM block matched: the whole text is then tried as bare Base64 and
    // labelled DER.
    const auto bytes = decodeBase64Lenient(text);
    if (!bytes || bytes->isEmpty())
        return failure(u"Paste PEM blocks or Base64 DER."_s);
    blocks.append({u"DER"_s, *bytes});
    return blocks;
}

// Walks the elements in [start, end) and calls itself for the content of constructed ones. The
// offsets refer to the whole block, and elements is shared by every level, so the limit of 1000
// covers the block rather than one container. Rows added before a failure stay in the list;
// inspectPEM discards them by returning the error.
std::expected<void, QelWorkbenchError> walkDER(QByteArrayView bytes, qsizetype start, qsizetype end, int depth,
                                               int &elements, QList<QStringList> &rows)
{
    if (depth > 16)
        return failure(u"ASN.1 depth limit reached."_s);
    qsizetype position = start;
    while (position < end) {
        if (++elements > 1000 || end - position < 2)
            return failure(derError);
        const quint8 tag = quint8(bytes[position]);
        // Low five bits all set announce a tag number that continues in further bytes, while the
        // code below assumes a tag of one byte.
        if ((tag & 0x1F) == 0x1F)
            return failure(u"High-tag-number DER is not supported by this inspector."_s);
        const quint8 first = quint8(bytes[position + 1]);
        qsizetype content = position + 2;
        quint64 length = first;
        if (first >= 0x80) {
            // From 0x80 up, the low bits give the number of length bytes that follow: 82 01 00
            // means two bytes and a length of 256. A plain 0x80, the indefinite form, gives a
            // count of 0 and is refused, as are more than four bytes.
            const int count = first - 0x80;
            if (count < 1 || count > 4 || content + count > end)
                return failure(u"Invalid DER length."_s);
            length = bigEndian(bytes.sliced(content, count));
            content += count;
        }
        // Compared by subtraction, so a huge length cannot overflow an offset. content never
        // exceeds end here, which keeps the unsigned cast valid. This check must precede the
        // slice.
        if (length > quint64(end - content))
            return failure(u"DER value extends past its container."_s);
        const QByteArrayView value = bytes.sliced(content, qsizetype(length));

        std::optional<QString> shown;
        if (tag == 0x06)
            shown = describeOID(value);
        else if (isTextTag(tag))
            shown = utf8Text(value);
        // Integers, bit strings, octet strings and text that fails to decode show only their size,
        // which keeps key material out of the table. Each level indents by two spaces.
        rows.append({QString(depth * 2, u' ') + tagName(tag), shown.value_or(bytesText(value.size()))});
        // Bit 0x20 marks a constructed value, such as SEQUENCE (0x30), whose content is itself a
        // run of elements. Octet and bit strings lack it, so DER nested inside them is not opened.
        if (tag & 0x20) {
            const auto inner = walkDER(bytes, content, content + value.size(), depth + 1, elements, rows);
            if (!inner)
                return inner;
        }
        position = content + value.size();
    }
    return {};
}

std::optional<QString> describeOID(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    const quint8 first = quint8(bytes[0]);
    // The first byte packs two arcs as 40 * first + second: 0x2A is 42, which gives 1 and 2. The
    // first arc is capped at 2, so 0x55, or 85, gives 2 and 5.
    const quint64 top = std::min(first / 40, 2);
    QStringList arcs = {QString::number(top), QString::number(first - 40 * top)};
    quint64 arc = 0;
    bool open = false;
    for (qsizetype i = 1; i < bytes.size(); ++i) {
        const quint8 byte = quint8(bytes[i]);
        // Tested before the shift, since seven more bits would otherwise push the top of the arc
        // out unnoticed.
        if (arc > (std::numeric_limits<quint64>::max() >> 7))
            return std::nullopt;
        // Each byte carries seven bits, and a set high bit means the arc goes on: 86 F7 0D builds
        // 6, then 887, then 113549.
        arc = arc << 7 | (byte & 0x7F);
        open = byte & 0x80;
        if (!open) {
            arcs.append(QString::number(arc));
            arc = 0;
        }
    }
    if (open)
        return std::nullopt;
    QString dotted = arcs.join(u'.');
    const QString name = knownOIDName(dotted);
    if (!name.isEmpty())
        dotted += u" · "_s + name;
    return dotted;
}

QelWorkbenchResult inspectPEM(QStringView text)
{
    const auto blocks = readPEMBlocks(text);
    if (!blocks)
        return std::unexpected(blocks.error());
    QList<QStringList> rows;
    for (const QelPEMBlock &block : *blocks) {
        rows.append({block.label, bytesText(block.bytes.size())});
        // Reset for each block, so every block gets its own element limit. A block that fails the
        // walk ends the inspection for all of them.
        int elements = 0;
        const auto walked = walkDER(block.bytes, 0, block.bytes.size(), 0, elements, rows);
        if (!walked)
            return std::unexpected(walked.error());
    }
    if (text.contains(u"BEGIN CERTIFICATE")) {
        // The structure stands on its own; a certificate the reader refuses adds no fields.
        if (const auto certificates = CertificateDetails::parse(text, QDateTime::currentDateTimeUtc()))
            for (const CertificateDetails &certificate : *certificates)
                for (const CertificateDetails::Field &field : certificate.fields)
                    rows.append({field.label, field.value});
    }
    QelWorkbenchOutput output;
    output.text = joinedRows(rows);
    output.status = QString::number(blocks->size()) + u" PEM / DER blocks"_s;
    output.columns = {u"ASN.1 field"_s, u"Metadata"_s};
    output.rows = std::move(rows);
    output.notes = {u"Structural DER inspection; private integer/octet values are not displayed. CSR signatures, "
                    u"trust and revocation are not verified."_s};
    return output;
}

// Passes on labels and sizes only. The BEGIN pattern limits a label to capitals, digits and
// spaces, and the DER is not walked, so neither decoded values nor the pasted text reach the
// summary.
QString pemSummaryForAI(QStringView text)
{
    const auto blocks = readPEMBlocks(text);
    if (!blocks)
        return u"PEM could not be decoded. No key material supplied to AI."_s;
    QStringList lines;
    for (const QelPEMBlock &block : *blocks)
        lines.append(block.label + u": "_s + QString::number(block.bytes.size()) + u" DER bytes; private values omitted"_s);
    return lines.join(u'\n');
}

// The first item with the name wins when a parameter is repeated. An item whose value is unset
// gives the same nullopt as a missing one, while an empty value is returned as an empty string.
std::optional<QString> queryValue(QStringView name, const QList<HostPlatform::URLComponents::QueryItem> &items)
{
    for (const auto &item : items)
        if (item.name == name)
            return item.value;
    return std::nullopt;
}

QelWorkbenchOutput inspectSecrets(QStringView text)
{
    // Credentials by the Secret Scanner's detector; personal data by the broader rules below.
    // A scan that cannot finish in time withholds the whole text.
    QelSecretFinder::Scan scan = QelSecretFinder::find(text, QelSecretFinder::Clock::now() + QelSecretFinder::timeLimit);
    // Only high-risk findings are masked at this stage; the inspection rules below run over the
    // text regardless.
    scan.findings.removeIf([](const QelSecretFinder::Finding &f) { return f.risk != QelSecretFinder::Risk::high; });
    QString masked = scan.complete ? QelSecretFinder::redact(text, scan.findings, 0) : u"[REDACTED]"_s;
    const bool credentialsMasked = masked != text;
    const QList<qsizetype> lineStarts = lineStartOffsets(text);
    QStringList findings;
    if (credentialsMasked)
        findings.append(QStringLiteral("Credential / private key · Masked by credential rules"));
    for (const QelSecretFinder::Rule &rule : QelSecretFinder::inspectionRules()) {
        for (const QelSecretFinder::Range &match : QelSecretFinder::matches(text, rule)) {
            const auto line = std::upper_bound(lineStarts.cbegin(), lineStarts.cend(), match.start) - lineStarts.cbegin();
            findings.append(rule.type + QStringLiteral(" · Line ") + QString::number(line));
        }
        // The masked text is searched again: the credential masks moved what follows them.
        QString replaced;
        // from marks the end of the last replaced match. The slices need matches in ascending
        // order without overlap, or match.start - from would turn negative.
        qsizetype from = 0;
        for (const QelSecretFinder::Range &match : QelSecretFinder::matches(masked, rule)) {
            replaced.append(QStringView(masked).sliced(from, match.start - from));
            replaced.append(QStringLiteral("[REDACTED]"));
            from = match.end;
        }
        replaced.append(QStringView(masked).sliced(from));
        // The next rule searches this result, so masks build up from rule to rule.
        masked = std::move(replaced);
    }
    QelWorkbenchOutput output;
    output.text = std::move(masked);
    output.status = QString::number(findings.size()) + QStringLiteral(" potential findings");
    output.notes = QStringList{QStringLiteral("Pattern-based scan; review before sharing. No finding does not prove the absence of secrets.")}
        + findings;
    return output;
}

QelWorkbenchResult inspectOAuth(QStringView text)
{
    const auto url = HostPlatform::URLComponents::parse(trimmedWhitespaceAndNewlines(text));
    if (!url || !url->scheme || !url->host || url->host->isEmpty())
        return failure(u"Paste an OAuth authorization URL."_s);
    // A URL without a query gets an empty list and goes on, so it is reported through the notes
    // for missing parameters rather than as a failure.
    const QList<HostPlatform::URLComponents::QueryItem> items = url->queryItems().value_or(QList<HostPlatform::URLComponents::QueryItem>{});
    const auto value = [&items](QStringView name) { return queryValue(name, items); };

    QList<QStringList> rows;
    for (const auto &item : items)
        rows.append({item.name, isSensitiveParameter(item.name) ? u"[REDACTED]"_s : item.value.value_or(QString())});

    QStringList points;
    // Plain HTTP is accepted for the two loopback names, as used in local development.
    if (*url->scheme != u"https" && *url->host != u"localhost" && *url->host != u"127.0.0.1")
        points.append(u"Authorization endpoint does not use HTTPS."_s);
    if (!value(u"client_id"))
        points.append(u"client_id is missing."_s);
    if (!value(u"redirect_uri"))
        points.append(u"redirect_uri is missing; compare with the registered redirect URI."_s);
    // An empty state counts as missing here, whereas an empty client_id or redirect_uri passes the
    // checks above.
    if (value(u"state").value_or(QString()).isEmpty())
        points.append(u"state is missing; review CSRF protection and flow context."_s);
    const QString responseType = value(u"response_type").value_or(QString());
    if (responseType == u"code") {
        const auto challenge = value(u"code_challenge");
        if (!challenge)
            points.append(u"No PKCE challenge is supplied."_s);
        else if (value(u"code_challenge_method") != u"S256"_s)
            points.append(u"Prefer PKCE S256; plain or missing challenge method requires review."_s);
        else if (challenge->size() != 43)
            points.append(u"A SHA-256 Base64URL challenge normally has 43 characters without padding."_s);
    }
    // Skipping empty parts makes an absent scope count as 0 and ignores doubled spaces.
    const QStringList scopes = value(u"scope").value_or(QString()).split(u' ', Qt::SkipEmptyParts);
    if (scopes.contains(u"openid"_s) && !value(u"nonce"))
        points.append(u"OIDC scope detected; check nonce requirements for the selected flow."_s);
    if (responseType.contains(u"token"))
        points.append(u"Implicit token response requested; review migration to authorization code with PKCE."_s);

    QelWorkbenchOutput output;
    output.text = joinedRows(rows);
    // The count comes from points, so the closing note appended below is not counted as a check.
    output.status = QString::number(scopes.size()) + u" scopes · "_s + QString::number(points.size()) + u" checks"_s;
    output.columns = {u"Parameter"_s, u"Value"_s};
    output.rows = std::move(rows);
    output.notes = points;
    output.notes.append(u"URL inspection only; issuer, redirect registration and token signatures are not verified."_s);
    return output;
}

QelWorkbenchResult inspectHMAC(const QelWorkbenchDraft &draft)
{
    if (draft.secret.isEmpty())
        return failure(u"Enter the HMAC key in the secure field."_s);
    // The MAC covers the UTF-8 bytes of the text exactly as given, untrimmed, so one trailing
    // newline changes the result.
    const QByteArray mac = QelWebhookVerifier::authenticationCode(draft.text.toUtf8(), draft.secret);
    QList<QStringList> rows = {
        {u"Algorithm"_s, u"HMAC-SHA256"_s},
        {u"Hex"_s, hexString(mac)},
        {u"Base64"_s, QString::fromLatin1(mac.toBase64())},
    };
    // Optional: with nothing to compare, the codes alone are returned. A signature that is not 32
    // bytes of hex fails the call, while a well-formed one that differs is reported as a row.
    const QStringView expected = trimmedWhitespaceAndNewlines(draft.secondary);
    if (!expected.isEmpty()) {
        const auto bytes = decodeHex(expected.toString().remove(u"sha256="_s));
        if (!bytes || bytes->size() != 32)
            return failure(u"Expected a 32-byte SHA-256 signature as hex."_s);
        rows.append({u"Verification"_s,
                     QelWebhookVerifier::constantTimeEqual(*bytes, mac) ? u"Matches"_s : u"Does not match"_s});
    }
    QelWorkbenchOutput output;
    output.text = joinedRows(rows);
    output.status = u"HMAC computed locally"_s;
    output.columns = {u"Field"_s, u"Value"_s};
    output.rows = std::move(rows);
    return output;
}

QelWorkbenchResult inspectIdentifiers(const QelWorkbenchDraft &draft)
{
    QString value;
    // Modes 1 to 3 ignore the draft's text and make a new identifier, which then passes through
    // the same inspection as a pasted one.
    if (draft.mode >= 1 && draft.mode <= 3) {
        const auto made = generatedIdentifier(draft.mode);
        if (!made)
            return failure(u"The system's random source failed."_s);
        value = *made;
    } else {
        value = trimmedWhitespaceAndNewlines(draft.text).toString();
    }

    QList<QStringList> rows;
    // UUID is tried before ULID, and the first reader that accepts the value decides the format.
    if (const auto bytes = QelIdentifiers::uuidBytes(value)) {
        rows = uuidRows(value, *bytes);
    } else if (const auto ulid = QelIdentifiers::ulidBytes(value)) {
        // The first 48 bits are the Unix time in milliseconds.
        const qint64 ms = qint64(bigEndian(ulid->first(6)));
        rows = {
            {u"Identifier"_s, value},
            {u"Format"_s, u"ULID"_s},
            {u"Timestamp"_s, isoSeconds(ms)},
            {u"Randomness"_s, u"80 bits encoded; entropy quality is unknown for imported IDs"_s},
        };
    } else {
        return failure(u"Not a canonical UUID or Crockford Base32 ULID."_s);
    }
    QelWorkbenchOutput output;
    output.text = joinedRows(rows);
    output.status = u"Identifier inspected"_s;
    output.columns = {u"Property"_s, u"Value"_s};
    output.rows = std::move(rows);
    return output;
}

} // namespace DesktopWorkspace
