#pragma once

#include "Engines/AI/Paste/InspectionAIHandoff.h"

#include <QImage>
#include <QMetaType>
#include <QString>

namespace WorkspaceFeature {

// What Quick Paste hands the main window with "Quillbox.openAppFromQuickSight".
struct QuillboxAppHandoff
{
    QString source; // the text
    QString format; // the report label, such as "JSON · 3 keys"
    QString target; // the Home target the text detection named; empty when the user chose the kind
    QImage image;   // null unless the text was read from an image
};

} // namespace WorkspaceFeature

Q_DECLARE_METATYPE(WorkspaceFeature::QuillboxAppHandoff)
