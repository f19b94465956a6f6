#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMenu;

namespace DesktopWorkspace {

class QelHoverBackground;

// The face of a QelLabeledMenu: the current option and a chevron; clicking pops the menu up.
class QelMenuFace : public QAbstractButton
{
    Q_OBJECT

public:
    QelMenuFace(QWidget *parent);

    QString currentTitle() const { return m_title; }
    void setCurrentTitle(const QString &title);
    QelHoverBackground *hoverBackground() const { return m_background; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &) const override { return true; }

private:
    QString m_title;
    QelHoverBackground *m_background;
};

// A caption followed by a pop-up menu of options; the selected one carries a checkmark.
// Choosing reports the index (`action`, `chosen`); the owner sets `selected`.
class QelLabeledMenu : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY selectedChanged)

public:
    QelLabeledMenu(const QString &label, const QStringList &options, int selected, std::function<void(int)> action,
                   QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QStringList options() const { return m_options; }
    void setOptions(const QStringList &options);
    int selected() const { return m_selected; }
    void setSelected(int selected);
    // The option at `selected`, or nothing when that is no valid index.
    QString currentTitle() const;

    QelMenuFace *face() const { return m_face; }
    // The menu as it would pop up now (rebuilt on every opening).
    QMenu *menu() const { return m_menu; }
    void rebuildMenu();
    void choose(int index);

Q_SIGNALS:
    void selectedChanged();
    void chosen(int index);

private:
    QString m_label;
    QStringList m_options;
    int m_selected;
    std::function<void(int)> m_action;
    QelMenuFace *m_face;
    QMenu *m_menu;
};

} // namespace DesktopWorkspace
