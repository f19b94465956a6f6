#pragma once

#include "Engines/Log/QelLogLine.h"

#include <QList>
#include <QSet>
#include <QString>

namespace DesktopWorkspace {

// How many entries carry a field and its most frequent values.
struct QelLogFieldSummary
{
    struct Value
    {
        QString text;
        int count = 0;
        friend bool operator==(const Value &, const Value &) = default;
    };

    QString name;
    int entries = 0;
    QList<Value> values; // at most 15, most frequent first
    int moreValues = 0;

    struct Summaries
    {
        QSet<QString> knownNames; // lower case, the standard names included
        QList<QelLogFieldSummary> fields;
    };
    // Empty when the calling task is cancelled. The entries are read in `pieces` stretches at
    // once (0: as many as their number is worth); the result is the same for any number.
    static Summaries summarize(const QList<QelLogLine> &lines, qsizetype pieces = 0);

    friend bool operator==(const QelLogFieldSummary &, const QelLogFieldSummary &) = default;
};

// The top recurring warning and error messages, grouped once numbers, identifiers and
// quoted texts are masked.
struct QelLogInsights
{
    struct Group
    {
        QString pattern;
        QString sample;
        QString level;
        int count = 0;
        friend bool operator==(const Group &, const Group &) = default;
    };

    QList<Group> groups; // at most 4, error groups first

    // In `pieces` stretches at once, as summarize.
    static QelLogInsights make(const QList<QelLogLine> &lines, qsizetype pieces = 0);
    static QString mask(const QString &text);

    friend bool operator==(const QelLogInsights &, const QelLogInsights &) = default;
};

} // namespace DesktopWorkspace
