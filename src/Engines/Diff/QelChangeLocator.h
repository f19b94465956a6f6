#pragma once

#include "Engines/Diff/QelDiffResult.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// Finds the text line where a structured change's path lives, so the panes can scroll to it.
// A textual search guided by the path's keys and the format's syntax; it never parses the
// document, so it is a good guess, not a proof.
namespace QelChangeLocator {

// The 1-based line of `path` (from "$": .key, [index], ["quoted key"]) in `text`; none when
// no key of the path is found.
std::optional<qint64> locateChangeLine(QStringView path, QStringView text, QelDiffCompare format);
// Whether `line` mentions `key` as a key in `format`.
bool lineMentionsKey(QStringView line, QStringView key, QelDiffCompare format);

} // namespace QelChangeLocator

} // namespace DesktopWorkspace
