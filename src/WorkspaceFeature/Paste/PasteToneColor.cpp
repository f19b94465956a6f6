/*
 * Maps report tones to design colours and keeps widget palettes in step with the appearance. Both
 * palette helpers work alike: they apply the colour at once, then again whenever CraftelAppearance
 * signals a change.
 */
#include "WorkspaceFeature/Paste/PasteToneColor.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"

#include <QWidget>

namespace WorkspaceFeature {

DesignSystem::CraftelDynamicColor pasteToneColor(PasteTone tone)
{
    using DesignSystem::CraftelColor;
    // There is no default label, so a compiler can warn when a new tone lacks a case. The return
    // after the switch covers a value outside the enumerators.
    switch (tone) {
    case PasteTone::fg:
        return CraftelColor::primaryText;
    case PasteTone::dim:
        return CraftelColor::tertiaryText;
    case PasteTone::ok:
        return CraftelColor::success;
    case PasteTone::bad:
        return CraftelColor::danger;
    case PasteTone::warn:
        return CraftelColor::warning;
    case PasteTone::info:
    case PasteTone::key:
        return CraftelColor::syntaxKey;
    case PasteTone::string:
        return CraftelColor::syntaxString;
    case PasteTone::number:
        return CraftelColor::syntaxNumber;
    case PasteTone::boolean:
    case PasteTone::null:
        return CraftelColor::syntaxKeyword;
    case PasteTone::punct:
        return CraftelColor::syntaxPunctuation;
    }
    return CraftelColor::primaryText;
}


void paintTextWith(QWidget *widget, const DesignSystem::CraftelDynamicColor &color, qreal opacity)
{
    // The lambda copies the colour, so the caller's reference need not last. It starts from the
    // widget's current palette, which keeps roles set elsewhere, and resolves the colour on each
    // run.
    auto apply = [widget, color, opacity] {
        QPalette palette = widget->palette();
        const QColor resolved = color.withOpacity(opacity);
        palette.setColor(QPalette::WindowText, resolved);
        palette.setColor(QPalette::Text, resolved);
        palette.setColor(QPalette::ButtonText, resolved);
        widget->setPalette(palette);
    };
    apply();
    // The widget is the connection's context object, so Qt drops the connection when the widget is
    // destroyed and the captured pointer is not used after that. A second call for the same widget
    // adds a connection that runs later, so the later colour wins.
    QObject::connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, widget,
                     apply);
}

// Writes just the Base role, so it can be combined with paintTextWith() on one widget in either
// order.
void fillBaseWith(QWidget *widget, const DesignSystem::CraftelDynamicColor &color)
{
    auto apply = [widget, color] {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, color);
        widget->setPalette(palette);
    };
    apply();
    QObject::connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, widget,
                     apply);
}

} // namespace WorkspaceFeature
