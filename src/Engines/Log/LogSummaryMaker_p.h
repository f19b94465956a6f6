#pragma once

#include "Engines/Log/LogSharedTexts_p.h"
#include "Engines/Log/LogSummaryRow.h"

#include <QVarLengthArray>

#include <utility>

namespace LogFeature {

// Makes the summary rows of a piece of a log's rows, on one thread.
class SummaryMaker
{
public:
    explicit SummaryMaker(const QString &source)
        : m_texts(source)
    {
    }

    LogSummaryRow make(const LogRow &row, LogSummaryRow::Content content);
    // Leaves the time column empty, for a maker whose caller sets it.
    void leaveTimes() { m_times = false; }

private:
    QString shown(LogSummaryColumn kind, const LogField *field) const;
    QString upperCase(QStringView level);

    LogSharedTexts m_texts;
    // A log repeats a handful of level words: the rows share one upper-case string of each
    // of the first few, by the level as written.
    static constexpr size_t keptLevels = 8;
    QVarLengthArray<std::pair<QString, QString>, keptLevels> m_levels;
    bool m_times = true;
};

} // namespace LogFeature
