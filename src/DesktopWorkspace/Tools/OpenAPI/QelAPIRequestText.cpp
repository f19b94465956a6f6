/*
 * Turns an endpoint's security options and body fields into display text, reading the endpoint and
 * changing nothing in it. schemeRows flattens the nested options into rows and takes each row's
 * wording from typeText and sentAs. bodyFacts builds its line on its own.
 */
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIRequestText.h"

namespace DesktopWorkspace::QelAPIRequestText {

namespace {

QString typeText(const QelAPIScheme &scheme)
{
    // Lowercasing lets "apiKey", "openIdConnect" and "mutualTLS" match the literals below.
    const QString type = scheme.type.toLower();
    if (type == u"basic" || (type == u"http" && scheme.scheme == u"basic"))
        return u"HTTP basic"_qs;
    if (type == u"http" && scheme.scheme == u"bearer")
        return u"Bearer "_qs + (scheme.bearerFormat.isEmpty() ? u"token"_qs : scheme.bearerFormat);
    // Must follow the basic and bearer tests, or it would catch them too; "digest" gives "HTTP
    // digest".
    if (type == u"http")
        return u"HTTP "_qs + scheme.scheme;
    if (type == u"apikey")
        return u"API key"_qs;
    if (type == u"oauth2")
        return u"OAuth 2"_qs;
    if (type == u"openidconnect")
        return u"OpenID Connect"_qs;
    if (type == u"mutualtls")
        return u"Mutual TLS"_qs;
    return scheme.type.isEmpty() ? u"Not defined in the document"_qs : scheme.type;
}

QString sentAs(const QelAPIScheme &scheme)
{
    const QString type = scheme.type.toLower();
    QString where;
    // An empty location falls back to header, so parameter X-API-Key gives "header X-API-Key".
    if (type == u"apikey")
        where = (scheme.in.isEmpty() ? u"header"_qs : scheme.in) + u' ' + scheme.parameter;
    else if (type == u"mutualtls")
        where = u"client certificate"_qs;
    else if (type == u"basic" || type == u"http" || type == u"oauth2" || type == u"openidconnect" || type.isEmpty())
        where = u"Authorization header"_qs;
    if (!scheme.scopes.isEmpty())
        where += u" \u00B7 scopes "_qs + scheme.scopes.join(u' ');
    return where;
}

} // namespace

QList<SchemeRow> schemeRows(const QelAPIEndpoint &endpoint)
{
    QList<SchemeRow> rows;
    for (qsizetype option = 0; option < endpoint.security.size(); ++option) {
        // Options [[a, b], [c]] give rows numbered 1, 1, 2; an empty option adds no row but still
        // uses up its number.
        for (const QelAPIScheme &scheme : endpoint.security[option])
            rows.append({int(option) + 1, scheme.name, typeText(scheme), sentAs(scheme)});
    }
    return rows;
}

QString bodyFacts(const QelAPIEndpoint &endpoint)
{
    QStringList facts;
    if (endpoint.bodyRequired)
        facts.append(u"Required"_qs);
    // A plain object says no more than its fields.
    if (!endpoint.bodySchema.isEmpty() && endpoint.bodySchema != u"object")
        facts.append(endpoint.bodySchema);
    QStringList others = endpoint.bodyMedias;
    // Works on a copy; removeAll also drops repeats of the main media type.
    others.removeAll(endpoint.bodyMedia);
    if (!others.isEmpty())
        facts.append(u"also "_qs + others.join(u", "_qs));
    return facts.join(u" \u00B7 "_qs);
}

} // namespace DesktopWorkspace::QelAPIRequestText
