// Decodes an arbitrary token with an arbitrary secret (the text before and after the first
// NUL byte) and derives every text the JWT screen shows: nothing may fail, crash or hang,
// and a decoding must keep its invariants.

#include "Engines/Security/JWTDecoded.h"
#include "Engines/Security/JWTVerdict.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The token found in the text is decoded once with the secret, and that one result feeds the
// lifetime, signature, claim and header texts. The texts themselves are discarded, since building
// them is the test; an abort marks a broken invariant.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace JWTFeature;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Only the first NUL cuts: "a.b.c", NUL, "key" gives a split of 5 and the secret "key", and
    // later NULs stay in the secret. Without one, the whole input is text and the secret is empty.
    const qsizetype split = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString secret = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));

    const JWTDecoded decoded = JWTDecoded::decode(tokenInText(text), secret);
    if ((decoded.header || decoded.payload) && decoded.segments.size() != 3)
        std::abort();
    if ((!decoded.headerFields.isEmpty() && !decoded.header) || (!decoded.payloadFields.isEmpty() && !decoded.payload))
        std::abort();
    for (const double now : {0.0, 1.7e9, -1e300, 1e300}) {
        (void)JWTDecoded::lifetimeStatus(decoded.payloadFields, now);
        const double progress = JWTDecoded::lifetimeProgress(decoded.payloadFields, now);
        // Negating the whole range test also catches NaN, for which both comparisons are false.
        if (!(progress >= 0 && progress <= 1))
            std::abort();
    }
    (void)JWTDecoded::signatureStatus(JWTDecoded::algorithm(decoded.headerFields), decoded.verified,
                                      decoded.header.has_value(), secret);
    // Sorting must neither drop nor add a key, so a repeated key has to survive it.
    if (JWTDecoded::sortedKeys(decoded.payloadFields).size() != decoded.payloadFields.size())
        std::abort();
    for (const HostPlatform::JsonMember *member : JWTDecoded::sortedMembers(decoded.payloadFields)) {
        (void)JWTDecoded::claimTypeName(&member->value);
        (void)JWTDecoded::claimValueText(&member->value, member->key);
        (void)JWTDecoded::claimDateText(decoded.payloadFields, member->key);
    }
    for (const HostPlatform::JsonMember *member : JWTDecoded::sortedMembers(decoded.headerFields))
        (void)JWTDecoded::headerValueText(&member->value);
    return 0;
}
