/*
 * Supplies the default format list and raw data read, both built on the text and file readers that
 * an implementation provides.
 */
#include "AppContracts/ClipboardService.h"

using namespace Qt::StringLiterals;

namespace AppContracts {

QStringList ClipboardService::formats() const
{
    QStringList types;
    // An empty string still counts as text; only a missing value leaves the type out.
    if (readString())
        types.append(u"text/plain"_s);
    if (!readFileURLs().isEmpty())
        types.append(u"text/uri-list"_s);
    return types;
}

std::optional<QByteArray> ClipboardService::readData(const QString &mimeType) const
{
    if (mimeType != u"text/plain")
        return std::nullopt;
    const std::optional<QString> text = readString();
    if (!text)
        return std::nullopt;
    return text->toUtf8();
}

} // namespace AppContracts
