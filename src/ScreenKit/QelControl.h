#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace DesktopWorkspace {

// A two-way binding to a string held by a model.
struct QelStringBinding
{
    std::function<QString()> get;
    std::function<void(const QString &)> set;
};

// The description of one option of a tool page whose model lays out its own options: the
// current value and the action that changes it. The page renders it with the kit's controls
// (QelControlViews); the model publishes a new list after every change.
struct QelControl
{
    struct Segmented { QString label; QStringList options; int selected = 0; std::function<void(int)> select; };
    struct Toggle { QString label; bool isOn = false; std::function<void()> toggle; };
    struct Field { QString label; QelStringBinding text; qreal width = 0; QString placeholder; };
    struct Action { QString label; std::function<void()> perform; };
    struct Menu { QString label; QStringList options; int selected = 0; std::function<void(int)> select; };
    using Case = std::variant<Segmented, Toggle, Field, Action, Menu>;

    Case value;

    // "seg.", "tog.", "inp.", "act." or "menu." followed by the label.
    QString id() const;
    QString label() const;
};

// One labelled result value of such a page.
struct QelOutputRow
{
    // A short label drawn beside the row's title.
    struct Tag
    {
        QString text;
        DesignSystem::CraftelDynamicColor color;
        DesignSystem::CraftelDynamicColor background;

        friend bool operator==(const Tag &, const Tag &) = default;
    };

    int id = 0; // the row's position in its list
    QString label;
    QString value;
    std::optional<QString> raw;
    DesignSystem::CraftelDynamicColor valueColor;
    std::optional<DesignSystem::CraftelDynamicColor> swatch;
    std::optional<Tag> tag;
    DesignSystem::CraftelDynamicColor fill = DesignSystem::craftelDynamic(0, 0, 0, 0);

    friend bool operator==(const QelOutputRow &, const QelOutputRow &) = default;
};

} // namespace DesktopWorkspace
