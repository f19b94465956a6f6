#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <expected>

namespace DesktopWorkspace {

// JSONPath queries over a QelJSON value: root, dot and bracket member access, quoted
// keys, index lists with negative indices, slices without a step, the wildcard,
// recursive descent and one-condition filters.
class QelJSONPath
{
public:
    struct Match
    {
        QString path; // canonical, from "$"
        QelJSON value;

        friend bool operator==(const Match &, const Match &) = default;
    };

    struct Failure
    {
        QString message;

        friend bool operator==(const Failure &, const Failure &) = default;
    };

    // Every failure comes from reading the query; evaluation itself never fails.
    static std::expected<QList<Match>, Failure> matches(QStringView query, const QelJSON &root);
    static std::expected<QList<QelJSON>, Failure> values(QStringView query, const QelJSON &root);

    QelJSONPath() = delete;
};

} // namespace DesktopWorkspace
