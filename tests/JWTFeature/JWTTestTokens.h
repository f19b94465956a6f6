#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace JWTTestTokens {

inline QString base64URL(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A token signed by the openssl command, so the check does not lean on our own HMAC; empty
// when the command fails.
inline QString signedToken(const QByteArray &header, const QByteArray &payload, const QByteArray &secret)
{
    const QString input = base64URL(header) + u'.' + base64URL(payload);
    QProcess openssl;
    openssl.start(u"openssl"_qs, {u"dgst"_qs, u"-sha256"_qs, u"-binary"_qs, u"-hmac"_qs, QString::fromUtf8(secret)});
    openssl.write(input.toUtf8());
    openssl.closeWriteChannel();
    if (!openssl.waitForFinished() || openssl.exitCode() != 0)
        return {};
    return input + u'.' + base64URL(openssl.readAllStandardOutput());
}

inline const QByteArray hs256Header = R"({"alg":"HS256","typ":"JWT"})";

} // namespace JWTTestTokens
