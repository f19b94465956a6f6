#pragma once

#include "ScreenKit/QelBarButton.h"

namespace DesktopWorkspace {

// A tool-bar button with an icon and a title: a compact 24-point face (icon, then the title),
// or a ribbon face showing `label` (else the title) inside a QelRibbonKey container. `title`
// is the tooltip and accessible name; on shows in the accent on the accent wash and is
// reported as checked. Callers set the accessibility identifier as objectName.
class QelBarTextButton : public QelBarButton
{
    Q_OBJECT

public:
    QelBarTextButton(const QString &icon, const QString &title, const QString &label = {}, QWidget *parent = nullptr);

    QString iconName() const { return m_icon; }
    QString title() const { return m_title; }
    QString label() const { return m_label; }
    bool isOn() const { return isChecked(); }

    void setOn(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {} // the owner decides what on means
    bool hitButton(const QPoint &) const override { return true; }

private:
    QString ribbonCaption() const { return m_label.isEmpty() ? m_title : m_label; }

    QString m_icon;
    QString m_title;
    QString m_label;
};

} // namespace DesktopWorkspace
