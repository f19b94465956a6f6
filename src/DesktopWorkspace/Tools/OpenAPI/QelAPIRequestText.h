#pragma once

#include "DesktopWorkspace/Tools/OpenAPI/QelAPITypes.h"

#include <QList>
#include <QString>
#include <QStringList>

// What an endpoint asks of a request, in the words the detail shows and its text copies:
// the security schemes it takes and the request body it carries. Pure; any thread.
namespace DesktopWorkspace::QelAPIRequestText {

// One scheme of one of an operation's security options.
struct SchemeRow
{
    int option = 1;  // which of the operation's options, from 1; its schemes are sent together
    QString name;    // the scheme's name in the document
    QString type;    // "HTTP basic", "Bearer JWT", "API key", "OAuth 2", "OpenID Connect"
    QString sentAs;  // "Authorization header", "header X-API-Key", "query api_key", "cookie sid"
};

QList<SchemeRow> schemeRows(const QelAPIEndpoint &endpoint);
// "Required · Pet: oneOf Cat | Dog · discriminator petType · also application/xml": the body's
// facts beside its media type; empty for an optional body with no more to say.
QString bodyFacts(const QelAPIEndpoint &endpoint);

} // namespace DesktopWorkspace::QelAPIRequestText
