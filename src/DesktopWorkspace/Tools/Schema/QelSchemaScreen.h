#pragma once

#include "DesignSystem/CraftelColor.h"
#include "Engines/JSON/QelSchemaTool.h"
#include "Engines/Text/QelStatusTone.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// What the JSON Schema screen shows for a verdict, apart from its widgets.
namespace QelSchemaScreen {

struct Status
{
    QString text;
    DesignSystem::CraftelDynamicColor color;
    bool canFixInput = true;
    QStringList facts;
    std::optional<QelStatusTone> tone;
};

// The status line; `generatedRequired` is the required-key count of the schema text when it
// is the generated one and parses.
Status status(const std::optional<QelSchemaTool::Result> &result, bool isGenerated, std::optional<int> generatedRequired,
              const QString &draftTitle);

enum class MessageKind { error, info, ok };
struct Message
{
    MessageKind kind;
    QString text;
};

// The one-line message under the cards, or none when the findings or the notes are listed.
std::optional<Message> message(const QelSchemaTool::Result &result, bool isGenerated);

// "3 errors", "1 note".
QString counted(qsizetype count, const QString &noun);
// Said beside the findings when validation stopped at its limit of findings.
QString stoppedAtLimitNote();

// Height of a finding or note list of `rows` rows: its header and up to ten rows in view,
// the rest scrolled to.
inline int listHeight(qsizetype rows)
{
    return int(std::min<qsizetype>(30 * (rows + 1), 330));
}

} // namespace QelSchemaScreen

} // namespace DesktopWorkspace
