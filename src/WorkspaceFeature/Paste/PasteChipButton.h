#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesignSystem/LibraryIcon.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace WorkspaceFeature {

// The card's icon-only toolbar and menu button, 28 by 26, in the default look or, where the
// card is drawn in the Quick Paste panel's menu style, the compact one.
class PasteChipButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Options
    {
        QString title; // names the icon without a symbol; the accessibility label without help
        std::optional<QString> symbol;
        std::optional<QString> help;
        bool prominent = false; // the filled accent chip
        bool bold = false;      // menu look only: stronger ink on a neutral fill
        double symbolRotation = 0;
    };

    // The colours of one state; a transparent background draws nothing.
    struct Look
    {
        qreal iconSize = 18;
        DesignSystem::CraftelDynamicColor iconAccent;
        DesignSystem::CraftelDynamicColor foreground;
        std::optional<DesignSystem::CraftelDynamicColor> background;
    };
    static Look look(const Options &options, bool menuStyle, bool hovering);

    PasteChipButton(Options options, std::function<void()> action, QWidget *parent = nullptr);

    bool isHovering() const { return m_hovering; }
    const Options &options() const { return m_options; }
    // For chips whose look follows a state, such as a toggle's.
    void setOptions(Options options);

    QSize sizeHint() const override { return {28, 26}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Options m_options;
    bool m_hovering = false;
};

} // namespace WorkspaceFeature
