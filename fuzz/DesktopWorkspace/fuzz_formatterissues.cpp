// The formatter's diagnoses over arbitrary text: the JSON issue scanner on the bytes as
// they come, and the XML diagnosis (its one-pass tag balance, then the parser).

#include "DesktopWorkspace/Tools/Formatter/QelFormatterIssue.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto issue = QelFormatterIssue::forJSON(bytes)) {
        if (!issue->line || !issue->column || *issue->line < 1 || *issue->column < 1 || issue->message.isEmpty())
            abort();
    }
    const QString text = QString::fromUtf8(bytes);
    const QelFormatterIssue xml = QelFormatterIssue::forXML(text);
    if (xml.message.isEmpty() || xml.detail.isEmpty())
        abort();
    (void)QelFormatterIssue::locationTitle(xml);
    return 0;
}
