#pragma once

#include <QStringView>

namespace LogFeature {

// Go's "panic:" (or net/http's "http: panic serving"), which makes its line an error.
bool startsWithPanic(QStringView text);

// The first line of a runtime's crash report: Go's or Rust's panic, .NET's unhandled
// exception, or the script location Node prints above its error. Each starts an entry of its own, even
// right below another crash, and takes the lines after it in.
bool startsCrashReport(QStringView trimmed);

// Whether `trimmed` is the error Node prints below the script's location and source line
// ("TypeError: …"), which stays in the entry `first` starts while no frame has been read.
bool continuesNodeCrash(QStringView first, bool framesRead, QStringView trimmed);

} // namespace LogFeature
