/*
 * Builds the summary of one decoded PEM block: title, rows, badge and short text. summary picks a
 * branch by the block's label and reads fields from the parsed node tree, or for certificates and
 * requests from dedicated parsers as well. Public keys and requests share keyInfo, which finds the
 * algorithm, curve and size, and keyTitle, which words them. Unknown labels, and several known
 * ones whose structure does not fit, fall back to plain, which gives only type, size and
 * fingerprint. Node offsets index into block.der, so the tree and the octets must belong together.
 */
#include "DesktopWorkspace/Engines/QelPEMInspector.h"

#include "DesktopWorkspace/Engines/QelCertificateSummary.h"
#include "DesktopWorkspace/Engines/QelSecurityText.h"
#include "HostPlatform/X509Certificate.h"

#include <QDateTime>
#include <QHash>

namespace DesktopWorkspace::QelPEMInspector {

namespace {

// Kept in dotted form because they are compared with the text that an identifier node carries as
// its value.
constexpr QStringView rsaEncryption = u"1.2.840.113549.1.1.1";
constexpr QStringView ecPublicKey = u"1.2.840.10045.2.1";
constexpr QStringView ed25519 = u"1.3.101.112";
constexpr QStringView x25519 = u"1.3.101.110";
const QString hiddenValues = QStringLiteral("Hidden: private key material isn\u2019t shown");

struct Curve
{
    QString name;
    int bits = 0;
};

// Only the three curves below are known. A missing parameter or any other value gives nullopt, and
// callers then leave the curve out or show the raw identifier.
std::optional<Curve> curveOf(const std::optional<QString> &parameter)
{
    static const QHash<QString, Curve> curves{
        {QStringLiteral("1.2.840.10045.3.1.7"), {QStringLiteral("prime256v1 (P-256)"), 256}},
        {QStringLiteral("1.3.132.0.34"), {QStringLiteral("secp384r1 (P-384)"), 384}},
        {QStringLiteral("1.3.132.0.35"), {QStringLiteral("secp521r1 (P-521)"), 521}},
    };
    if (!parameter)
        return std::nullopt;
    const auto found = curves.constFind(*parameter);
    return found == curves.cend() ? std::nullopt : std::optional(*found);
}

// Changes case word by word, so "CERTIFICATE REQUEST" becomes "Certificate Request". Acronyms lose
// their capitals too, which the caller must restore.
QString capitalised(const QString &label)
{
    QStringList words = label.split(u' ');
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(u' ');
}

// The header size of the node at `offset`: 2, or 2 + n for a long-form length.
qsizetype headerSize(const QByteArray &der, qsizetype offset)
{
    if (offset + 1 >= der.size())
        return 2;
    const auto lengthOctet = quint8(der[offset + 1]);
    // The low seven bits count the length octets that follow: 0x82 means two of them, so the
    // contents start 4 octets after the tag.
    return lengthOctet & 0x80 ? 2 + (lengthOctet & 0x7F) : 2;
}

// Reads the size from the length of the INTEGER's contents, without decoding the number. Gives
// nullopt for empty contents or ones that start beyond the data.
std::optional<int> rsaSize(const QByteArray &der, const Node &modulus)
{
    if (modulus.length < 1)
        return std::nullopt;
    const qsizetype first = modulus.offset + headerSize(der, modulus.offset);
    if (first >= der.size())
        return std::nullopt;
    // DER puts a zero octet before a positive number whose top bit is set, and it is not part of
    // the size: 257 octets with a leading zero give 256 * 8 = 2048 bits.
    return int(der[first] == 0 ? (modulus.length - 1) * 8 : modulus.length * 8);
}

Summary::Row fingerprintRow(const QString &fingerprint)
{
    // The row shows the short form and carries the full fingerprint in its third field, which
    // other rows leave empty.
    return {QStringLiteral("SHA-256"), abbreviatedFingerprint(fingerprint), fingerprint};
}

// Returns the title first and the badge text second; the suffix goes into the title only. An EC
// key on P-256 with the suffix "public key" gives "EC public key" and "P-256"; without a known
// curve the badge is just "EC".
std::pair<QString, QString> keyTitle(const KeyInfo &info, const QString &suffix)
{
    if (info.oid == ecPublicKey)
        return {QStringLiteral("EC ") + suffix, info.curve ? QStringLiteral("P-") + QString::number(info.curveBits) : QStringLiteral("EC")};
    if (info.oid == rsaEncryption)
        return {QStringLiteral("RSA ") + suffix, info.bits ? QStringLiteral("RSA ") + QString::number(*info.bits) : QStringLiteral("RSA")};
    if (info.oid == ed25519)
        return {QStringLiteral("Ed25519 ") + suffix, QStringLiteral("Ed25519")};
    return {info.algorithm + u' ' + suffix, info.algorithm};
}

// The fallback needs nothing from the node tree, so it also works for a block whose root is empty.
Summary plain(const Block &block, const QString &fingerprint)
{
    Summary s;
    s.title = block.label == u"DER" ? QStringLiteral("DER data") : capitalised(block.label);
    s.rows = {{QStringLiteral("Type"), block.label, std::nullopt},
              {QStringLiteral("Size"), QString::number(block.der.size()) + QStringLiteral(" bytes"), std::nullopt},
              fingerprintRow(fingerprint)};
    s.shortText = block.label;
    return s;
}

// Passes null through and gives null past the end, so lookups can be chained without a check at
// each step. The index must not be negative. The pointer refers into the parent's list and is
// valid only while that list is unchanged.
const Node *child(const Node *node, qsizetype index)
{
    return node && index < node->children.size() ? &node->children[index] : nullptr;
}

} // namespace

// An RSA public key sits as DER inside the BIT STRING, so its contents are parsed as a second tree
// to reach the modulus, the first INTEGER of the inner sequence.
std::optional<int> rsaModulusBits(const QByteArray &der, const Node &bitString)
{
    const qsizetype contentsStart = bitString.offset + headerSize(der, bitString.offset);
    const qsizetype contentsEnd = contentsStart + bitString.length;
    // A length of 1 leaves room for the unused-bits octet alone. The end is checked against the
    // data before anything is parsed.
    if (bitString.length <= 1 || contentsEnd > der.size())
        return std::nullopt;
    int counter = 0;
    // The + 1 skips the octet that counts unused bits. The whole of der is passed with a range,
    // because rsaSize below uses the node's offset as an index into der.
    const auto nodes = readNodes(der, contentsStart + 1, contentsEnd, 1, QStringLiteral("rsa"), counter, false);
    if (!nodes || nodes->isEmpty() || nodes->front().children.isEmpty() || nodes->front().children.front().tag != 0x02)
        return std::nullopt;
    return rsaSize(der, nodes->front().children.front());
}

// Reads a SubjectPublicKeyInfo: a sequence of exactly two parts, the algorithm sequence and the
// key bits. Any other shape gives nullopt, while an unknown algorithm or curve still succeeds with
// fewer details.
std::optional<KeyInfo> keyInfo(const Node *node, const QByteArray &der)
{
    if (!node || node->tag != 0x30 || node->children.size() != 2 || node->children[0].tag != 0x30)
        return std::nullopt;
    const Node &algorithm = node->children[0];
    if (algorithm.children.isEmpty() || !algorithm.children[0].value)
        return std::nullopt;
    KeyInfo info;
    info.oid = *algorithm.children[0].value;
    // The parameter is optional: for an EC key it names the curve, while Ed25519 and X25519 keys
    // have none.
    const std::optional<QString> parameter = algorithm.children.size() > 1 ? algorithm.children[1].value : std::nullopt;
    if (info.oid == rsaEncryption)
        info.bits = rsaModulusBits(der, node->children[1]);
    else if (info.oid == ed25519 || info.oid == x25519)
        info.bits = 256;
    if (const auto curve = curveOf(parameter)) {
        info.curve = curve->name;
        info.curveBits = curve->bits;
    }
    // An EC key takes its size from the curve, such as 384 for secp384r1. With an unknown curve
    // the size stays empty and no size row appears.
    if (!info.bits && info.curve)
        info.bits = info.curveBits;
    // An identifier without a known name stands in for its own name.
    info.algorithm = oidName(info.oid).value_or(info.oid);
    return info;
}

// Labels are matched exactly, and each matching branch returns, so a block gets one kind of
// summary. The private key branches build rows from names, identifiers and sizes, with a fixed
// text in place of the key values.
Summary summary(const Block &block)
{
    const QString fingerprint = sha256Fingerprint(block.der);
    // Null for an empty tree; child and keyInfo accept that, but direct uses of first must check
    // it.
    const Node *first = block.root.isEmpty() ? nullptr : &block.root.front();
    const QString &label = block.label;
    Summary s;

    if (label == u"PUBLIC KEY") {
        const auto info = keyInfo(first, block.der);
        if (!info)
            return plain(block, fingerprint);
        const auto [title, badge] = keyTitle(*info, QStringLiteral("public key"));
        s.title = title;
        s.rows.append({QStringLiteral("Type"), QStringLiteral("SubjectPublicKeyInfo"), std::nullopt});
        s.rows.append({QStringLiteral("Algorithm"), info->algorithm + QStringLiteral(" \u00b7 ") + info->oid, std::nullopt});
        if (info->curve)
            s.rows.append({QStringLiteral("Curve"), *info->curve, std::nullopt});
        if (info->bits)
            s.rows.append({QStringLiteral("Size"), QString::number(*info->bits) + QStringLiteral(" bits"), std::nullopt});
        s.rows.append(fingerprintRow(fingerprint));
        s.badge = Summary::Badge{badge, BadgeKind::info};
        s.shortText = badge;
        return s;
    }
    if (label == u"RSA PUBLIC KEY") {
        // PKCS #1 puts the modulus first, with no algorithm identifier around it. If it cannot be
        // sized, the summary stays but the size row is left out and the badge reads "RSA".
        const Node *modulus = child(first, 0);
        std::optional<int> bits;
        if (modulus)
            bits = rsaSize(block.der, *modulus);
        s.title = QStringLiteral("RSA public key");
        s.rows.append({QStringLiteral("Type"), QStringLiteral("PKCS #1 RSAPublicKey"), std::nullopt});
        if (bits)
            s.rows.append({QStringLiteral("Size"), QString::number(*bits) + QStringLiteral(" bits"), std::nullopt});
        s.rows.append(fingerprintRow(fingerprint));
        s.shortText = bits ? QStringLiteral("RSA ") + QString::number(*bits) : QStringLiteral("RSA");
        s.badge = Summary::Badge{s.shortText, BadgeKind::info};
        return s;
    }
    if (label == u"PRIVATE KEY") {
        const Node *algorithmNode = child(first, 1);
        // PKCS #8 holds a version, the algorithm and the key octets in that order, hence at least
        // three children with the algorithm at index 1. The checks run left to right, so first is
        // tested before its children are read.
        if (!first || first->children.size() < 3 || !child(algorithmNode, 0) || !child(algorithmNode, 0)->value)
            return plain(block, fingerprint);
        const QString oid = *child(algorithmNode, 0)->value;
        const std::optional<QString> parameter = child(algorithmNode, 1) ? child(algorithmNode, 1)->value : std::nullopt;
        const std::optional<Curve> curve = curveOf(parameter);
        const QString algorithm = oidName(oid).value_or(oid);
        if (oid == ecPublicKey) {
            s.shortText = curve ? QStringLiteral("P-") + QString::number(curve->bits) : QStringLiteral("EC");
            s.title = QStringLiteral("EC private key");
        } else if (oid == rsaEncryption) {
            s.shortText = QStringLiteral("RSA");
            s.title = QStringLiteral("RSA private key");
        } else {
            s.shortText = algorithm;
            s.title = algorithm + QStringLiteral(" private key");
        }
        s.rows.append({QStringLiteral("Type"), QStringLiteral("PKCS #8 PrivateKeyInfo"), std::nullopt});
        s.rows.append({QStringLiteral("Algorithm"), algorithm + QStringLiteral(" \u00b7 ") + oid, std::nullopt});
        if (curve)
            s.rows.append({QStringLiteral("Curve"), curve->name, std::nullopt});
        s.rows.append({QStringLiteral("Values"), hiddenValues, std::nullopt});
        s.badge = Summary::Badge{QStringLiteral("PRIVATE"), BadgeKind::err};
        return s;
    }
    if (label == u"EC PRIVATE KEY" || label == u"RSA PRIVATE KEY" || label == u"ENCRYPTED PRIVATE KEY"
        || label == u"OPENSSH PRIVATE KEY") {
        // Restores the acronyms: "RSA PRIVATE KEY" becomes "Rsa Private Key", then "RSA Private
        // Key". The matches are case-sensitive, and the space in "Ec " limits that one to a word
        // ending.
        s.title = capitalised(label)
                      .replace(QStringLiteral("Rsa"), QStringLiteral("RSA"))
                      .replace(QStringLiteral("Ec "), QStringLiteral("EC "))
                      .replace(QStringLiteral("Openssh"), QStringLiteral("OpenSSH"));
        s.rows = {{QStringLiteral("Type"), label, std::nullopt}};
        // An EC key names its curve in its optional [0] parameters, as openssl ec -text shows.
        if (label == u"EC PRIVATE KEY" && first) {
            for (const Node &part : first->children) {
                const Node *oid = part.tag == 0xA0 ? child(&part, 0) : nullptr;
                if (oid && oid->tag == 0x06 && oid->value) {
                    const std::optional<Curve> curve = curveOf(oid->value);
                    // A curve outside the table is shown by its dotted identifier, so the row is
                    // not lost.
                    s.rows.append({QStringLiteral("Curve"), curve ? curve->name : *oid->value, std::nullopt});
                }
            }
        }
        s.rows.append({QStringLiteral("Size"), QString::number(block.der.size()) + QStringLiteral(" bytes"), std::nullopt});
        s.rows.append({QStringLiteral("Values"), hiddenValues, std::nullopt});
        s.badge = Summary::Badge{QStringLiteral("PRIVATE"), BadgeKind::err};
        s.shortText = label;
        return s;
    }
    if (label == u"CERTIFICATE") {
        // The certificate parser takes PEM text, so the armour is rebuilt around the decoded
        // octets, with the base64 on a single line.
        const QString pem = QStringLiteral("-----BEGIN CERTIFICATE-----\n") + QString::fromLatin1(block.der.toBase64())
                            + QStringLiteral("\n-----END CERTIFICATE-----");
        const auto parsed = QelCertificateSummary::parse(pem, QDateTime::currentDateTimeUtc());
        if (!parsed || parsed->isEmpty())
            return plain(block, fingerprint);
        const QelCertificateSummary &c = parsed->front();
        s.title = c.commonName;
        s.rows = {{QStringLiteral("Type"), QStringLiteral("X.509 certificate"), std::nullopt},
                  {QStringLiteral("Issuer"), c.issuerName, std::nullopt},
                  {QStringLiteral("Valid until"),
                   c.notAfter ? posixDateFormatter(u"MMM d, yyyy").format(*c.notAfter) : QStringLiteral("Unknown"), std::nullopt},
                  {QStringLiteral("Key"), c.key, std::nullopt},
                  {QStringLiteral("Signature"), c.signature, std::nullopt},
                  fingerprintRow(fingerprint)};
        s.badge = Summary::Badge{QStringLiteral("X.509"), BadgeKind::info};
        s.shortText = QStringLiteral("Certificate");
        return s;
    }
    if (label == u"EC PARAMETERS" && first && first->tag == 0x06 && first->value) {
        // The named curve that openssl ecparam writes before the key it generates.
        s = plain(block, fingerprint);
        const std::optional<Curve> curve = curveOf(first->value);
        // plain returns Type, Size and fingerprint, so index 1 places the curve right after the
        // type.
        s.rows.insert(1, {QStringLiteral("Curve"), curve ? curve->name : *first->value, std::nullopt});
        return s;
    }
    if (label == u"CERTIFICATE REQUEST" || label == u"NEW CERTIFICATE REQUEST") {
        const Node *info = child(first, 0);
        // The request info holds version, subject and public key in that order, so the key is the
        // third child.
        const Node *key = info && info->children.size() > 2 ? &info->children[2] : nullptr;
        const auto keyDetails = keyInfo(key, block.der);
        if (!keyDetails)
            return plain(block, fingerprint);
        s.title = QStringLiteral("Certificate request");
        // What openssl req -text -verify reads: the subject, the names asked for and whether
        // the request is signed by the key it carries.
        const std::optional<HostPlatform::X509Request> request = HostPlatform::X509Request::fromDER(block.der);
        s.rows = {{QStringLiteral("Type"), QStringLiteral("PKCS #10 CertificationRequest"), std::nullopt}};
        // The key row comes from the node tree, so a request that fromDER rejects still gets a
        // summary, only without subject and names and with the signature marked "Not verified".
        if (request) {
            s.rows.append({QStringLiteral("Subject"), certificateSubjectText(request->subject), std::nullopt});
            QStringList names;
            for (const HostPlatform::CertificateEntry &name : request->altNames)
                names << name.value.value_or(QString());
            // The dash keeps the "Requested names" row in place when the request asks for none.
            if (names.isEmpty())
                names << QStringLiteral("\u2014");
            // Only the first name carries the row label; the blank labels below it make the rest
            // read as one list.
            for (qsizetype i = 0; i < names.size(); ++i)
                s.rows.append({i == 0 ? QStringLiteral("Requested names") : QString(), names[i], std::nullopt});
        }
        // Only the badge half of the pair is used, giving for example "RSA 2048" or "P-256".
        s.rows.append({QStringLiteral("Key"), keyTitle(*keyDetails, QStringLiteral("key")).second, std::nullopt});
        s.rows.append({QStringLiteral("Signature"),
                       !request ? QStringLiteral("Not verified")
                       : request->signatureVerifies ? QStringLiteral("Verified")
                                                    : QStringLiteral("Doesn\u2019t verify"),
                       std::nullopt});
        s.rows.append(fingerprintRow(fingerprint));
        s.badge = Summary::Badge{QStringLiteral("CSR"), BadgeKind::info};
        s.shortText = QStringLiteral("CSR");
        return s;
    }
    return plain(block, fingerprint);
}

} // namespace DesktopWorkspace::QelPEMInspector
