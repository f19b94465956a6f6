#pragma once

#include "ScreenKit/QelBarButton.h"

#include <functional>

class QMenu;
class QPainter;
class QRectF;

namespace DesktopWorkspace {

// The icon button of a tool bar: a 28 × 26 glyph button, or a ribbon face (icon over
// `label`) inside a QelRibbonKey container. `title` is the tooltip and accessible name; the on
// state shows as the accent on the accent wash and is reported as checked; a dimmed button
// is drawn faint and still acts. Callers set the accessibility identifier as objectName.
class QelBarIcon : public QelBarButton
{
    Q_OBJECT

public:
    QelBarIcon(const QString &icon, const QString &title, const QString &label, QWidget *parent = nullptr);

    QString iconName() const { return m_icon; }
    QString title() const { return m_title; }
    QString label() const { return m_label; }
    bool isOn() const { return isChecked(); }
    bool isDimmed() const { return m_dimmed; }

    void setIconName(const QString &icon);
    void setTitle(const QString &title);
    void setLabel(const QString &label);
    void setOn(bool on);
    void setDimmed(bool dimmed);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {} // the owner decides what on means

private:
    QString m_icon;
    QString m_title;
    QString m_label;
    bool m_dimmed = false;
};

// The three-dot glyph of the compact more menu: three 3-point dots 2.5 points apart, centred
// in a 17-point square.
struct QelMoreGlyph
{
    static void paint(QPainter &painter, const QRectF &rect, const QColor &color);
};

// The overflow button of a tool bar: three dots (or the ribbon face "More") that open the
// button's menu. It never stretches and draws no chevron. `title` is the tooltip and the
// accessible name.
class QelMoreMenu : public QelBarButton
{
    Q_OBJECT

public:
    explicit QelMoreMenu(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QMenu *menu() const { return m_menu; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &) const override { return true; }

private:
    QString m_title;
    QMenu *m_menu;
};

} // namespace DesktopWorkspace
