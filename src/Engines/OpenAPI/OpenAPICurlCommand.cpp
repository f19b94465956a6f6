#include "Engines/OpenAPI/OpenAPICurlCommand.h"

#include "HostPlatform/URLComponents.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace OpenAPIFeature::OpenAPICurl {

namespace {

// POSIX single quotes: only a single quote needs escaping (close, escaped quote, reopen).
QString shellQuoted(QString text)
{
    text.replace(u'\'', u"'\\''"_s);
    return u'\'' + text + u'\'';
}

// Where the address's path starts: after the scheme and the authority, when it has them.
qsizetype pathStart(const QString &address)
{
    const qsizetype scheme = address.indexOf(u"://"_s);
    if (scheme < 0)
        return 0;
    const qsizetype authority = scheme + 3;
    qsizetype end = authority;
    while (end < address.size() && address[end] != u'/' && address[end] != u'?' && address[end] != u'#')
        ++end;
    return end;
}

// Templates become placeholders; curl would expand {a,b} and [1-9] in what is left.
QString withoutGlobs(const QString &text)
{
    static const QRegularExpression templateName(u"\\{([^{}/?#]+)\\}"_s);
    QString out;
    qsizetype from = 0;
    for (auto it = templateName.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text.sliced(from, match.capturedStart() - from) + placeholder(match.captured(1));
        from = match.capturedEnd();
    }
    out += text.sliced(from);
    out.replace(u'{', u"%7B"_s).replace(u'}', u"%7D"_s).replace(u'[', u"%5B"_s).replace(u']', u"%5D"_s);
    return out;
}

QString valueOrPlaceholder(const OpenAPICurlRequest::Item &item)
{
    return item.second.value_or(placeholder(item.first));
}

} // namespace

QString placeholder(const QString &name)
{
    return u':' + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

QString address(const OpenAPICurlRequest &request)
{
    QString text = request.server;
    if (!request.path.isEmpty()) {
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u'/')
            --end;
        text = text.first(end) + request.path;
    }
    const qsizetype start = pathStart(text);
    text = text.first(start) + withoutGlobs(text.sliced(start));
    if (request.query.isEmpty())
        return text;

    QList<std::pair<QString, QString>> items;
    // Encoded once, with the rest of the item.
    for (const auto &[name, value] : request.query)
        items.append({name, value.value_or(u':' + name)});
    if (auto components = HostPlatform::URLComponents::parse(text)) {
        const QString before = components->query.value_or(QString());
        components->appendQueryItems(items);
        // A "+" the server reads as a blank; the one written is meant.
        QString added = components->query->sliced(before.size());
        added.replace(u'+', u"%2B"_s);
        components->query = before + added;
        return components->text();
    }
    QStringList written;
    for (const auto &[name, value] : items)
        written.append(QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'='
                       + QString::fromLatin1(QUrl::toPercentEncoding(value, ":")));
    return text + (text.contains(u'?') ? u'&' : u'?') + written.join(u'&');
}

QString command(const OpenAPICurlRequest &request)
{
    QStringList lines{u"curl -X "_s + request.method + u' ' + shellQuoted(address(request))};
    if (request.tokenVariable) {
        static const QRegularExpression shellName(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
        const QString &name = *request.tokenVariable;
        lines.append(shellName.match(name).hasMatch() ? u"  -H \"Authorization: Bearer $"_s + name + u'"'
                                                      : u"  -H "_s + shellQuoted(u"Authorization: Bearer "_s + name));
    }
    for (const auto &header : request.headers)
        lines.append(u"  -H "_s + shellQuoted(header.first + u": "_s + valueOrPlaceholder(header)));
    for (const auto &field : request.form)
        lines.append(u"  --data-urlencode "_s + shellQuoted(field.first + u'=' + valueOrPlaceholder(field)));
    for (const auto &field : request.parts)
        lines.append(u"  --form-string "_s + shellQuoted(field.first + u'=' + valueOrPlaceholder(field)));
    if (request.body)
        lines.append(u"  --data-raw "_s + shellQuoted(*request.body));
    return lines.join(u" \\\n"_s);
}

} // namespace OpenAPIFeature::OpenAPICurl
