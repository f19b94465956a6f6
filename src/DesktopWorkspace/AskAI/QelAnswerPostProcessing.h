#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// What the chat does to a model answer before it shows it. Pure; any thread.
namespace DesktopWorkspace {

// The answer with a quoted note appended when one of its JSON code blocks repeats a key
// within one object; an answer that already has the note is returned as it is.
QString addDuplicateKeyNote(const QString &answer);
// The bodies of the answer's JSON code blocks (tagged json…, or untagged and starting with
// "{" or "["), untrimmed, in order.
QStringList jsonCodeBlocks(QStringView answer);
// The keys repeated within one object, in order of their first repetition, each once. Any
// text is scanned; nothing fails.
QStringList duplicateJSONKeys(QStringView json);

// The answer shown so far joined with the text the model wrote when asked to go on: a fence
// it reopened, a restart, and text it repeated at the seam are dropped.
QString mergeContinuation(const QString &previous, const QString &continuation);

} // namespace DesktopWorkspace
