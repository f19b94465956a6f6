#pragma once

#include <QAbstractButton>

#include <functional>

namespace DesktopWorkspace {

// The icon button of a tool bar: a 28 × 26 glyph button, or a ribbon face (icon over
// `label`) inside a QelRibbonKey container. `title` is the tooltip and accessible name; the on
// state shows as the accent on the accent wash and is reported as checked; a dimmed button
// is drawn faint and still acts. Callers set the accessibility identifier as objectName.
class QelBarIcon : public QAbstractButton
{
    Q_OBJECT

public:
    QelBarIcon(const QString &icon, const QString &title, const QString &label, QWidget *parent = nullptr);

    QString iconName() const { return m_icon; }
    QString title() const { return m_title; }
    QString label() const { return m_label; }
    bool isOn() const { return isChecked(); }
    bool isDimmed() const { return m_dimmed; }
    // Whether it draws the ribbon face, as its containers ask.
    bool isRibbon() const;

    void setIconName(const QString &icon);
    void setTitle(const QString &title);
    void setLabel(const QString &label);
    void setOn(bool on);
    void setDimmed(bool dimmed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {} // the owner decides what on means
    bool event(QEvent *event) override;

private:
    QString m_icon;
    QString m_title;
    QString m_label;
    bool m_dimmed = false;
};

} // namespace DesktopWorkspace
