/*
 * Decides whether the application looks light or dark and hands the result to Qt. The stored
 * choice and the system's setting both feed apply(), which reduces them to one atomic flag, then
 * installs the style and palette, asks widgets to repaint and signals a change. Palette colours
 * read that flag through effective(), so it has to be stored before anything repaints.
 */
#include "DesignSystem/CraftelAppearance.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelControlStyle.h"

#include <QApplication>
#include <QPalette>
#include <QScopedValueRollback>
#include <QWidget>

#include <atomic>

#include "HostPlatform/Desktop/Appearance.h"

namespace DesignSystem {
namespace {

// Kept outside the object so that effective() can answer before the instance exists, and from any
// thread.
std::atomic<bool> effectiveDark{false};

// Following the system needs the instance; create it as soon as the application runs its
// event loop, so that an application that never asks for it still follows the appearance.
void createWhenRunning()
{
    // Startup functions run while the application object is still being constructed, so the work
    // is queued until events are processed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                CraftelAppearance::instance();
        },
        Qt::QueuedConnection);
}
Q_COREAPP_STARTUP_FUNCTION(createWhenRunning)

} // namespace

QStringView rawValue(CraftelAppearanceChoice choice)
{
    switch (choice) {
    case CraftelAppearanceChoice::system: return u"system";
    case CraftelAppearanceChoice::light: return u"light";
    case CraftelAppearanceChoice::dark: return u"dark";
    }
    // Reached only by a value outside the enumerators, which is written as the default choice.
    return u"system";
}

std::optional<CraftelAppearanceChoice> craftelAppearanceChoiceFromRawValue(QStringView raw)
{
    // Comparing with rawValue() keeps reading and writing in step. The match is exact: "Dark" or
    // an empty text gives nullopt.
    for (const CraftelAppearanceChoice choice : allCraftelAppearanceChoices) {
        if (raw == rawValue(choice))
            return choice;
    }
    return std::nullopt;
}

CraftelAppearance& CraftelAppearance::instance()
{
    // Allocated on the heap because the parent application object deletes its children.
    static CraftelAppearance* appearance = new CraftelAppearance;
    return *appearance;
}

CraftelAppearanceName CraftelAppearance::effective()
{
    // Relaxed order is enough: the flag stands alone and guards no other data.
    return effectiveDark.load(std::memory_order_relaxed) ? CraftelAppearanceName::dark : CraftelAppearanceName::light;
}

CraftelAppearance::CraftelAppearance()
{
    // Lives as long as the application; parented to it so it goes away with it.
    if (QCoreApplication::instance())
        setParent(QCoreApplication::instance());
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        auto& host = HostPlatform::Appearance::shared();
        // Assigned directly rather than through setSystemDark(), so that apply() runs once, at the
        // end of the constructor.
        m_systemDark = host.isDark();
        connect(&host, &HostPlatform::Appearance::isDarkChanged, this, [this](bool dark) {
            // Without a desktop preference the host reads the application palette, which apply()
            // itself sets: that echo is not a change of the system's appearance.
            if (!m_applying)
                setSystemDark(dark);
        });
    }
    // Needed even when the result is light: no change is signalled then, but the style and palette
    // still get installed.
    apply();
}

void CraftelAppearance::setChoice(CraftelAppearanceChoice choice)
{
    if (m_choice == choice)
        return;
    m_choice = choice;
    apply();
}

void CraftelAppearance::setSystemDark(bool dark)
{
    if (m_systemDark == dark)
        return;
    // Recorded even while an explicit choice overrides it, so a return to the system choice uses
    // the latest value.
    m_systemDark = dark;
    apply();
}

void CraftelAppearance::apply()
{
    // With the choice light and a dark system, both sides are false and the result is light.
    const bool dark = m_choice == CraftelAppearanceChoice::dark
        || (m_choice == CraftelAppearanceChoice::system && m_systemDark);
    const bool was = effectiveDark.exchange(dark);
    // Stays set until apply() returns, and is restored on every way out.
    const QScopedValueRollback applying(m_applying, true);
    const CraftelAppearanceName name = dark ? CraftelAppearanceName::dark : CraftelAppearanceName::light;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Installed only if missing, so later appearance changes keep the same style object.
        if (!qobject_cast<CraftelControlStyle*>(QApplication::style()))
            QApplication::setStyle(new CraftelControlStyle);
        QApplication::setPalette(palette(name));
        // Widgets that paint with palette colours directly do not depend on the QPalette, so
        // every one of them is asked to repaint.
        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget* widget : widgets)
            widget->update();
    } else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setPalette(palette(name));
    }
    // Emitted last, so slots already see the new flag and palette. Switching from system to dark
    // on a dark system emits nothing.
    if (was != dark)
        Q_EMIT changed(dark);
}

QPalette CraftelAppearance::palette(CraftelAppearanceName appearance)
{
    // Resolves against the argument, not the appearance in effect, so either palette can be built
    // at any time.
    const auto c = [appearance](const CraftelDynamicColor& color) { return color.resolve(appearance); };
    // Palette roles want opaque colours: overlays are flattened over the canvas.
    const auto over = [&](const CraftelDynamicColor& color, const CraftelDynamicColor& base) {
        const QColor top = c(color), bottom = c(base);
        const float a = top.alphaF();
        // Each channel is top * a + bottom * (1 - a). The light strongFill, black at 0.12 over a
        // white canvas, gives 0.88, about 224 of 255. The base's own opacity is ignored, so it
        // must be opaque.
        return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                                top.blueF() * a + bottom.blueF() * (1 - a));
    };
    QPalette palette;
    palette.setColor(QPalette::Window, c(CraftelColor::canvas));
    palette.setColor(QPalette::WindowText, c(CraftelColor::primaryText));
    palette.setColor(QPalette::Base, c(CraftelColor::surface));
    palette.setColor(QPalette::AlternateBase, c(CraftelColor::rowFill));
    palette.setColor(QPalette::Text, c(CraftelColor::primaryText));
    palette.setColor(QPalette::PlaceholderText, c(CraftelColor::hintText));
    palette.setColor(QPalette::Button, c(CraftelColor::surfaceSubtle));
    palette.setColor(QPalette::ButtonText, c(CraftelColor::primaryText));
    palette.setColor(QPalette::BrightText, c(CraftelColor::accentOn));
    palette.setColor(QPalette::Highlight, c(CraftelColor::accent));
    palette.setColor(QPalette::HighlightedText, c(CraftelColor::accentOn));
    palette.setColor(QPalette::Link, c(CraftelColor::accentInk));
    palette.setColor(QPalette::LinkVisited, c(CraftelColor::accentInk));
    palette.setColor(QPalette::ToolTipBase, over(CraftelColor::floatingPanel, CraftelColor::canvas));
    palette.setColor(QPalette::ToolTipText, c(CraftelColor::primaryText));
    palette.setColor(QPalette::Light, c(CraftelColor::thumbFill));
    palette.setColor(QPalette::Midlight, c(CraftelColor::surfaceSunken));
    palette.setColor(QPalette::Mid, c(CraftelColor::borderStrong));
    palette.setColor(QPalette::Dark, c(CraftelColor::surfaceDeep));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // The calls above set a role for all colour groups, so the disabled overrides have to follow
    // them.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c(CraftelColor::inactiveText));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, over(CraftelColor::strongFill, CraftelColor::canvas));
    return palette;
}

} // namespace DesignSystem
