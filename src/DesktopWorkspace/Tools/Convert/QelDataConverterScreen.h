#pragma once

#include "DesignSystem/CraftelColor.h"
#include "Engines/Conversion/ConverterFormats.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// What the data converter page shows for its input, choices and result, apart from the
// widgets that show it.
struct QelDataConverterScreen
{
    // The formats of the source menu, after "Auto".
    static const QList<ConverterFormat> &sourceChoices();

    // The stored choices: the source is its choice code plus one, 0 (or a code that names no
    // format) being automatic; the target is a choice code, YAML when it names none.
    static std::optional<ConverterFormat> source(int convertFrom);
    static ConverterFormat target(int convertTo);

    enum class Body { pasteData, failure, output, nothing };

    struct State
    {
        bool blank = true;
        std::optional<ConverterResult> result; // none while the first large input converts
        bool stale = false;                    // a newer input is converting
        std::optional<ConverterFormat> chosenSource;

        // The chosen source, or while automatic the one the result at hand read.
        std::optional<ConverterFormat> effectiveSource() const;
        QString sourceChipTitle() const;
        Body body() const;

        struct Status
        {
            QString text;
            DesignSystem::CraftelDynamicColor color;
            QStringList facts;
            // A fault of the input's syntax, which the input repair may mend; not a text the
            // target cannot hold or a limit refuses.
            bool canFixInput = false;
        };
        Status status() const;
    };
};

} // namespace DesktopWorkspace
