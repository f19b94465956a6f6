#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <expected>

namespace DesktopWorkspace {

// JSONPath queries over a QelJSON value, read as RFC 9535 reads them (member names, indices,
// slices, wildcards, descendants, unions and filters with &&, ||, !, comparisons and the
// functions length, count, match, search and value), with the leniencies of the JSON query
// tool: the query is trimmed, "$" may be left out, a key after a full stop is taken as
// written up to the next full stop or bracket ("$.first name", "$.x-y"), "[]" is "[*]", a
// full stop before a bracket only separates, a name after a full stop inside a filter may
// also hold digits first, "$" and "-", and a filter may compare with a JSON array or object.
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

    // A failure names what in the query cannot be read (with its position where it has one),
    // a query that would reach more values than memory holds, or a pattern that runs too long.
    static std::expected<QList<Match>, Failure> matches(QStringView query, const QelJSON &root);
    static std::expected<QList<QelJSON>, Failure> values(QStringView query, const QelJSON &root);

    QelJSONPath() = delete;
};

} // namespace DesktopWorkspace
