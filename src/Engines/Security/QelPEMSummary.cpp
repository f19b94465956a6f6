/*
 * Builds the title, badge, rows and status text of a block's summary card from its label, its node
 * tree and its DER bytes. summary() takes one branch by the exact label; the branches reach into
 * the tree through child() and keyInfo(), and fall back to plain() where the shape they need isn't
 * there. Sizes and counts are read from the DER at a node's offset rather than from its rendered
 * value, so a node must be passed with the same bytes it was read from. Keys nested in a BIT
 * STRING or OCTET STRING are parsed by a further readNodes() call over those same bytes, which
 * keeps their offsets valid too.
 */
#include "Engines/Security/QelPEMInspector.h"

#include "Engines/Security/QelCertificateSummary.h"
#include "Engines/Security/QelOpenSSHKey.h"
#include "Engines/Security/QelSecurityText.h"
#include "HostPlatform/X509Certificate.h"

#include <QDateTime>
#include <QHash>

namespace DesktopWorkspace::QelPEMInspector {

namespace {

// These are compared as text with a node's value, so they must be spelled exactly as the reader
// writes a dotted OID.
constexpr QStringView rsaEncryption = u"1.2.840.113549.1.1.1";
constexpr QStringView ecPublicKey = u"1.2.840.10045.2.1";
constexpr QStringView ed25519 = u"1.3.101.112";
constexpr QStringView x25519 = u"1.3.101.110";
const QString hiddenValues = QStringLiteral("Hidden: private key material isn\u2019t shown");

// A named curve as the cards show it. `bits` also supplies the number in the short "P-" labels, so
// 521 becomes "P-521"; an added curve whose usual name isn't "P-" and its size would need a label
// of its own.
struct Curve
{
    QString name;
    int bits = 0;
};

// Looks up the dotted OID in an algorithm's parameter. An absent parameter and an OID outside the
// table both give nothing, and callers then leave the curve out or show the bare OID.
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

// Upper-cases the first letter of each word and lowers the rest, so "RSA PRIVATE KEY" becomes "Rsa
// Private Key". Callers that want the acronyms back replace them afterwards. Empty words are kept,
// so repeated spaces survive the split and join.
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
    // With no length octet to look at, the short form is assumed instead of reading past the end.
    if (offset + 1 >= der.size())
        return 2;
    const auto lengthOctet = quint8(der[offset + 1]);
    // The high bit marks the long form, whose low seven bits count the length octets that follow.
    // In 30 82 01 0a the second octet is 0x82, so the header is 2 + 2 = 4 octets; with 0x0a there
    // it would be 2. One identifier octet is assumed, which holds because the reader takes no high
    // tag numbers.
    return lengthOctet & 0x80 ? 2 + (lengthOctet & 0x7F) : 2;
}

// The size in bits of a modulus INTEGER, worked out from its length and first content octet, so it
// also serves nodes whose values are hidden. An empty INTEGER, or one whose contents start past
// the end of the bytes, gives nothing.
std::optional<int> rsaSize(const QByteArray &der, const Node &modulus)
{
    if (modulus.length < 1)
        return std::nullopt;
    const qsizetype first = modulus.offset + headerSize(der, modulus.offset);
    if (first >= der.size())
        return std::nullopt;
    // DER integers are signed, so a positive modulus with its top bit set gets a leading 00 that
    // isn't part of the key size: 257 octets starting with 00 give 256 * 8 = 2048. Whole octets
    // are counted, so the result is a multiple of 8.
    return int(der[first] == 0 ? (modulus.length - 1) * 8 : modulus.length * 8);
}

// The row shows the shortened fingerprint but copies the full one.
Summary::Row fingerprintRow(const QString &fingerprint)
{
    return {QStringLiteral("SHA-256"), abbreviatedFingerprint(fingerprint), fingerprint};
}

// Returns the card's title and the short badge text, as "RSA public key" and "RSA 2048". Without a
// known curve or modulus size the badge is just "EC" or "RSA". Algorithms not singled out here,
// X25519 among them, use their name for both parts.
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

// The fallback card: type, size and fingerprint, with no badge. The EC PARAMETERS branch inserts
// its own row at index 1, so the order of these rows matters to it.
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

// Gives null for a null node or an index past the last child, so calls can be chained down a tree
// of unknown shape and checked once at the end. The pointer refers into the parent's list and is
// good only as long as that tree is. The index must not be negative.
const Node *child(const Node *node, qsizetype index)
{
    return node && index < node->children.size() ? &node->children[index] : nullptr;
}

QString bitsText(int bits)
{
    return QString::number(bits) + QStringLiteral(" bits");
}

// The modulus of an RSAPrivateKey, its second INTEGER: public, and its size is the key's.
std::optional<int> rsaPrivateKeyBits(const QByteArray &der, const Node *key)
{
    // Index 0 holds the version, so the modulus sits at 1; in an RSAPublicKey, which has no
    // version, it is at 0.
    const Node *modulus = child(key, 1);
    return key && key->tag == 0x30 && modulus && modulus->tag == 0x02 ? rsaSize(der, *modulus) : std::nullopt;
}

// The RSAPrivateKey inside a PKCS #8 key's OCTET STRING, read as a tree of its own.
std::optional<int> wrappedRSAKeyBits(const QByteArray &der, const Node &octets)
{
    const qsizetype start = octets.offset + headerSize(der, octets.offset);
    int counter = 0;
    // The whole DER is passed with a start and an end, not a slice, so the offsets of the new
    // nodes still count from the start of the block and rsaPrivateKeyBits() can use them on `der`.
    // The last argument keeps the key's values from being rendered. The counter starts at zero,
    // apart from the block's own node count.
    const auto nodes = readNodes(der, start, start + octets.length, 1, QStringLiteral("key"), counter, true);
    return nodes && !nodes->isEmpty() ? rsaPrivateKeyBits(der, &nodes->front()) : std::nullopt;
}

// A small INTEGER's value, read from the bytes: a private block's nodes carry no values,
// and an iteration count or a cost is no secret.
std::optional<quint64> smallInteger(const QByteArray &der, const Node *node)
{
    // Eight octets is what a quint64 holds; a longer INTEGER is refused rather than cut short.
    if (!node || node->tag != 0x02 || node->length < 1 || node->length > 8)
        return std::nullopt;
    const qsizetype start = node->offset + headerSize(der, node->offset);
    if (start + node->length > der.size())
        return std::nullopt;
    quint64 value = 0;
    // Big-endian octets are shifted in one by one, without regard to sign: 08 00 gives (0x08 << 8)
    // | 0x00 = 2048.
    for (qsizetype i = 0; i < node->length; ++i)
        value = (value << 8) | quint8(der[start + i]);
    return value;
}

// Text for a row about an AlgorithmIdentifier: the name and the OID, the OID alone when it has no
// known name, or "?" when no OID text can be reached.
QString algorithmText(const Node *identifier)
{
    const Node *oid = child(identifier, 0);
    if (!oid || !oid->value)
        return QStringLiteral("?");
    const std::optional<QString> name = oidName(*oid->value);
    return name ? *name + QStringLiteral(" \u00b7 ") + *oid->value : *oid->value;
}

// Unlike algorithmText(), this gives nothing when the OID is missing, so callers can use it to
// test whether there is an algorithm to describe.
std::optional<QString> algorithmName(const Node *identifier)
{
    const Node *oid = child(identifier, 0);
    return oid && oid->value ? std::optional(oidName(*oid->value).value_or(*oid->value)) : std::nullopt;
}

// How an EncryptedPrivateKeyInfo is protected, in the words of `openssl asn1parse`: the
// scheme, the key derivation with its hash and work, and the cipher.
QList<Summary::Row> encryptionRows(const QByteArray &der, const Node *first)
{
    QList<Summary::Row> rows;
    // The first member of an EncryptedPrivateKeyInfo is the scheme's AlgorithmIdentifier; the
    // encrypted key after it is not looked at.
    const Node *scheme = child(first, 0);
    const std::optional<QString> schemeName = algorithmName(scheme);
    if (!schemeName)
        return rows;
    rows.append({QStringLiteral("Encryption"), algorithmText(scheme), std::nullopt});
    const Node *parameters = child(scheme, 1);
    const auto iterations = [](quint64 n) {
        return QString::number(n) + (n == 1 ? QStringLiteral(" iteration") : QStringLiteral(" iterations"));
    };
    // The comparison is with the name oidName() gives, so the spelling in its table decides the
    // path here and for "PBKDF2" and "id-scrypt" below. A scheme with an unknown OID also lands
    // here and gets a derivation row only if its second parameter is a small INTEGER.
    if (*schemeName != u"PBES2") {
        // PKCS #5 v1 and PKCS #12 schemes: a salt and an iteration count.
        if (const auto count = smallInteger(der, child(parameters, 1)))
            rows.append({QStringLiteral("Key derivation"), iterations(*count), std::nullopt});
        return rows;
    }
    // PBES2 parameters hold two AlgorithmIdentifiers, the key derivation first and the cipher
    // second.
    const Node *derivation = child(parameters, 0);
    const Node *cipher = child(parameters, 1);
    if (const std::optional<QString> name = algorithmName(derivation)) {
        QStringList parts{*name};
        const Node *options = child(derivation, 1);
        if (*name == u"PBKDF2") {
            // The pseudo-random function is the last member when present, HMAC-SHA1 when not.
            const Node *last = options && !options->children.isEmpty() ? &options->children.back() : nullptr;
            // Telling by tag is needed because the members before the function are optional too:
            // without it the last one is an INTEGER, the iteration count or a key length. A
            // typical result is "PBKDF2 · hmacWithSHA256 · 2048 iterations".
            parts << (last && last->tag == 0x30 ? algorithmName(last).value_or(QStringLiteral("?"))
                                                : QStringLiteral("hmacWithSHA1"));
            if (const auto count = smallInteger(der, child(options, 1)))
                parts << iterations(*count);
        } else if (*name == u"id-scrypt") {
            // The salt is at index 0, followed by the cost, block size and parallelism. They are
            // shown together or not at all, as "N=16384, r=8, p=1"; if one can't be read, the row
            // holds just the scheme's name.
            const auto cost = smallInteger(der, child(options, 1));
            const auto blockSize = smallInteger(der, child(options, 2));
            const auto parallel = smallInteger(der, child(options, 3));
            if (cost && blockSize && parallel)
                parts << QStringLiteral("N=%1, r=%2, p=%3").arg(*cost).arg(*blockSize).arg(*parallel);
        }
        rows.append({QStringLiteral("Key derivation"), parts.join(QStringLiteral(" \u00b7 ")), std::nullopt});
    }
    if (algorithmName(cipher))
        rows.append({QStringLiteral("Cipher"), algorithmText(cipher), std::nullopt});
    return rows;
}

// An OpenSSH key file as `ssh-keygen -l` describes it; the label's own rows when the body
// isn't one.
QList<Summary::Row> openSSHRows(const Block &block)
{
    // This body is not DER, so it is read from the raw bytes and not from the block's tree.
    const std::optional<QelOpenSSHKey> key = QelOpenSSHKey::read(block.der);
    if (!key)
        return {{QStringLiteral("Type"), block.label, std::nullopt},
                {QStringLiteral("Format"), QStringLiteral("Not an OpenSSH key file (openssh-key-v1)"), std::nullopt}};
    QList<Summary::Row> rows{{QStringLiteral("Type"), block.label, std::nullopt},
                             {QStringLiteral("Format"), QStringLiteral("openssh-key-v1, not DER"), std::nullopt},
                             {QStringLiteral("Key type"), key->keyType, std::nullopt}};
    if (key->bits)
        rows.append({QStringLiteral("Key size"), bitsText(*key->bits), std::nullopt});
    rows.append({QStringLiteral("Fingerprint"), key->fingerprint, std::nullopt});
    // A cipher of "none" means the file has no passphrase; otherwise the cipher and its key
    // derivation are joined in one value.
    rows.append({QStringLiteral("Encryption"),
                 key->cipher == u"none" ? QStringLiteral("None") : key->cipher + QStringLiteral(" \u00b7 ") + key->kdf,
                 std::nullopt});
    if (key->keyCount > 1)
        rows.append({QStringLiteral("Keys"), QString::number(key->keyCount), std::nullopt});
    return rows;
}

} // namespace

// The modulus size of an RSA key held in a SubjectPublicKeyInfo's BIT STRING. The contents are
// parsed as a separate tree whose first node should be the RSAPublicKey sequence, with the modulus
// as its first child.
std::optional<int> rsaModulusBits(const QByteArray &der, const Node &bitString)
{
    const qsizetype contentsStart = bitString.offset + headerSize(der, bitString.offset);
    const qsizetype contentsEnd = contentsStart + bitString.length;
    // One octet of contents would be the unused-bits count alone, with no key behind it. The end
    // is checked before readNodes() is given the range.
    if (bitString.length <= 1 || contentsEnd > der.size())
        return std::nullopt;
    int counter = 0;
    // The first octet of a BIT STRING counts its unused bits and isn't part of the key, so reading
    // starts one octet later.
    const auto nodes = readNodes(der, contentsStart + 1, contentsEnd, 1, QStringLiteral("rsa"), counter, false);
    if (!nodes || nodes->isEmpty() || nodes->front().children.isEmpty() || nodes->front().children.front().tag != 0x02)
        return std::nullopt;
    return rsaSize(der, nodes->front().children.front());
}

// Reads a SubjectPublicKeyInfo: a SEQUENCE of exactly two members, the algorithm SEQUENCE and the
// key's BIT STRING. A null node, another shape or an algorithm without OID text gives nothing; an
// unknown algorithm still succeeds, with its OID as the name.
std::optional<KeyInfo> keyInfo(const Node *node, const QByteArray &der)
{
    if (!node || node->tag != 0x30 || node->children.size() != 2 || node->children[0].tag != 0x30)
        return std::nullopt;
    const Node &algorithm = node->children[0];
    if (algorithm.children.isEmpty() || !algorithm.children[0].value)
        return std::nullopt;
    KeyInfo info;
    info.oid = *algorithm.children[0].value;
    // The parameter is optional: an EC key names its curve there, while Ed25519 and X25519 have
    // none.
    const std::optional<QString> parameter = algorithm.children.size() > 1 ? algorithm.children[1].value : std::nullopt;
    if (info.oid == rsaEncryption)
        info.bits = rsaModulusBits(der, node->children[1]);
    else if (info.oid == ed25519 || info.oid == x25519)
        info.bits = 256;
    if (const auto curve = curveOf(parameter)) {
        info.curve = curve->name;
        info.curveBits = curve->bits;
    }
    // The curve's size fills in only when nothing above has set one, which is how an EC key gets
    // its bits: prime256v1 gives 256. With an unknown curve both stay empty and the card has no
    // size row.
    if (!info.bits && info.curve)
        info.bits = info.curveBits;
    info.algorithm = oidName(info.oid).value_or(info.oid);
    return info;
}

Summary summary(const Block &block)
{
    const QString fingerprint = sha256Fingerprint(block.der);
    // Only the first top-level node is used. A block without a tree leaves this null, which
    // child() and keyInfo() accept.
    const Node *first = block.root.isEmpty() ? nullptr : &block.root.front();
    const QString &label = block.label;
    Summary s;

    // Legacy PEM encryption: as `openssl rsa` does, it asks for the passphrase before it can
    // say more of the key.
    if (!block.encryptedWith.isEmpty()) {
        // This has to come before the label branches: such a block can carry a label like "RSA
        // PRIVATE KEY", but its body is ciphertext with no tree to read. The replacements restore
        // the acronyms that capitalised() lowers.
        s.title = capitalised(label)
                      .replace(QStringLiteral("Rsa"), QStringLiteral("RSA"))
                      .replace(QStringLiteral("Ec "), QStringLiteral("EC "))
                      .replace(QStringLiteral("Dsa"), QStringLiteral("DSA"));
        s.rows = {{QStringLiteral("Type"), label, std::nullopt},
                  {QStringLiteral("Encryption"),
                   block.encryptedWith + QStringLiteral(" \u00b7 legacy PEM encryption (Proc-Type 4,ENCRYPTED)"), std::nullopt},
                  {QStringLiteral("Size"), QString::number(block.der.size()) + QStringLiteral(" bytes"), std::nullopt},
                  {QStringLiteral("Values"), QStringLiteral("Encrypted: decrypt it with its passphrase to read the key"),
                   std::nullopt}};
        s.badge = Summary::Badge{QStringLiteral("ENCRYPTED"), BadgeKind::warn};
        s.shortText = QStringLiteral("Encrypted ") + label;
        return s;
    }

    if (label == u"PUBLIC KEY") {
        const auto info = keyInfo(first, block.der);
        if (!info)
            return plain(block, fingerprint);
        // The badge text also becomes the status text, so a 2048-bit RSA key reads "RSA 2048" in
        // both places.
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
        // PKCS #1 has no algorithm wrapper, so the modulus is a direct child of the outer
        // SEQUENCE. If the tree is empty the size row is dropped and the badge is plain "RSA".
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
        // A PrivateKeyInfo has a version, an algorithm and an OCTET STRING, and may have
        // attributes after them, hence "fewer than three" and not "other than three". Passing this
        // check is what makes the later uses of the OID's value and of children[2] valid.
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
        // The size `openssl pkey -text` opens with ("Private-Key: (2048 bit, 2 primes)").
        const std::optional<int> bits = oid == rsaEncryption ? wrappedRSAKeyBits(block.der, first->children[2])
                                        : curve            ? std::optional(curve->bits)
                                                           : std::nullopt;
        // Algorithms that are neither RSA nor on a known curve get no size row, Ed25519 among
        // them.
        if (bits)
            s.rows.append({QStringLiteral("Size"), bitsText(*bits), std::nullopt});
        s.rows.append({QStringLiteral("Values"), hiddenValues, std::nullopt});
        s.badge = Summary::Badge{QStringLiteral("PRIVATE"), BadgeKind::err};
        return s;
    }
    if (label == u"EC PRIVATE KEY" || label == u"RSA PRIVATE KEY" || label == u"ENCRYPTED PRIVATE KEY"
        || label == u"OPENSSH PRIVATE KEY") {
        // The replacements are case-sensitive and undo what capitalised() did: "EC PRIVATE KEY"
        // becomes "Ec Private Key", then "EC Private Key".
        s.title = capitalised(label)
                      .replace(QStringLiteral("Rsa"), QStringLiteral("RSA"))
                      .replace(QStringLiteral("Ec "), QStringLiteral("EC "))
                      .replace(QStringLiteral("Openssh"), QStringLiteral("OpenSSH"));
        s.rows = label == u"OPENSSH PRIVATE KEY" ? openSSHRows(block)
                                                 : QList<Summary::Row>{{QStringLiteral("Type"), label, std::nullopt}};
        // An EC key names its curve in its optional [0] parameters, as openssl ec -text shows.
        if (label == u"EC PRIVATE KEY" && first) {
            // The parameters are found by tag, since they are optional and have no sure position;
            // the public key that may follow is tagged [1], 0xA1, and is passed over. A curve
            // outside the table shows its OID and gets no size row.
            for (const Node &part : first->children) {
                const Node *oid = part.tag == 0xA0 ? child(&part, 0) : nullptr;
                if (oid && oid->tag == 0x06 && oid->value) {
                    const std::optional<Curve> curve = curveOf(oid->value);
                    s.rows.append({QStringLiteral("Curve"), curve ? curve->name : *oid->value, std::nullopt});
                    if (curve)
                        s.rows.append({QStringLiteral("Key size"), bitsText(curve->bits), std::nullopt});
                }
            }
        }
        if (label == u"RSA PRIVATE KEY") {
            if (const std::optional<int> bits = rsaPrivateKeyBits(block.der, first))
                s.rows.append({QStringLiteral("Key size"), bitsText(*bits), std::nullopt});
        }
        // Adds no rows when the scheme's OID can't be read; the type, size and values rows are
        // there either way.
        if (label == u"ENCRYPTED PRIVATE KEY")
            s.rows.append(encryptionRows(block.der, first));
        s.rows.append({QStringLiteral("Size"), QString::number(block.der.size()) + QStringLiteral(" bytes"), std::nullopt});
        s.rows.append({QStringLiteral("Values"), hiddenValues, std::nullopt});
        s.badge = Summary::Badge{QStringLiteral("PRIVATE"), BadgeKind::err};
        s.shortText = label;
        return s;
    }
    if (label == u"CERTIFICATE") {
        // QelCertificateSummary::parse() is handed PEM text, so the DER is wrapped again. The text
        // holds this one certificate, and the first result is the one shown.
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
    // Applies to a named curve, where the block is a single OID. Parameters spelled out as a
    // SEQUENCE fail the tag test and end at the plain summary.
    if (label == u"EC PARAMETERS" && first && first->tag == 0x06 && first->value) {
        // The named curve that openssl ecparam writes before the key it generates.
        s = plain(block, fingerprint);
        const std::optional<Curve> curve = curveOf(first->value);
        // Index 1 puts the curve between the type and the size that plain() wrote.
        s.rows.insert(1, {QStringLiteral("Curve"), curve ? curve->name : *first->value, std::nullopt});
        return s;
    }
    if (label == u"CERTIFICATE REQUEST" || label == u"NEW CERTIFICATE REQUEST") {
        const Node *info = child(first, 0);
        // The request's info holds the version, the subject and then the public key, so the key is
        // at index 2.
        const Node *key = info && info->children.size() > 2 ? &info->children[2] : nullptr;
        const auto keyDetails = keyInfo(key, block.der);
        if (!keyDetails)
            return plain(block, fingerprint);
        s.title = QStringLiteral("Certificate request");
        // What openssl req -text -verify reads: the subject, the names asked for and whether
        // the request is signed by the key it carries.
        const std::optional<HostPlatform::X509Request> request = HostPlatform::X509Request::fromDER(block.der);
        s.rows = {{QStringLiteral("Type"), QStringLiteral("PKCS #10 CertificationRequest"), std::nullopt}};
        // If the request can't be read here, the card is still made from the tree: the subject and
        // names are left out and the signature says "Not verified", which is kept apart from a
        // signature that was checked and failed.
        if (request) {
            s.rows.append({QStringLiteral("Subject"), certificateSubjectText(request->subject), std::nullopt});
            QStringList names;
            for (const HostPlatform::CertificateEntry &name : request->altNames)
                names << name.value.value_or(QString());
            // A request that asks for no names still gets its row, with a dash.
            if (names.isEmpty())
                names << QStringLiteral("\u2014");
            // Just the first name's row carries the label; the others have an empty key, so they
            // read as a continuation of it.
            for (qsizetype i = 0; i < names.size(); ++i)
                s.rows.append({i == 0 ? QStringLiteral("Requested names") : QString(), names[i], std::nullopt});
        }
        // Takes the short half of the pair, such as "P-256" or "RSA 2048"; the suffix affects only
        // the title, which isn't used here.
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
    // Labels that match no branch, bare Base64 marked "DER" among them, get the plain card.
    return plain(block, fingerprint);
}

} // namespace DesktopWorkspace::QelPEMInspector
