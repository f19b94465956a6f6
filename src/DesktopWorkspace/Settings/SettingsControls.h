#pragma once

#include "DesignSystem/CraftelColor.h"

#include <QAbstractButton>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QVariantAnimation;

namespace DesktopWorkspace {

class QelHoverBackground;

// A value a picker offers, with its title.
using QuillboxOption = QPair<QVariant, QString>;

// One value out of a few. The label is only read out, never drawn. A user's choice sets
// the selection, also to the value it already holds, and is announced as `chosen`.
class QuillboxChoice : public QAbstractButton
{
    Q_OBJECT

public:
    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant &value);
    const QList<QuillboxOption> &options() const { return m_options; }
    // Positions of the options shown as selected: every option whose value equals the selection.
    QList<int> selectedOptions() const;
    // The title of the first option whose value equals the selection; empty when none does.
    QString currentTitle() const;
    // As the user's choice of the option at `index` does.
    void choose(int index);

    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void chosen(const QVariant &value);

protected:
    QuillboxChoice(const QString &label, const QVariant &selection, const QList<QuillboxOption> &options,
                   QWidget *parent);
    // The selection was set; redraw.
    virtual void selectionChanged();

private:
    QVariant m_selection;
    QList<QuillboxOption> m_options;
};

// The choice as a row of segments on a rounded track.
class QuillboxSegmentedPicker : public QuillboxChoice
{
    Q_OBJECT

public:
    QuillboxSegmentedPicker(const QString &label, const QVariant &selection, const QList<QuillboxOption> &options,
                            QWidget *parent = nullptr);

    QRect segmentRect(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<int> segmentWidths() const;
};

// The choice as a pull-down menu under a compact trigger that shows the selected title and
// a chevron.
class QuillboxSettingsPopup : public QuillboxChoice
{
    Q_OBJECT

public:
    QuillboxSettingsPopup(const QString &label, const QVariant &selection, const QList<QuillboxOption> &options,
                          QWidget *parent = nullptr);

    QMenu *menu() const { return m_menu; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void selectionChanged() override;

private:
    void fillMenu();

    QMenu *m_menu;
};

// An on/off switch: an accent track with the knob at the trailing end when on. Its checked
// state is the bound value; a click negates it.
class QuillboxSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    QuillboxSwitch(const QString &label, bool isOn = false, QWidget *parent = nullptr);

    // Where the knob's left edge rests: 2 inside the capsule's end.
    qreal knobOffset() const { return restingOffset(); }
    QSize sizeHint() const override { return {34, 20}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    qreal restingOffset() const { return isChecked() ? 16 : 2; }

    QVariantAnimation *m_slide;
    qreal m_knob = 2;
};

// An on/off checkbox: a 14-point box, accent with a tick when on, white with a faint
// border when off, in a 22-point hit square.
class QuillboxCheckbox : public QAbstractButton
{
    Q_OBJECT

public:
    QuillboxCheckbox(const QString &label, bool isOn = false, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {22, 22}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A whole settings row that runs its action when clicked, with an optional detail and
// chevron as its control. Named "settings." and its title in lower case.
class QuillboxSettingsLink : public QAbstractButton
{
    Q_OBJECT

public:
    QuillboxSettingsLink(const QString &title, const QString &detail, const std::optional<QString> &icon,
                         const DesignSystem::CraftelDynamicColor &tint, const DesignSystem::CraftelDynamicColor &detailColor,
                         bool showsChevron, std::function<void()> action, QWidget *parent = nullptr);
    QuillboxSettingsLink(const QString &title, const QString &detail, const std::optional<QString> &icon,
                         bool showsChevron, std::function<void()> action, QWidget *parent = nullptr)
        : QuillboxSettingsLink(title, detail, icon, DesignSystem::CraftelColor::secondaryText,
                               DesignSystem::CraftelColor::captionText, showsChevron, std::move(action), parent)
    {
    }

    QString detail() const { return m_detail; }
    bool showsChevron() const { return m_showsChevron; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_detail;
    bool m_showsChevron;
    QWidget *m_row;
    QelHoverBackground *m_hover;
};

// A compact push button: accent with a white title when prominent, else the surface with a
// faint border and the title in the destructive colour when destructive. A disabled one
// draws at half opacity and does not react.
class QuillboxSettingsButton : public QAbstractButton
{
    Q_OBJECT

public:
    QuillboxSettingsButton(const QString &title, bool prominent = false, bool destructive = false,
                           std::function<void()> action = {}, QWidget *parent = nullptr);

    bool isProminent() const { return m_prominent; }
    bool isDestructive() const { return m_destructive; }
    // The title's colour: prominent wins over destructive.
    DesignSystem::CraftelDynamicColor titleColor() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_prominent;
    bool m_destructive;
};

// A keyboard key or chord on a small rounded cap. The key caps are shown in this desktop's
// words ("⌘K" reads "Ctrl+K").
class QuillboxKeyCap : public QWidget
{
    Q_OBJECT

public:
    explicit QuillboxKeyCap(const QString &caps, QWidget *parent = nullptr);

    QString caps() const { return m_caps; }
    QString shownText() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caps;
    QString m_text;
};

} // namespace DesktopWorkspace
