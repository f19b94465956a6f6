#pragma once

// Token text helpers shared by the decoder and the builder.

#include "Engines/Text/QelTone.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

namespace DesktopWorkspace::JWTText {

// The unpadded base64url form of JSON Web Signatures.
inline QString base64URL(QByteArrayView bytes)
{
    return QString::fromLatin1(
        bytes.toByteArray().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The parts of a token between its dots, after trimming; empty parts count.
inline QList<QStringView> segments(QStringView token)
{
    return token.trimmed().split(u'.');
}

// The colour of a token's segment by position: header, payload, signature, then ink.
inline QelTone segmentTone(qsizetype index)
{
    switch (index) {
    case 0:
        return QelTone::custom(0xC4366B);
    case 1:
        return QelTone::custom(0x7A3FC2);
    case 2:
        return QelTone::custom(0x0A7AFF);
    default:
        return QelTone::Ink;
    }
}

} // namespace DesktopWorkspace::JWTText
