#pragma once

#include <QWidget>

#include <functional>

namespace WorkspaceFeature {

// The floating Quick Paste window: frameless and clear, kept above the other windows, out
// of the task bar. It takes the keyboard when shown, but is never the main window.
class QuickPastePanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize initialSize{880, 760};

    explicit QuickPastePanel(QWidget *parent = nullptr);

    // Escape that nothing inside the panel took.
    std::function<void()> onCancel;
    // Close (Ctrl+W), from anywhere in the panel, as it closes the app's other windows.
    std::function<void()> onClose;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace WorkspaceFeature
