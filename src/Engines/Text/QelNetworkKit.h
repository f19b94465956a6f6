#pragma once

#include <QString>
#include <QStringView>

namespace DesktopWorkspace {

// A byte count in decimal units: "999 B", "1.5 KB", "123 KB", "2.5 GB".
QString formatByteSize(qint64 bytes);
// "," between every group of three characters counted from the right: "1,234". Works on
// digit runs longer than any integer type.
QString groupDigitText(QStringView text);
// The integer with en_US grouping ("-1,234") under any user locale.
QString formatGroupedIntegerEN(qint64 value);

} // namespace DesktopWorkspace
