#include "DesktopWorkspace/Engines/QelCurlTool.h"

#include "DesktopWorkspace/Engines/QelBytes.h"

#include <QStringDecoder>

namespace DesktopWorkspace {

std::optional<QelJSON> decodeBase64URLJSON(QStringView segment)
{
    const std::optional<QByteArray> bytes = decodeBase64Lenient(segment);
    // A stateless decoder never reports invalid input (it substitutes U+FFFD), so the
    // bytes are checked themselves, and parsed as they are instead of through UTF-16.
    if (!bytes || !bytes->isValidUtf8())
        return std::nullopt;
    QByteArrayView text = *bytes;
    if (text.startsWith("\xEF\xBB\xBF")) // a byte-order mark is not part of the text
        text = text.sliced(3);
    auto parsed = QelJSON::parseUtf8(text);
    if (!parsed)
        return std::nullopt;
    return std::move(*parsed);
}

QString indentedJSONText(const QelJSON &value, int blanks)
{
    QString text;
    QelJSON::write(value, text, QStringView(u"  "));
    if (blanks > 0)
        text.replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(blanks, QLatin1Char(' ')));
    return text;
}

} // namespace DesktopWorkspace
