#pragma once

#include "Engines/Env/QelEnvCompute.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelPopupChip.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace DesktopWorkspace {

// The environment page's table of one reading: a row per variable (its name, its value as
// shown and its type), then one per invalid line. Built with the reading, off the main thread
// for a large input: a paste of megabytes holds hundreds of thousands of variables.
struct QelEnvironmentTable
{
    // Row ids from here on are the invalid lines, or from the number of variables where a
    // text holds more, so that no variable's row reads as an invalid line.
    static constexpr int invalidRowBase = 100000;

    QList<QelTableRow> rows;
    int invalidFrom = invalidRowBase;
    QSet<int> lists;                  // the variables whose value opens their folders
    QSet<int> unset;                  // the variables whose value names one not set above it
    QHash<int, QelBadge::Kind> kinds; // each variable's badge

    static QelEnvironmentTable of(const QelEnvCompute::Result &result, bool mask);

    // "3 folders", "(empty)", the masked secret or the value.
    static QString valueText(const QelEnvCompute::Variable &variable, bool mask);
};

// The page's reading of a text with its options, and its table.
struct QelEnvironmentReading
{
    QelEnvCompute::Result result;
    QelEnvironmentTable table;
};

} // namespace DesktopWorkspace
