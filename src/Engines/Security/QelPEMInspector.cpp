/*
 * Turns pasted PEM text, or bare Base64, into blocks that each hold a tree of ASN.1 nodes ready
 * for display. parse() cuts the text into blocks and decodes them, makeBlock() decides whether the
 * bytes can be read as DER, and readNodes() calls itself for each constructed value while
 * describe() words the primitive ones. One counter runs through a block's whole recursion, so the
 * node limit holds for the tree and not for a level. The first failure anywhere is handed straight
 * up and discards the blocks already read. visibleRows() later flattens a finished tree, using the
 * identifiers that readNodes() gave.
 */
#include "Engines/Security/QelPEMInspector.h"

#include "Engines/Encoding/QelBytes.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace DesktopWorkspace::QelPEMInspector {

namespace {

// Keyed by the whole identifier octet, so SEQUENCE and SET appear with their constructed bit set,
// as 0x30 and 0x31 and not 0x10 and 0x11.
const QHash<quint8, QString> &tagNames()
{
    static const QHash<quint8, QString> names{
        {0x01, QStringLiteral("BOOLEAN")},         {0x02, QStringLiteral("INTEGER")},
        {0x03, QStringLiteral("BIT STRING")},      {0x04, QStringLiteral("OCTET STRING")},
        {0x05, QStringLiteral("NULL")},            {0x06, QStringLiteral("OBJECT ID")},
        {0x0C, QStringLiteral("UTF8String")},      {0x13, QStringLiteral("PrintableString")},
        {0x14, QStringLiteral("T61String")},       {0x16, QStringLiteral("IA5String")},
        {0x17, QStringLiteral("UTCTime")},         {0x18, QStringLiteral("GeneralizedTime")},
        {0x1E, QStringLiteral("BMPString")},       {0x30, QStringLiteral("SEQUENCE")},
        {0x31, QStringLiteral("SET")},
    };
    return names;
}

const QHash<QString, QString> &oidNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("1.2.840.113549.1.1.1"), QStringLiteral("rsaEncryption")},
        {QStringLiteral("1.2.840.10045.2.1"), QStringLiteral("ecPublicKey")},
        {QStringLiteral("1.2.840.10045.3.1.7"), QStringLiteral("P-256")},
        {QStringLiteral("1.3.132.0.34"), QStringLiteral("P-384")},
        {QStringLiteral("1.3.132.0.35"), QStringLiteral("P-521")},
        {QStringLiteral("1.3.101.112"), QStringLiteral("Ed25519")},
        {QStringLiteral("1.3.101.113"), QStringLiteral("Ed448")},
        {QStringLiteral("1.3.101.110"), QStringLiteral("X25519")},
        {QStringLiteral("1.2.840.113549.1.1.11"), QStringLiteral("sha256WithRSAEncryption")},
        {QStringLiteral("1.2.840.113549.1.1.12"), QStringLiteral("sha384WithRSAEncryption")},
        {QStringLiteral("1.2.840.113549.1.1.13"), QStringLiteral("sha512WithRSAEncryption")},
        {QStringLiteral("1.2.840.113549.1.1.5"), QStringLiteral("sha1WithRSAEncryption")},
        {QStringLiteral("1.2.840.113549.1.1.10"), QStringLiteral("RSASSA-PSS")},
        {QStringLiteral("1.2.840.10045.4.3.2"), QStringLiteral("ecdsa-with-SHA256")},
        {QStringLiteral("1.2.840.10045.4.3.3"), QStringLiteral("ecdsa-with-SHA384")},
        {QStringLiteral("1.2.840.10045.4.3.4"), QStringLiteral("ecdsa-with-SHA512")},
        {QStringLiteral("2.5.4.3"), QStringLiteral("commonName")},
        {QStringLiteral("2.5.4.6"), QStringLiteral("countryName")},
        {QStringLiteral("2.5.4.7"), QStringLiteral("localityName")},
        {QStringLiteral("2.5.4.8"), QStringLiteral("stateOrProvinceName")},
        {QStringLiteral("2.5.4.10"), QStringLiteral("organizationName")},
        {QStringLiteral("2.5.4.11"), QStringLiteral("organizationalUnitName")},
        {QStringLiteral("1.2.840.113549.1.9.1"), QStringLiteral("emailAddress")},
        {QStringLiteral("2.5.29.17"), QStringLiteral("subjectAltName")},
        {QStringLiteral("2.5.29.19"), QStringLiteral("basicConstraints")},
        {QStringLiteral("2.5.29.15"), QStringLiteral("keyUsage")},
        {QStringLiteral("2.5.29.37"), QStringLiteral("extKeyUsage")},
        {QStringLiteral("2.5.29.14"), QStringLiteral("subjectKeyIdentifier")},
        {QStringLiteral("2.5.29.35"), QStringLiteral("authorityKeyIdentifier")},
        {QStringLiteral("1.2.840.113549.1.9.14"), QStringLiteral("extensionRequest")},
        // The password-based encryption of PKCS #5 and #12, by openssl's short names.
        {QStringLiteral("1.2.840.113549.1.5.13"), QStringLiteral("PBES2")},
        {QStringLiteral("1.2.840.113549.1.5.12"), QStringLiteral("PBKDF2")},
        {QStringLiteral("1.3.6.1.4.1.11591.4.11"), QStringLiteral("id-scrypt")},
        {QStringLiteral("1.2.840.113549.2.7"), QStringLiteral("hmacWithSHA1")},
        {QStringLiteral("1.2.840.113549.2.8"), QStringLiteral("hmacWithSHA224")},
        {QStringLiteral("1.2.840.113549.2.9"), QStringLiteral("hmacWithSHA256")},
        {QStringLiteral("1.2.840.113549.2.10"), QStringLiteral("hmacWithSHA384")},
        {QStringLiteral("1.2.840.113549.2.11"), QStringLiteral("hmacWithSHA512")},
        {QStringLiteral("2.16.840.1.101.3.4.1.2"), QStringLiteral("aes-128-cbc")},
        {QStringLiteral("2.16.840.1.101.3.4.1.22"), QStringLiteral("aes-192-cbc")},
        {QStringLiteral("2.16.840.1.101.3.4.1.42"), QStringLiteral("aes-256-cbc")},
        {QStringLiteral("1.2.840.113549.3.7"), QStringLiteral("des-ede3-cbc")},
        {QStringLiteral("1.2.840.113549.1.5.3"), QStringLiteral("pbeWithMD5AndDES-CBC")},
        {QStringLiteral("1.2.840.113549.1.5.10"), QStringLiteral("pbeWithSHA1AndDES-CBC")},
        {QStringLiteral("1.2.840.113549.1.12.1.3"), QStringLiteral("pbeWithSHA1And3-KeyTripleDES-CBC")},
        {QStringLiteral("1.2.840.113549.1.12.1.6"), QStringLiteral("pbeWithSHA1And40BitRC2-CBC")},
    };
    return names;
}

// The last field stays empty because these failures lie in decoded bytes; parse() puts a line
// number there when it can point at the pasted text.
Failure derFailure(const QString &title, const QString &detail)
{
    return {title, detail, QStringLiteral("Invalid DER"), std::nullopt};
}

QString bytesNote(qsizetype n, bool hidden)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"))
           + (hidden ? QStringLiteral(" \u00b7 hidden") : QString());
}

// Algorithm identifiers, told apart from the other SEQUENCEs of an OID and a value (a name's
// attributes, an extension) by what they name: a signature or key algorithm, or a parameter
// that only an algorithm carries (NULL, or the named curve of an EC key).
bool isAlgorithmIdentifier(const Node &node)
{
    // An extension with its critical flag has three children and drops out here. The children must
    // already be described, since the test below reads the OID's text from its node.
    if (node.tag != 0x30 || node.children.isEmpty() || node.children.size() > 2 || node.children.front().tag != 0x06)
        return false;
    static const QSet<QString> algorithms{
        QStringLiteral("1.2.840.113549.1.1.1"),  QStringLiteral("1.2.840.10045.2.1"),     QStringLiteral("1.3.101.112"),
        QStringLiteral("1.3.101.113"),           QStringLiteral("1.3.101.110"),           QStringLiteral("1.3.101.111"),
        QStringLiteral("1.2.840.113549.1.1.5"),  QStringLiteral("1.2.840.113549.1.1.10"), QStringLiteral("1.2.840.113549.1.1.11"),
        QStringLiteral("1.2.840.113549.1.1.12"), QStringLiteral("1.2.840.113549.1.1.13"), QStringLiteral("1.2.840.10045.4.3.2"),
        QStringLiteral("1.2.840.10045.4.3.3"),   QStringLiteral("1.2.840.10045.4.3.4"),   QStringLiteral("1.2.840.10040.4.1"),
    };
    const Node &oid = node.children.front();
    if (oid.value && algorithms.contains(*oid.value))
        return true;
    // Catches algorithms that the set doesn't list: hmacWithSHA256 followed by NULL passes, while
    // commonName followed by a string doesn't.
    return node.children.size() == 2 && node.children[1].tag == 0x05;
}

std::optional<QString> decoded(QByteArrayView contents, QStringDecoder::Encoding encoding)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call. The error flag means something only after decode()'s result has been turned into
    // a string, so the check has to follow that line.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(contents);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Fills in the value and note of a primitive node; constructed ones never come here. With
// `hidden`, numbers, bit and octet strings and text lose their value, but BOOLEANs and object
// identifiers keep theirs, so the structure of a private key can still be followed.
void describe(Node &node, QByteArrayView contents, bool hidden)
{
    const qsizetype n = contents.size();
    switch (node.tag) {
    // An empty BOOLEAN gets no value, and any first byte but zero reads as true.
    case 0x01:
        if (n > 0)
            node.value = contents[0] == 0 ? QStringLiteral("false") : QStringLiteral("true");
        return;
    case 0x02:
    case 0x04:
        if (!hidden)
            node.value = hexPreview(contents);
        node.note = bytesNote(n, hidden);
        return;
    // The preview leaves out the unused-bits byte: contents of 00 04 A1 show as 04 A1 with a note
    // of 3 bytes.
    case 0x03:
        // The length counts the unused-bits byte, as the encoding and openssl asn1parse do.
        if (!hidden)
            node.value = hexPreview(n > 0 ? contents.sliced(1) : contents);
        node.note = bytesNote(n, hidden);
        return;
    case 0x05:
        return;
    // An identifier that can't be decoded shows as "?", which is in no table and so gets no name.
    case 0x06:
        node.value = objectIdentifierText(contents).value_or(QStringLiteral("?"));
        node.note = oidName(*node.value);
        return;
    // Bytes that aren't valid UTF-8 leave the value empty; the node is still listed and the block
    // doesn't fail. Times are shown as they are encoded.
    case 0x0C:
    case 0x13:
    case 0x14:
    case 0x16:
    case 0x17:
    case 0x18:
        if (!hidden)
            node.value = decoded(contents, QStringDecoder::Utf8);
        return;
    case 0x1E:
        if (!hidden)
            node.value = decoded(contents, QStringDecoder::Utf16BE);
        return;
    // Primitives without a case of their own, context-specific ones among them, show only their
    // length. No value is ever set here, so the note doesn't say "hidden" even in a private key.
    default:
        node.note = bytesNote(n, false);
        return;
    }
}

QString tagName(quint8 tag)
{
    // Context-specific tags are shown by number alone, with the class and constructed bits masked
    // off: 0xA3 and 0x83 both give [3].
    if (tag >= 0x80 && tag <= 0xBF)
        return u'[' + QString::number(tag & 0x1F) + u']';
    const auto found = tagNames().constFind(tag);
    if (found != tagNames().cend())
        return *found;
    // Only the digits are padded and put in upper case, so 0x0a gives "Tag 0x0A".
    return QStringLiteral("Tag 0x") + QString::number(tag, 16).rightJustified(2, u'0').toUpper();
}

std::expected<Block, Failure> makeBlock(int index, const QString &label, const QByteArray &der,
                                       const QString &encryptedWith = {})
{
    Block block{index, label, der, {}, 0};
    // OpenSSH writes its own key format under a PEM label, and a key under legacy PEM
    // encryption is cipher text until decrypted: reading either as DER would call a sound
    // key broken.
    if (label == u"OPENSSH PRIVATE KEY" || !encryptedWith.isEmpty()) {
        block.asn1 = false;
        block.encryptedWith = encryptedWith;
        return block;
    }
    // The count starts again for every block. The block's index opens each node identifier, which
    // keeps identifiers distinct across blocks, and a label containing PRIVATE hides values
    // throughout the tree.
    int counter = 0;
    auto nodes = readNodes(der, 0, der.size(), 0, QString::number(index), counter, label.contains(u"PRIVATE"));
    if (!nodes)
        return std::unexpected(nodes.error());
    block.root = std::move(*nodes);
    block.nodeCount = counter;
    return block;
}

// A line as the splitter compares it: a Windows line end's carriage return dropped, then
// spaces and tabs trimmed at both ends.
QStringView compared(QStringView line)
{
    // The carriage return has to go first: the loops below stop at anything but a space or tab, so
    // it would shield blanks standing before it.
    if (line.endsWith(u'\r'))
        line.chop(1);
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && (line[start] == u' ' || line[start] == u'\t'))
        ++start;
    while (end > start && (line[end - 1] == u' ' || line[end - 1] == u'\t'))
        --end;
    return line.sliced(start, end - start);
}

} // namespace

std::optional<QString> oidName(const QString &oid)
{
    const auto found = oidNames().constFind(oid);
    return found == oidNames().cend() ? std::nullopt : std::optional(*found);
}

// Text outside the blocks is skipped. Bare Base64 is tried only when no BEGIN line was found, so a
// damaged PEM block is reported as such and never read again as plain DER.
std::expected<QList<Block>, Failure> parse(QStringView text)
{
    const QList<QStringView> lines = text.split(u'\n');
    QList<Block> blocks;
    bool sawBegin = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = compared(lines[i]);
        // 16 is the 11 characters of the opening plus the 5 closing dashes, so the label's length
        // below can't be negative. "-----BEGIN CERTIFICATE-----" has 27 characters, which leaves
        // 11 for the label.
        if (!line.startsWith(u"-----BEGIN ") || !line.endsWith(u"-----") || line.size() < 16)
            continue;
        sawBegin = true;
        const QString label = line.sliced(11, line.size() - 16).toString();
        const QString endLine = QStringLiteral("-----END ") + label + QStringLiteral("-----");
        // Only an END line with the same label closes the block; anything before it, even another
        // BEGIN line, counts as the block's contents.
        qsizetype end = i + 1;
        while (end < lines.size() && compared(lines[end]) != endLine)
            ++end;
        if (end == lines.size())
            return std::unexpected(Failure{QStringLiteral("PEM block isn\u2019t closed"),
                                           QStringLiteral("Add \u201c") + endLine + QStringLiteral("\u201d at the end."),
                                           QStringLiteral("Missing END line"), int(lines.size())});
        QString body;
        bool encrypted = false;
        QString cipher;
        for (qsizetype k = i + 1; k < end; ++k) {
            // Base64 has no colon, so a colon is enough to tell a header from the body. Body lines
            // are joined untrimmed, and decodeBase64Lenient() gets any blanks and carriage returns
            // in them.
            if (!lines[k].contains(u':')) {
                body += lines[k];
                continue;
            }
            // RFC 1421 headers, as OpenSSL writes them above a key it encrypted itself.
            const QStringView header = compared(lines[k]);
            const qsizetype colon = header.indexOf(u':');
            const QStringView name = header.first(colon).trimmed();
            const QStringView value = header.sliced(colon + 1).trimmed();
            // "Proc-Type: 4,ENCRYPTED" sets the flag. From DEK-Info only the part before the comma
            // is kept, so "AES-128-CBC,00FF" gives "AES-128-CBC"; what follows is the
            // initialization vector.
            if (name.compare(u"Proc-Type", Qt::CaseInsensitive) == 0)
                encrypted = value.contains(u"ENCRYPTED", Qt::CaseInsensitive);
            else if (name.compare(u"DEK-Info", Qt::CaseInsensitive) == 0)
                cipher = value.first(value.contains(u',') ? value.indexOf(u',') : value.size()).trimmed().toString();
        }
        if (encrypted && cipher.isEmpty())
            cipher = QStringLiteral("an unnamed cipher");
        const std::optional<QByteArray> der = decodeBase64Lenient(body);
        // `i` counts from zero and stands on the BEGIN line, so i + 2 is the one-based number of
        // the line after it.
        if (!der || der->isEmpty())
            return std::unexpected(Failure{QStringLiteral("Not valid Base64"),
                                           QStringLiteral("The ") + label + QStringLiteral(" block\u2019s body doesn\u2019t decode."),
                                           QStringLiteral("Invalid PEM"), int(i + 2)});
        auto block = makeBlock(int(blocks.size()), label, *der, encrypted ? cipher : QString());
        if (!block)
            return std::unexpected(block.error());
        blocks.append(std::move(*block));
        // Resumes at the END line, which the loop's own step then passes.
        i = end;
    }
    if (sawBegin) {
        // Checked after the blocks are read, so a broken block is reported ahead of there being
        // too many. The message spells the limit out and must change together with maxBlocks.
        if (blocks.size() > maxBlocks)
            return std::unexpected(Failure{QStringLiteral("Too many blocks"), QStringLiteral("Inspect up to 20 PEM blocks at once."),
                                           QStringLiteral("Too many blocks"), std::nullopt});
        return blocks;
    }
    const std::optional<QByteArray> der = decodeBase64Lenient(text);
    if (!der || der->isEmpty())
        return std::unexpected(Failure{QStringLiteral("Not PEM or DER"),
                                       QStringLiteral("Paste a block that starts with -----BEGIN \u2026-----, or Base64 DER."),
                                       QStringLiteral("Not PEM"), std::nullopt});
    auto block = makeBlock(0, QStringLiteral("DER"), *der);
    if (!block)
        return std::unexpected(block.error());
    return QList<Block>{std::move(*block)};
}

// Reads the values lying side by side in [start, end) of `bytes`. Offsets count from the start of
// the whole block at every depth because the same array is passed down, and an empty range gives
// an empty list, as an empty SEQUENCE needs.
std::expected<QList<Node>, Failure> readNodes(const QByteArray &bytes, qsizetype start, qsizetype end, int depth,
                                              const QString &idPrefix, int &counter, bool hidePrivate)
{
    if (depth > maxDepth)
        return std::unexpected(derFailure(QStringLiteral("Too deeply nested"), QStringLiteral("The ASN.1 nesting limit was reached.")));
    QList<Node> nodes;
    end = std::min(end, bytes.size());
    qsizetype p = start;
    const auto *data = reinterpret_cast<const quint8 *>(bytes.constData());
    while (p < end) {
        // Counted before the check, so exactly maxNodes nodes pass and the next one fails. The
        // limit in the message is written by hand.
        if (++counter > maxNodes)
            return std::unexpected(derFailure(QStringLiteral("Too many ASN.1 nodes"), QStringLiteral("Inspect up to 2,000 nodes per block.")));
        if (end - p < 2)
            return std::unexpected(derFailure(QStringLiteral("Not valid DER"), QStringLiteral("A value runs past the end of the data.")));
        const quint8 tag = data[p];
        // Five set low bits announce a tag number that continues in further bytes, which would
        // shift the length field.
        if ((tag & 0x1F) == 0x1F)
            return std::unexpected(derFailure(QStringLiteral("Unsupported DER"), QStringLiteral("High tag numbers aren\u2019t supported.")));
        const quint8 lengthOctet = data[p + 1];
        qsizetype length = lengthOctet;
        qsizetype contents = p + 2;
        // The long form: the low seven bits say how many length bytes follow. 82 01 0A gives n =
        // 2, a length of 266 and contents at p + 4. A lone 0x80, the indefinite form that DER
        // forbids, has n = 0 and is refused; more than four bytes are refused too.
        if (lengthOctet >= 0x80) {
            const int n = lengthOctet & 0x7F;
            if (n < 1 || n > 4 || p + 2 + n > end)
                return std::unexpected(derFailure(QStringLiteral("Not valid DER"), QStringLiteral("A length field is malformed.")));
            length = 0;
            for (int k = 0; k < n; ++k)
                length = (length << 8) | data[p + 2 + k];
            contents = p + 2 + n;
        }
        // `contents` is at most `end` by now, so subtracting can't go negative, while adding a
        // huge length to `contents` could overflow on a 32-bit build.
        if (length > end - contents)
            return std::unexpected(derFailure(QStringLiteral("Not valid DER"), QStringLiteral("A value runs past its container.")));
        Node node;
        // A path of positions: "0.0.1" is the second child of the first value in block 0.
        // visibleRows() looks collapsed nodes up by it.
        node.id = idPrefix + u'.' + QString::number(nodes.size());
        node.tag = tag;
        node.name = tagName(tag);
        node.offset = p;
        node.length = length;
        node.depth = depth;
        const QByteArrayView body(bytes.constData() + contents, length);
        // The constructed bit. The children's range ends where this value does, so a child whose
        // length reaches beyond its parent is refused.
        if (tag & 0x20) {
            auto children = readNodes(bytes, contents, contents + length, depth + 1, node.id, counter, hidePrivate);
            if (!children)
                return std::unexpected(children.error());
            node.children = std::move(*children);
            node.note = bytesNote(length, false);
            // Must follow the move of the children, which the test looks at. A value at the top of
            // a block keeps its byte count.
            if (depth > 0 && isAlgorithmIdentifier(node))
                node.note = QStringLiteral("AlgorithmIdentifier");
        } else {
            describe(node, body, hidePrivate);
        }
        nodes.append(std::move(node));
        // Each turn moves on by at least the two bytes of tag and length, so the loop ends even on
        // zero-length values.
        p = contents + length;
    }
    return nodes;
}

std::optional<QString> objectIdentifierText(QByteArrayView bytes)
{
    // A set high bit on the last byte means an arc left unfinished. Refusing that, and empty
    // input, also guarantees that `arcs` has a first element below.
    if (bytes.isEmpty() || (quint8(bytes.back()) & 0x80))
        return std::nullopt;
    QList<quint64> arcs;
    quint64 value = 0;
    for (const char c : bytes) {
        const auto byte = quint8(c);
        // Tested before the shift: seven more bits on a value above 2^57 - 1 would overflow 64
        // bits.
        if (value > (quint64(1) << 57) - 1)
            return std::nullopt;
        // Seven bits per byte, highest first, until a byte with a clear high bit: 86 48 gives 6 *
        // 128 + 72 = 840.
        value = (value << 7) | (byte & 0x7F);
        if (!(byte & 0x80)) {
            arcs.append(value);
            value = 0;
        }
    }
    // The first two arcs share one number, 40 * first + second. 42 gives 1.2 and 85 gives 2.5; the
    // cap at 2 is needed because the second arc may exceed 39 under 2, as 1079 gives 2.999.
    const quint64 first = std::min<quint64>(arcs.front() / 40, 2);
    QStringList parts{QString::number(first), QString::number(arcs.front() - 40 * first)};
    for (qsizetype i = 1; i < arcs.size(); ++i)
        parts << QString::number(arcs[i]);
    return parts.join(u'.');
}

// Eight bytes are shown in full; the ellipsis appears from the ninth on.
QString hexPreview(QByteArrayView bytes)
{
    const QString shown = hexString(bytes.first(std::min<qsizetype>(bytes.size(), 8)), u" ");
    return bytes.size() > 8 ? shown + QStringLiteral("\u2026") : shown;
}

// Lists parents before their children. A collapsed node keeps its own row and loses everything
// beneath it. The pointers lead into `nodes`, so they hold only while that list lives unchanged.
QList<const Node *> visibleRows(const QList<Node> &nodes, const QSet<QString> &collapsed)
{
    QList<const Node *> rows;
    // The lambda is handed itself as `self` because it can't refer to its own name while its type
    // is still being deduced.
    const auto walk = [&](const auto &self, const QList<Node> &level) -> void {
        for (const Node &node : level) {
            rows.append(&node);
            if (!collapsed.contains(node.id))
                self(self, node.children);
        }
    };
    walk(walk, nodes);
    return rows;
}

} // namespace DesktopWorkspace::QelPEMInspector
