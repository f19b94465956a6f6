#pragma once

#include "DesignSystem/LibraryIcon.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace DesignSystem {

// An icon-only button. Its title is never drawn: it becomes the tooltip and the accessibility
// label (through LibraryIcon::libraryName), and also names the icon when no icon is given, so a
// button titled "Copy JSON" shows the copy icon. A rounded background shows while the pointer
// hovers (primary text at 6%) or the button is pressed (12%); a disabled button draws at 35%.
//
// A title and icon that resolve to no glyph would leave an invisible control, so such a button
// shows its title as text instead.
class LibraryButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit LibraryButton(const QString& title, const QString& icon = {}, QWidget* parent = nullptr);
    LibraryButton(const QString& title, const QString& icon, std::function<void()> action, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // Empty: the title names the icon.
    void setIconName(const QString& icon);
    QString iconName() const { return m_iconName; }

    // Whether the button shows its title because no icon resolves.
    bool showsTitle() const { return !m_hasIcon; }
    bool isHovering() const { return m_hovering; }

    void setForeground(std::optional<CraftelDynamicColor> color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    QString m_title;
    QString m_iconName;
    LibraryIcon m_icon;
    bool m_hasIcon = false;
    bool m_hovering = false;
    std::optional<CraftelDynamicColor> m_foreground;
};

} // namespace DesignSystem
