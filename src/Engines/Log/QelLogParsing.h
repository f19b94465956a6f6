#pragma once

#include "Engines/Log/QelLogLine.h"
#include "Engines/Log/QelLogRule.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// The entries of a log text: the user's rules first, then JSON object lines, logfmt lines,
// the plain layouts and a catch-all, continuation lines joined to the entry above. Empty
// when the calling task is cancelled. A large log is read in parts on up to `threads`
// threads (0: as many as the machine offers); the result is the same for any number.
QList<QelLogLine> parseLogLines(const QString &text, const QList<QelLogSourceMark> &sources,
                                const QList<QelLogRule::Compiled> &rules, int threads = 0);

// One trimmed, non-empty line through the built-in layouts; never fails.
QelLogLine parseLogLine(const QString &line, int id);
QelLogLine parseLogLine(QStringView line, int id);
std::optional<QelLogLine> parseGoLogLine(QStringView line, int id);
bool isLogContinuationLine(QStringView raw, QStringView trimmed, const QelLogLine &previous);
// Whether the line is logfmt and carries a known log key.
bool isLogfmtLogLine(QStringView line);
// Takes out the first member named by the first usable key (a null value passes to the
// next key) and gives its value.
std::optional<QelJSON> takeLogField(std::initializer_list<QStringView> keys, QelJSON::Object &members);
// The canonical level of a level text as written (LogSummaryRow's table), else the text upper-cased.
QString levelWord(QStringView written);
bool jsonIsTruthy(const QelJSON &value);

} // namespace DesktopWorkspace
