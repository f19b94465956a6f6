#pragma once

#include "Engines/OpenAPI/OpenAPISpec.h"

#include <QList>
#include <QString>

#include <optional>

namespace OpenAPIFeature {

// One named group of the explorer's navigator: a tag of a specification, or one file of
// an imported folder.
struct EndpointGroup
{
    QString id;                    // the tag name, or "file:" and the file's id
    QString name;                  // shown as the group's title
    std::optional<QString> fileID; // the folder file it stands for; none for a tag
    QList<OpenAPISpec::Endpoint> endpoints;
};

} // namespace OpenAPIFeature
