#pragma once

#include <QHashFunctions>
#include <QString>

namespace DesktopWorkspace {

// A ready-made query a "Try" list offers, with a short explanation. Queries of one list
// differ, so the query names the entry.
struct QelTryExample
{
    QString query;
    QString note; // may be empty

    friend bool operator==(const QelTryExample &, const QelTryExample &) = default;
};

inline size_t qHash(const QelTryExample &example, size_t seed = 0) noexcept
{
    return qHashMulti(seed, example.query, example.note);
}

} // namespace DesktopWorkspace
