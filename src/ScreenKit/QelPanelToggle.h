#pragma once

#include <QAbstractButton>

#include <functional>

namespace DesktopWorkspace {

class QelHoverBackground;

// The glyph button that shows or hides a tool's pane ("Hide input" / "Show input"). A hidden
// pane shows as a highlighted button. The owner sets `open` after the action.
class QelPanelToggle : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)

public:
    QelPanelToggle(const QString &noun, bool isOpen, std::function<void()> action, QWidget *parent = nullptr);

    QString noun() const { return m_noun; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // "Hide <noun>" while open, "Show <noun>" while closed.
    QString title() const;
    QelHoverBackground *hoverBackground() const { return m_background; }

    QSize sizeHint() const override { return QSize(28, 26); }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void openChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &) const override { return true; }

private:
    void refresh();

    QString m_noun;
    bool m_open;
    std::function<void()> m_action;
    QelHoverBackground *m_background;
};

// A QelPanelToggle bound to the current tool's input-pane flag from the environment
// (QelInputOpenKey), identified "tool.toggleInput"; hidden, taking no space, where there is
// none. The flag is read again at every refresh() and every click.
class QelInputToggle : public QWidget
{
    Q_OBJECT

public:
    explicit QelInputToggle(const QString &noun = QStringLiteral("input"), QWidget *parent = nullptr);

    QelPanelToggle *toggle() const { return m_toggle; }

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    QelPanelToggle *m_toggle;
};

} // namespace DesktopWorkspace
