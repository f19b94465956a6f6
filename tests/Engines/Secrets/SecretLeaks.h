#pragma once

// How a test tells that a secret got out: the pieces of it that give it away, searched for in
// what an exit of the application holds, and where a peer's reading of a masked document
// differs from its reading of the original.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace SecretLeaks {

using namespace Qt::StringLiterals;

// The pieces of `secret` that give it away: every run of six of its characters (the whole when
// shorter) that the text holds nowhere but in the secret itself.
inline QStringList telltales(const QString &text, const QString &secret)
{
    QString rest = text;
    rest.replace(secret, u"\u0001"_s);
    const qsizetype width = std::min<qsizetype>(6, secret.size());
    QStringList pieces;
    for (qsizetype at = 0; at + width <= secret.size(); ++at) {
        const QString piece = secret.sliced(at, width);
        if (!rest.contains(piece) && !pieces.contains(piece))
            pieces.append(piece);
    }
    return pieces;
}

// A request body reads its text JSON-escaped; both forms are searched.
inline QString unescaped(QString text)
{
    text.replace(u"\\/"_s, u"/"_s).replace(u"\\\""_s, u"\""_s).replace(u"\\n"_s, u"\n"_s).replace(u"\\\\"_s, u"\\"_s);
    return text;
}

// The first telltale of the row's secrets that `sent` holds, or an empty string.
inline QString leaked(const QString &text, const QStringList &secrets, const QString &sent)
{
    const QString plain = unescaped(sent);
    for (const QString &secret : secrets) {
        for (const QString &piece : telltales(text, secret)) {
            if (sent.contains(piece) || plain.contains(piece))
                return piece;
        }
    }
    return {};
}

// Where a peer's reading of a masked document differs from its reading of the original other
// than in a value that held a secret; empty when only those changed, each into a string that
// keeps what stood around the secret.
inline QString documentDifference(const QJsonValue &original, const QJsonValue &masked, const QString &text,
                           const QStringList &secrets, const QString &path)
{
    if (original.isString()) {
        const QString value = original.toString();
        const bool secret = std::ranges::any_of(secrets, [&](const QString &s) { return value.contains(s); });
        if (!secret)
            return masked == original ? QString() : path + u": "_s + value + u" became "_s + masked.toVariant().toString();
        if (!masked.isString())
            return path + u": a masked value is no longer a string"_s;
        if (!leaked(text, secrets, masked.toString()).isEmpty())
            return path + u": a piece of the secret is left"_s;
        qsizetype first = value.size(), last = 0;
        for (const QString &s : secrets) {
            if (const qsizetype at = value.indexOf(s); at >= 0) {
                first = std::min(first, at);
                last = std::max(last, at + s.size());
            }
        }
        if (!masked.toString().startsWith(value.first(first)) || !masked.toString().endsWith(value.sliced(last)))
            return path + u": the text around the secret changed: "_s + masked.toString();
        return {};
    }
    // A number or a word a YAML reader types ("password: 12345678") may come back as a string.
    const QString written = original.toVariant().toString();
    if (!original.isObject() && !original.isArray() && !written.isEmpty() && secrets.contains(written)) {
        if (!masked.isString() || !leaked(text, secrets, masked.toString()).isEmpty())
            return path + u": the masked value is not a string without the secret"_s;
        return {};
    }
    if (original.type() != masked.type())
        return path + u": the type changed"_s;
    if (original.isObject()) {
        const QJsonObject a = original.toObject(), b = masked.toObject();
        if (a.keys() != b.keys())
            return path + u": the keys changed"_s;
        for (const QString &key : a.keys()) {
            if (QString d = documentDifference(a.value(key), b.value(key), text, secrets, path + u'.' + key); !d.isEmpty())
                return d;
        }
        return {};
    }
    if (original.isArray()) {
        const QJsonArray a = original.toArray(), b = masked.toArray();
        if (a.size() != b.size())
            return path + u": the length changed"_s;
        for (qsizetype k = 0; k < a.size(); ++k) {
            if (QString d = documentDifference(a[k], b[k], text, secrets, path + u'[' + QString::number(k) + u']'); !d.isEmpty())
                return d;
        }
        return {};
    }
    return original == masked ? QString() : path + u": the value changed"_s;
}

} // namespace SecretLeaks
