// The builder's header and claims editing: every text it writes is pretty-printed JSON.

#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"

#include "Engines/Security/QelJWTAlgorithms.h"

#include <QUuid>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

QString pretty(const QelJSON &value)
{
    QString text;
    QelJSON::write(value, text, u"  ");
    return text;
}

} // namespace

QString QelJWTModel::effectiveHeader() const
{
    if (!m_header.isEmpty())
        return m_header;
    const auto header = buildHeader({}, algorithmName());
    return header ? pretty(*header) : QString();
}

template<typename Change>
void QelJWTModel::keepingKeyFamilies(Change change)
{
    // An HMAC secret is no private key, nor a PEM key a secret: each family keeps its own key,
    // so a secret never stands masked in the private-key box, nor a key in the secret field.
    const bool signedWithSecret = signingAlgorithmName().startsWith(u"HS");
    change();
    if (signedWithSecret != signingAlgorithmName().startsWith(u"HS")) {
        std::swap(m_signingKey, m_otherFamilyKey);
        Q_EMIT changed();
    }
}

void QelJWTModel::selectAlgorithm(int index)
{
    keepingKeyFamilies([&] {
        setAlgorithm(std::clamp(index, 0, int(qelJWTAlgorithms.size()) - 1));
        if (m_header.isEmpty())
            return;
        if (const auto header = buildHeader(m_header, algorithmName()))
            setHeader(pretty(*header));
    });
}

void QelJWTModel::setHeaderText(const QString &text)
{
    keepingKeyFamilies([&] {
        setHeader(text);
        const auto header = QelJSON::parse(text);
        if (!header)
            return;
        const QelJSON *alg = header->find(u"alg");
        if (!alg || !alg->isString())
            return;
        const int index = qelJWTAlgorithmIndex(alg->toString());
        if (index >= 0 && index != m_algorithm)
            setAlgorithm(index);
    });
}

void QelJWTModel::setClaim(const QString &name, const QelJSON &value)
{
    const QStringView trimmed = QStringView(m_claims).trimmed();
    QelJSON::Object members;
    if (!trimmed.isEmpty()) {
        const auto claims = QelJSON::parse(trimmed);
        if (!claims || !claims->isObject())
            return;
        members = claims->toObject();
    }
    const auto existing = std::find_if(members.begin(), members.end(),
                                       [&](const QelJSON::Member &member) { return member.key == name; });
    if (existing != members.end())
        existing->value = value;
    else
        members.append({name, value});
    setClaims(pretty(QelJSON(std::move(members))));
}

QSet<QString> QelJWTModel::claimKeys() const
{
    QSet<QString> keys;
    const auto claims = QelJSON::parse(m_claims);
    if (claims && claims->isObject()) {
        for (const QelJSON::Member &member : claims->members())
            keys.insert(member.key.toString());
    }
    return keys;
}

void QelJWTModel::applyTemplate(QStringView kind, const QDateTime &time)
{
    const double t = double(time.toMSecsSinceEpoch()) / 1000.0;
    const auto times = [t](double lifetime) {
        return QelJSON::Object{{u"iat"_s, QelJSON(std::floor(t))}, {u"exp"_s, QelJSON(std::floor(t + lifetime))}};
    };
    const QelJSON empty(u""_s);
    QelJSON::Object members;
    if (kind == u"Access token") {
        members = {{u"sub"_s, empty}, {u"scope"_s, empty}};
        members.append(times(900));
    } else if (kind == u"ID token") {
        members = {{u"iss"_s, empty}, {u"sub"_s, empty}, {u"aud"_s, empty}};
        members.append(times(3600));
    } else if (kind == u"Refresh token") {
        const QString jti = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        members = {{u"sub"_s, empty}, {u"jti"_s, QelJSON(jti)}};
        members.append(times(2592000));
    } else {
        setClaims(u"{\n}"_s);
        return;
    }
    setClaims(pretty(QelJSON(std::move(members))));
}

} // namespace DesktopWorkspace
