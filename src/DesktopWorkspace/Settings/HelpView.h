#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "DesktopWorkspace/Settings/QuillboxCentredPage.h"

#include <functional>

namespace DesktopWorkspace {

// The Help page of the main window: the header with its Settings button, the quick guide's
// numbered cards and the table of keyboard shortcuts. It registers no shortcut; the table
// only describes them.
class HelpView : public QuillboxCentredPage
{
    Q_OBJECT

public:
    using Action = std::function<void()>;
    // A label with its keys, as the system first wrote them; shown in this desktop's words.
    using Shortcut = QPair<QString, QString>;

    static constexpr int maximumColumnWidth = 860;

    // Without `onOpenSettings` the header has no Settings button.
    explicit HelpView(Action onOpenSettings = {}, QWidget *parent = nullptr);

    static const QList<Shortcut> &shortcuts();
    // The quick guide's card numbers shown now: 5, Ask AI, only while Ask AI is enabled.
    QList<int> cardNumbers() const;
};

} // namespace DesktopWorkspace
