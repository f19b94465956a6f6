#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace DesktopWorkspace {

class QelFindBar;
class QelPaneState;
class QelPaneToolbar;

// The top of a card: a 40-point row with a leading area (the title of the card header goes
// there) and the card's toolbar at the trailing end, and under it, while the card searches
// and is not an input card, the find bar. The toolbar shows only inside a card and a tool page
// (a pane state and a pane context around it). The row moves the window and answers a double
// click like the title bar. It records its height in the pane as it changes.
class QelPaneHeaderSlot : public QWidget
{
    Q_OBJECT

public:
    explicit QelPaneHeaderSlot(bool isInput, QWidget *parent = nullptr);

    static constexpr int rowHeight = 40;

    bool isInput() const { return m_isInput; }
    // Replaces the leading area's widget; the slot takes ownership.
    void setLeading(QWidget *leading);
    // Draw the toolbar in the ribbon style.
    void setRibbon(bool ribbon);

    QelPaneToolbar *toolbar() const { return m_toolbar; }
    QelFindBar *findBar() const { return m_findBar; }

public Q_SLOTS:
    // Looks up the pane state and context again and shows what they allow.
    void refresh();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void syncFindBar();

    bool m_isInput;
    QPointer<QelPaneState> m_pane;
    QWidget *m_row = nullptr;
    QHBoxLayout *m_rowLayout = nullptr;
    QWidget *m_leading = nullptr;
    QelPaneToolbar *m_toolbar = nullptr;
    QelFindBar *m_findBar = nullptr;
};

} // namespace DesktopWorkspace
