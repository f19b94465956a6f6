// Token decoding and checking over arbitrary tokens and keys: the input is a token,
// then after the first NUL the key text. Whatever comes in gives a verdict or its
// explanation, colour spans that tile the text, and an encoding result or its message.

#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const QString token = QString::fromUtf8(split < 0 ? bytes : bytes.first(split));
    const QString key = split < 0 ? QString() : QString::fromUtf8(bytes.sliced(split + 1));

    QelJWTModel model;
    model.setToken(token);
    model.setSecret(key);
    model.setBase64VerifySecret(size % 2 == 0);
    (void)model.decoded();
    (void)model.payloadText();
    const std::optional<bool> verdict = model.isSignatureValid();
    const QString explanation = model.verification();
    // A verdict on the header's own algorithm leaves nothing to explain.
    if (verdict && !model.verifyAlgorithm() && explanation.startsWith(u"This key doesn"))
        std::abort();

    qsizetype covered = 0;
    for (const QelHighlight &span : QelJWTModel::tokenHighlights(token)) {
        if (span.location != covered || span.length < 0)
            std::abort();
        covered += span.length;
    }
    if (covered != token.size())
        std::abort();

    // The token's text as claims and as a header, signed with the key text.
    model.setClaims(token);
    model.setHeader(key.left(256));
    model.setSigningKey(key);
    model.setAlgorithm(int(size % 12));
    const QelJWTModel::Encoded encoded = model.encoded();
    if (encoded.token && !encoded.error.isEmpty())
        std::abort();
    (void)model.unsignedToken();
    (void)model.claimKeys();
    (void)model.effectiveHeader();
    return 0;
}
