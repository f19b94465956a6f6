#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

namespace WorkspaceFeature {

// Inspected content taken to the main window's AI view, where the user keeps asking
// about it. Also the object of "Quillbox.openAIFromQuickSight".
struct InspectionAIHandoff
{
    QString source;
    QString format; // the report label, such as "Logs"
    std::optional<QString> question;
    bool generatesCode = false;
    std::optional<QString> title;
    bool explains = false;
    std::optional<QString> scope; // what part of a larger content the source is, such as "Log entry"
    std::optional<QString> allErrorsSource;

    friend bool operator==(const InspectionAIHandoff &, const InspectionAIHandoff &) = default;
};

} // namespace WorkspaceFeature

Q_DECLARE_METATYPE(WorkspaceFeature::InspectionAIHandoff)
