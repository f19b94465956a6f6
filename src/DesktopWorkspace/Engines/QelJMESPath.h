#pragma once

#include "DesktopWorkspace/Engines/QelJSON.h"

#include <QString>
#include <QStringView>

#include <expected>

namespace DesktopWorkspace {

// A JMESPath evaluator over QelJSON values: identifiers, sub-expressions, indexes, slices,
// list, object and filter projections, flattening, pipes, comparisons, Boolean operators,
// literals, multi-select lists and hashes, expression references and the built-in functions.
struct QelJMESPathFailure
{
    QString message; // syntax errors end "at position N", N counted from 1 in the query

    friend bool operator==(const QelJMESPathFailure &, const QelJMESPathFailure &) = default;
};

// `depth` is the nesting already used by the caller; expressions nest at most
// `jmesPathNestingLimit` levels in all, so any query text is safe to evaluate.
std::expected<QelJSON, QelJMESPathFailure> evaluateJMESPath(QStringView expression, const QelJSON &root,
                                                            int depth = 0);

inline constexpr int jmesPathNestingLimit = 256;

} // namespace DesktopWorkspace
