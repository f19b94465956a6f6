#pragma once

// The rows the log engine makes of plain JSON lines (see LogPlainJSON.h).

#include "Engines/Log/LogPlainJSON.h"
#include "Engines/Log/LogRecords.h"

#include <optional>

namespace LogFeature::LogPlainJSON {

// The row jsonRow makes of `entry` when read() answers for it.
std::optional<LogRow> row(QString entry, qint64 id);

} // namespace LogFeature::LogPlainJSON
