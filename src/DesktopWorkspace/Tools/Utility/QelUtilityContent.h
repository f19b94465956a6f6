#pragma once

#include "ScreenKit/QelControl.h"

#include <QList>
#include <QString>

#include <optional>

namespace DesktopWorkspace {

// One page of the utility tools as its screen draws it: built afresh on every request.
struct QelUtilityContent
{
    // The colour page's sample: its fill, and the text written on white and on black.
    struct Preview
    {
        DesignSystem::CraftelDynamicColor fill;
        QString onWhite;
        QString onBlack;

        friend bool operator==(const Preview &, const Preview &) = default;
    };

    QList<QelControl> controls; // option controls, in display order
    QString meta;               // the status line
    DesignSystem::CraftelDynamicColor metaColor = dimColor();
    bool hasInput = true;
    QString inputLabel = QStringLiteral("Input");
    QString placeholder;
    QString outputLabel = QStringLiteral("Output");
    QList<QelOutputRow> rows;
    bool single = false; // the output is one value rather than labelled rows
    std::optional<Preview> preview;
    QString emptyMessage = QStringLiteral("Paste something on the left");
    bool live = false; // the output follows the clock

    // What "Copy output" copies: the single value, or one "label: value" line per row.
    QString copyText() const;

    static DesignSystem::CraftelDynamicColor dimColor();
};

} // namespace DesktopWorkspace
