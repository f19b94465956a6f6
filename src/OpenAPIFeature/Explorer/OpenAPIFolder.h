#pragma once

#include "Engines/OpenAPI/OpenAPISpec.h"

#include <QList>
#include <QString>

namespace OpenAPIFeature {

// The specifications found in one imported folder, whole or while the import still runs.
struct OpenAPIFolder
{
    struct File
    {
        QString id;     // the path below the folder, "/" between components
        QString source; // the decoded text
        OpenAPISpec spec;
    };

    // A file that looked like a specification but was not taken.
    struct Skipped
    {
        QString path;
        QString reason;

        friend bool operator==(const Skipped &, const Skipped &) = default;
    };

    QString name;          // the folder's own name as chosen
    QList<File> files;     // by id, in the file browser's order
    QList<Skipped> skipped; // by path, in the same order

    qsizetype endpointCount() const;
};

} // namespace OpenAPIFeature
