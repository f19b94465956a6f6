/*
 * Words a public key by its kind and size, leaving out whichever part is not known.
 */
#include "Engines/Security/CertificateKeyText.h"

namespace WorkspaceFeature {

QString certificateKeyText(const std::optional<HostPlatform::CertificatePublicKey> &key)
{
    if (!key)
        return QStringLiteral("Unknown");
    const QString bits = key->bits ? QString::number(*key->bits) : QString();
    switch (key->type) {
    case HostPlatform::CertificateKeyType::ec:
        // Size 256 gives "ECDSA P-256"; without a size only "ECDSA " is left, and trimmed() takes
        // off the trailing space.
        return (QStringLiteral("ECDSA ") + (key->bits ? QStringLiteral("P-") + bits : QString())).trimmed();
    case HostPlatform::CertificateKeyType::rsa:
        return (QStringLiteral("RSA ") + bits).trimmed();
    case HostPlatform::CertificateKeyType::other:
        break;
    }
    return key->bits ? bits + QStringLiteral(" bits") : QStringLiteral("Unknown");
}

} // namespace WorkspaceFeature
