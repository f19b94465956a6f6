#pragma once

#include "JWTFeature/Engine/JWTDecoded.h"

#include <QObject>
#include <QString>

#include <optional>

namespace JWTFeature {

// What the JWT screen keeps besides the token: the secret, held in memory only and never
// written anywhere, the payload view, whether "Decode" was pressed since the token last
// changed, and the last decoding. Main thread only.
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
    // unchanged; a new secret alone only checks the signature again.
    const JWTDecoded &decoding(const QString &tokenText);

Q_SIGNALS:
    void secretChanged();
    void payloadViewChanged(const QString &view);
    void decodeRequestedChanged(bool requested);

private:
    QString m_secret;
    QString m_payloadView = u"Table"_qs;
    bool m_decodeRequested = false;
    std::optional<JWTDecoded> m_decoded;
};

} // namespace JWTFeature
