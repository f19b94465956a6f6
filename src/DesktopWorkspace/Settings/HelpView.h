#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "DesktopWorkspace/Settings/QuillboxCentredPage.h"

#include <functional>
#include <optional>

class QGridLayout;

namespace DesktopWorkspace {

// The Help page of the main window: the header with its Settings button, the quick guide's
// cards numbered in order and the table of keyboard shortcuts. It registers no shortcut; the
// table only describes them.
class HelpView : public QuillboxCentredPage
{
    Q_OBJECT

public:
    using Action = std::function<void()>;
    // The Quick Paste shortcut as its settings row shows it; none while it is off.
    using ShortcutText = std::function<std::optional<QString>()>;
    // A label with its keys, as the system first wrote them; shown in this desktop's words.
    using Shortcut = QPair<QString, QString>;

    static constexpr int maximumColumnWidth = 860;

    // Without `onOpenSettings` the header has no Settings button; without
    // `quickPasteShortcut` the guide has no Quick Paste card.
    explicit HelpView(Action onOpenSettings = {}, ShortcutText quickPasteShortcut = {}, QWidget *parent = nullptr);

    static const QList<Shortcut> &shortcuts();
    // The quick guide's cards shown now, in order: "tools", "paste", "quickPaste", "result",
    // "focus", "askAI" (only while Ask AI is enabled) and "settings".
    QStringList cardIds() const;
    // Builds the cards anew when Ask AI or the Quick Paste shortcut changed since they were
    // built; also done whenever the page is shown.
    void refreshGuide();

protected:
    void showEvent(QShowEvent *event) override;

private:

    ShortcutText m_quickPasteShortcut;
    QGridLayout *m_guide = nullptr;
    std::optional<QString> m_shownAskAI;
    std::optional<QString> m_shownShortcut;
};

} // namespace DesktopWorkspace
