#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <unordered_map>
#include <vector>

namespace DesktopWorkspace {

// Value path ("$", "$.a", "$[\"a b\"]", "$.items[3]") to the 1-based line where the value
// stands, so a screen can jump from a reported path to its source. A large document has
// a path per value: they are kept in one buffer with an index of their own, not as a
// string each.
class QelPathLines
{
public:
    // Records the path's line unless the path is already there; the first line stays.
    void insert(QStringView path, int line);
    std::optional<int> line(QStringView path) const;
    bool contains(QStringView path) const { return line(path).has_value(); }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // In the order first seen, which is document order.
    QStringList paths() const;
    QHash<QString, int> toHash() const;

    void reserve(qsizetype paths, qsizetype characters);

private:
    struct Entry
    {
        qsizetype start;
        qsizetype length;
        size_t hash;
        int line;
    };
    struct Slot
    {
        qint32 index = -1; // into m_entries, -1 when free
        quint32 tag = 0;   // part of the entry's hash
    };
    static quint32 tagOf(size_t hash) { return quint32(hash >> 32); } // the bits the slot does not use
    QStringView pathOf(const Entry &entry) const { return QStringView(m_text).sliced(entry.start, entry.length); }
    qsizetype find(QStringView path, size_t hash) const; // the slot holding it or the free slot
    void grow();
    void rehash(size_t slots);

    QString m_text;
    std::vector<Entry> m_entries;
    std::vector<Slot> m_slots; // a power of two long
};

// The path one level up: "$.items[2].price" gives "$.items[2]", then "$.items", then "$".
// A bracketed key may hold dots and brackets of its own inside its quotes. Empty for a path
// without a parent.
QStringView parentValuePath(QStringView path);

// One tolerant pass over JSON text: an element is recorded at the line where its value
// begins, a member at the line of its key, each path at its first occurrence. Stops
// quietly where the text stops being JSON and below 255 levels; builds no value.
QelPathLines scanJSONPathLines(QStringView text);

// The same lines kept by place instead of by path: each container's children in order, a
// member with its key as the text spells it. Building it writes no path and hashes nothing,
// so a large text is indexed in a fraction of the time all its paths take (and beside a
// parse, on another thread); a path is then found step by step.
class QelJSONLineIndex
{
public:
    static QelJSONLineIndex scan(QStringView text);
    // One thread at a time: a large object's members are tabled by key when first asked.
    std::optional<int> line(QStringView path) const;
    // Every path with its line, each at its first occurrence: scanJSONPathLines's answer.
    QelPathLines allPaths() const;

private:
    class Builder;
    enum class Kind : quint8 { scalar, array, object };
    struct Node
    {
        int line = 0;
        Kind kind = Kind::scalar;
        bool escapedKey = false;
        qint32 keyStart = -1; // a member's key in the text's UTF-8, inside its quotes
        qint32 keyLength = 0;
        qint32 firstChild = 0; // into m_children
        qint32 childCount = 0;
    };
    struct Step
    {
        qsizetype index = -1; // an element's, or -1 for a member's key
        QString key;
        QByteArray keyUtf8;
    };
    static bool readSteps(QStringView path, std::vector<Step> &steps);
    std::optional<int> find(qint32 node, const std::vector<Step> &steps, size_t at) const;
    void addPaths(qint32 node, QString &path, QelPathLines &lines) const;
    QString keyOf(const Node &member) const;
    bool keyIs(const Node &member, const Step &step) const;

    QByteArray m_bytes;
    std::vector<Node> m_nodes; // the root first
    std::vector<qint32> m_children;
    mutable std::unordered_map<qint32, QHash<QString, QList<qint32>>> m_keyTables;
};

// The same for YAML, read line by line by indentation.
struct QelStructYAMLLines
{
    static QelPathLines scan(QStringView text);
    // The key of the mapping entry that a line's content (without its indentation) starts.
    static std::optional<QString> mappingKey(QStringView content);

    // Deeper entries are not recorded, which keeps one line of nested "- " linear.
    static constexpr int maximumDepth = 255;

    QelStructYAMLLines() = delete;
};

} // namespace DesktopWorkspace
