#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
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
// quietly where the text stops being JSON and below 255 levels; builds no tree.
QelPathLines scanJSONPathLines(QStringView text);
// The same pass recording only the paths `wanted` holds: far less to keep when a few values
// of a large document are looked up.
QelPathLines scanJSONPathLines(QStringView text, const QelPathLines &wanted);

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
