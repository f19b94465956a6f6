#pragma once

#include "HostPlatform/SerialJobs.h"
#include "Engines/Security/JWTDecoded.h"

#include <QObject>
#include <QString>

#include <optional>

namespace JWTFeature {

// What the JWT screen keeps besides the token: the secret, held in memory only and never
// written anywhere, the payload view, whether "Decode" was pressed since the token last
// changed, and the last decoding. Main thread only; a large token is decoded on the pool.
class JWTToolState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString payloadView READ payloadView WRITE setPayloadView NOTIFY payloadViewChanged)
    Q_PROPERTY(bool decodeRequested READ decodeRequested WRITE setDecodeRequested NOTIFY decodeRequestedChanged)

public:
    explicit JWTToolState(QObject *parent = nullptr);
    ~JWTToolState() override;

    const QString &secret() const { return m_secret; }
    void setSecret(const QString &secret);
    // "Table" shows the claims table; anything else the indented JSON.
    QString payloadView() const { return m_payloadView; }
    void setPayloadView(const QString &view);
    bool decodeRequested() const { return m_decodeRequested; }
    void setDecodeRequested(bool requested);

    // The last decoding; writing it notifies nobody.
    const std::optional<JWTDecoded> &decoded() const { return m_decoded; }
    // The decoding of the editor's text with the current secret: the kept one while both are
    // unchanged; a new secret alone only checks the signature again. A token of
    // poolDecodeUnits or more is decoded on the pool: until that decoding arrives this gives
    // the one before (an empty one at first), and decodingChanged says when it is there. Of
    // several texts asked for meanwhile only the newest is decoded.
    const JWTDecoded &decoding(const QString &tokenText);
    // Moves on with every new decoding kept, so a screen draws its claims once per decoding.
    quint64 decodingSerial() const { return m_decodingSerial; }
    // Whether the decoding of the text last asked for is still on the pool.
    bool isDecoding() const { return m_pendingToken.has_value(); }
    // A megabyte of token takes about as long to decode and verify as a frame lasts.
    static constexpr qsizetype poolDecodeUnits = 64 * 1024;

Q_SIGNALS:
    void secretChanged();
    void payloadViewChanged(const QString &view);
    void decodeRequestedChanged(bool requested);
    void decodingChanged();

private:
    void verifyWithCurrentSecret();
    void keep(JWTDecoded decoded);

    QString m_secret;
    QString m_payloadView = u"Table"_qs;
    bool m_decodeRequested = false;
    std::optional<JWTDecoded> m_decoded;
    quint64 m_decodingSerial = 0;
    std::optional<QString> m_pendingToken;
    HostPlatform::SerialJobs m_jobs{this};
};

} // namespace JWTFeature
