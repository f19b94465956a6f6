#include "DesktopWorkspace/Engines/QelCurlTool.h"

#include "DesktopWorkspace/Engines/QelBytes.h"

#include <QStringDecoder>

namespace DesktopWorkspace {

std::optional<QelJSON> decodeBase64URLJSON(QStringView segment)
{
    const std::optional<QByteArray> bytes = decodeBase64Lenient(segment);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    auto parsed = QelJSON::parse(text);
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
