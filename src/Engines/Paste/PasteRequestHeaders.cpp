#include "Engines/Paste/PasteRequestHeaders.h"

#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Paste/PasteFormat.h"
#include "Engines/Secrets/PasteSecretMask.h"
#include "Engines/Time/PasteTimestampReader.h"

#include "HostPlatform/Text.h"

#include <QByteArray>

#include <cctype>

using namespace Qt::StringLiterals;
using HostPlatform::JsonValue;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

using HostPlatform::Text::trimmedSpacesAndTabs;

QStringView trimmedQuotes(QStringView text)
{
    while (!text.isEmpty() && text.front() == u'"')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u'"')
        text.chop(1);
    return text;
}

std::optional<PasteHighlight> expiryHighlight(const JsonValue &payload, const QDateTime &now)
{
    const auto exp = claimNumber(payload.find(u"exp"));
    if (!exp)
        return std::nullopt;
    const QDateTime moment = dateFromEpochSeconds(*exp);
    const bool later = moment > now;
    return PasteHighlight{u"Token"_s, (later ? u"expires "_s : u"expired "_s) + PasteFormat::relativeTime(moment, now),
                          later ? PasteTone::ok : PasteTone::bad};
}

std::optional<QString> basicUser(QString credentials)
{
    credentials.replace(u'-', u'+').replace(u'_', u'/');
    while (credentials.size() % 4 != 0)
        credentials += u'=';
    const auto decoded =
        QByteArray::fromBase64Encoding(credentials.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const auto text = utf8Text(*decoded);
    if (!text)
        return std::nullopt;
    const qsizetype colon = text->indexOf(u':');
    return colon < 0 ? *text : text->first(colon);
}

} // namespace

void noteTokenExpiry(const JsonValue &payload, std::optional<PasteHighlight> &token, const QDateTime &now)
{
    if (token)
        return;
    if (auto highlight = expiryHighlight(payload, now))
        token = std::move(highlight);
}

namespace {

PasteRow describedHeaderRow(const QString &name, const QString &value, const QDateTime &now, RequestAuthState &auth)
{
    PasteRow row{name, value, QString(), PasteTone::fg, PasteTone::dim, false, std::nullopt};
    const QString lower = name.toLower();

    if (lower == u"authorization") {
        // One split at the first space; leading spaces give empty pieces, which are dropped.
        QStringView rest(value);
        while (rest.startsWith(u' '))
            rest = rest.sliced(1);
        const qsizetype space = rest.indexOf(u' ');
        const QString scheme = (space < 0 ? rest : rest.first(space)).toString();
        const QString credentials = space < 0 ? QString() : rest.sliced(space + 1).toString();
        auth.kind = scheme;
        auth.tone = PasteTone::fg;
        const QString lowerScheme = scheme.toLower();
        if (lowerScheme == u"bearer") {
            if (const auto parts = jwtParts(credentials)) {
                row.sub = jwtSummary(credentials, now);
                row.action = credentials;
                auth.kind = u"Bearer JWT"_s;
                if (auto highlight = expiryHighlight(parts->payload, now))
                    auth.token = std::move(highlight);
            }
        } else if (lowerScheme == u"basic") {
            if (const auto user = basicUser(credentials))
                row.sub = u"user: "_s + *user;
        }
        return row;
    }

    if (const auto parts = jwtParts(value)) {
        row.sub = jwtSummary(value, now);
        row.action = value;
        if (auth.kind == u"none") {
            auth.kind = name + u" JWT"_s;
            auth.tone = PasteTone::fg;
        }
        noteTokenExpiry(parts->payload, auth.token, now);
        return row;
    }

    if (lower != u"cookie" && (PasteSecretMask::isSecretNamed(name) || lower == u"x-api-key")) {
        if (auth.kind == u"none") {
            auth.kind = name;
            auth.tone = PasteTone::fg;
        }
        return row;
    }

    if (lower == u"cookie") {
        qint64 cookies = 0;
        qint64 tokens = 0;
        for (QStringView piece : QStringView(value).split(u';')) {
            piece = trimmedSpacesAndTabs(piece);
            if (piece.isEmpty())
                continue;
            const qsizetype equals = piece.indexOf(u'=');
            const QString cookieName = (equals < 0 ? piece : piece.first(equals)).toString();
            QString cookieValue;
            if (equals >= 0) {
                const QStringView quoted = trimmedQuotes(piece.sliced(equals + 1));
                cookieValue = removingPercentEncoding(quoted).value_or(quoted.toString());
            }
            ++cookies;
            if (const auto parts = jwtParts(cookieValue)) {
                auth.cookieRows.append(PasteRow{cookieName, cookieValue, jwtSummary(cookieValue, now), PasteTone::fg,
                                                PasteTone::dim, false, cookieValue});
                ++tokens;
                if (auth.kind == u"none") {
                    auth.kind = u"Cookie JWT"_s;
                    auth.tone = PasteTone::fg;
                }
                noteTokenExpiry(parts->payload, auth.token, now);
            } else {
                auth.cookieRows.append(PasteRow{cookieName, cookieValue.isEmpty() ? u"\"\""_s : cookieValue, QString(),
                                                PasteTone::fg, PasteTone::dim, false, std::nullopt});
            }
        }
        row.sub = PasteFormat::counted(cookies, u"cookie", u"cookies");
        if (tokens >= 1)
            row.sub += u" · "_s + QString::number(tokens) + u" JWT"_s;
        return row;
    }
    return row;
}

} // namespace

// A card shows what the tools show: a header's credentials and every cookie's value hidden.
// What a row opens (a token in the JWT decoder) stays whole, as the user asked for it.
PasteRow headerRow(const QString &name, const QString &value, const QDateTime &now, RequestAuthState &auth)
{
    const qsizetype cookiesBefore = auth.cookieRows.size();
    PasteRow row = describedHeaderRow(name, value, now, auth);
    row.value = PasteSecretMask::maskedValue(name, row.value);
    for (qsizetype i = cookiesBefore; i < auth.cookieRows.size(); ++i) {
        PasteRow &cookie = auth.cookieRows[i];
        if (cookie.value != u"\"\"")
            cookie.value = PasteSecretMask::bullets();
    }
    return row;
}

} // namespace WorkspaceFeature::PasteAnalyzer
