#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

namespace HostPlatform {
class UserDefaults;
}

namespace DesktopWorkspace {

class QelAskAISplitHandle;

// The page and the Ask AI panel side by side with a drag handle between them. The panel's
// width is the user's, kept in the defaults, and always clamped to what the split can hold;
// a narrow split only clamps what shows, so the stored width comes back once it widens.
class QelAskAISplit : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 300;
    static constexpr int maximumWidth = 800;
    static constexpr int pageReserve = 488; // kept for the page and the handle
    static constexpr int handleWidth = 8;
    static constexpr int step = 40;
    static constexpr double defaultWidth = 400;
    static constexpr auto widthKey = "quillbox.askAI.panelWidth";

    explicit QelAskAISplit(HostPlatform::UserDefaults &defaults, QWidget *parent = nullptr);

    // The widest the panel may be in a split `splitWidth` wide, and what it shows.
    static int limit(int splitWidth);
    static int shownWidth(int splitWidth, double preferred);

    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    // Takes the panel (the old one is deleted); none leaves the split without one.
    void setPanel(QWidget *panel);
    // Gives the panel up without deleting it: hidden, it stays a child of the split until it
    // is set again or its owner deletes it.
    QWidget *takePanel();
    QWidget *panel() const { return m_panel; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open);

    double preferredWidth() const;
    // The panel's width in this layout.
    int panelWidth() const { return shownWidth(width(), preferredWidth()); }
    QelAskAISplitHandle *handle() const { return m_handle; }

    // The handle's assistive adjustments.
    void increment();
    void decrement();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class QelAskAISplitHandle;
    void store(double width);
    void relayout();

    HostPlatform::UserDefaults &m_defaults;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_panel;
    QelAskAISplitHandle *m_handle;
    bool m_open = false;
};

// The strip between page and panel: a hairline that thickens and takes the accent under the
// pointer, dragged to set the panel's width.
class QelAskAISplitHandle : public QWidget
{
    Q_OBJECT

public:
    explicit QelAskAISplitHandle(QelAskAISplit &split);

    bool isHovering() const { return m_hovering; }
    bool isDragging() const { return m_dragStart.has_value(); }
    // "400 points"
    QString accessibleValue() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QelAskAISplit &m_split;
    bool m_hovering = false;
    std::optional<int> m_dragStart; // the panel's width when the drag began
    qreal m_pressX = 0;             // in global coordinates
};

} // namespace DesktopWorkspace
