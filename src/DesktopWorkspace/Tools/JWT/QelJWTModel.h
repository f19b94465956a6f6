#pragma once

#include "Engines/JSON/QelJSON.h"
#include "Engines/Text/QelTone.h"
#include "ScreenKit/QelHighlight.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <expected>
#include <optional>
#include <utility>

namespace DesktopWorkspace {

// The state of the two token screens: the decoder (mode 0), which splits a pasted token
// and checks its signature, and the builder (mode 1), which assembles a header and
// claims and signs them. Everything is computed on the main thread when it is read, and
// the decoded token, the verdict and the signed token are kept for the inputs they came
// from. Secrets and keys are only held in memory, never logged or written anywhere.
class QelJWTModel : public QelModel
{
    Q_OBJECT

public:
    using QelModel::QelModel;

    // --- Stored state ----------------------------------------------------------------

    const QString &token() const { return m_token; }
    // A changed text also drops the chosen verifyAlgorithm.
    void setToken(const QString &token);
    // The decoder's key: an HMAC secret, or a PEM public key, certificate or private key.
    const QString &secret() const { return m_secret; }
    void setSecret(const QString &secret) { update(m_secret, secret); }
    // The builder's key: an HMAC secret or a PEM private key.
    const QString &signingKey() const { return m_signingKey; }
    void setSigningKey(const QString &key) { update(m_signingKey, key); }
    int mode() const { return m_mode; }
    void setMode(int mode) { update(m_mode, mode); }
    const QString &claims() const { return m_claims; }
    void setClaims(const QString &claims) { update(m_claims, claims); }
    // An index into the algorithm table as a binding wrote it; clamped where it is used.
    int algorithm() const { return m_algorithm; }
    void setAlgorithm(int algorithm) { update(m_algorithm, algorithm); }
    // The builder's custom header; empty means the default header.
    const QString &header() const { return m_header; }
    void setHeader(const QString &header) { update(m_header, header); }
    bool base64Secret() const { return m_base64Secret; }
    void setBase64Secret(bool on) { update(m_base64Secret, on); }
    bool base64VerifySecret() const { return m_base64VerifySecret; }
    void setBase64VerifySecret(bool on) { update(m_base64VerifySecret, on); }
    // Overrides the token header's "alg" when the signature is checked.
    const std::optional<QString> &verifyAlgorithm() const { return m_verifyAlgorithm; }
    void setVerifyAlgorithm(const std::optional<QString> &name) { update(m_verifyAlgorithm, name); }

    // --- Decoding --------------------------------------------------------------------

    struct Decoded
    {
        QelJSON header = QelJSON::Object();
        QelJSON payload = QelJSON::Object();
        QString error; // empty when there is nothing to report
        // Five parts whose header names an "enc": an encrypted token (JWE), its header read and
        // its content left as it is, with the error saying so.
        bool encrypted = false;
    };
    Decoded decoded() const;
    // The decoding of any token text; pure, safe on any thread.
    static Decoded decode(const QString &token);
    // Whether two token texts decode alike: they differ at most in the signature.
    static bool decodesAlike(const QString &a, const QString &b);
    // Moves on whenever decoded() gives another header or payload: a token whose signature
    // alone changed keeps its decoding and its revision.
    quint64 decodedRevision() const;
    // The decoded payload pretty-printed, an encrypted token's header; "{}" for an empty or
    // undecodable token.
    QString payloadText() const;
    // The decoder editor's colours: header, dots, payload, signature, and any extra part.
    static QList<QelHighlight> tokenHighlights(QStringView text);

    // --- Verification ----------------------------------------------------------------

    // True valid, false invalid, none when no verdict can be given.
    std::optional<bool> isSignatureValid() const;
    // Why there is no verdict; empty when there is nothing to explain.
    QString verification() const;

    // --- Building --------------------------------------------------------------------

    struct Encoded
    {
        std::optional<QString> token; // none when no token could be made
        QString error;                // the reason; empty when there is nothing to report
        friend bool operator==(const Encoded &, const Encoded &) = default;
    };

    // "alg" with the name first, then the custom header's other members, or "typ": "JWT"
    // when the text is empty.
    static std::expected<QelJSON, QelJSONError> buildHeader(QStringView headerText, QStringView algorithm);
    // The algorithm a token of this header is signed with: the one its "alg" names, so that the
    // token says what signed it, or `selected` when the header names none (or isn't JSON yet);
    // why not, for a name the builder doesn't sign with.
    static std::expected<QString, QString> signingAlgorithm(QStringView headerText, QStringView selected);
    // signingAlgorithm of the current header and selection; the selection where the header
    // names an algorithm the builder can't sign with.
    QString signingAlgorithmName() const;
    static Encoded encode(QStringView claims, QStringView headerText, QStringView algorithm,
                          QStringView key, bool base64Key);
    // The token of the current inputs; signs only when one of them changed.
    Encoded encoded() const;

    // What signing reads: the claims, the raw algorithm index, the key, the custom header and
    // the Base64 flag.
    struct SigningInputs
    {
        QString claims;
        int algorithm = 0; // raw, not clamped
        QString secret;
        QString header;
        bool base64Secret = false;
        friend bool operator==(const SigningInputs &, const SigningInputs &) = default;
    };
    // The parse, token and unsigned preview of some inputs, worked out in one go.
    struct Signing
    {
        SigningInputs inputs;
        std::expected<QelJSON, QelJSONError> claims;
        Encoded encoded;
        std::optional<QString> unsignedToken;
    };
    SigningInputs signingInputs() const;
    // Pure, any thread: a payload of megabytes takes a tenth of a second to parse and as long
    // again to encode, so the builder page signs it off the main thread and adopts the result.
    static Signing sign(const SigningInputs &inputs);
    // Whether parsedClaims(), encoded() and unsignedToken() have the current inputs' answers.
    bool isSigned() const;
    // Keeps a signing of the current inputs as their answers and notifies; one of other inputs
    // is dropped.
    void adopt(Signing signing);
    // The trimmed claims text parsed as JSON, kept for the text it came from: the builder's
    // status, checks, preview and token each read it, and a payload of megabytes takes a
    // tenth of a second to parse.
    const std::expected<QelJSON, QelJSONError> &parsedClaims() const;
    // The header and payload segments the builder would sign, for a preview without key.
    std::optional<QString> unsignedToken() const;
    // The token in its segment colours, dots in dim2.
    static QList<QelToken> coloredToken(QStringView token);
    // Hands the built token to the decoder; an HMAC secret goes with it, a private key never.
    void openInDecoder();

    // --- Builder editing -------------------------------------------------------------

    // The header editor's text: the custom header, or the default one pretty-printed.
    QString effectiveHeader() const;
    // Stores the clamped index and rewrites a custom header to carry its name first.
    void selectAlgorithm(int index);
    // Stores the text and follows an "alg" that names a table entry exactly.
    void setHeaderText(const QString &text);
    // Sets or appends one top-level claim; claims that are not an object stay as they are.
    void setClaim(const QString &name, const QelJSON &value);
    QSet<QString> claimKeys() const;
    // "Access token", "ID token" or "Refresh token" claims issued at `time`; any other
    // kind leaves an empty object.
    void applyTemplate(QStringView kind, const QDateTime &time);

private:

    // What the signature check reads.
    struct VerifyKey
    {
        QString token;
        QString secret;
        bool base64VerifySecret = false;
        std::optional<QString> verifyAlgorithm;
        friend bool operator==(const VerifyKey &, const VerifyKey &) = default;
    };

    QString algorithmName() const;
    // Runs `change`; when the algorithm signed with moved between an HMAC one and a key-pair
    // one, trades the key text for the one kept for the other family.
    template<typename Change>
    void keepingKeyFamilies(Change change);
    std::optional<bool> checkSignature() const;
    static Encoded encodeParsed(QStringView claims, const std::expected<QelJSON, QelJSONError> *parsed,
                                QStringView headerText, QStringView algorithm, QStringView key, bool base64Key);
    static std::optional<QString> unsignedTokenOf(const SigningInputs &inputs, const std::expected<QelJSON, QelJSONError> &parsed);

    QString m_token;
    QString m_secret;
    // The decoder's key of the other family, set aside: the HMAC secret while a key-pair or
    // unsigned token is decoded, the PEM key while an HMAC one is.
    QString m_heldSecret;
    QString m_signingKey;
    QString m_otherFamilyKey; // the builder's key of the family not selected: secret or PEM key
    int m_mode = 0;
    QString m_claims;
    int m_algorithm = 0;
    QString m_header;
    bool m_base64Secret = false;
    bool m_base64VerifySecret = false;
    std::optional<QString> m_verifyAlgorithm;
    mutable std::optional<std::pair<SigningInputs, Encoded>> m_encodeCache;
    mutable std::optional<std::pair<SigningInputs, std::optional<QString>>> m_unsignedCache;
    mutable std::optional<std::pair<QString, std::expected<QelJSON, QelJSONError>>> m_claimsParse;
    // The screens read the decoded token and the verdict several times per redraw; each
    // is kept for the inputs it came from, so a redraw decodes and verifies nothing.
    mutable std::optional<std::pair<QString, Decoded>> m_decodedCache;
    mutable quint64 m_decodedRevision = 0;
    mutable std::optional<std::pair<VerifyKey, std::optional<bool>>> m_verdictCache;
};

} // namespace DesktopWorkspace
