#pragma once

#include "OpenAPIFeature/Explorer/OpenAPIFolder.h"

#include "DesignSystem/CraftelDynamicColor.h"

#include <QScrollArea>

#include <functional>

namespace OpenAPIFeature {

// An imported folder's page: its name and totals, one row per specification read (a click
// hands the file's id back) and the skipped files with their reasons.
class OpenAPIFolderOverview : public QScrollArea
{
    Q_OBJECT

public:
    using Select = std::function<void(const QString &fileID)>;

    OpenAPIFolderOverview(const OpenAPIFolder &folder, Select onSelect, DesignSystem::CraftelDynamicColor accent,
                          QWidget *parent = nullptr);

    static QString summary(const OpenAPIFolder &folder);
    static QString skippedTitle(const OpenAPIFolder &folder);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace OpenAPIFeature
