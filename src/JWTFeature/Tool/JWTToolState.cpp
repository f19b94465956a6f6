/*
 * Holds the screen's settings and a cache of one decoded token. The setters signal only on a real
 * change. decoding() answers from the cache, decodes a short token at once, or starts a job for a
 * long one and signals when its result has been kept.
 */
#include "JWTFeature/Tool/JWTToolState.h"

#include "Engines/Security/JWTVerdict.h"
#include "HostPlatform/ObservedValue.h"
#include "HostPlatform/ParallelPieces.h"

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
    static const JWTDecoded none;
    const QString token = tokenInText(tokenText);
    // The text is back at the token already kept. A job still running for another token is
    // dropped, or its result would replace this one.
    if (m_decoded && m_decoded->token == token) {
        if (m_pendingToken) {
            m_jobs.cancel();
            m_pendingToken.reset();
        }
        verifyWithCurrentSecret();
        return *m_decoded;
    }
    if (token.size() < poolDecodeUnits) {
        if (m_pendingToken) {
            m_jobs.cancel();
            m_pendingToken.reset();
        }
        keep(JWTDecoded::decode(token, m_secret));
        return *m_decoded;
    }
    // Asking again for the token already on its way does not restart the job.
    if (m_pendingToken != token) {
        m_pendingToken = token;
        m_jobs.start([this, token, secret = m_secret]() -> HostPlatform::SerialJobs::Publish {
            auto decoded = std::make_shared<JWTDecoded>(JWTDecoded::decode(token, secret));
            // Runs on this thread only while the jobs, and so this state, exist.
            return [this, decoded] {
                // Cleared before the signal, so listeners find isDecoding() false and the new
                // decoding in place.
                m_pendingToken.reset();
                keep(std::move(*decoded));
                // The secret may have changed since the job took its copy.
                verifyWithCurrentSecret();
                Q_EMIT decodingChanged();
            };
        });
    }
    return m_decoded ? *m_decoded : none;
}

// Needs a kept decoding. The serial stays as it is, because the claims have not changed.
void JWTToolState::verifyWithCurrentSecret()
{
    if (m_decoded->secret != m_secret) {
        m_decoded->secret = m_secret;
        m_decoded->verified = JWTDecoded::verifyHS256(m_decoded->headerFields, m_decoded->segments, m_secret);
    }
}

void JWTToolState::keep(JWTDecoded decoded)
{
    // The claims of a large token take a while to free.
    if (m_decoded)
        HostPlatform::releaseInBackground(std::move(*m_decoded));
    m_decoded = std::move(decoded);
    ++m_decodingSerial;
}

} // namespace JWTFeature
