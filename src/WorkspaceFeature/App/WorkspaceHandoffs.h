#pragma once

#include <QImage>
#include <QMetaType>
#include <QString>

#include <optional>

namespace WorkspaceFeature {

// What Quick Paste hands the main window with "Quillbox.openAppFromQuickSight".
struct QuillboxAppHandoff
{
    QString source; // the text
    QString format; // the report label, such as "JSON · 3 keys"
    QImage image;   // null unless the text was read from an image
};

// What the inspection AI hands the main window with "Quillbox.openAIFromQuickSight".
struct InspectionAIHandoff
{
    QString source;
    QString format;
    std::optional<QString> question;
    bool generatesCode = false;
    std::optional<QString> title;
    bool explains = false;
    std::optional<QString> scope;
    std::optional<QString> allErrorsSource;
};

} // namespace WorkspaceFeature

Q_DECLARE_METATYPE(WorkspaceFeature::QuillboxAppHandoff)
Q_DECLARE_METATYPE(WorkspaceFeature::InspectionAIHandoff)
