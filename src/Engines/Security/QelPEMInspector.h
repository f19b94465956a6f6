#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <expected>
#include <optional>

namespace DesktopWorkspace::QelPEMInspector {

// PEM blocks (keys, certificates, requests) or one bare Base64 DER value, read into ASN.1
// trees. The reader is small on purpose: no high tag numbers, no indefinite lengths, no
// length fields over four octets. Contents of a block whose label holds "PRIVATE" are never
// rendered: such nodes carry their sizes only.

struct Node
{
    QString id;        // "0.0.2": the block's id, then the index among siblings at each level
    quint8 tag = 0;    // the identifier octet as encoded
    QString name;      // "SEQUENCE", "[0]", "Tag 0x42"
    qsizetype offset = 0; // of the identifier octet within the block's DER
    qsizetype length = 0; // of the contents, header not counted
    std::optional<QString> value;
    std::optional<QString> note; // "3 bytes", "AlgorithmIdentifier", an OID's name
    QList<Node> children;
    int depth = 0;
    friend bool operator==(const Node &, const Node &) = default;
};

struct Block
{
    int id = 0;
    QString label; // "CERTIFICATE", "RSA PRIVATE KEY", or "DER" for bare Base64
    QByteArray der;
    QList<Node> root;
    int nodeCount = 0;
    // False for a body that isn't DER at all (an OpenSSH key file, a key under legacy PEM
    // encryption): it has no tree.
    bool asn1 = true;
    // For a key under legacy PEM encryption ("Proc-Type: 4,ENCRYPTED"), the cipher its
    // "DEK-Info" names, as "AES-256-CBC"; empty otherwise.
    QString encryptedWith;
    friend bool operator==(const Block &, const Block &) = default;
};

struct Failure
{
    QString title;
    QString detail;
    QString status;
    std::optional<int> line; // 1-based line of the text to mark
    friend bool operator==(const Failure &, const Failure &) = default;
};

inline constexpr int maxBlocks = 20;
inline constexpr int maxDepth = 24;
inline constexpr int maxNodes = 2000;

// The blocks of the text, as typed (not trimmed): 1 to 20, or the first failure.
std::expected<QList<Block>, Failure> parse(QStringView text);
// The nodes between two offsets of `bytes`; `counter` counts every node read for one block.
std::expected<QList<Node>, Failure> readNodes(const QByteArray &bytes, qsizetype start, qsizetype end, int depth,
                                              const QString &idPrefix, int &counter, bool hidePrivate);
// The dotted text of an encoded OBJECT IDENTIFIER, or nothing when it is malformed.
std::optional<QString> objectIdentifierText(QByteArrayView bytes);
// Up to 8 bytes as "30 82 01 0a", "…" after them when there are more.
QString hexPreview(QByteArrayView bytes);
// The rows of the tree, depth first, skipping what lies under a collapsed node.
QList<const Node *> visibleRows(const QList<Node> &nodes, const QSet<QString> &collapsed);
// The name of a dotted OID among the ones the inspector knows.
std::optional<QString> oidName(const QString &oid);

// What a block's summary card shows.
enum class BadgeKind { ok, err, warn, info, gray };

struct Summary
{
    struct Row
    {
        QString key;
        QString value;
        std::optional<QString> copy; // copied instead of the value
        friend bool operator==(const Row &, const Row &) = default;
    };
    struct Badge
    {
        QString text;
        BadgeKind kind = BadgeKind::info;
        friend bool operator==(const Badge &, const Badge &) = default;
    };

    QString title;
    std::optional<Badge> badge;
    QList<Row> rows;
    QString shortText; // the status line's fact for a single block
    friend bool operator==(const Summary &, const Summary &) = default;
};

struct KeyInfo
{
    QString algorithm; // the OID's name, or the OID
    QString oid;
    std::optional<QString> curve;
    int curveBits = 0;
    std::optional<int> bits;
};

// Never fails: a block of an unexpected shape gets the plain summary.
Summary summary(const Block &block);
std::optional<KeyInfo> keyInfo(const Node *node, const QByteArray &der);
std::optional<int> rsaModulusBits(const QByteArray &der, const Node &bitString);

} // namespace DesktopWorkspace::QelPEMInspector
