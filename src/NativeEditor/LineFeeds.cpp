#include "NativeEditor/LineFeeds.h"

namespace NativeEditor {

void appendLineFeedStarts(QList<qsizetype>& starts, QStringView text, qsizetype base)
{
    for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1))
        starts.append(base + i + 1);
}

} // namespace NativeEditor
