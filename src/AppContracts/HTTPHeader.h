#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUuid>

namespace AppContracts {

// One header line. `id` tells repeated names apart in lists and editors; the caller
// supplies it, so two headers with equal name and value but different ids differ.
struct HTTPHeader
{
    QUuid id;
    QString name;  // exactly as written, in its own letter case
    QString value;

    // Whether the default redactor (no extra names) calls `name` sensitive.
    bool isSensitive() const;

    friend bool operator==(const HTTPHeader &, const HTTPHeader &) = default;
};

size_t qHash(const HTTPHeader &header, size_t seed = 0) noexcept;

} // namespace AppContracts
