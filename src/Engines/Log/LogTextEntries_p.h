#pragma once

#include "Engines/Log/LogLineFormats.h"
#include "Engines/Log/LogRecords.h"

#include <QString>

namespace LogFeature::LogTextEntries {

// LogParser::textRow for the parser, which may know more of the entry than other callers:
// `prefixRuledOut` tells that the entry is a single line hasTimestampLevelPrefix turned
// away, so the prefix is not sought again. The entry moves into the row.
LogRow textRow(QString entry, qint64 id, LogInputFormat format, bool prefixRuledOut);

// The fields textRow gives an entry in `format` (automatic or text) that `reading`,
// LogLineFormats::read of the entry, has read already: the layout's own and those of a
// container's inner text.
QList<LogField> layoutFields(LogLineFormats::Reading reading, QStringView entry, LogInputFormat format);

} // namespace LogFeature::LogTextEntries
