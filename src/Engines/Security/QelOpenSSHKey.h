#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace DesktopWorkspace {

// The public part of an OpenSSH private key file (the "openssh-key-v1" body of an OPENSSH
// PRIVATE KEY block, which is no DER), as `ssh-keygen -l` reads it: the key's type, size and
// SHA-256 fingerprint, and how the private part is protected. The private part itself is
// never read.
struct QelOpenSSHKey
{
    QString keyType;          // "ssh-ed25519", "ssh-rsa", "ecdsa-sha2-nistp256", …
    std::optional<int> bits;  // the key's size where ssh-keygen gives one
    QString cipher;           // "none" when the private part isn't encrypted
    QString kdf;              // "none", or "bcrypt" for a passphrase
    int keyCount = 0;
    QString fingerprint;      // "SHA256:" and the unpadded Base64 of the first public key's digest

    // Nothing unless `bytes` is an openssh-key-v1 file with at least one public key.
    static std::optional<QelOpenSSHKey> read(QByteArrayView bytes);
};

} // namespace DesktopWorkspace
