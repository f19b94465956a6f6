#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelFlowRow;

// The frame of a tool screen: a tool bar row whose items wrap onto further lines when the
// window is narrow, with the shell's action bar (QelShellActionsKey) at its right end, over
// the content, which fills the rest. An inline page hides the tool bar row: its items still
// exist (a status line among them still posts) but nothing of it shows.
class QelToolPage : public QWidget
{
    Q_OBJECT

public:
    explicit QelToolPage(qreal toolbarMinHeight = 28, bool isInline = false, QWidget *parent = nullptr);

    // Appends a tool bar item; the page takes ownership.
    void addToolbarItem(QWidget *item);
    // Replaces the content; the page takes ownership.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    bool isInline() const { return m_inline; }
    // The line height of the tool bar: at least 28.
    qreal lineHeight() const;

    QWidget *toolbarRow() const { return m_row; }
    QWidget *toolbarItems() const { return m_items; }
    QelFlowRow *flowRow() const { return m_flow; }
    QWidget *shellActions() const { return m_actions; }

    // Makes the shell's actions again from the environment.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_inline;
    qreal m_minHeight;
    QVBoxLayout *m_layout;
    QWidget *m_row = nullptr;
    QWidget *m_items = nullptr;
    QelFlowRow *m_flow = nullptr;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_divider;
    QPointer<QWidget> m_actions;
};

// The marker a tool screen puts among a card header's trailing controls to have the header
// show the shell's actions. It draws nothing and takes no room.
class QelShellActionsSlot : public QWidget
{
    Q_OBJECT

public:
    explicit QelShellActionsSlot(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {0, 0}; }

protected:
    bool event(QEvent *event) override;

private:
    void announce();
};

// The short vertical rule between groups of tool bar items: 1 point wide, 30 high in the
// ribbon style and 18 otherwise, with 4 points on either side.
class QelBarSeparator : public QWidget
{
    Q_OBJECT

public:
    explicit QelBarSeparator(QWidget *parent = nullptr);

    bool isRibbon() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
};

// The rule a tool bar puts before the shell's actions: 1 × 18 points with 6 on either side.
class QelToolbarDivider : public QWidget
{
    Q_OBJECT

public:
    explicit QelToolbarDivider(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {13, 18}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace DesktopWorkspace
