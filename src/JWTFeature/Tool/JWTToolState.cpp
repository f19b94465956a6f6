#include "JWTFeature/Tool/JWTToolState.h"

#include "HostPlatform/ObservedValue.h"

namespace JWTFeature {

JWTToolState::JWTToolState(QObject *parent) : QObject(parent) {}

JWTToolState::~JWTToolState() = default;

void JWTToolState::setSecret(const QString &secret)
{
    if (HostPlatform::storeIfChanged(m_secret, secret))
        Q_EMIT secretChanged();
}

void JWTToolState::setPayloadView(const QString &view)
{
    if (HostPlatform::storeIfChanged(m_payloadView, view))
        Q_EMIT payloadViewChanged(view);
}

void JWTToolState::setDecodeRequested(bool requested)
{
    if (HostPlatform::storeIfChanged(m_decodeRequested, requested))
        Q_EMIT decodeRequestedChanged(requested);
}

const JWTDecoded &JWTToolState::decoding(const QString &tokenText)
{
    const QString token = JWTDecoded::normalizedToken(tokenText);
    if (m_decoded && m_decoded->token == token) {
        if (m_decoded->secret != m_secret) {
            m_decoded->secret = m_secret;
            m_decoded->verified = JWTDecoded::verifyHS256(m_decoded->headerFields, m_decoded->segments, m_secret);
        }
        return *m_decoded;
    }
    m_decoded = JWTDecoded::decode(token, m_secret);
    return *m_decoded;
}

} // namespace JWTFeature
