#pragma once

#include <QList>
#include <QString>

#include "DesktopWorkspace/Settings/QuillboxCentredPage.h"

namespace DesktopWorkspace {

// The Privacy page of the main window: how the application treats the user's data, in one
// group of three rows whose bodies can be selected and copied.
class PrivacyView : public QuillboxCentredPage
{
    Q_OBJECT

public:
    struct Row
    {
        QString icon;
        QString title;
        QString body;
    };

    static constexpr int maximumColumnWidth = 620;

    explicit PrivacyView(QWidget *parent = nullptr);

    // The rows in this desktop's words.
    static QList<Row> rows();
};

} // namespace DesktopWorkspace
