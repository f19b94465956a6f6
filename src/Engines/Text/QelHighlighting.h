#pragma once

#include "Engines/Text/QelTone.h"

#include <QList>
#include <QStringView>

namespace HostPlatform {
class Regex;
}

namespace DesktopWorkspace {

// The two highlighting patterns, compiled once on first use and shared read-only.
// Null when a pattern failed to compile (the tokenizers then give one ink run).
struct QelHighlightPatterns
{
    static const HostPlatform::Regex *json();
    // Generated request code: JavaScript fetch, Python requests, shell commands.
    static const HostPlatform::Regex *snippet();
};

// Cut a text into coloured runs; the runs' texts concatenated give the text back.
// Callers that colour whole documents pass one line at a time.
QList<QelToken> jsonHighlightTokens(QStringView text);
QList<QelToken> codeHighlightTokens(QStringView text);

} // namespace DesktopWorkspace
