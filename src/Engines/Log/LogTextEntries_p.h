#pragma once

#include "Engines/Log/LogRecords.h"

#include <QString>

namespace LogFeature::LogTextEntries {

// LogParser::textRow for the parser, which may know more of the entry than other callers:
// `prefixRuledOut` tells that the entry is a single line hasTimestampLevelPrefix turned
// away, so the prefix is not sought again. The entry moves into the row.
LogRow textRow(QString entry, qint64 id, LogInputFormat format, bool prefixRuledOut);

} // namespace LogFeature::LogTextEntries
