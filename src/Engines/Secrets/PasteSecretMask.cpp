#include "Engines/Secrets/PasteSecretMask.h"

#include "Engines/Secrets/QelSecretFinder.h"

#include <QList>

using namespace Qt::StringLiterals;
using DesktopWorkspace::QelSecretFinder;

namespace WorkspaceFeature::PasteSecretMask {

bool isSecretNamed(QStringView name)
{
    const QString lower = name.toString().toLower();
    // The CORS headers ("Access-Control-Allow-Credentials") say whether credentials may be sent.
    if (lower.startsWith(u"access-control-"))
        return false;
    for (QStringView piece : {u"secret", u"token", u"password", u"passwd", u"pwd", u"private", u"api_key", u"apikey", u"dsn",
                              u"credential"}) {
        if (lower.contains(piece))
            return true;
    }
    return lower.endsWith(u"_key") || lower == u"key" || QelSecretFinder::isSensitiveName(name);
}

QString bullets()
{
    return QelSecretFinder::styleLabels().at(2);
}

QString maskedText(QStringView text)
{
    const QelSecretFinder::Scan scan = QelSecretFinder::find(text, QelSecretFinder::Clock::now() + QelSecretFinder::timeLimit);
    if (!scan.complete)
        return bullets();
    QList<QelSecretFinder::Finding> credentials;
    for (const QelSecretFinder::Finding &finding : scan.findings) {
        if (finding.risk == QelSecretFinder::Risk::high)
            credentials.append(finding);
    }
    if (credentials.isEmpty())
        return text.toString();
    return QelSecretFinder::redact(text, credentials, 2);
}

QString maskedValue(QStringView name, QStringView value)
{
    if (value.isEmpty() || !isSecretNamed(name))
        return maskedText(value);
    if (name.endsWith(u"authorization", Qt::CaseInsensitive)) {
        const QStringView trimmed = value.trimmed();
        const qsizetype space = trimmed.indexOf(u' ');
        if (space > 0)
            return trimmed.first(space + 1).toString() + bullets();
    }
    return bullets();
}

} // namespace WorkspaceFeature::PasteSecretMask
