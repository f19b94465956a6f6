#pragma once

#include "HostPlatform/X509Certificate.h"

#include <QString>

#include <optional>

namespace WorkspaceFeature {

// A certificate's key in the Certificate Inspector's words, which the paste card uses too:
// "RSA 2048", "ECDSA P-256", "256 bits" for another kind, "Unknown" for none.
QString certificateKeyText(const std::optional<HostPlatform::CertificatePublicKey> &key);

} // namespace WorkspaceFeature
