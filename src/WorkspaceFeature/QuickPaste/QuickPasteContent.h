#pragma once

#include <QWidget>

#include <functional>

namespace AppContracts {
class ClipboardService;
}

namespace WorkspaceFeature {

class PasteCard;
class PasteSession;
class QuickPasteDragHandle;

// The panel's content: one paste card over the panel's session at a fixed width, at the
// top centre of the clear panel, with the drag handle floating just above it. The card is
// told it is shown in Quick Paste and how the panel's place is reset.
class QuickPasteContent : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 760;
    static constexpr int padding = 40;

    QuickPasteContent(PasteSession &session, AppContracts::ClipboardService &clipboard,
                      std::function<void()> onDismiss, std::function<void()> onResetPosition,
                      QWidget *parent = nullptr);

    // The card's largest result for a panel area of `height`.
    static int maxResultHeight(int height) { return std::max(height - 200, 200); }

    PasteCard *card() const { return m_card; }
    QuickPasteDragHandle *handle() const { return m_handle; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeHandle();
    void updateMask();

    PasteCard *m_card = nullptr;
    QuickPasteDragHandle *m_handle = nullptr;
};

} // namespace WorkspaceFeature
