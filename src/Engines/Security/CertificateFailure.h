#pragma once

#include <QString>

namespace DesktopWorkspace {

// Why pasted text is no certificate, in words for the page that shows it.
struct CertificateFailure
{
    QString message;
    // The heading over the message: the size and count limits say what stopped the reading
    // rather than calling a real certificate none.
    QString title = QStringLiteral("Not a certificate");
    friend bool operator==(const CertificateFailure &, const CertificateFailure &) = default;
};

} // namespace DesktopWorkspace
