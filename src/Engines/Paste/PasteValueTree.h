#pragma once

#include "Engines/Paste/PasteTone.h"

#include "Engines/JSON/QelJSON.h"

#include "HostPlatform/JsonSerialization.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace WorkspaceFeature {

// A structured value as a flat list of rows in pre-order, so that views collapse,
// search and copy subtrees by jumping over ranges instead of recursing. The rows never
// change once made; the one-entry search cache is shared by every copy of the tree.
struct PasteValueTree
{
    struct Row
    {
        int id = 0;                // the row's index in `rows`
        std::optional<int> parent; // absent for the root
        QString key;               // key in the parent object, index in the parent array, or the root's type word
        QString value;             // {n} or [n] for containers, else the scalar's text
        PasteTone tone = PasteTone::fg;
        int depth = 0;
        bool container = false;
        int end = 0; // one past the id of the row's last descendant

        bool operator==(const Row &) const = default;
    };

    QList<Row> rows;

    PasteValueTree();
    // `keyRanks` orders the keys of every object (no rank sorts last, then string
    // order); `objectKeys`, one key list per object in the order the objects open in
    // the source, takes precedence for each object whose list names exactly its keys.
    PasteValueTree(const HostPlatform::JsonValue &value, const QHash<QString, int> &keyRanks,
                   const std::optional<QList<QStringList>> &objectKeys = std::nullopt);
    // Every object's keys in the order the value holds them, as its reader found them in the
    // source; a key repeated in a mapping shows once, in its first place, with its first value.
    static PasteValueTree inReadOrder(const HostPlatform::JsonValue &value);
    // The same straight from the YAML reader's value, each number as written.
    static PasteValueTree inReadOrder(const DesktopWorkspace::QelJSON &value);

    // The ids of the rows whose key or value holds the query by the card's one caseless
    // search, in row order; none for an empty query. Any thread.
    QList<int> matchingIDs(const QString &query) const;
    QList<Row> matchingRows(const QString &query) const;
    // The ids the tree view shows: with a query, the matches and their ancestors (the
    // collapsed set ignored); without one, every row not inside a collapsed row. With a
    // limit, only the first `limit` of them, found without walking the whole tree.
    QList<int> visibleIDs(const QSet<int> &collapsed, const QString &query, qsizetype limit = -1) const;
    QList<Row> visibleRows(const QSet<int> &collapsed, const QString &query) const;

    // The value of a row's subtree rebuilt.
    HostPlatform::JsonValue value(int id) const;
    // What "Copy row" copies: a container as pretty-printed JSON with sorted keys, a
    // leaf as its text (strings without quotes).
    QString copyText(int id) const;

    // The value as indented JSON in the order the rows show it, written from the rows in
    // pieces side by side: for a tree built from key ranks, what PasteFormat::orderedJSON
    // writes with them. None when a key repeated in a mapping was left out of the rows, or
    // when the value holds a number JSON has not (YAML's .inf and .nan).
    std::optional<QString> orderedJSON() const;

    // Trees are equal by their rows; the cache does not count.
    bool operator==(const PasteValueTree &other) const { return rows == other.rows; }

private:
    PasteValueTree(const HostPlatform::JsonValue &value, const QHash<QString, int> &keyRanks,
                   const std::optional<QList<QStringList>> &objectKeys, bool asRead);
    template <typename Value>
    void build(const Value &value, const QHash<QString, int> &keyRanks,
               const std::optional<QList<QStringList>> &objectKeys, bool asRead);

    struct SearchCache;
    std::shared_ptr<SearchCache> m_search;
    bool m_everyMember = true; // no repeated key left out
};

} // namespace WorkspaceFeature
