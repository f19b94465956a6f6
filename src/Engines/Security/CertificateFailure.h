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
    // Whether the text may be a certificate in need of repair: not one too large, nor another
    // kind of PEM block.
    bool repairable = true;
    friend bool operator==(const CertificateFailure &, const CertificateFailure &) = default;
};

} // namespace DesktopWorkspace
