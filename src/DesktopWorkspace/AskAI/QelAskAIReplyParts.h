#pragma once

#include "Engines/AI/QelAskAI.h"

#include <QList>

namespace DesktopWorkspace {

// An answer's text split at its fences of three backticks into prose and code pieces. A
// piece's id is its segment's index, so ids stay put while an answer grows at its end; empty
// pieces are dropped. Qt Core only.
QList<QelAskAIReplyPart> parseReplyParts(const QString &text);

} // namespace DesktopWorkspace
