#pragma once

#include "Engines/JSON/QelJSON.h"
#include "Engines/Text/QelSourceError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// The evaluation behind the JSON Schema screen: data text, schema text and the chosen draft
// in, one verdict out. Pure (the same input always gives the same result); any thread.
class QelSchemaTool
{
public:
    struct Input
    {
        QString data;
        QString schema;
        int draft = 0;          // 0 = 2020-12 … 4 = Draft 4
        bool formats = true;    // whether "format" is asserted
        bool stopAtFirst = false;

        friend bool operator==(const Input &, const Input &) = default;
    };

    struct Row
    {
        int id = 0; // position in the validator's list
        QString path;
        QString message;
        std::optional<int> line; // 1-based line of the data text; none when not found

        friend bool operator==(const Row &, const Row &) = default;
    };

    // Exactly one of: data error, schema error, failure, missing schema, or evaluated (rows
    // and warnings, both possibly empty: then the data is valid).
    struct Result
    {
        std::optional<QelSourceError> dataError;
        std::optional<QelSourceError> schemaError;
        std::optional<QString> failure;
        QList<Row> rows;
        QStringList warnings; // sorted
        bool missingSchema = false;
        bool stoppedAtLimit = false; // the rows are the first findings; the rest of the data went unchecked

        bool isEvaluated() const { return !dataError && !schemaError && !failure && !missingSchema; }
        friend bool operator==(const Result &, const Result &) = default;
    };

    static Result run(const Input &input);

    static const QStringList &draftLabels();
    // "Draft 2020-12", "Draft 7".
    static QString draftTitle(int draft);
    // "required" entries of a schema, counted through every nested object.
    static int requiredKeyCount(const QelJSON &value);
    // One path component shorter: $.user.name → $.user, $.tags[2] → $.tags; empty at the top.
    static QString parentPath(const QString &path);

    QelSchemaTool() = delete;
};

} // namespace DesktopWorkspace
